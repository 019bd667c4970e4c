/*
 * Checks the chirp equaliser through its public fields and its impulse response. Each test builds
 * the block with springEq or make_unique and compares results with values computed independently
 * here: coefficients, frequency response, the low-rate one-pole fallback, stereo independence and
 * flushing. Settings take effect only after update(), which derives the coefficients the tests
 * read back. stretchedResonator rebuilds the expected transfer function from those coefficients,
 * so the response test does not rely on the block's own maths.
 */
#include "ChirpEq.h"
#include "BlockTestSupport.h"
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Seeds the noise used by the stereo and flush tests, so every run feeds identical input and a
// failure can be repeated.
constexpr unsigned noiseSeed = 4350u;

// The spring's low-output resonator: transition 4350 Hz, peak 135 Hz, bandwidth 1500 Hz.
std::unique_ptr<ChirpEq> springEq (float rate)
{
    auto eq = std::make_unique<ChirpEq>();
    eq->setSampleRate (rate);
    eq->setTransitionFrequency (4350.0f);
    eq->setPeakFrequency (135.0f);
    eq->setBandwidth (1500.0f);
    // update() has to come after every setter, because the tests read only the coefficients it
    // derives.
    eq->update();
    return eq;
}

// g0 (1 - Z^2) / (1 + g1 Z + g2 Z^2) with the stretched delay Z = z^-stretchInt (a + z^-1) / (1 + a z^-1).
std::complex<double> stretchedResonator (const ChirpEq& eq, double hz, double rate)
{
    // z1 is e^(-jw) for the test frequency, a point on the unit circle.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * hz / rate);
    const double a = eq.apCoefficient;
    // At DC z1 = 1, so Z = (a + 1) / (1 + a) = 1 and the numerator 1 - Z^2 vanishes; that gives
    // the exact DC zero checked below.
    const std::complex<double> bigZ = std::pow (z1, eq.stretchInt) * (a + z1) / (1.0 + a * z1);
    return eq.resGain0 * (1.0 - bigZ * bigZ) / (1.0 + eq.resGain1 * bigZ + eq.resGain2 * bigZ * bigZ);
}
} // namespace

// Defaults hold before any setter or update() has run.
TEST (ChirpEq, StartsWithStretchFivePeakTenHzAndBandwidth2200Hz)
{
    auto eq = std::make_unique<ChirpEq>();
    EXPECT_STREQ (eq->getName(), "ModuleBase");
    EXPECT_EQ (eq->stretch, 5.0f);
    EXPECT_EQ (eq->peakFrequency, 10.0f);
    EXPECT_EQ (eq->bandwidth, 2200.0f);
    EXPECT_FALSE (eq->lowRateMode);
}

TEST (ChirpEq, SpringSettingsAt44100GiveTheExpectedCoefficients)
{
    auto eq = springEq (44100.0f);
    // Exact comparison, because the expected stretch is the single-precision result.
    EXPECT_EQ (eq->stretch, 5.0689654f);
    EXPECT_EQ (eq->stretchInt, 4);
    EXPECT_NEAR (eq->apCoefficient, -0.0333333, 5e-7);
    EXPECT_NEAR (std::sqrt (eq->resGain2), 0.458346, 5e-7); // h
    EXPECT_NEAR (eq->resGain2, 0.210081, 5e-7);
    EXPECT_NEAR (eq->resGain0, 0.394959, 5e-7);
    EXPECT_NEAR (eq->resGain1, -1.204334, 5e-7);
    EXPECT_NEAR (-eq->lpFeedback, 0.807579, 5e-7); // p
    // lpGain must be exactly 1 + lpFeedback, which is 1 - p. This is the same gain and pole the
    // low-rate test expects: at 44100, p = exp(-2 pi 1500 / 44100) is about 0.8076.
    EXPECT_EQ (eq->lpGain, 1.0 + eq->lpFeedback);
    EXPECT_FALSE (eq->lowRateMode);
}

