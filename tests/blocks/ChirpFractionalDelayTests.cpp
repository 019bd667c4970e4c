/*
 * Tests the fractional delay block: an integer delay of delaySamples followed by a first-order
 * allpass with the given coefficient. matchGroupDelay sets both so that the total group delay at
 * one frequency equals that of a cascade of identical stretched allpass sections. Tests check the
 * defaults and reset, exact integer delays of noise, the allpass impulse response, the matched
 * values at 44100, and group delay measured from the impulse response by groupDelayAt.
 */
#include "ChirpFractionalDelay.h"
#include "BlockTestSupport.h"
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Seed for the repeatable noise inputs.
constexpr unsigned noiseSeed = 9001u;

// Group delay in samples at w from an impulse response: Re(sum n h[n] e^-jwn / sum h[n] e^-jwn).
double groupDelayAt (const std::vector<double>& h, double w)
{
    std::complex<double> weighted = 0.0, plain = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        const auto e = std::polar (1.0, -w * (double) n);
        weighted += (double) n * h[n] * e;
        plain += h[n] * e;
    }
    // Divides by the plain DTFT, so this only works where the response is nonzero; the allpass
    // responses measured here have unit magnitude.
    return (weighted / plain).real();
}

std::unique_ptr<ChirpFractionalDelay> makeDelay (float rate)
{
    auto delay = std::make_unique<ChirpFractionalDelay>();
    // Only the rate is set; delay and coefficient keep their defaults until matchGroupDelay or the
    // setters change them.
    delay->setSampleRate (rate);
    return delay;
}
} // namespace

TEST (ChirpFractionalDelay, StartsAndResetsAtDelayZeroWithTheSinglePrecisionCoefficientMinus0_6)
{
    auto delay = makeDelay (44100.0f);
    EXPECT_STREQ (delay->getName(), "ModuleBase");
    EXPECT_EQ (delay->delaySamples, 0);
    // Exact double comparison against -0.6f widened to double, so the stored coefficient is the
    // single-precision value.
    EXPECT_EQ (delay->coefficient, -0.60000002384185791);

    // Moves both settings away from the defaults so that reset has something to restore.
    delay->matchGroupDelay (100.0f, 2.0f, -0.5f, 10000.0f);
    double l = 1.0, r = 2.0;
    delay->processStereo (l, r);
    delay->reset();
    EXPECT_EQ (delay->delaySamples, 0);
    EXPECT_EQ (delay->coefficient, -0.60000002384185791);
    // After one stereo step the first right buffer slot holds the input 2.0; reset restores the
    // settings but leaves this value.
    EXPECT_EQ (delay->bufferRight[0], 2.0) << "reset keeps the signal memory";
}

TEST (ChirpFractionalDelay, WithCoefficientZeroDelaysByTheIntegerDelayPlusOneSample)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (20000, noiseSeed);
    const auto right = noise (20000, noiseSeed + 1);
    for (int n : { 0, 1, 67, 16383 })
    {
        auto delay = makeDelay (44100.0f);
        delay->delaySamples = n;
        delay->setCoefficient (0.0f);
        // Coefficient zero makes the allpass a one-sample delay, so the total is n + 1; for n =
        // 67, output i equals input i - 68.
        const size_t total = (size_t) n + 1;
        for (size_t i = 0; i < left.size(); ++i)
        {
            double l = left[i], r = right[i];
            delay->processStereo (l, r);
            // Outputs before the delay has filled are exactly zero.
            ASSERT_EQ (l, i >= total ? left[i - total] : 0.0) << "delay " << n << ", sample " << i;
            ASSERT_EQ (r, i >= total ? right[i - total] : 0.0) << "delay " << n << ", sample " << i;
        }
    }
}

TEST (ChirpFractionalDelay, WithDelayZeroIsTheFirstOrderAllpass)
{
    for (float g : { 0.110824f, -0.6f, 0.9588f })
    {
        auto delay = makeDelay (44100.0f);
        delay->setCoefficient (g);
        // Built from the same float g that setCoefficient receives, so the expected values match
        // to 1e-15.
        const double a = g;
        const auto h = impulseResponse (*delay, 60);
        EXPECT_NEAR (h[0], a, 1e-15) << g;
        // Delay zero gives H = (a + z^-1) / (1 + a z^-1).
        double expected = 1.0 - a * a; // g, (1 - g^2), -g (1 - g^2), ...
        for (size_t n = 1; n < h.size(); ++n)
        {
            EXPECT_NEAR (h[n], expected, 1e-15) << g << ", sample " << n;
            // Each later sample is the previous one times -a.
            expected *= -a;
        }
    }
}

