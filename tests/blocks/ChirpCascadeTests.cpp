/*
 * Tests the two cascades of first-order allpass sections: their reset defaults, how the section
 * count is limited, the impulse and frequency response against the closed form, stereo
 * independence, clear, and bit-exact agreement of the block and multi-chain paths with the
 * per-sample path. The helpers build a cascade by calling setNumStages and then setCoefficient.
 * They compare doubles by their bit patterns and compare the phase plus both slots of every node
 * row for both channels. The block tests run one cascade sample by sample and a twin in blocks cut
 * from the same noise, checking output and state after each block, so a divergence is reported at
 * the first block where it appears.
 */
#include "ChirpCascade.h"
#include "BlockTestSupport.h"
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Shared by every noise run here; each SCOPED_TRACE prints it so a failing run can be repeated.
constexpr unsigned noiseSeed = 424242u;

// Copying the bytes makes ASSERT_EQ tell 0.0 from -0.0 and treat equal NaN bits as equal, which a
// plain == between doubles would not.
std::uint64_t bitsOf (double v)
{
    std::uint64_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

// Takes the count as a float because setNumStages truncates a float request, as the clamping test
// checks.
template <class Cascade>
std::unique_ptr<Cascade> makeCascade (float stages, float coefficient)
{
    auto cascade = std::make_unique<Cascade>();
    cascade->setNumStages (stages);
    cascade->setCoefficient (coefficient);
    return cascade;
}

// The first-order allpass (a + z^-1) / (1 + a z^-1) to the power m at w rad/sample.
std::complex<double> allpassPower (double a, int m, double w)
{
    // z1 is z^-1 on the unit circle, e^-jw; raising the one-section response to the integer power
    // m gives m identical sections in series, and at w = 0 it is ((a + 1) / (1 + a))^m = 1.
    const std::complex<double> z1 = std::polar (1.0, -w);
    return std::pow ((a + z1) / (1.0 + a * z1), m);
}

template <class Cascade>
void expectOneSectionIsTheFirstOrderAllpass (float coefficient)
{
    SCOPED_TRACE ("a = " + std::to_string (coefficient));
    auto cascade = makeCascade<Cascade> (1.0f, coefficient);
    const double a = coefficient; // the single-precision value, widened
    const auto h = impulseResponse (*cascade, 40);
    // At n = 0 only the direct path of gain a reaches the output.
    EXPECT_NEAR (h[0], a, 1e-15);
    double expected = 1.0 - a * a; // a, (1 - a^2), -a (1 - a^2), a^2 (1 - a^2), ...
    for (size_t n = 1; n < h.size(); ++n)
    {
        EXPECT_NEAR (h[n], expected, 1e-15) << n;
        // Each later tap is the previous one times -a; with a = 0.6 that gives 0.64, -0.384,
        // 0.2304.
        expected *= -a;
    }
}

template <class Cascade>
void expectCascadeIsTheAllpassPower (float stages, float coefficient)
{
    SCOPED_TRACE ("M = " + std::to_string (stages) + ", a = " + std::to_string (coefficient));
    auto cascade = makeCascade<Cascade> (stages, coefficient);
    // 16384 samples are taken, and the tail must have decayed below 1e-14, or the truncated
    // response would bias the DTFT.
    const auto h = impulseResponse (*cascade, 1 << 14);
    ASSERT_LT (std::abs (h.back()), 1e-14) << "impulse response still ringing";
    for (double hz : { 0.0, 97.0, 1000.0, 4350.0, 9999.0, 15000.0, 21000.0 })
    {
        // Radians per sample at 44100 Hz; 1000 Hz gives about 0.1425.
        const double w = 2.0 * pi * hz / 44100.0;
        const auto measured = dtft (h, w);
        // The cast to int is exact because every caller passes a whole count.
        const auto expected = allpassPower (coefficient, (int) stages, w);
        // A unit magnitude shows the cascade is allpass; the complex difference below also
        // requires the phase of exactly M sections.
        EXPECT_NEAR (std::abs (measured), 1.0, 1e-9) << hz << " Hz";
        EXPECT_NEAR (std::abs (measured - expected), 0.0, 1e-9) << hz << " Hz";
    }
}

template <class Cascade>
void expectSameState (const Cascade& fast, const Cascade& reference)
{
    // The phase is compared first, and a mismatch ends the comparison before the nodes.
    ASSERT_EQ (fast.phase, reference.phase);
    // k runs to maxStages inclusive, so maxStages + 1 rows of two slots are compared for each
    // channel.
    for (int k = 0; k <= Cascade::maxStages; ++k)
        for (int slot = 0; slot < 2; ++slot)
        {
            ASSERT_EQ (bitsOf (fast.nodesLeft[k][slot]), bitsOf (reference.nodesLeft[k][slot])) << k << "/" << slot;
            ASSERT_EQ (bitsOf (fast.nodesRight[k][slot]), bitsOf (reference.nodesRight[k][slot])) << k << "/" << slot;
        }
}

// Feeds the same noise through the per-sample path of one cascade and, in blocks of
// the given sizes, through the block path of another: outputs and the node state
// after every block must agree bit for bit.
template <class Cascade>
void expectBlockPathMatchesPerSample (float stages, bool stereo, const std::vector<int>& blockSizes)
{
    SCOPED_TRACE (std::string (stereo ? "stereo" : "mono") + ", M = " + std::to_string (stages) + ", seed "
                  + std::to_string (noiseSeed));
    // Both cascades get the same coefficient, so only the processing path differs.
    auto reference = makeCascade<Cascade> (stages, -0.566f);
    auto fast = makeCascade<Cascade> (stages, -0.566f);

    int total = 0;
    for (int n : blockSizes)
        total += n;
    const auto left = noise (total, noiseSeed);
    // A different seed for the right channel makes a swap of left and right visible.
    const auto right = noise (total, noiseSeed + 1);
    // Each path gets its own copy of both channels and processes it in place.
    std::vector<double> refL = left, refR = right, fastL = left, fastR = right;

    int offset = 0;
    for (int n : blockSizes)
    {
        SCOPED_TRACE ("block of " + std::to_string (n) + " at " + std::to_string (offset));
        for (int i = offset; i < offset + n; ++i)
        {
            if (stereo)
                reference->processStereo (refL[(size_t) i], refR[(size_t) i]);
            else
                reference->processMono (refL[(size_t) i]);
        }
        // The block call gets pointers offset into the whole buffers, so successive blocks
        // continue one signal and one state.
        if (stereo)
            fast->processStereoBlock (fastL.data() + offset, fastR.data() + offset, n);
        else
            fast->processMonoBlock (fastL.data() + offset, n);

        for (int i = offset; i < offset + n; ++i)
        {
            ASSERT_EQ (bitsOf (fastL[(size_t) i]), bitsOf (refL[(size_t) i])) << "left sample " << i;
            ASSERT_EQ (bitsOf (fastR[(size_t) i]), bitsOf (refR[(size_t) i])) << "right sample " << i;
        }
        expectSameState (*fast, *reference);
        // ASSERT inside expectSameState only returns from that helper; checking here stops the
        // loop at the first bad block.
        if (::testing::Test::HasFatalFailure())
            return;
        offset += n;
    }
}
} // namespace

