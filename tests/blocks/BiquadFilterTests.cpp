/*
 * Tests the biquad filter block. The tests cover its defaults, silence before the first update,
 * and the exact response of each of the seven types against its analog prototype. They also cover
 * pass-through for other type values, the gain limit, setters that leave the coefficients alone
 * until update, and that clear restores a fresh filter's output. Responses are measured by running
 * an impulse through processStereo and taking the transform from the shared support header.
 */
#include "BiquadFilter.h"
#include <algorithm>
#include <cmath>
#include <complex>
#include "BlockTestSupport.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
using Complex = std::complex<double>;

// Feeds the same impulse to both channels and keeps one of them, so the left and right paths can
// be compared.
std::vector<double> impulseResponse (BiquadFilter& filter, int n, bool useRightChannel)
{
    std::vector<double> out ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double l = i == 0 ? 1.0 : 0.0, r = l;
        filter.processStereo (l, r);
        out[(size_t) i] = useRightChannel ? r : l;
    }
    return out;
}

// Analog prototypes of the cookbook sections, normalised to a corner at s = j. The
// bilinear transform prewarped to the corner maps the digital frequency w to
// s = j tan(w / 2) / tan(w0 / 2), so these give the exact digital response.
Complex analogPrototype (int type, Complex s, double q, double gainDb)
{
    // A is the amplitude for half the gain in decibels, the form the shelf and peak formulas use:
    // 6 dB gives A ≈ 1.413.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double rootA = std::sqrt (A);
    const Complex s2 = s * s;
    switch (type)
    {
        // Case 0 passes low frequencies, case 1 high ones, case 2 a band with unit peak gain, and
        // case 3 notches the corner. Case 4 boosts or cuts around the corner by A squared, and
        // cases 5 and 6 shelve below and above it.
        case 0: return 1.0 / (s2 + s / q + 1.0);
        case 1: return s2 / (s2 + s / q + 1.0);
        case 2: return (s / q) / (s2 + s / q + 1.0);
        case 3: return (s2 + 1.0) / (s2 + s / q + 1.0);
        case 4: return (s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0);
        case 5: return A * (s2 + (rootA / q) * s + A) / (A * s2 + (rootA / q) * s + 1.0);
        case 6: return A * (A * s2 + (rootA / q) * s + 1.0) / (s2 + (rootA / q) * s + A);
        // Any other type maps to a flat response of 1.
        default: return 1.0;
    }
}

// One sample rate and filter setting under which every type is tested.
struct Setting
{
    float rate, frequency, q, gainDb;
};
} // namespace

TEST (BiquadFilter, CarriesItsNameTextAndDefaultSettings)
{
    BiquadFilter filter;
    EXPECT_STREQ (filter.getName(), "Biquad Filter");
    EXPECT_EQ (filter.type, BiquadFilter::Type::lowPass);
    EXPECT_EQ (filter.frequency, 1000.0f);
    EXPECT_EQ (filter.q, 0.707f);
    EXPECT_EQ (filter.gainDb, 0.0f);
}

TEST (BiquadFilter, IsSilentUntilUpdate)
{
    BiquadFilter filter;
    // Before update the output is zero for every input, including a large negative one.
    for (double input : { 1.0, 0.5, -2.0 })
    {
        double l = input, r = input;
        filter.processStereo (l, r);
        EXPECT_EQ (l, 0.0);
        EXPECT_EQ (r, 0.0);
    }
}

TEST (BiquadFilter, EachOfTheSevenTypesMatchesItsTransferFunctionOnBothChannels)
{
    // Three settings cover a low, a middle and a high corner at three rates, with a cut and two
    // boosts, and with broad and narrow q.
    const Setting settings[] = { { 48000.0f, 1000.0f, 0.707f, 6.0f },
                                 { 44100.0f, 300.0f, 4.0f, -12.0f },
                                 { 96000.0f, 12000.0f, 0.5f, 15.0f } };
    const double probesHz[] = { 50.0, 300.0, 1000.0, 3000.0, 10000.0, 20000.0 };

    for (const auto& setting : settings)
    {
        for (int type = 0; type <= 6; ++type)
        {
            BiquadFilter filter;
            filter.setSampleRate (setting.rate);
            filter.setType (static_cast<BiquadFilter::Type> (type));
            filter.setFrequency (setting.frequency);
            filter.setQ (setting.q);
            filter.setGainDb (setting.gainDb);
            filter.update();

            const auto left = impulseResponse (filter, 16384, false);
            // Clearing between the two runs gives the right channel the same starting state, so
            // both responses must be equal sample for sample.
            filter.clear();
            const auto right = impulseResponse (filter, 16384, true);
            ASSERT_EQ (left, right);

            const double w0 = 2.0 * pi * setting.frequency / setting.rate;
            for (double hz : probesHz)
            {
                const double w = 2.0 * pi * hz / setting.rate;
                // The probe frequency is prewarped relative to the corner: a probe at the corner
                // frequency gives s = j, where each prototype is normalised.
                const Complex s (0.0, std::tan (w / 2.0) / std::tan (w0 / 2.0));
                const Complex expected = analogPrototype (type, s, setting.q, setting.gainDb);
                const Complex measured = dtft (left, w);
                // The tolerance becomes relative for responses above 1, so a 15 dB boost is held
                // to the same precision as a unit response.
                EXPECT_NEAR (std::abs (measured - expected), 0.0, 1e-9 * std::max (1.0, std::abs (expected)))
                    << "type " << type << " at " << hz << " Hz, rate " << setting.rate << ", f0 " << setting.frequency
                    << ": expected " << expected << " measured " << measured;
            }
        }
    }
}

