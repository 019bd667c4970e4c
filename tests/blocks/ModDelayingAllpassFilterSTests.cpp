/*
 * Checks the modulated allpass section, whose read position sits depth times modulation samples
 * behind the write position, against the fixed section and a reference recursion. Modulation is
 * clamped to [0, 1]; zero reads the full buffer length, and fractional positions interpolate
 * linearly between neighbouring samples. runStereo drives a section with constant modulation, and
 * ReferenceAllpass replays the same recursion on a growing history so exact delays can be checked
 * sample by sample.
 */
#include "DelayingAllpassFilterS.h"
#include "ModDelayingAllpassFilterS.h"
#include <cmath>
#include "BlockTestSupport.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
// Each test adds its own offset to this seed, so inputs differ between tests yet repeat from run
// to run.
constexpr unsigned noiseSeed = 7771u;

// Output of a section of the given length and depth with a constant modulation per channel.
void runStereo (ModDelayingAllpassFilterS& filter, const std::vector<double>& left, const std::vector<double>& right,
                float modulationLeft, float modulationRight, std::vector<double>& outLeft, std::vector<double>& outRight)
{
    outLeft.resize (left.size());
    outRight.resize (right.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i];
        filter.processStereo (l, r, modulationLeft, modulationRight);
        outLeft[i] = l;
        outRight[i] = r;
    }
}

// Reference recursion w[n] = x[n] - g d, y[n] = g w[n] + d with d from the given history.
struct ReferenceAllpass
{
    double g;
    std::vector<double> w;

    // Called before process pushes w[n], so k = 2 yields w[n-2]; returns 0 while fewer than k
    // samples are stored.
    double delayedBy (int k) const { return (int) w.size() >= k ? w[w.size() - (size_t) k] : 0.0; }

    double process (double x, double delayed)
    {
        const double wn = x - g * delayed;
        w.push_back (wn);
        return g * wn + delayed;
    }
};
} // namespace

TEST (ModDelayingAllpassFilterS, CarriesItsNameText)
{
    ModDelayingAllpassFilterS filter;
    EXPECT_STREQ (filter.getName(), "ModDelayAllpassFilter");
}

TEST (ModDelayingAllpassFilterS, ModulationAboveOneActsAsOneAndBelowZeroAsZero)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (3000, noiseSeed);
    const auto right = noise (3000, noiseSeed + 1);

    struct Case
    {
        float outOfRange, clamped;
    };
    // Each out-of-range value must give the same samples and the same final readPosition as its
    // clamped counterpart, on a fresh pair of sections.
    for (const Case c : { Case { 1.5f, 1.0f }, Case { -0.2f, 0.0f }, Case { 7.0f, 1.0f }, Case { -3.0f, 0.0f } })
    {
        ModDelayingAllpassFilterS a, b;
        for (auto* f : { &a, &b })
        {
            f->setLengthAndDepth (101, 40);
            f->setCoefficient (0.6f);
        }
        std::vector<double> aL, aR, bL, bR;
        runStereo (a, left, right, c.outOfRange, c.outOfRange, aL, aR);
        runStereo (b, left, right, c.clamped, c.clamped, bL, bR);
        EXPECT_EQ (aL, bL) << "m = " << c.outOfRange;
        EXPECT_EQ (aR, bR) << "m = " << c.outOfRange;
        EXPECT_EQ (a.readPosition, b.readPosition);
    }
}

TEST (ModDelayingAllpassFilterS, ZeroModulationReadsTheFullLengthLikeTheFixedSection)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto input = noise (2000, noiseSeed + 2);

    ModDelayingAllpassFilterS modulated;
    modulated.setLengthAndDepth (97, 20);
    modulated.setCoefficient (0.6f);
    DelayingAllpassFilterS fixed;
    fixed.setLength (97);
    fixed.setCoefficient (0.6f);

    for (double v : input)
    {
        double a = v, b = v;
        // At modulation 0 there is no offset behind the write position, and the output must match
        // the fixed section of the same length exactly.
        modulated.processMono (a, 0.0f);
        fixed.processMono (b);
        ASSERT_EQ (a, b);
    }
}

