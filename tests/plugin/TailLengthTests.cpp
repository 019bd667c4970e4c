// The tail length reported to hosts covers the real decay: hosts that trim renders
// or suspend plug-ins after silent input must not cut the reverb.
#include "SignalStats.h"
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
constexpr double rate = 48000.0;

// Seconds from an impulse until the 10 ms window energy stays 60 dB below the
// loudest window of the wet tail (after the dry impulse's own window).
double measuredTail (float reverbType, float reverb, float tone)
{
    Harness h;
    auto& p = *h.processor;
    p.setParameter (AmbrelHX2710AudioProcessor::reverbTypeIndex, reverbType);
    p.setParameter (AmbrelHX2710AudioProcessor::reverbIndex, reverb);
    p.setParameter (AmbrelHX2710AudioProcessor::toneIndex, tone);
    p.setParameter (AmbrelHX2710AudioProcessor::dryLevelIndex, 0.0f);
    h.prepare (rate, 4800);
    const int seconds = reverb > 0.9f ? 120 : 40;
    juce::AudioBuffer<float> all (2, seconds * (int) rate);
    for (int b = 0; b < seconds * 10; ++b)
    {
        auto in = constant (4800, 0.0f);
        if (b == 0)
            in[0] = 1.0f;
        const auto out = h.process (in, in);
        for (int ch = 0; ch < 2; ++ch)
            all.copyFrom (ch, b * 4800, out, ch, 0, 4800);
    }
    const auto energies = signal_stats::windowEnergies (all, 0, 480);
    const double loudest = *std::max_element (energies.begin(), energies.end());
    size_t last = 0;
    for (size_t w = 0; w < energies.size(); ++w)
        if (energies[w] > loudest * 1e-6)
            last = w;
    return (double) (last + 1) * 0.01;
}
} // namespace

TEST (TailLength, ReportedTailCoversTheMeasuredDecayOfEveryAlgorithm)
{
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
    {
        if (! Algorithms::table[(size_t) algorithm].built)
            continue;
        for (const float reverb : { 0.0f, 0.5f, 1.0f })
        {
            double measured = 0.0;
            for (const float tone : { 0.0f, 0.5f, 1.0f })
                measured = std::max (measured, measuredTail (Algorithms::typeForIndex (algorithm), reverb, tone));

            AmbrelHX2710AudioProcessor p;
            p.setParameter (AmbrelHX2710AudioProcessor::reverbTypeIndex, Algorithms::typeForIndex (algorithm));
            p.setParameter (AmbrelHX2710AudioProcessor::reverbIndex, reverb);
            const double reported = p.getTailLengthSeconds();
            const auto label = testing::Message() << Algorithms::table[(size_t) algorithm].name << " reverb " << reverb
                                                  << ": measured " << measured << " s, reported " << reported << " s";
            std::cout << label << std::endl;
            EXPECT_GE (reported, measured) << label;
            EXPECT_LE (reported, 1.5 * measured + 0.5) << label;
        }
    }
}