TEST (BiquadFilter, TypesOutsideZeroToSixPassTheInputUnchanged)
{
    // A fixed seed keeps the noise the same on every run, and the trace names the seed in
    // failures.
    const unsigned seed = 5150u;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);

    // Values past the last type and a negative value must all pass the input unchanged, even with
    // a gain set that would change the output of a shelf or peak.
    for (int type : { 7, 8, 100, -1 })
    {
        BiquadFilter filter;
        filter.setType (static_cast<BiquadFilter::Type> (type));
        filter.setGainDb (12.0f);
        filter.update();
        for (int i = 0; i < 64; ++i)
        {
            const double inL = distribution (generator), inR = distribution (generator);
            double l = inL, r = inR, m = inL;
            filter.processStereo (l, r);
            EXPECT_EQ (l, inL) << "type " << type;
            EXPECT_EQ (r, inR) << "type " << type;
            // A separate filter checks the mono path against the same rule.
            BiquadFilter mono;
            mono.setType (static_cast<BiquadFilter::Type> (type));
            mono.update();
            mono.processMono (m);
            EXPECT_EQ (m, inL) << "type " << type;
        }
    }
}

TEST (BiquadFilter, GainSettersKeepTheGainWithinTwentyDecibels)
{
    struct Case
    {
        float requested, stored;
    };
    // Requests beyond ±20 dB are clamped to the limit, values inside pass through unchanged, and
    // the shelf setter clamps the same way.
    const Case cases[] = { { 35.0f, 20.0f }, { -35.0f, -20.0f }, { 20.0f, 20.0f }, { -20.0f, -20.0f }, { 7.5f, 7.5f } };
    for (const auto& c : cases)
    {
        BiquadFilter filter;
        filter.setGainDb (c.requested);
        EXPECT_EQ (filter.gainDb, c.stored) << "setGainDb(" << c.requested << ")";

        filter.setHighShelf (2500.0f, 0.6f, c.requested);
        EXPECT_EQ (filter.gainDb, c.stored) << "setHighShelf(..., " << c.requested << ")";
        EXPECT_EQ (filter.type, BiquadFilter::Type::highShelf);
        EXPECT_EQ (filter.frequency, 2500.0f);
        EXPECT_EQ (filter.q, 0.6f);
    }
}

TEST (BiquadFilter, SettersStoreWithoutRecomputingCoefficients)
{
    BiquadFilter filter;
    filter.update();
    // The coefficients are copied so that the setters' effect can be compared before and after
    // update.
    const double b0 = filter.b0, a1 = filter.a1;
    filter.setFrequency (5000.0f);
    filter.setQ (3.0f);
    filter.setType (BiquadFilter::Type::highPass);
    EXPECT_EQ (filter.b0, b0);
    EXPECT_EQ (filter.a1, a1);
    filter.update();
    EXPECT_NE (filter.b0, b0);
}

TEST (BiquadFilter, ProcessClearProcessMatchesAFreshFilterBitForBit)
{
    BiquadFilter used, fresh;
    for (auto* f : { &used, &fresh })
    {
        f->setSampleRate (48000.0f);
        f->setHighShelf (3000.0f, 0.7f, -6.0f);
        f->update();
    }
    // Both filters get the same high shelf; the used one processes 3000 samples of noise before
    // clear, then both must give identical output.
    expectFlushedBlockMatchesFresh (used, fresh, 8080u, 3000, [] (auto& b) { b.clear(); });
}