// The low cascade is run with other settings before clearAndReset, which must restore count 100
// and coefficient 0.6, phase 0 and all-zero nodes; the untouched high cascade shows the same
// defaults from construction.
TEST (ChirpCascade, BothCascadesCarryTheModuleBaseNameAndResetToHundredSectionsOfCoefficient0_6)
{
    ChirpLowDS low;
    ChirpHighDS high;
    EXPECT_STREQ (low.getName(), "ModuleBase");
    EXPECT_STREQ (high.getName(), "ModuleBase");

    low.setNumStages (7.0f);
    low.setCoefficient (-0.3f);
    double l = 1.0, r = -1.0;
    low.processStereo (l, r);
    low.clearAndReset();
    EXPECT_EQ (low.numStages, 100);
    EXPECT_EQ (low.coefficient, 0.6);
    EXPECT_EQ (low.phase, 0);
    for (int k = 0; k <= ChirpLowDS::maxStages; ++k)
    {
        EXPECT_EQ (low.nodesLeft[k][0], 0.0);
        EXPECT_EQ (low.nodesLeft[k][1], 0.0);
        EXPECT_EQ (low.nodesRight[k][0], 0.0);
        EXPECT_EQ (low.nodesRight[k][1], 0.0);
    }
    EXPECT_EQ (high.numStages, 100);
    EXPECT_EQ (high.coefficient, 0.6);
}