TEST (ChirpFractionalDelay, MatchGroupDelayGivesTheSpringsHighBandAlignmentAt44100)
{
    struct Case
    {
        float cascadeCoefficient;
        int delaySamples;
        double coefficient;
    };
    // Section count 100, stretch 2, match at 10 kHz; only the cascade coefficient changes between
    // cases.
    const Case cases[] = { { -0.5f, 67, 0.110824 }, { -0.566f, 56, 0.503628 } };
    for (const auto& c : cases)
    {
        auto delay = makeDelay (44100.0f);
        delay->matchGroupDelay (100.0f, 2.0f, c.cascadeCoefficient, 10000.0f);
        EXPECT_EQ (delay->delaySamples, c.delaySamples) << c.cascadeCoefficient;
        EXPECT_NEAR (delay->coefficient, c.coefficient, 5e-7) << c.cascadeCoefficient;
    }
}

TEST (ChirpFractionalDelay, MatchedDelayHasTheStretchedCascadesGroupDelayAtTheMatchFrequency)
{
    struct Case
    {
        float sections, stretch, cascadeCoefficient, hz, rate;
    };
    const Case cases[] = { { 100.0f, 2.0f, -0.5f, 10000.0f, 44100.0f },  { 100.0f, 2.0f, -0.566f, 10000.0f, 44100.0f },
                           { 100.0f, 2.0f, -0.85f, 10000.0f, 44100.0f }, { 100.0f, 1.0f, -0.5f, 10000.0f, 22050.0f },
                           { 100.0f, 4.0f, -0.5f, 10000.0f, 96000.0f },  { 100.0f, 8.0f, -0.85f, 10000.0f, 192000.0f },
                           { 50.0f, 2.0f, 0.3f, 5000.0f, 48000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.sections) + " x " + std::to_string (c.stretch)
                      + ", a = " + std::to_string (c.cascadeCoefficient) + " at " + std::to_string (c.rate) + " Hz");
        auto delay = makeDelay (c.rate);
        delay->matchGroupDelay (c.sections, c.stretch, c.cascadeCoefficient, c.hz);
        // 8192 samples is long enough for every case's tail to drop below 1e-15; the ASSERT
        // enforces this before the DTFT-based measurement.
        const auto h = impulseResponse (*delay, 8192);
        ASSERT_LT (std::abs (h.back()), 1e-15);

        // Each section (a + z^-K) / (1 + a z^-K) delays by K (1 - a^2) / (1 + 2 a cos(K w) + a^2) at w.
        const double w = 2.0 * pi * c.hz / c.rate;
        const double a = c.cascadeCoefficient, k = c.stretch;
        // Worked case a = -0.5, K = 2 at 44100: w is 1.4248 and cos(2w) is -0.9576. The
        // denominator is 1 + 0.9576 + 0.25 = 2.2076 and the numerator 1.5, so each section gives
        // 0.6795 and 100 sections give 67.95.
        const double cascade = c.sections * k * (1.0 - a * a) / (1.0 + 2.0 * a * std::cos (k * w) + a * a);
        EXPECT_NEAR (groupDelayAt (h, w), cascade, 1e-4);
        // The integer part goes to delaySamples, 67 in the worked case, and the allpass supplies
        // the remaining 0.95.
        EXPECT_EQ (delay->delaySamples, (int) std::floor (cascade));
    }
}

TEST (ChirpFractionalDelay, ProcessClearProcessMatchesAFreshDelayBitForBit)
{
    auto used = makeDelay (44100.0f), fresh = makeDelay (44100.0f);
    for (auto* d : { used.get(), fresh.get() })
        d->matchGroupDelay (100.0f, 2.0f, -0.566f, 10000.0f);
    // clear is the flush step; both delays were matched identically beforehand.
    expectFlushedBlockMatchesFresh (*used, *fresh, noiseSeed, 3000, [] (auto& b) { b.clear(); });
    // 56 is the matched integer delay for a = -0.566, so clear left the settings alone.
    EXPECT_EQ (used->delaySamples, 56) << "clear keeps the settings";
}
