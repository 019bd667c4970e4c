/*
 * Tests two fixed 10 kHz crossover filters, a low-pass and a high-pass, that share one set of
 * checks through templates. setSampleRate chooses a stored coefficient set by rate class, and the
 * constructor loads the 44100 set. The tests pin the reference coefficients and the magnitude
 * response against the prewarped fourth-order Butterworth formula at every nominal rate. They also
 * check the class boundaries, exact zeros for a tiny input at rest, and bit-exact flushing.
 */
#include "CrossoverFilters.h"
#include <cmath>
#include <complex>
#include "BlockTestSupport.h"
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
// A fresh filter on every call, so no state carries between compared responses.
template <class Filter>
std::vector<double> responseAtRate (float rate, int n = 2048)
{
    Filter filter;
    filter.setSampleRate (rate);
    return impulseResponse (filter, n);
}

double magnitudeAt (const std::vector<double>& h, double hz, double rate)
{
    return std::abs (dtftAt (h, hz, rate));
}

template <class Filter>
void expectRateClassSelection()
{
    struct Case
    {
        float rate, nominal;
    };
    // Each rate must reproduce its nominal class exactly. 23024 uses the 22050 set while 23025
    // uses 24000, so a boundary belongs to the upper class; 8000 and 384000 show the clamping at
    // both ends.
    const Case cases[] = {
        { 8000.0f, 22050.0f },    { 23024.0f, 22050.0f },   { 23025.0f, 24000.0f },   { 34049.0f, 24000.0f },
        { 34050.0f, 44100.0f },   { 45999.0f, 44100.0f },   { 46000.0f, 48000.0f },   { 67999.0f, 48000.0f },
        { 68000.0f, 88200.0f },   { 91999.0f, 88200.0f },   { 92000.0f, 96000.0f },   { 136199.0f, 96000.0f },
        { 136200.0f, 176400.0f }, { 184199.0f, 176400.0f }, { 184200.0f, 192000.0f }, { 384000.0f, 192000.0f }
    };
    for (const auto& c : cases)
        EXPECT_EQ (responseAtRate<Filter> (c.rate), responseAtRate<Filter> (c.nominal)) << c.rate << " Hz";

    EXPECT_NE (responseAtRate<Filter> (45999.0f), responseAtRate<Filter> (46000.0f));
    // Neighbouring nominal rates must differ, so no two classes share a coefficient set.
    for (size_t i = 1; i < std::size (nominalRates); ++i)
        EXPECT_NE (responseAtRate<Filter> (nominalRates[i - 1]), responseAtRate<Filter> (nominalRates[i])) << nominalRates[i];

    Filter constructed;
    EXPECT_EQ (impulseResponse (constructed, 2048), responseAtRate<Filter> (44100.0f)) << "constructor loads 44100 Hz";
}

template <class Filter>
void expectTinyInputFlushesToZero()
{
    Filter filter;
    for (float rate : nominalRates)
    {
        filter.setSampleRate (rate);
        // clear before each rate so the state starts at zero.
        filter.clear();
        // Both the step taking the tiny value and the eight silent steps after it must give exact
        // zero, so nothing lingers in the state.
        double l = 1e-40, r = -1e-40;
        filter.processStereo (l, r);
        EXPECT_EQ (l, 0.0) << rate;
        EXPECT_EQ (r, 0.0) << rate;
        for (int i = 0; i < 8; ++i)
        {
            double m = 0.0;
            filter.processMono (m);
            EXPECT_EQ (m, 0.0) << rate << ", sample " << i;
        }
    }
}

template <class Filter>
void expectProcessClearProcessMatchesFresh (unsigned seed)
{
    Filter used, fresh;
    // Both filters use the 48000 class; clearAndReset is the flush step.
    used.setSampleRate (48000.0f);
    fresh.setSampleRate (48000.0f);
    expectFlushedBlockMatchesFresh (used, fresh, seed, 2500, [] (auto& b) { b.clearAndReset(); });
}
} // namespace

TEST (CrossoverFilters, CarryTheModuleBaseNameText)
{
    CrossLow10k low;
    CrossHigh10k high;
    EXPECT_STREQ (low.getName(), "ModuleBase");
    EXPECT_STREQ (high.getName(), "ModuleBase");
}

