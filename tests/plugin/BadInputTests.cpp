// What hosts and upstream plug-ins hand us that they should not: non-finite and
// huge samples, and resets between renders.
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace testing_support;

namespace
{
// Block length in samples for every Session and render below; the burst test derives its first
// silent block from it, so changing it moves that boundary.
constexpr int blockSize = 256;

// Wraps one Harness that is set to an algorithm, a stereo switch and a reverb amount, then
// prepared at 44100 Hz; two Sessions built with the same arguments are expected to start from the
// same state, which the comparisons below rely on.
struct Session
{
    explicit Session (int algorithm, float stereoOn, Layout layout, float reverb = 0.8f) : h (layout)
    {
        // The loop index into Algorithms is turned into a parameter value by
        // Algorithms::typeForIndex, not passed as it is.
        h.processor->setParameter (AmbrelHX2710AudioProcessor::reverbTypeIndex, Algorithms::typeForIndex (algorithm));
        h.processor->setParameter (AmbrelHX2710AudioProcessor::stereoOnIndex, stereoOn);
        h.processor->setParameter (AmbrelHX2710AudioProcessor::reverbIndex, reverb);
        // Parameters are set before prepare, so the first processed block already runs with them.
        h.prepare (44100.0, blockSize);
    }

    // One block of noise, with `bad` at sample 17 of the left (and the right) channel.
    juce::AudioBuffer<float> noiseBlock (unsigned seed, float bad = 0.0f, bool inLeft = false, bool inRight = false)
    {
        // Left and right use seeds seed and seed + 1000, so the channels differ, while two
        // Sessions given the same seed receive the same noise.
        auto left = noise (blockSize, seed);
        auto right = noise (blockSize, seed + 1000);
        // Only sample 17 is replaced; with both flags false the block is plain noise, which is
        // what the clean twin receives.
        if (inLeft)
            left[17] = bad;
        if (inRight)
            right[17] = bad;
        // The processor's state carries over from call to call, so the order of blocks matters.
        return h.process (left, right);
    }

    // Energy of the tail after an impulse, over `blocks` blocks.
    double impulseTail (int blocks)
    {
        // Block 0 holds the impulse at sample 0 on both channels and is checked but left out of
        // the sum, so 40 blocks add up 39 × 256 samples per channel of pure tail.
        double energy = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            auto in = constant (blockSize, 0.0f);
            if (b == 0)
                in[0] = 1.0f;
            const auto out = h.process (in, in);
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = out.getSample (ch, i);
                    // EXPECT rather than ASSERT, so every non-finite sample is reported and the
                    // energy still adds up.
                    EXPECT_TRUE (std::isfinite (x));
                    if (b > 0)
                        energy += (double) x * x;
                }
        }
        return energy;
    }

    Harness h;
};

// Stops at the first NaN or infinity in any channel; a buffer with no samples counts as finite.
bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

// Each combination of algorithm, stereo switch, layout, bad value and one or both channels runs a
// dirty session with one poisoned sample beside a clean twin; every output block must stay finite,
// and afterwards the two tails must agree within a factor of two.
TEST (BadInput, NonFiniteSamplesNeverReachTheTanks)
{
    const float bads[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };
    const Layout layouts[] = { Layout::stereo, Layout::monoToStereo, Layout::mono };
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
        for (const float stereoOn : { 0.0f, 1.0f })
            for (const auto layout : layouts)
                for (const float bad : bads)
                    for (const bool both : { false, true })
                    {
                        const auto label = testing::Message()
                                           << Algorithms::table[(size_t) algorithm].name << " stereoOn " << stereoOn << " layout "
                                           << (int) layout << " " << bad << (both ? " both" : " left");
                        // Both sessions get the same four noise blocks, so their tails differ only
                        // by what the single bad sample left behind.
                        Session clean (algorithm, stereoOn, layout), dirty (algorithm, stereoOn, layout);
                        for (unsigned b = 0; b < 4; ++b)
                        {
                            clean.noiseBlock (b);
                            // The bad value goes into block 1 only: always on the left, and on the
                            // right too when both is set.
                            const auto out = dirty.noiseBlock (b, bad, b == 1, b == 1 && both);
                            ASSERT_TRUE (allFinite (out)) << label << " block " << b;
                        }
                        const double expected = clean.impulseTail (40);
                        const double measured = dirty.impulseTail (40);
                        // Algorithms whose table entry is not built still had their output checked
                        // for finiteness above; only the tail comparison is skipped.
                        if (! Algorithms::table[(size_t) algorithm].built)
                            continue;
                        // The band fails both ways: a tail under half the clean one, or one above
                        // twice it.
                        EXPECT_GT (measured, 0.5 * expected) << label;
                        EXPECT_LT (measured, 2.0 * expected) << label;
                    }
}