TEST (ChirpCascade, SetNumStagesTruncatesTowardZeroAndLimitsTo110LowAnd100High)
{
    struct Case
    {
        float request;
        int low, high;
    };
    // The count is truncated toward zero, then limited to 110 for the low cascade and 100 for the
    // high one, e.g. 109.9 gives 109 and 100.
    const Case cases[] = { { 150.7f, 110, 100 },
                           { 12.9f, 12, 12 },
                           { 110.0f, 110, 100 },
                           { 100.99f, 100, 100 },
                           { 109.9f, 109, 100 },
                           { 1.0f, 1, 1 },
                           { 1.99f, 1, 1 },
                           { 1e10f, 110, 100 },
                           // Counts below one would read before the first node: the chain keeps one section.
                           { 0.5f, 1, 1 },
                           { 0.0f, 1, 1 },
                           { -3.0f, 1, 1 },
                           { NAN, 1, 1 } };
    ChirpLowDS low;
    ChirpHighDS high;
    for (const auto& c : cases)
    {
        low.setNumStages (c.request);
        high.setNumStages (c.request);
        EXPECT_EQ (low.numStages, c.low) << c.request;
        EXPECT_EQ (high.numStages, c.high) << c.request;
    }
}

TEST (ChirpCascade, OneSectionGivesTheFirstOrderAllpassImpulseResponse)
{
    // Coefficients of both signs, so taps of one sign and taps of alternating sign are both
    // checked.
    for (float a : { 0.6f, 0.7f, -0.5f, -0.85f })
    {
        expectOneSectionIsTheFirstOrderAllpass<ChirpLowDS> (a);
        expectOneSectionIsTheFirstOrderAllpass<ChirpHighDS> (a);
    }
}

TEST (ChirpCascade, MSectionsAreTheFirstOrderAllpassToThePowerM)
{
    // Both upper limits are checked, 110 on the low cascade and 100 on the high one, plus a short
    // chain of two sections.
    expectCascadeIsTheAllpassPower<ChirpLowDS> (100.0f, 0.777f);
    expectCascadeIsTheAllpassPower<ChirpLowDS> (110.0f, 0.7f);
    expectCascadeIsTheAllpassPower<ChirpHighDS> (100.0f, -0.566f);
    expectCascadeIsTheAllpassPower<ChirpHighDS> (2.0f, -0.85f);
}

TEST (ChirpCascade, StereoRunsTwoIndependentChannels)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (3000, noiseSeed);
    const auto right = noise (3000, noiseSeed + 7);
    // Three cascades with the same settings: the stereo one must give each channel exactly what a
    // separate mono cascade gives.
    auto stereo = makeCascade<ChirpHighDS> (100.0f, -0.5f);
    auto monoLeft = makeCascade<ChirpHighDS> (100.0f, -0.5f);
    auto monoRight = makeCascade<ChirpHighDS> (100.0f, -0.5f);
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i], ml = left[i], mr = right[i];
        stereo->processStereo (l, r);
        monoLeft->processMono (ml);
        monoRight->processMono (mr);
        ASSERT_EQ (l, ml) << i;
        ASSERT_EQ (r, mr) << i;
    }
}

TEST (ChirpCascade, ProcessClearProcessMatchesAFreshCascadeBitForBit)
{
    auto usedLow = makeCascade<ChirpLowDS> (110.0f, 0.777f), freshLow = makeCascade<ChirpLowDS> (110.0f, 0.777f);
    // The lambda is the flush step given to the shared helper; it calls clear and not
    // clearAndReset, so the settings must survive, as the count check below confirms.
    expectFlushedBlockMatchesFresh (*usedLow, *freshLow, noiseSeed, 1001, [] (auto& b) { b.clear(); });
    EXPECT_EQ (usedLow->numStages, 110) << "clear keeps the settings";

    auto usedHigh = makeCascade<ChirpHighDS> (100.0f, -0.85f), freshHigh = makeCascade<ChirpHighDS> (100.0f, -0.85f);
    expectFlushedBlockMatchesFresh (*usedHigh, *freshHigh, noiseSeed + 1, 1001, [] (auto& b) { b.clear(); });
}

TEST (ChirpCascadeBlock, MatchesThePerSamplePathBitForBitForEveryCountAndBlockSize)
{
    // Odd sizes shift the slot phase between blocks; 1 exercises the plain path
    // alone; 256 and 257 meet the internal chunking.
    const std::vector<int> blockSizes { 1, 7, 64, 480, 4096, 2, 3, 255, 256, 257, 513, 1 };
    // Both channel layouts, because mono and stereo have their own block entry points.
    for (bool stereo : { true, false })
    {
        // Counts up to 100 use the high cascade; 101 and 110 exceed its limit and need the low
        // one.
        for (float stages : { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 99.0f, 100.0f })
            expectBlockPathMatchesPerSample<ChirpHighDS> (stages, stereo, blockSizes);
        for (float stages : { 101.0f, 110.0f })
            expectBlockPathMatchesPerSample<ChirpLowDS> (stages, stereo, blockSizes);
    }
}