TEST (ModDelayingAllpassFilterS, DepthFourAtHalfModulationDelaysByExactlyTwoSamples)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (500, noiseSeed + 3);
    const auto right = noise (500, noiseSeed + 4);

    ModDelayingAllpassFilterS filter;
    filter.setLengthAndDepth (8, 4);
    filter.setCoefficient (0.5f);
    ReferenceAllpass refLeft { 0.5, {} }, refRight { 0.5, {} };

    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i];
        // Left: 4 * 0.5 = 2 samples; right: 4 * 0.25 = 1 sample.
        filter.processStereo (l, r, 0.5f, 0.25f);
        // The reference reads w exactly 2 and 1 samples back with the same g of 0.5, and the
        // outputs must agree bit for bit.
        const double expectedLeft = refLeft.process (left[i], refLeft.delayedBy (2));
        const double expectedRight = refRight.process (right[i], refRight.delayedBy (1));
        ASSERT_EQ (l, expectedLeft) << i;
        ASSERT_EQ (r, expectedRight) << i;
    }
}

TEST (ModDelayingAllpassFilterS, FractionalDelayInterpolatesLinearlyBetweenNeighbours)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto input = noise (500, noiseSeed + 5);

    ModDelayingAllpassFilterS filter;
    filter.setLengthAndDepth (16, 4);
    filter.setCoefficient (0.5f);
    ReferenceAllpass reference { 0.5, {} };

    for (size_t i = 0; i < input.size(); ++i)
    {
        double sample = input[i];
        filter.processMono (sample, 0.375f); // 1.5 samples behind
        // A delay of 1.5 samples is the equal-weight mean of the states 1 and 2 samples back; the
        // tolerance allows for a different rounding order.
        const double delayed = 0.5 * reference.delayedBy (1) + 0.5 * reference.delayedBy (2);
        const double expected = reference.process (input[i], delayed);
        ASSERT_NEAR (sample, expected, 1e-14) << i;
    }
}

TEST (ModDelayingAllpassFilterS, ReadPositionWrapsBehindTheStartOfTheBuffer)
{
    ModDelayingAllpassFilterS filter;
    filter.setLengthAndDepth (10, 4);
    double sample = 0.0;
    // The read position is the write position minus depth times modulation, wrapped by adding the
    // length: 0 - 4 * 0.75 = -3 becomes 7.
    filter.processMono (sample, 0.75f); // write position 0, 3 samples behind
    EXPECT_EQ (filter.readPosition, 7.0f);
    // 1 - 4 * 0.125 = 0.5 needs no wrap.
    filter.processMono (sample, 0.125f); // write position 1, half a sample behind
    EXPECT_EQ (filter.readPosition, 0.5f);
}

TEST (ModDelayingAllpassFilterS, ProcessClearProcessOverWholeBufferTurnsMatchesAFreshSectionBitForBit)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const int length = 1259;
    // clear keeps the write position, and the fraction is formed from it in single
    // precision, so the first block spans whole turns of the buffer.
    const auto first = noise (2 * length, noiseSeed + 6);
    const auto second = noise (6000, noiseSeed + 7);

    ModDelayingAllpassFilterS used, fresh;
    for (auto* f : { &used, &fresh })
    {
        f->setLengthAndDepth (length, 40);
        f->setCoefficient (0.6f);
    }
    for (size_t i = 0; i < first.size(); ++i)
    {
        double l = first[i], r = -first[i];
        // Different modulation per channel and opposite signs fill both histories and read
        // positions with distinct values before clear.
        used.processStereo (l, r, 0.3f, 0.7f);
    }
    used.clear();
    ASSERT_EQ (used.writeIndex, 0);
    for (size_t i = 0; i < second.size(); ++i)
    {
        // Modulation sweeps slowly between 0 and 1 with the right channel mirrored, so both
        // channels read at many fractional positions after clear; any state left over would show
        // up as a bit difference.
        const float m = 0.5f + 0.5f * (float) std::sin (0.001 * (double) i);
        double l1 = second[i], r1 = 0.5 * second[i], l2 = second[i], r2 = 0.5 * second[i];
        used.processStereo (l1, r1, m, 1.0f - m);
        fresh.processStereo (l2, r2, m, 1.0f - m);
        ASSERT_EQ (l1, l2);
        ASSERT_EQ (r1, r2);
    }
}
