// The on/off ramp on its own: a processed signal of 1 against a dry copy of 0 shows
// the ramp's gain sample by sample.
#include "OnOffRamp.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace
{
// Ramp length in samples for every test in this file; expressions such as 3 * length are computed
// in int after promotion, so they do not overflow int16_t.
constexpr int16_t length = 2048;

// Output of `numSamples` samples (processed 1, dry 0) in blocks of `blockSize`, with
// the switch at `on` from sample 0 and turned to `! on` at `flipAt` (-1: never).
std::vector<float> gains (OnOffRamp& ramp, bool on, int numSamples, int blockSize, int flipAt = -1)
{
    std::vector<float> out;
    // One zero block serves as both dry channels in every call; it is blockSize long, so the
    // shorter last block reads only its first n samples.
    const std::vector<float> dry ((size_t) blockSize, 0.0f);
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        // The flip is checked only at block starts, so it lands on the first block start at or
        // after flipAt; with blocks of 1 it is exact. Resetting flipAt makes it happen once.
        if (flipAt >= 0 && start >= flipAt)
            on = ! on, flipAt = -1;
        // Called on every block with the same value, which test 55 shows reports nothing after the
        // first call.
        ramp.turnsOn (on);
        std::vector<float> left ((size_t) n, 1.0f), right ((size_t) n, 1.0f);
        ramp.apply (left.data(), right.data(), dry.data(), dry.data(), n);
        // Both channels must receive the same gain.
        EXPECT_EQ (left, right);
        out.insert (out.end(), left.begin(), left.end());
    }
    return out;
}

OnOffRamp settled (bool on)
{
    OnOffRamp ramp;
    ramp.setLength (length);
    // settle() puts the ramp at its end state at once, so each test starts with no ramp running.
    ramp.settle (on);
    return ramp;
}
} // namespace

TEST (OnOffRamp, TurningOffFallsLinearlyToExactlyTheDryCopyInTheRampLength)
{
    auto ramp = settled (true);
    // Turning off reports false; only turning on reports true.
    EXPECT_FALSE (ramp.turnsOn (false));
    const auto out = gains (ramp, false, 3 * length, 64);
    // After sample i the gain is 1 - (i + 1) / length: sample 0 gives 2047/2048 and sample length
    // - 1 reaches exactly 0.
    for (int i = 0; i < length - 1; ++i)
        ASSERT_NEAR (out[(size_t) i], 1.0f - (float) (i + 1) / length, 1e-5f) << i;
    for (int i = length - 1; i < 3 * length; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_TRUE (ramp.isSettledOff (0.0f));
    EXPECT_FALSE (ramp.isSettledOff (0.5f)) << "a switch that is not exactly off is never settled off";
}

TEST (OnOffRamp, TurningOnIsReportedOnceAndRisesToExactlyOne)
{
    auto ramp = settled (false);
    EXPECT_TRUE (ramp.isSettledOff (0.0f));
    EXPECT_TRUE (ramp.turnsOn (true));
    EXPECT_FALSE (ramp.turnsOn (true));
    const auto out = gains (ramp, true, 2 * length, 480);
    // Sample 1023 lies in the third 480-sample block and holds 1024/2048, so the rise carries on
    // across block edges.
    EXPECT_NEAR (out[(size_t) length / 2 - 1], 0.5f, 1e-5f);
    for (int i = length - 1; i < 2 * length; ++i)
        ASSERT_EQ (out[(size_t) i], 1.0f) << i;
}

TEST (OnOffRamp, TurningBackMidwayContinuesFromTheGainReached)
{
    auto ramp = settled (true);
    // With blocks of 1 the flip comes at sample 512: the gain falls to 1 - 512/2048 = 0.75, then
    // rises again from there.
    const auto out = gains (ramp, false, 3 * length, 1, length / 4);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE (std::abs (out[i] - out[i - 1]), 1.0f / length + 1e-6f) << "jump at " << i;
    EXPECT_NEAR (out[(size_t) length / 4 - 1], 0.75f, 1e-5f);
    // Rising from 0.75 takes 1536 samples, well within the 3 * length rendered.
    EXPECT_EQ (out.back(), 1.0f);
}

TEST (OnOffRamp, HowBlocksCutTheRampChangesNoSample)
{
    std::vector<std::vector<float>> outputs;
    // Sizes range from 1 through an odd 7 to 4096, longer than the ramp itself; 6000 samples leave
    // a short last block for most of them.
    for (int blockSize : { 1, 7, 64, 480, 4096 })
    {
        auto ramp = settled (true);
        outputs.push_back (gains (ramp, false, 6000, blockSize));
    }
    for (size_t b = 1; b < outputs.size(); ++b)
        EXPECT_EQ (outputs[b], outputs[0]) << b;
}
