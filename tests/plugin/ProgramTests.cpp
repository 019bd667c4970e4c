/*
 * Checks the processor's bank of twelve programs, each holding channels A and B of seven stored
 * values plus a preset path. Switching program or channel loads the stored values into the live
 * parameters, announces each one to attached listeners and raises the three refresh flags.
 * Parameter writes land only in the active channel of the current program. ParameterSpy records
 * those announcements and channelValues reads stored rather than live values, so tests can tell a
 * push from an edit.
 */
#include "support/ProcessorHarness.h"
#include "support/TestSandbox.h"
#include <gtest/gtest.h>

using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// Host-side listener that logs every parameter announcement as an index and value pair, in arrival
// order, and counts change notices; tests compare the log's length with the number of values a
// switch must push.
struct ParameterSpy final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++displayUpdates; }
    std::vector<std::pair<int, float>> changes;
    int displayUpdates = 0;
};

// Reads the seven stored values of one channel of one program straight from the program, so it
// sees what a switch would load rather than the live parameters.
std::vector<float> channelValues (AmbrelHX2710AudioProcessor& p, int program, int channel)
{
    std::vector<float> v;
    for (int i = 0; i < 7; ++i)
        v.push_back (p.getProgram (program).getValue (channel, i));
    return v;
}

// Stored values of a fresh channel by index: 1 at index 0, 0 at indices 1 and 2, and 0.5 from
// index 3 on, which includes the reverb value at 3 and the tone value at 4.
const std::vector<float> defaults { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
} // namespace

TEST (Programs, FreshProcessorHasTwelveInitProgramsOnChannelA)
{
    AmbrelHX2710AudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 12);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (p.getProgramName (i), "Init");
        EXPECT_EQ (p.getProgram (i).getActiveChannel(), 0);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (p.getProgram (i).presetPath[ch], "Init.krvp");
            EXPECT_EQ (channelValues (p, i, ch), defaults);
        }
    }
    EXPECT_FALSE (p.presetChangedFlag);
    EXPECT_FALSE (p.refreshControlsFlag);
    EXPECT_FALSE (p.refreshChannelFlag);
}

TEST (Programs, SetCurrentProgramPushesValuesTellsTheHostAndSetsFlags)
{
    AmbrelHX2710AudioProcessor p;
    ParameterSpy spy;
    p.addListener (&spy);

    // Edits go straight into stored channel A of program 5, so nothing is live until
    // setCurrentProgram loads them.
    p.getProgram (5).setValue (0, 3, 0.9f);
    p.getProgram (5).setValue (0, 1, 0.5f);
    p.getProgram (5).setValue (0, 4, 3.0f); // stored unclamped by a state load
    p.setCurrentProgram (5);

    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.9f);
    EXPECT_EQ (p.getCurrentValue (Processor::toneIndex), 1.0f);
    EXPECT_EQ (p.getProgram (5).getValue (0, 4), 1.0f) << "the clamped value is written back";
    EXPECT_GT (p.getTypeChangeCount(), 0u) << "reverbType push restarts the switch delay";
    EXPECT_TRUE (p.presetChangedFlag);
    EXPECT_TRUE (p.refreshControlsFlag);
    EXPECT_TRUE (p.refreshChannelFlag);
    // Exactly one announcement per stored value, in index order, with index 3 carrying the stored
    // 0.9.
    ASSERT_EQ (spy.changes.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (spy.changes[(size_t) i].first, i);
    EXPECT_EQ (spy.changes[3].second, 0.9f);

    p.presetChangedFlag = false;
    // Indices 12 and -1 lie outside the bank; both calls must leave program 5 current and raise no
    // flag.
    p.setCurrentProgram (12);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_FALSE (p.presetChangedFlag);
    p.removeListener (&spy);
}

TEST (Programs, ParameterWritesGoToTheActiveChannelOfTheCurrentProgram)
{
    AmbrelHX2710AudioProcessor p;
    p.setCurrentProgram (2);
    // With channel A active, the write reaches only index 3 of program 2's channel A; its channel
    // B and program 0 keep the default 0.5.
    p.setParameter (Processor::reverbIndex, 0.2f);
    EXPECT_EQ (p.getProgram (2).getValue (0, 3), 0.2f);
    EXPECT_EQ (p.getProgram (2).getValue (1, 3), 0.5f);
    EXPECT_EQ (p.getProgram (0).getValue (0, 3), 0.5f);
}

TEST (Programs, SwitchingAToBAndBackRestoresA)
{
    AmbrelHX2710AudioProcessor p;
    ParameterSpy spy;
    p.addListener (&spy);
    p.setParameter (Processor::reverbIndex, 0.1f);
    p.setParameter (Processor::dryLevelIndex, 0.9f);
    const auto a = channelValues (p, 0, 0);

    p.switchChannel (1);
    EXPECT_EQ (p.getProgram (0).getActiveChannel(), 1);
    EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.5f);
    EXPECT_EQ (p.getCurrentValue (Processor::dryLevelIndex), 0.5f);
    EXPECT_TRUE (p.presetChangedFlag);
    EXPECT_TRUE (p.refreshControlsFlag);
    // The two setParameter calls above add nothing to the log, so all seven entries come from
    // switchChannel.
    EXPECT_EQ (spy.changes.size(), 7u) << "every value pushed to the host";

    p.setParameter (Processor::toneIndex, 0.7f); // editing B leaves A alone
    EXPECT_EQ (channelValues (p, 0, 0), a);

    p.switchChannel (0);
    EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.1f);
    EXPECT_EQ (p.getCurrentValue (Processor::dryLevelIndex), 0.9f);
    EXPECT_EQ (p.getCurrentValue (Processor::toneIndex), 0.5f);
    // The tone edit made while B was active stays in B's stored index 4.
    EXPECT_EQ (p.getProgram (0).getValue (1, 4), 0.7f);
    p.removeListener (&spy);
}

