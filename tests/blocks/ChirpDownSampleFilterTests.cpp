/*
 * Tests the tenth-order lowpass used for downsampling: which coefficient row each sample rate
 * picks, the response in decibels at chosen frequencies, exact zero output for a tiny input,
 * stereo independence, clearAndReset, and that SpringLowpassFilter picks the same rows and gives
 * the same samples. Responses are measured by taking an impulse response at a given rate and
 * evaluating its DTFT at chosen frequencies in hertz. Each measurement first checks that the tail
 * has decayed, so the cut-off response does not distort the result.
 */
#include "ChirpDownSampleFilter.h"
#include "BlockTestSupport.h"
#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr unsigned noiseSeed = 4500u;
// Sets the rate on a fresh filter, so the row is chosen before any sample is processed.
std::vector<double> responseAtRate (float rate, int n = 8192)
{
    ChirpDownSampleFilter filter;
    filter.setSampleRate (rate);
    return impulseResponse (filter, n);
}

// Magnitude in decibels: 0 is unity gain and -3 is about the half-power point.
double decibelsAt (const std::vector<double>& h, double hz, double rate)
{
    return 20.0 * std::log10 (std::abs (dtftAt (h, hz, rate)));
}
} // namespace

TEST (ChirpDownSampleFilter, CarriesTheModuleBaseNameAndStartsWithThe44100Row)
{
    ChirpDownSampleFilter filter;
    EXPECT_STREQ (filter.getName(), "ModuleBase");
    EXPECT_EQ (filter.coeffs[TenthOrderLowpass::b0], 4.5544768014936e-08);
    EXPECT_EQ (filter.coeffs[TenthOrderLowpass::b5], 1.1477281539764e-05);
    EXPECT_EQ (filter.coeffs[TenthOrderLowpass::a0], 1.0);
    EXPECT_EQ (filter.coeffs[TenthOrderLowpass::a1], 8.1301313346364);
    EXPECT_EQ (filter.coeffs[TenthOrderLowpass::a10], -0.32820283025242);
    // The constructor already holds the 44100 row, so its response must equal the one after
    // setSampleRate (44100).
    EXPECT_EQ (impulseResponse (filter, 2000), responseAtRate (44100.0f, 2000));
}

TEST (ChirpDownSampleFilter, ChoosesTheRowByRateClassWithBoundariesInTheUpperClass)
{
    struct Case
    {
        float rate;
        double b0, a10; // of the row expected
    };
    // Pairs sit on both sides of each class edge, e.g. 23024 and 23025 or 136199 and 136200; a
    // rate on an edge takes the upper row, and every rate from 184200 up to 384000 shares the last
    // row.
    const Case cases[] = {
        { 8000.0f, 3.5373983210995e-05, -0.10677135060528 },         { 23024.0f, 3.5373983210995e-05, -0.10677135060528 },
        { 23025.0f, 1.5651093728517e-05, -0.12826238754681 },        { 34049.9f, 1.5651093728517e-05, -0.12826238754681 },
        { 34050.0f, 4.5544768014936e-08, -0.32820283025242 },        { 45999.0f, 4.5544768014936e-08, -0.32820283025242 },
        { 46000.0f, 2.0125659295892e-08, -0.35937786897688 },        { 68000.0f, 5.4784984600091e-11, -0.57322267385037 },
        { 92000.0f, 2.3926237185078e-11, -0.59975208247826 },        { 136199.0f, 2.3926237185078e-11, -0.59975208247826 },
        { 136200.0f, 6.0407625082636862e-14, -0.75717035814419398 }, { 184200.0f, 2.6172315183148331e-14, -0.77448079973992867 },
        { 384000.0f, 2.6172315183148331e-14, -0.77448079973992867 }
    };
    ChirpDownSampleFilter filter;
    SpringLowpassFilter spring;
    for (const auto& c : cases)
    {
        filter.setSampleRate (c.rate);
        spring.setSampleRate (c.rate);
        EXPECT_EQ (filter.coeffs[TenthOrderLowpass::b0], c.b0) << c.rate;
        EXPECT_EQ (filter.coeffs[TenthOrderLowpass::a10], c.a10) << c.rate;
        // The spring filter must load the same row for every rate.
        EXPECT_EQ (spring.coeffs[TenthOrderLowpass::b0], c.b0) << c.rate;
        EXPECT_EQ (filter.coeffs[TenthOrderLowpass::a0], 1.0) << c.rate;
    }
}

TEST (ChirpDownSampleFilter, At44100IsFlatTo4kHzAndDown35dBAt5kHzAnd61dBAt6kHz)
{
    const auto h = responseAtRate (44100.0f);
    // Below 1e-20 the truncated tail cannot move the measured response.
    ASSERT_LT (std::abs (h.back()), 1e-20) << "impulse response still ringing";
    double worstPassband = 0.0;
    for (double hz = 0.0; hz <= 4000.0; hz += 50.0)
        worstPassband = std::max (worstPassband, std::abs (decibelsAt (h, hz, 44100.0)));
    EXPECT_LT (worstPassband, 0.05);
    EXPECT_NEAR (decibelsAt (h, 5000.0, 44100.0), -35.0, 1.0);
    EXPECT_NEAR (decibelsAt (h, 6000.0, 44100.0), -61.0, 1.0);
    EXPECT_LT (decibelsAt (h, 10000.0, 44100.0), -100.0);
}