TEST (BadInput, HugeFiniteSamplesNeverTurnTheOutputNonFinite)
{
    // 1e30 passes as it is; near the float limit the tank overflows, and the model is
    // cleared and the block carries the dry signal. A host reset then brings back
    // exactly the reverb of a new instance.
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
        for (const float scale : { 1e30f, 1e38f })
        {
            const auto label = testing::Message() << Algorithms::table[(size_t) algorithm].name << " x " << scale;
            // Stereo off and reverb at 1.0; both channels get the same scaled noise, with a new
            // seed for each block.
            Session run (algorithm, 0.0f, Layout::stereo, 1.0f);
            for (unsigned b = 0; b < 40; ++b)
            {
                auto left = noise (blockSize, b);
                for (auto& x : left)
                    x *= scale;
                const auto out = run.h.process (left, left);
                ASSERT_TRUE (allFinite (out)) << label << " block " << b;
                if (b == 0)
                {
                    // Exact equality of the first output sample with the input: the test expects
                    // the huge value to come through unchanged.
                    EXPECT_EQ (out.getSample (0, 0), left[0]) << label << ": the dry path keeps huge samples";
                }
            }
            // Only a host reset separates this session from its loud past; the fresh Session is
            // the reference.
            run.h.processor->reset();
            Session fresh (algorithm, 0.0f, Layout::stereo, 1.0f);
            // Tail energies are doubles compared with EXPECT_EQ, so this needs bit-identical
            // output, not just similar output.
            EXPECT_EQ (run.impulseTail (20), fresh.impulseTail (20)) << label;
        }
}

TEST (BadInput, RunawayLevelsClearTheTankWhileLoudSignalsPass)
{
    // 10 ms of noise, then silence: at 1e30 the tail is gone within a block of the
    // burst ending; at +42 dBFS every model keeps its whole tail, 128 times that of
    // the same burst at full scale (a power of two scales without rounding).
    constexpr int burstSamples = 441;
    // Renders 24 blocks with reverb at 1.0 and keeps channel 0: the 441-sample burst fills block 0
    // and the first 185 samples of block 1, and everything after that is silence.
    const auto render = [] (int algorithm, float scale)
    {
        Session run (algorithm, 0.0f, Layout::stereo, 1.0f);
        auto burst = noise (burstSamples, 7);
        for (auto& x : burst)
            x *= scale;
        std::vector<float> out;
        for (int b = 0; b < 24; ++b)
        {
            auto in = constant (blockSize, 0.0f);
            for (int i = 0; i < blockSize; ++i)
                if (b * blockSize + i < burstSamples)
                    in[(size_t) i] = burst[(size_t) (b * blockSize + i)];
            const auto block = run.h.process (in, in);
            for (int i = 0; i < blockSize; ++i)
                out.push_back (block.getSample (0, i));
        }
        return out;
    };

    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
    {
        const auto* name = Algorithms::table[(size_t) algorithm].name;
        const auto huge = render (algorithm, 1e30f);
        // First sample of the first block with no burst in it: (441 / 256 + 1) × 256 = (1 + 1) ×
        // 256 = 512, the start of block 2.
        const size_t firstClearBlock = (burstSamples / blockSize + 1) * blockSize;
        float after = 0.0f;
        // Peak absolute value from block 2 up to block 23; the test expects it to be exactly zero.
        for (size_t i = firstClearBlock; i < huge.size(); ++i)
            after = std::max (after, std::abs (huge[i]));
        EXPECT_EQ (after, 0.0f) << name << ": the tail after a 1e30 burst";

        const auto unit = render (algorithm, 1.0f);
        // Scaling by 128 is exact in float, so the loud render is compared sample by sample
        // against 128 times the full-scale one.
        const auto loud = render (algorithm, 128.0f);
        double tail = 0.0;
        for (size_t i = firstClearBlock; i < unit.size(); ++i)
        {
            tail += (double) unit[i] * unit[i];
            // The tolerance is 1e-4 × (1 + |expected|); for example, an expected 0.5 allows
            // ±1.5e-4.
            ASSERT_NEAR (loud[i], 128.0f * unit[i], 1e-4f * (1.0f + std::abs (128.0f * unit[i]))) << name << " sample " << i;
        }
        // Without a tail of its own, the loud-against-unit comparison above would pass on silence
        // alone.
        EXPECT_GT (tail, 1e-3) << name << ": the reverb has a tail to compare";
    }
}

TEST (HostReset, RendersSeparatedByResetAreBitIdentical)
{
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
    {
        Session run (algorithm, 1.0f, Layout::stereo);
        // Renders 40 noise blocks with seeds 0 to 39 and the stereo switch on, appending each
        // block's left and then right channel.
        const auto render = [&run]
        {
            std::vector<float> out;
            for (unsigned b = 0; b < 40; ++b)
            {
                const auto block = run.noiseBlock (b);
                out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
                out.insert (out.end(), block.getReadPointer (1), block.getReadPointer (1) + blockSize);
            }
            return out;
        };
        const auto first = render();
        // Between the two renders only reset is called; the parameters set by the Session stay as
        // they were.
        run.h.processor->reset();
        const auto second = render();
        // Counts the leading samples that match exactly, so a failure reports where the renders
        // part; the count equals the size only when every sample matches, and a NaN never matches.
        size_t firstDifference = 0;
        while (firstDifference < first.size() && first[firstDifference] == second[firstDifference])
            ++firstDifference;
        EXPECT_EQ (firstDifference, first.size()) << Algorithms::table[(size_t) algorithm].name;
    }
}