TEST (CrossoverFilters, StartWithThe44100HzReferenceCoefficients)
{
    CrossLow10k low;
    EXPECT_EQ (low.b0, 0.069175286984461001);
    EXPECT_EQ (low.b1, 0.27670114793784001);
    EXPECT_EQ (low.b2, 0.41505172190675999);
    EXPECT_EQ (low.a0, 1.0);
    EXPECT_EQ (low.a1, 0.36316427836114001);
    EXPECT_EQ (low.a2, -0.52774425027576999);
    // a0 is 1, so the remaining a-values are taken as already normalised.
    EXPECT_EQ (low.a3, 0.078016789031552999);
    EXPECT_EQ (low.a4, -0.020241408868292);

    CrossHigh10k high;
    EXPECT_EQ (high.b0, 0.12432292040855);
    EXPECT_EQ (high.b1, -0.49729168163419002);
    EXPECT_EQ (high.b2, 0.74593752245127998);
    EXPECT_EQ (high.a0, 1.0);
    // The denominator agrees with the low-pass to about 14 digits, so both filters have the same
    // poles.
    EXPECT_EQ (high.a1, 0.36316427836113002);
    EXPECT_EQ (high.a2, -0.52774425027576999);
    EXPECT_EQ (high.a3, 0.078016789031552);
    EXPECT_EQ (high.a4, -0.020241408868292);
}

TEST (CrossoverFilters, LowPassHasUnityDcGainAndIsMinus3DecibelsAt10kHzAtEveryNominalRate)
{
    // sqrt(0.5), about 0.7071, is the -3 dB half-power point.
    const double halfPower = std::sqrt (0.5);
    for (float rate : nominalRates)
    {
        const auto h = responseAtRate<CrossLow10k> (rate, 8192);
        // The response must have died out within 8192 samples before its DTFT is taken.
        ASSERT_LT (std::abs (h.back()), 1e-15) << rate;
        EXPECT_NEAR (magnitudeAt (h, 0.0, rate), 1.0, 1e-9) << rate;
        EXPECT_NEAR (magnitudeAt (h, 10000.0, rate), halfPower, 1e-6) << rate;
        EXPECT_NEAR (magnitudeAt (h, 0.5 * rate, rate), 0.0, 1e-9) << "zero at Nyquist, " << rate;
    }
}

TEST (CrossoverFilters, HighPassHasUnityGainAtNyquistAndIsMinus3DecibelsAt10kHzAtEveryNominalRate)
{
    const double halfPower = std::sqrt (0.5);
    for (float rate : nominalRates)
    {
        const auto h = responseAtRate<CrossHigh10k> (rate, 8192);
        ASSERT_LT (std::abs (h.back()), 1e-15) << rate;
        EXPECT_NEAR (magnitudeAt (h, 0.5 * rate, rate), 1.0, 1e-9) << rate;
        EXPECT_NEAR (magnitudeAt (h, 10000.0, rate), halfPower, 1e-6) << rate;
        EXPECT_NEAR (magnitudeAt (h, 0.0, rate), 0.0, 1e-9) << "zero at DC, " << rate;
    }
}

TEST (CrossoverFilters, FollowTheFourthOrderButterworthMagnitudeAcrossTheBandAtEveryNominalRate)
{
    // Bilinear with prewarping: |H|^2 = 1 / (1 + (tan(pi f / fs) / tan(pi fc / fs))^8) for the
    // low-pass and the exponent -8 for the high-pass. The sets are designed with the
    // normalised cutoff fc / fs in single precision.
    for (float rate : nominalRates)
    {
        const auto low = responseAtRate<CrossLow10k> (rate, 8192);
        const auto high = responseAtRate<CrossHigh10k> (rate, 8192);
        // At 44100 the ratio 10000 / 44100 is about 0.2268, and the tangent is about 0.86.
        const double warpedCutoff = std::tan (pi * (double) (10000.0f / rate));
        for (double fraction : { 0.05, 0.2, 0.4, 0.6, 0.8, 0.95 })
        {
            // Test points run from 5% to 95% of Nyquist.
            const double hz = fraction * 0.5 * rate;
            const double ratio = std::tan (pi * hz / rate) / warpedCutoff;
            EXPECT_NEAR (magnitudeAt (low, hz, rate), 1.0 / std::sqrt (1.0 + std::pow (ratio, 8.0)), 1e-10)
                << hz << " Hz at " << rate;
            // The two squared magnitudes, 1 / (1 + r^8) and 1 / (1 + r^-8), add up to 1 at every
            // frequency; at the cutoff r = 1 gives 0.7071 for each.
            EXPECT_NEAR (magnitudeAt (high, hz, rate), 1.0 / std::sqrt (1.0 + std::pow (ratio, -8.0)), 1e-10)
                << hz << " Hz at " << rate;
        }
    }
}

TEST (CrossoverFilters, ChooseTheCoefficientSetByRateClassWithBoundariesInTheUpperClass)
{
    expectRateClassSelection<CrossLow10k>();
    expectRateClassSelection<CrossHigh10k>();
}

TEST (CrossoverFilters, AtRestATinyInputOf1e40ComesOutAsExactZero)
{
    expectTinyInputFlushesToZero<CrossLow10k>();
    expectTinyInputFlushesToZero<CrossHigh10k>();
}

TEST (CrossoverFilters, ClearAndResetMatchesAFreshFilterBitForBit)
{
    expectProcessClearProcessMatchesFresh<CrossLow10k> (2024u);
    expectProcessClearProcessMatchesFresh<CrossHigh10k> (2025u);
}
