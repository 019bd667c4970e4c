/*
 * Tests an allpass section with a delay length and a coefficient. It checks an exact short impulse
 * response, a pure delay when the coefficient is zero, unit magnitude and unit energy, stereo
 * equivalence to two mono sections, and bit-exact flushing. At length 1 the section behaves like
 * (g + z^-1) / (1 + g z^-1).
 */
#include "DelayingAllpassFilterS.h"
#include <cmath>
#include <complex>
#include "BlockTestSupport.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
// Seed for the repeatable noise inputs.
constexpr unsigned noiseSeed = 424242u;

} // namespace

TEST (DelayingAllpassFilterS, CarriesItsNameText)
{
    DelayingAllpassFilterS filter;
    EXPECT_STREQ (filter.getName(), "DelayingAllpassFilter");
}

TEST (DelayingAllpassFilterS, LengthOneHalfGainImpulseResponseAlternatesWithRatioMinusOneHalf)
{
    DelayingAllpassFilterS filter;
    filter.setLength (1);
    filter.setCoefficient (0.5f);
    const auto h = impulseResponse (filter, 12);

    // h[0] = g = 0.5, then 1 - g^2 = 0.75, and after that each sample is multiplied by -g.
    EXPECT_EQ (h[0], 0.5);
    EXPECT_EQ (h[1], 0.75);
    EXPECT_EQ (h[2], -0.375);
    EXPECT_EQ (h[3], 0.1875);
    for (size_t i = 3; i < h.size(); ++i)
        EXPECT_EQ (h[i], -0.5 * h[i - 1]) << i;
}

TEST (DelayingAllpassFilterS, ZeroCoefficientIsAPureDelayOfTheLength)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const int length = 7;
    const auto left = noise (64, noiseSeed);
    const auto right = noise (64, noiseSeed + 1);

    DelayingAllpassFilterS filter;
    filter.setLength (length);
    filter.setCoefficient (0.0f);
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i];
        filter.processStereo (l, r);
        const bool inside = i >= (size_t) length;
        // A zero coefficient leaves only the delay: outputs are zero until length samples have
        // gone in.
        EXPECT_EQ (l, inside ? left[i - length] : 0.0) << i;
        EXPECT_EQ (r, inside ? right[i - length] : 0.0) << i;
    }
}

TEST (DelayingAllpassFilterS, MagnitudeResponseIsOneAtRandomFrequenciesAndEnergyIsPreserved)
{
    const unsigned frequencySeed = 99u;
    SCOPED_TRACE ("frequency seed " + std::to_string (frequencySeed));

    DelayingAllpassFilterS filter;
    filter.setLength (23);
    filter.setCoefficient (0.6f);
    // 40000 samples at length 23 spans about 1739 feedback passes of 0.6, so the truncated tail
    // holds no measurable energy.
    const auto h = impulseResponse (filter, 40000);

    double energy = 0.0;
    for (double v : h)
        energy += v * v;
    // An allpass keeps the impulse's unit energy (Parseval).
    EXPECT_NEAR (energy, 1.0, 1e-12);

    std::mt19937 generator (frequencySeed);
    // Frequencies in radians per sample, just under pi.
    std::uniform_real_distribution<double> distribution (0.0, 3.14159);
    for (int k = 0; k < 8; ++k)
    {
        const double w = distribution (generator);
        EXPECT_NEAR (std::abs (dtft (h, w)), 1.0, 1e-9) << "w = " << w;
    }
}

TEST (DelayingAllpassFilterS, StereoRunsTwoIndependentChannelsOnOneWritePosition)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (300, noiseSeed);
    const auto right = noise (300, noiseSeed + 3);

    DelayingAllpassFilterS stereo, monoLeft, monoRight;
    for (auto* f : { &stereo, &monoLeft, &monoRight })
    {
        f->setLength (13);
        f->setCoefficient (0.7f);
    }
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i], ml = left[i], mr = right[i];
        stereo.processStereo (l, r);
        monoLeft.processMono (ml);
        monoRight.processMono (mr);
        ASSERT_EQ (l, ml) << i;
        ASSERT_EQ (r, mr) << i;
        // lastOutput holds the channel processed last, which after a stereo step is the right one.
        ASSERT_EQ (stereo.lastOutput, r) << "lastOutput follows the channel processed last";
    }
}

TEST (DelayingAllpassFilterS, ProcessClearProcessMatchesAFreshSectionBitForBit)
{
    DelayingAllpassFilterS used, fresh;
    for (auto* f : { &used, &fresh })
    {
        f->setLength (1553);
        f->setCoefficient (0.5f);
    }
    // An odd length with a mid coefficient, so the flush must clear a long-lived state.
    expectFlushedBlockMatchesFresh (used, fresh, noiseSeed, 5000, [] (auto& b) { b.clear(); });
}
