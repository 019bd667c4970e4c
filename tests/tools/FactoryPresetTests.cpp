// The factory bank: enough presets per algorithm, committed exactly as the generator
// writes them, loading as the table says, and decaying as their names promise.
#include "Algorithms.h"
#include "FactoryPresets.h"
#include "RenderOptions.h"
#include "SignalStats.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>

namespace
{
// The committed preset folder, a path fixed at build time; every check below compares against or
// loads from it.
const juce::File committedBank { AMBREL_FACTORY_BANK_DIR };
} // namespace

TEST (FactoryPresets, FiveOrMorePerAlgorithmWithUsableNames)
{
    std::map<int, int> perAlgorithm;
    std::set<juce::String> names;
    for (const auto& preset : factory_presets::bank())
    {
        ASSERT_TRUE (Algorithms::isValid (preset.algorithm)) << preset.name;
        ++perAlgorithm[preset.algorithm];
        // Names are compared in lower case, so two presets differing only in letter case count as
        // duplicates and the second insert fails.
        EXPECT_TRUE (names.insert (juce::String (preset.name).toLowerCase()).second) << preset.name;
        EXPECT_EQ (presetNameProblem (preset.name), "") << preset.name;
    }
    EXPECT_GE (factory_presets::bank().size(), 25u);
    // perAlgorithm[algorithm] inserts a zero for an algorithm with no presets, so a missing
    // algorithm fails the check instead of being skipped.
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
        EXPECT_GE (perAlgorithm[algorithm], 5) << Algorithms::table[(size_t) algorithm].name;
}

TEST (FactoryPresets, CommittedFilesAreWhatTheGeneratorWrites)
{
    const auto written = juce::File::createTempFile ("bank");
    // createTempFile only picks an unused path; writeBank fills it, and an empty result means it
    // wrote without a problem.
    ASSERT_TRUE (factory_presets::writeBank (written).isEmpty());
    for (const auto& preset : factory_presets::bank())
    {
        const auto committed = factory_presets::fileFor (committedBank, preset);
        EXPECT_TRUE (committed.existsAsFile()) << committed.getFullPathName();
        EXPECT_TRUE (factory_presets::fileFor (written, preset).hasIdenticalContentTo (committed))
            << committed.getFullPathName() << " differs: run ambrel-presets write resources/presets";
    }
    // The per-preset loop cannot see stray committed files, so whole trees are counted, files and
    // folders recursively, to catch anything the bank does not name.
    EXPECT_EQ (committedBank.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(),
               written.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size())
        << "resources/presets holds files the bank does not name";
    written.deleteRecursively();
}

TEST (FactoryPresets, EachFileLoadsItsTableSettings)
{
    using P = AmbrelHX2710AudioProcessor;
    for (const auto& preset : factory_presets::bank())
    {
        SCOPED_TRACE (preset.name);
        // A fresh processor per preset, so no setting carries over from the previous file.
        P processor;
        ASSERT_EQ (processor.loadPresetFile (factory_presets::fileFor (committedBank, preset)), P::patchLoaded);
        // The stored type value is mapped back to a model index to compare with the table's
        // algorithm.
        EXPECT_EQ (P::modelIndexForType (processor.getCurrentValue (P::reverbTypeIndex)), preset.algorithm);
        EXPECT_EQ (processor.getCurrentValue (P::onBypassIndex), 1.0f);
        EXPECT_EQ (processor.getCurrentValue (P::stereoOnIndex), preset.stereo ? 1.0f : 0.0f);
        EXPECT_NEAR (processor.getCurrentValue (P::reverbIndex), preset.reverb, 1e-6);
        EXPECT_NEAR (processor.getCurrentValue (P::toneIndex), preset.tone, 1e-6);
        EXPECT_NEAR (processor.getCurrentValue (P::wetLevelIndex), preset.wetLevel, 1e-6);
        EXPECT_NEAR (processor.getCurrentValue (P::dryLevelIndex), preset.dryLevel, 1e-6);
    }
}

// A "Small Drum Room" that rings for seconds would be misnamed: each preset's Reverb
// value was tuned to its target decay time (ambrel-presets tune).
TEST (FactoryPresets, MeasuredDecayMeetsTheTarget)
{
    for (const auto& preset : factory_presets::bank())
    {
        const auto seconds = factory_presets::measureDecay (preset);
        ASSERT_TRUE (seconds.has_value()) << preset.name;
        // Ten percent either way: a 1.2 s target accepts 1.08 to 1.32 s.
        EXPECT_NEAR (*seconds, preset.targetSeconds, 0.1 * preset.targetSeconds) << preset.name;
    }
}

TEST (ReverberationTime, ExponentialDecayGivesItsRt60)
{
    constexpr double rate = 48000.0;
    for (const double rt60 : { 0.3, 2.5 })
    {
        // Half again as long as the decay, e.g. 0.3 s gives 21600 samples at 48 kHz.
        juce::AudioBuffer<float> tail (2, (int) (rate * rt60 * 1.5));
        juce::Random random (7);
        for (int i = 0; i < tail.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                tail.setSample (ch, i, (random.nextFloat() - 0.5f) * (float) std::pow (10.0, -3.0 * i / (rt60 * rate)));
        const auto measured = signal_stats::reverberationTime (tail, 0, rate);
        ASSERT_TRUE (measured.has_value());
        EXPECT_NEAR (*measured, rt60, 0.02 * rt60);
    }
    juce::AudioBuffer<float> silence (2, 1000);
    silence.clear();
    // A silent tail has no decay to measure, so no value is returned rather than a number.
    EXPECT_FALSE (signal_stats::reverberationTime (silence, 0, rate).has_value());
}