TEST (ChirpCascadeBlock, EmptyBlockChangesNothing)
{
    auto cascade = makeCascade<ChirpHighDS> (100.0f, -0.5f);
    double l = 1.0, r = 0.5;
    // One step first, so the phase and node 50 hold values that a wrongly run empty block could
    // change.
    cascade->processStereo (l, r);
    const int phaseBefore = cascade->phase;
    const double nodeBefore = cascade->nodesLeft[50][0];
    cascade->processStereoBlock (&l, &r, 0);
    cascade->processMonoBlock (&l, 0);
    EXPECT_EQ (cascade->phase, phaseBefore);
    EXPECT_EQ (cascade->nodesLeft[50][0], nodeBefore);
}

// Two cascades of different coefficients, their chains run together (two chains: the
// left ones; four: left and right), against each cascade's own per-sample calls.
template <int Width, int Chains>
void expectChainsMatchPerSample (float stages, const std::vector<int>& blockSizes)
{
    SCOPED_TRACE (std::to_string (Chains) + " chains, width " + std::to_string (Width) + ", M = " + std::to_string (stages)
                  + ", seed " + std::to_string (noiseSeed));
    // A and B differ only in coefficient, so chains run together share the count and the phase but
    // not the coefficient.
    auto refA = makeCascade<ChirpLowDS> (stages, 0.7f), refB = makeCascade<ChirpLowDS> (stages, 0.777f);
    auto fastA = makeCascade<ChirpLowDS> (stages, 0.7f), fastB = makeCascade<ChirpLowDS> (stages, 0.777f);
    int total = 0;
    for (int n : blockSizes)
        total += n;
    const auto x = noise (total * Chains, noiseSeed + 2);
    std::vector<double> ref = x, fast = x; // chain c of sample i at i * Chains + c: A left, B left, A right, B right

    int offset = 0;
    for (int n : blockSizes)
    {
        SCOPED_TRACE ("block of " + std::to_string (n) + " at " + std::to_string (offset));
        for (int i = offset; i < offset + n; ++i)
        {
            // s points at the interleaved group of sample i; for stereo, cascade A takes s[0] and
            // s[2], and cascade B takes s[1] and s[3].
            double* s = ref.data() + (size_t) i * Chains;
            if (Chains == 4)
            {
                refA->processStereo (s[0], s[2]);
                refB->processStereo (s[1], s[3]);
            }
            else
            {
                refA->processMono (s[0]);
                refB->processMono (s[1]);
            }
        }
        using Chain = ChirpLowDS::Chain;
        // The offset is scaled by Chains because the values are interleaved.
        double* block = fast.data() + (size_t) offset * Chains;
        if constexpr (Chains == 4)
        {
            const Chain chains[4] = { fastA->leftChain(), fastB->leftChain(), fastA->rightChain(), fastB->rightChain() };
            // The shared count and phase come from A, and A's phase is advanced by the call, so
            // B's phase is copied afterwards for its state check.
            ChirpLowDS::processChainsBlock<Width> (chains, fastA->numStages, fastA->phase, block, n);
        }
        else
        {
            const Chain chains[2] = { fastA->leftChain(), fastB->leftChain() };
            ChirpLowDS::processChainsBlock<Width> (chains, fastA->numStages, fastA->phase, block, n);
        }
        fastB->phase = fastA->phase;

        // Every interleaved value of the block, Chains per sample.
        for (int i = offset * Chains; i < (offset + n) * Chains; ++i)
            ASSERT_EQ (bitsOf (fast[(size_t) i]), bitsOf (ref[(size_t) i])) << "value " << i;
        expectSameState (*fastA, *refA);
        expectSameState (*fastB, *refB);
        if (::testing::Test::HasFatalFailure())
            return;
        offset += n;
    }
}

TEST (ChirpCascadeBlock, ChainsOfSeveralCascadesMatchTheirPerSamplePathsBitForBit)
{
    const std::vector<int> blockSizes { 1, 7, 64, 2, 3, 255, 256, 1 };
    for (float stages : { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 100.0f, 110.0f })
    {
        // Width 2 over four chains, width 4 over two, and width 3 over four, which does not divide
        // the chain count evenly.
        expectChainsMatchPerSample<2, 4> (stages, blockSizes);
        expectChainsMatchPerSample<4, 2> (stages, blockSizes);
        expectChainsMatchPerSample<3, 4> (stages, blockSizes);
    }
}
