/*
 * Checks two one-pole filter types, OnePole and OnePoleV2, that run the same recursion but behave
 * differently after clearAndReset. Each test configures its filters through prepare and then
 * processes samples one at a time, in place. Outputs are checked against the closed form 1 - x^n
 * of a unit step, against the rule that high-pass equals input minus low-pass, against separate
 * mono runs per channel, and against a fresh filter after clear. Noise inputs come from a fixed
 * seed, so any failure replays exactly.
 */
#include "OnePole.h"
#include <cmath>
#include "BlockTestSupport.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr unsigned noiseSeed = 31337u;

// Sets the sample rate and the cutoff, then calls update() after both; every test here uses this
// order before processing.
template <class Filter>
void prepare (Filter& filter, float rate, float hz)
{
    filter.setSampleRate (rate);
    filter.setCutoff (hz);
    filter.update();
}
} // namespace

TEST (OnePole, CarriesTheModuleBaseNameText)
{
    OnePole a;
    OnePoleV2 b;
    EXPECT_STREQ (a.getName(), "ModuleBase");
    EXPECT_STREQ (b.getName(), "ModuleBase");
}

// There is no prepare here: an unconfigured OnePole outputs exactly zero for every input, even
// 1e6, in both stereo and mono.
TEST (OnePole, IsSilentRightAfterConstruction)
{
    OnePole filter;
    for (double input : { 1.0, -0.5, 3.0, 1e6 })
    {
        double l = input, r = -input, m = input;
        filter.processStereo (l, r);
        EXPECT_EQ (l, 0.0);
        EXPECT_EQ (r, 0.0);
        filter.processMono (m);
        EXPECT_EQ (m, 0.0);
    }
}

TEST (OnePole, ResetMakesOnePoleSilentButOnePoleV2PassThrough)
{
    OnePole plain;
    OnePoleV2 v2;
    prepare (plain, 44100.0f, 1000.0f);
    prepare (v2, 44100.0f, 1000.0f);
    plain.clearAndReset();
    v2.clearAndReset();

    // After clearAndReset the V2 cutoff reads 0 and every sample passes through unchanged, mono or
    // stereo, while OnePole outputs zero.
    EXPECT_EQ (v2.cutoff, 0.0f);
    for (double input : { 1.0, -0.25, 0.75, 123.0 })
    {
        double silent = input, passed = input, l = input, r = 2.0 * input;
        plain.processMono (silent);
        v2.processMono (passed);
        v2.processStereo (l, r);
        EXPECT_EQ (silent, 0.0);
        EXPECT_EQ (passed, input);
        EXPECT_EQ (l, input);
        EXPECT_EQ (r, 2.0 * input);
    }
}

TEST (OnePole, UnitStepAt100HzAnd44100HzReachesAbout0_01415AfterOneSample)
{
    OnePole plain;
    OnePoleV2 v2;
    // V2 is reset before it is prepared, as in each V2 test here; OnePole is used straight after
    // construction.
    v2.reset();
    prepare (plain, 44100.0f, 100.0f);
    prepare (v2, 44100.0f, 100.0f);

    // x is the feedback factor for 100 Hz at 44100 Hz: exp(-2π·100/44100) = exp(-0.014247) ≈
    // 0.985854, so the first output of a unit step is 1 - x ≈ 0.014146.
    const double x = std::exp (-2.0 * 3.141592653589793 * 100.0 / 44100.0);
    double a = 1.0, b = 1.0;
    plain.processMono (a);
    v2.processMono (b);
    EXPECT_NEAR (a, 1.0 - x, 1e-15);
    EXPECT_NEAR (a, 0.01415, 5e-6);
    // Both types must give the bit-identical first sample.
    EXPECT_EQ (a, b);

    // The step then rises as 1 - x^n.
    for (int n = 2; n <= 50; ++n)
    {
        double s = 1.0;
        plain.processMono (s);
        // For example, n = 2 gives 1 - 0.97191 ≈ 0.0281; the 1e-13 tolerance allows for rounding
        // that builds up over 50 steps.
        EXPECT_NEAR (s, 1.0 - std::pow (x, n), 1e-13) << n;
    }
}

TEST (OnePole, HighPassOfAConstantTendsToZero)
{
    OnePoleV2 filter;
    filter.reset();
    prepare (filter, 44100.0f, 100.0f);
    double l = 0.0, r = 0.0, m = 0.0;
    // This runs one second of samples, so what remains of the output scales as x^44100, far below
    // 1e-12, and the low-pass state settles on the input 0.8.
    for (int i = 0; i < 44100; ++i)
    {
        l = 0.8;
        r = -2.0;
        filter.highpassStereo (l, r);
    }
    EXPECT_NEAR (l, 0.0, 1e-12);
    EXPECT_NEAR (r, 0.0, 1e-12);
    EXPECT_NEAR (filter.stateLeft, 0.8, 1e-12);

    // The state is cleared between the runs, so the mono run starts empty rather than from the
    // stereo run's state.
    filter.clear();
    for (int i = 0; i < 44100; ++i)
    {
        m = 1.5;
        filter.highpassMono (m);
    }
    EXPECT_NEAR (m, 0.0, 1e-12);
}

TEST (OnePole, HighPassIsTheInputMinusTheLowPassOfTheSameRecursion)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto input = noise (1000, noiseSeed);
    OnePole low, high;
    prepare (low, 48000.0f, 2500.0f);
    prepare (high, 48000.0f, 2500.0f);
    for (double v : input)
    {
        double lp = v, hp = v;
        low.lowpassMono (lp);
        high.highpassMono (hp);
        // The check is exact, not near: both filters hold the same state, so the high-pass output
        // is the input minus the low-pass output bit for bit.
        ASSERT_EQ (hp, v - lp);
        ASSERT_EQ (high.stateLeft, low.stateLeft);
    }
}

TEST (OnePole, StereoProcessesTwoIndependentChannels)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (1000, noiseSeed + 1);
    const auto right = noise (1000, noiseSeed + 2);
    OnePoleV2 stereo, monoLeft, monoRight;
    for (auto* f : { &stereo, &monoLeft, &monoRight })
    {
        f->reset();
        prepare (*f, 96000.0f, 6000.0f);
    }
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i], ml = left[i], mr = right[i];
        stereo.processStereo (l, r);
        monoLeft.processMono (ml);
        // The right-channel reference uses lowpassMono, so this also pins processMono and
        // lowpassMono to the same result.
        monoRight.lowpassMono (mr);
        ASSERT_EQ (l, ml);
        ASSERT_EQ (r, mr);
    }
}

TEST (OnePole, ProcessClearProcessMatchesAFreshFilterBitForBit)
{
    OnePole used, fresh;
    prepare (used, 44100.0f, 1000.0f);
    prepare (fresh, 44100.0f, 1000.0f);
    // The lambda is the flush step applied to the used filter before it is compared with the fresh
    // one.
    expectFlushedBlockMatchesFresh (used, fresh, noiseSeed + 3, 3000, [] (auto& b) { b.clear(); });
}