TEST (Programs, CopyChannelCopiesValuesOnlyAndChangesNothingAudible)
{
    AmbrelHX2710AudioProcessor p;
    p.setCurrentPresetPath ("Rooms/Small.krvp");
    p.setParameter (Processor::reverbIndex, 0.3f);
    p.setParameter (Processor::stereoOnIndex, 1.0f);
    // The flags are cleared so that the checks below see only what copyChannel does.
    p.presetChangedFlag = p.refreshControlsFlag = p.refreshChannelFlag = false;

    p.copyChannel (0, 1);
    EXPECT_EQ (channelValues (p, 0, 1), channelValues (p, 0, 0));
    EXPECT_EQ (p.getChannelPresetPath (1), "Init.krvp") << "the path is not copied";
    EXPECT_FALSE (p.presetChangedFlag);
    EXPECT_FALSE (p.refreshControlsFlag);

    // Because B now holds A's values, switching to B must leave every live value exactly as it
    // was.
    std::vector<float> live;
    for (int i = 0; i < 7; ++i)
        live.push_back (p.getCurrentValue (i));
    p.switchChannel (1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (p.getCurrentValue (i), live[(size_t) i]);
}

TEST (Programs, TheWindowsViewShowsTheCurrentProgramsActiveChannelAndTheAudioPath)
{
    testing_support::Harness h;
    auto& p = *h.processor;
    p.setCurrentProgram (3);
    // These writes go into stored channel B, which is inactive; the switchChannel call below is
    // what makes them live.
    p.getProgram (3).setValue (1, AmbrelHX2710AudioProcessor::reverbTypeIndex, 0.75f);
    p.getProgram (3).setValue (1, AmbrelHX2710AudioProcessor::reverbIndex, 0.8f);
    p.getProgram (3).setValue (1, AmbrelHX2710AudioProcessor::onBypassIndex, 0.0f);
    p.getProgram (3).presetPath[1] = "Halls/Big Hall.krvp";
    p.switchChannel (1);
    h.prepare (48000.0, 512);

    const auto view = p.getEditorView();
    EXPECT_EQ (view.currentProgram, 3);
    EXPECT_EQ (view.activeChannel, 1);
    EXPECT_EQ (view.presetPath, "Halls/Big Hall.krvp");
    EXPECT_EQ (view.values[AmbrelHX2710AudioProcessor::reverbIndex], 0.8f);
    // For every host parameter the view's value must equal getParameter, not just the reverb value
    // checked above.
    for (int i = 0; i < AmbrelHX2710AudioProcessor::numHostParameters; ++i)
        EXPECT_EQ (view.values[(size_t) i], p.getParameter (i)) << i;
    EXPECT_EQ (view.activeModel, 3) << "channel B of program 3 holds Spring";
    EXPECT_EQ (view.selectedModel, 3);
    EXPECT_FALSE (view.switchFadeActive);
    EXPECT_EQ (view.rampGain, 0.0f) << "channel B is switched off";
}

TEST (Programs, ProgramNamesComeFromTheActiveChannelsPresetFile)
{
    AmbrelHX2710AudioProcessor p;
    p.setCurrentProgram (3);
    p.setCurrentPresetPath ("Halls/Big Hall.krvp");
    EXPECT_EQ (p.getCurrentPresetPath(), "Halls/Big Hall.krvp");
    // The name is the active channel's preset file name without its folder or .krvp extension;
    // program 0 keeps Init.
    EXPECT_EQ (p.getProgramName (3), "Big Hall");
    EXPECT_EQ (p.getProgramName (0), "Init");

    p.setCurrentPresetPath ("Halls\\Windows Style.krvp");
    EXPECT_EQ (p.getProgramName (3), "Windows Style");
    p.setCurrentPresetPath ("/somewhere/else/Absolute.krvp");
    EXPECT_EQ (p.getProgramName (3), "Absolute");

    p.switchChannel (1);
    // Channel B's path is still Init.krvp, so the name follows it, while channel A keeps the
    // absolute path.
    EXPECT_EQ (p.getProgramName (3), "Init");
    EXPECT_EQ (p.getChannelPresetPath (0), "/somewhere/else/Absolute.krvp");
}

TEST (Programs, PresetFolderLiesBelowTheDocumentsFolder)
{
    const auto folder = AmbrelHX2710AudioProcessor::getPresetFolder();
    EXPECT_EQ (folder.getFileName(), "AmbrelHX2710");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "Presets");
    // Three steps up from the preset folder must be the documents folder, with Presets as the
    // level directly above.
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory))
                 && testing_support::documentsAreTemporary())
        << "tests run with a temporary home";
}
