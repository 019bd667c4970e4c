/*
 * Checks the sixth-order low-pass through its impulse responses: the default state, unity DC gain
 * and a corner near 4200 Hz at every nominal rate, one coefficient set per rate class, exact zero
 * for tiny input, independent stereo channels and clearAndReset. Responses are compared with exact
 * vector equality, so a change of a single bit in a coefficient set fails the default-state and
 * rate-class checks.
 */
#include "LP4k2_6P.h"
#include <cmath>
#include <complex>
#include <iterator>
#include "BlockTestSupport.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
double magnitudeAt (const std::vector<double>& h, double hz, double rate)
{
    return std::abs (dtftAt (h, hz, rate));
}

// A fresh filter on each call keeps state from earlier runs out of the comparison.
std::vector<double> responseAtRate (float rate, int n = 4096)
{
    LP4k2_6P filter;
    filter.setSampleRate (rate);
    return impulseResponse (filter, n);
}
} // namespace

TEST (LP4k2_6P, CarriesTheModuleBaseNameTextAndStartsWithThe44100Set)
{
    LP4k2_6P constructed;
    EXPECT_STREQ (constructed.getName(), "ModuleBase");
    EXPECT_EQ (constructed.b0, 6.9131042292657006e-05);
    EXPECT_EQ (constructed.a1, 4.5592383308539999);
    EXPECT_EQ (constructed.a6, -0.34272983997022999);
    EXPECT_EQ (constructed.a0, 1.0);
    // A constructed filter must already give the 44100 Hz response, so use at that rate needs no
    // setSampleRate call first.
    EXPECT_EQ (impulseResponse (constructed, 4096), responseAtRate (44100.0f));
}

TEST (LP4k2_6P, HasUnityGainAtDcAndItsMinus3DecibelPointNear4200HzAtEveryNominalRate)
{
    for (float rate : nominalRates)
    {
        const auto h = responseAtRate (rate, 1 << 15);
        // The last of 32768 samples must have died away, so the sum below, the DTFT at 0 Hz, and
        // the magnitudes stand for the whole response rather than a truncated one.
        ASSERT_LT (std::abs (h.back()), 1e-15) << "impulse response still ringing at " << rate;

        double dc = 0.0;
        for (double v : h)
            dc += v;
        EXPECT_NEAR (dc, 1.0, 1e-5) << rate;

        // The magnitude falls monotonically through the transition band: bisect for -3 dB.
        const double target = std::pow (10.0, -3.0 / 20.0);
        // The bracket must hold the crossing of the target, about 0.708: above it at 3000 Hz,
        // below it at 6000 Hz; 30 halvings shrink the 3000 Hz span to about 3e-6 Hz.
        double lo = 3000.0, hi = 6000.0;
        ASSERT_GT (magnitudeAt (h, lo, rate), target) << rate;
        ASSERT_LT (magnitudeAt (h, hi, rate), target) << rate;
        for (int i = 0; i < 30; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (magnitudeAt (h, mid, rate) > target ? lo : hi) = mid;
        }
        EXPECT_NEAR (lo, 4200.0, 150.0) << "-3 dB point at " << rate << " Hz";
        EXPECT_LT (magnitudeAt (h, 8400.0, rate), 0.05) << "an octave above the corner, " << rate;
    }
}

TEST (LP4k2_6P, ChoosesTheCoefficientSetByRateClassWithBoundariesInTheUpperClass)
{
    struct Case
    {
        float rate, nominal;
    };
    const Case cases[] = {
        { 8000.0f, 22050.0f },    { 23024.0f, 22050.0f },   { 23025.0f, 24000.0f },   { 34049.0f, 24000.0f },
        { 34050.0f, 44100.0f },   { 45999.0f, 44100.0f },   { 46000.0f, 48000.0f },   { 67999.0f, 48000.0f },
        { 68000.0f, 88200.0f },   { 91999.0f, 88200.0f },   { 92000.0f, 96000.0f },   { 136199.0f, 96000.0f },
        { 136200.0f, 176400.0f }, { 184199.0f, 176400.0f }, { 184200.0f, 192000.0f }, { 384000.0f, 192000.0f }
    };
    // Both ends of each class must give bit-identical responses to its nominal rate, e.g. 23024 Hz
    // gives the 22050 Hz set while 23025 Hz already gives the 24000 Hz set.
    for (const auto& c : cases)
        EXPECT_EQ (responseAtRate (c.rate), responseAtRate (c.nominal)) << c.rate << " Hz";

    // The sets on either side of a boundary, and of neighbouring entries of nominalRates, must
    // differ, or the equality checks above would pass trivially.
    EXPECT_NE (responseAtRate (45999.0f), responseAtRate (46000.0f));
    for (size_t i = 1; i < std::size (nominalRates); ++i)
        EXPECT_NE (responseAtRate (nominalRates[i - 1]), responseAtRate (nominalRates[i])) << nominalRates[i];
}

TEST (LP4k2_6P, AtRestATinyInputOf1e40ComesOutAsExactZero)
{
    LP4k2_6P filter;
    for (float rate : nominalRates)
    {
        filter.setSampleRate (rate);
        filter.clear();
        // After clear, a stereo input of plus and minus 1e-40 must give exact zero, and ten
        // following zero inputs through processMono must give exact zero too.
        double l = 1e-40, r = -1e-40, m = 0.0;
        filter.processStereo (l, r);
        EXPECT_EQ (l, 0.0) << rate;
        EXPECT_EQ (r, 0.0) << rate;
        for (int i = 0; i < 10; ++i)
        {
            m = 0.0;
            filter.processMono (m);
            EXPECT_EQ (m, 0.0) << rate << ", sample " << i;
        }
    }
}

TEST (LP4k2_6P, StereoRunsTwoIndependentChannels)
{
    const unsigned seed = 1234u;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    // All three filters keep the constructed coefficients; left and right are drawn alternately
    // from one generator, and each stereo output must equal, bit for bit, a mono filter fed that
    // channel alone.
    LP4k2_6P stereo, monoLeft, monoRight;
    for (int i = 0; i < 2000; ++i)
    {
        const double inL = distribution (generator), inR = distribution (generator);
        double l = inL, r = inR, ml = inL, mr = inR;
        stereo.processStereo (l, r);
        monoLeft.processMono (ml);
        monoRight.processMono (mr);
        ASSERT_EQ (l, ml);
        ASSERT_EQ (r, mr);
    }
}

TEST (LP4k2_6P, ClearAndResetOnlyClearsAndMatchesAFreshFilterBitForBit)
{
    LP4k2_6P used, fresh;
    used.setSampleRate (96000.0f);
    fresh.setSampleRate (96000.0f);
    // The callback runs on the used filter, and besides what the helper compares, b0 must be
    // unchanged by clearAndReset.
    expectFlushedBlockMatchesFresh (used, fresh, 4321u, 3000,
                                    [&fresh] (LP4k2_6P& b)
                                    {
                                        b.clearAndReset();
                                        EXPECT_EQ (b.b0, fresh.b0) << "coefficients survive clearAndReset";
                                    });
}