TEST (ChirpEq, ResonatesAtThePeakWithRepeatsEveryTwiceTheTransitionFrequency)
{
    const float rate = 44100.0f;
    auto eq = springEq (rate);
    // 32768 samples is roughly 47 decay times of 700 samples, so the tail falls to about e^-47,
    // near 4e-21. The truncated response's DTFT then equals the transfer function to 1e-12.
    const auto h = impulseResponse (*eq, 1 << 15); // its slowest pole decays by 1/e in some 700 samples
    // Stops here if the tail has not died away, since the DTFT checks below would then be
    // meaningless.
    ASSERT_LT (std::abs (h.back()), 1e-20);

    // Against the stretched two-pole transfer function built from its coefficients.
    for (double hz : { 0.0, 50.0, 135.0, 1000.0, 4350.0, 8835.0, 12000.0, 21000.0 })
        EXPECT_NEAR (std::abs (dtftAt (h, hz, rate) - stretchedResonator (*eq, hz, rate)), 0.0, 1e-12) << hz;

    // Unity at the 135 Hz peak and again one period (2 x 4350 Hz) higher; zero at DC;
    // a notch where the stretched delay turns the phase by half a turn (4350 Hz).
    EXPECT_NEAR (std::abs (dtftAt (h, 135.0, rate)), 1.0, 1e-3);
    // 135 + 8700 = 8835 Hz lies one period of the stretched delay above the peak.
    EXPECT_GT (std::abs (dtftAt (h, 135.0 + 8700.0, rate)), 0.99);
    EXPECT_LT (std::abs (dtftAt (h, 0.0, rate)), 1e-12);
    EXPECT_LT (std::abs (dtftAt (h, 4350.0, rate)), 0.01);
    // 1000 Hz lies between the peak and the notch; staying under 0.9 shows the peak is narrow.
    EXPECT_LT (std::abs (dtftAt (h, 1000.0, rate)), 0.9);
}

TEST (ChirpEq, BelowTheFortyFourKiloHertzClassIsAOnePoleAtTheBandwidthForGood)
{
    struct Case
    {
        float rate;
        bool onePole;
    };
    // The 34049.9 / 34050 pair pins the exact rate where the one-pole stops being chosen.
    const Case cases[] = { { 22050.0f, true }, { 32000.0f, true }, { 34049.9f, true }, { 34050.0f, false }, { 44100.0f, false } };
    for (const auto& c : cases)
    {
        auto eq = springEq (c.rate);
        EXPECT_EQ (eq->lowRateMode, c.onePole) << c.rate;
        const auto h = impulseResponse (*eq, 200);
        // At 32000, p = exp(-0.2945), about 0.745; at 22050 it is about 0.652.
        const double p = std::exp (-2.0 * pi * 1500.0 / c.rate);
        double onePoleError = 0.0;
        for (size_t n = 0; n < h.size(); ++n)
            onePoleError = std::max (onePoleError, std::abs (h[n] - (1.0 - p) * std::pow (p, (double) n)));
        if (c.onePole)
            EXPECT_LT (onePoleError, 1e-6) << c.rate;
        else
            EXPECT_GT (onePoleError, 0.01) << c.rate;
    }

    // Once entered, a later higher rate keeps the one-pole (with that rate's pole).
    auto eq = springEq (32000.0f);
    // The rate rises after low-rate mode was entered at 32000; lowRateMode stays set, but the pole
    // follows the new rate.
    eq->setSampleRate (44100.0f);
    eq->setTransitionFrequency (4350.0f);
    eq->update();
    EXPECT_TRUE (eq->lowRateMode);
    // Equal to -lpFeedback from the 44100 coefficient test, about 0.8076.
    const double p = std::exp (-2.0 * pi * 1500.0 / 44100.0);
    double l = 1.0, r = -2.0;
    eq->processStereo (l, r);
    EXPECT_NEAR (l, 1.0 - p, 1e-7);
    // Right input -2 gives -2 (1 - p), so each channel scales linearly on its own.
    EXPECT_NEAR (r, -2.0 * (1.0 - p), 1e-7);
    l = 0.0, r = 0.0;
    eq->processStereo (l, r);
    // With zero input, the second output is the first one times p.
    EXPECT_NEAR (l, (1.0 - p) * p, 1e-7);
    EXPECT_NEAR (r, -2.0 * (1.0 - p) * p, 1e-7);
}

TEST (ChirpEq, StereoRunsTwoIndependentChannels)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (3000, noiseSeed);
    const auto right = noise (3000, noiseSeed + 1);
    // Three blocks with identical settings: one runs stereo, two run mono, one per channel.
    auto stereo = springEq (48000.0f), monoLeft = springEq (48000.0f), monoRight = springEq (48000.0f);
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i], ml = left[i], mr = right[i];
        stereo->processStereo (l, r);
        monoLeft->processMono (ml);
        monoRight->processMono (mr);
        // Bit-exact equality; ASSERT stops at the first diverging index and prints it.
        ASSERT_EQ (l, ml) << i;
        ASSERT_EQ (r, mr) << i;
    }
}

TEST (ChirpEq, ClearAndResetOnlyClearsAndMatchesAFreshResonatorBitForBit)
{
    // 44100 exercises the resonator and 32000 the one-pole mode.
    for (float rate : { 44100.0f, 32000.0f })
    {
        auto used = springEq (rate), fresh = springEq (rate);
        expectFlushedBlockMatchesFresh (*used, *fresh, noiseSeed, 3000, [] (auto& b) { b.clearAndReset(); });
        // The flush must leave derived coefficients in place; resGain1 stands in as the probe.
        EXPECT_EQ (used->resGain1, fresh->resGain1) << "coefficients survive clearAndReset";
    }
}