TEST (ChirpDownSampleFilter, EveryRowIsAStableLowpassThatStopsAbove6kHz)
{
    for (float rate : nominalRates)
    {
        const auto h = responseAtRate (rate, 1 << 15);
        ASSERT_LT (std::abs (h.back()), 1e-20) << "impulse response still ringing at " << rate;
        EXPECT_LT (decibelsAt (h, 6000.0, rate), -55.0) << rate;
        EXPECT_LT (decibelsAt (h, 8000.0, rate), -80.0) << rate;
        // About -3 dB at 4200 Hz at every rate shows that the cutoff stays at the same frequency
        // in hertz while the row changes.
        EXPECT_NEAR (decibelsAt (h, 4200.0, rate), -3.0, 0.1) << rate;

        // Flat to 4 kHz. At DC within 0.005 dB: near 192 kHz the poles crowd so close
        // to z = 1 that the recursion's own rounding moves the gain by about 0.003 dB.
        for (double hz = 0.0; hz <= 4000.0; hz += 250.0)
            EXPECT_NEAR (decibelsAt (h, hz, rate), 0.0, hz == 0.0 ? 5e-3 : 0.05) << rate << " Hz rate, " << hz << " Hz";
    }
}

TEST (ChirpDownSampleFilter, AtRestATinyInputComesOutAsExactZero)
{
    ChirpDownSampleFilter filter;
    for (float rate : nominalRates)
    {
        filter.setSampleRate (rate);
        filter.clear();
        // A tiny nonzero input into a cleared filter must come out as exact zero on both channels
        // at every nominal rate.
        double l = 1e-40, r = -1e-40;
        filter.processStereo (l, r);
        EXPECT_EQ (l, 0.0) << rate;
        EXPECT_EQ (r, 0.0) << rate;
    }
}

TEST (ChirpDownSampleFilter, StereoRunsTwoIndependentChannels)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (3000, noiseSeed);
    const auto right = noise (3000, noiseSeed + 1);
    ChirpDownSampleFilter stereo, monoLeft, monoRight;
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i], ml = left[i], mr = right[i];
        stereo.processStereo (l, r);
        monoLeft.processMono (ml);
        monoRight.processMono (mr);
        ASSERT_EQ (l, ml) << i;
        ASSERT_EQ (r, mr) << i;
    }
}

TEST (ChirpDownSampleFilter, ClearAndResetOnlyClearsAndMatchesAFreshFilterBitForBit)
{
    ChirpDownSampleFilter used, fresh;
    used.setSampleRate (96000.0f);
    fresh.setSampleRate (96000.0f);
    // The flush step is clearAndReset, which must keep the 96000 row, as the b0 check below
    // confirms.
    expectFlushedBlockMatchesFresh (used, fresh, noiseSeed, 3000, [] (auto& b) { b.clearAndReset(); });
    EXPECT_EQ (used.coeffs[TenthOrderLowpass::b0], fresh.coeffs[TenthOrderLowpass::b0]) << "the row survives";
}

TEST (SpringLowpassFilter, GivesTheSameOutputAsChirpDownSampleFilterBitForBit)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (4000, noiseSeed + 2);
    const auto right = noise (4000, noiseSeed + 3);
    // One rate from the lowest row class, one from the 44100 class and one from the top class.
    for (float rate : { 22050.0f, 44100.0f, 192000.0f })
    {
        ChirpDownSampleFilter downSample;
        SpringLowpassFilter spring;
        EXPECT_STREQ (spring.getName(), "ModuleBase");
        downSample.setSampleRate (rate);
        spring.setSampleRate (rate);
        for (size_t i = 0; i < left.size(); ++i)
        {
            double l1 = left[i], r1 = right[i], l2 = left[i], r2 = right[i], m1 = left[i], m2 = left[i];
            downSample.processStereo (l1, r1);
            spring.processStereo (l2, r2);
            ASSERT_EQ (l1, l2) << rate << ", sample " << i;
            ASSERT_EQ (r1, r2) << rate << ", sample " << i;
            // The mono calls continue the state left by the stereo calls; both filters get the
            // same sequence of calls, so they must still agree.
            downSample.processMono (m1);
            spring.processMono (m2);
            ASSERT_EQ (m1, m2) << rate << ", sample " << i;
        }
    }
}

TEST (SpringLowpassFilter, ClearAndResetMatchesAFreshFilterBitForBit)
{
    SpringLowpassFilter used, fresh;
    expectFlushedBlockMatchesFresh (used, fresh, noiseSeed + 4, 3000, [] (auto& b) { b.clearAndReset(); });
}
