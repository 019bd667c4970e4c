#include "ChirpDelayLine.h"
#include "BlockTestSupport.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr unsigned noiseSeed = 5778u;

// Uniform table values in [0, 1), as the owner's noise table holds.
std::vector<float> noiseTableOf (unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (0.0f, 1.0f);
    std::vector<float> table (ChirpDelayLine::noiseTableLength);
    for (auto& v : table)
        v = distribution (generator);
    return table;
}

// A line that only delays: no scattering, no noise, no modulation.
std::unique_ptr<ChirpDelayLine> plainLine (int length, const float* table)
{
    auto line = std::make_unique<ChirpDelayLine>();
    line->setNoiseTable (table, 1234);
    line->setDelay (length, 5.0689654f);
    line->setGainInner (0.0f);
    line->setGainOuter (0.0f);
    line->setNoiseDepth (0.0f);
    line->setModDepth (0.0f);
    line->clear();
    return line;
}
} // namespace

TEST (ChirpDelayLine, StartsAndResetsWithItsDefaultSettings)
{
    auto line = std::make_unique<ChirpDelayLine>();
    EXPECT_STREQ (line->getName(), "ModuleBase");
    EXPECT_EQ (line->noiseTable, nullptr);
    EXPECT_EQ (line->noiseStart, 0);

    line->setSpread (0.8f);
    line->setGainOuter (0.096875f);
    line->setGainInner (0.086249f);
    line->setNoiseDepth (6.0f);
    line->setModDepth (13.0f);
    line->noiseSmoothing = 0.5;
    line->reset();
    EXPECT_EQ (line->spread, 0.5f);
    EXPECT_EQ (line->noiseDepth, 4.0f);
    EXPECT_EQ (line->gainOuter, 0.1);
    EXPECT_EQ (line->gainInner, 0.1);
    EXPECT_EQ (line->noiseSmoothing, 0.93);
    EXPECT_EQ (line->modDepth, 0.0f);

    // The setters widen their single-precision argument.
    line->setGainOuter (0.096875f);
    EXPECT_EQ (line->gainOuter, (double) 0.096875f);
}

TEST (ChirpDelayLine, SetDelayDerivesTheThreeScatterSpacings)
{
    struct Case
    {
        int length;
        float x, spread;
        int partA, partB, partC;
    };
    // The spring's four loop lines at 44100 Hz (x = 22050 / 4350 and 5) and at 48000 Hz
    // (x = 24000 / 4350 and 48000 x 5 / 44100), then a wider spread and a short line
    // whose L / 5 rounds up (3.6 -> 4 -> 5).
    const Case cases[] = { { 2557, 5.0689654f, 0.5f, 521, 5, 2039 },  { 2927, 5.0689654f, 0.5f, 587, 5, 2339 },
                           { 1117, 5.0f, 0.5f, 223, 5, 907 },         { 1277, 5.0f, 0.5f, 257, 5, 1019 },
                           { 2789, 5.5172415f, 0.5f, 563, 7, 2221 },  { 3181, 5.5172415f, 0.5f, 641, 7, 2539 },
                           { 1213, 5.4421768f, 0.5f, 251, 5, 967 },   { 1399, 5.4421768f, 0.5f, 281, 5, 1117 },
                           { 2557, 5.0689654f, 1.0f, 521, 11, 2027 }, { 18, 1.0f, 0.5f, 5, 1, 13 } };
    auto line = std::make_unique<ChirpDelayLine>();
    for (const auto& c : cases)
    {
        line->setSpread (c.spread);
        line->setDelay (c.length, c.x);
        EXPECT_EQ (line->length, c.length);
        EXPECT_EQ (line->partA, c.partA) << c.length;
        EXPECT_EQ (line->partB, c.partB) << c.length;
        EXPECT_EQ (line->partC, c.partC) << c.length;
    }
}

TEST (ChirpDelayLine, WithZeroGainsAndDepthsIsAPlainDelayOfItsLength)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto table = noiseTableOf (noiseSeed);
    const auto left = noise (20000, noiseSeed);
    const auto right = noise (20000, noiseSeed + 1);
    for (int length : { 1, 2557, 16383 })
    {
        auto stereo = plainLine (length, table.data());
        auto mono = plainLine (length, table.data());
        for (size_t i = 0; i < left.size(); ++i)
        {
            double l = left[i], r = right[i], m = left[i];
            stereo->processStereo (l, r);
            mono->processMono (m);
            const bool inside = i >= (size_t) length;
            ASSERT_EQ (l, inside ? left[i - (size_t) length] : 0.0) << "length " << length << ", sample " << i;
            ASSERT_EQ (r, inside ? right[i - (size_t) length] : 0.0) << "length " << length << ", sample " << i;
            ASSERT_EQ (m, l) << "length " << length << ", sample " << i;
        }
    }
}

TEST (ChirpDelayLine, ModulationMovesTheReadByModTimesModDepthWithLinearInterpolation)
{
    // A ramp input makes the output n - delay exactly, fractional delays included.
    struct Case
    {
        float modDepth, mod, extraDelay;
    };
    const Case cases[] = { { 13.0f, 0.25f, 3.25f }, { 4.5f, 1.0f, 4.5f },  { 9.0f, 0.5f, 4.5f },
                           { 0.5f, 0.5f, 0.25f },   { 13.0f, 0.0f, 0.0f }, { 2.0f, 0.875f, 1.75f } };
    const int length = 40;
    for (const auto& c : cases)
    {
        auto line = plainLine (length, nullptr);
        line->setModDepth (c.modDepth);
        auto mono = plainLine (length, nullptr);
        mono->setModDepth (c.modDepth);
        for (int n = 0; n < 200; ++n)
        {
            double l = n, r = -2.0 * n, m = n;
            line->processStereoModulated (l, r, c.mod);
            mono->processMonoModulated (m, c.mod);
            if (n < length + 8)
                continue;
            const double expected = n - (length + (double) c.extraDelay);
            ASSERT_EQ (l, expected) << "mod " << c.mod << " x depth " << c.modDepth << ", sample " << n;
            ASSERT_EQ (r, -2.0 * expected) << "mod " << c.mod << " x depth " << c.modDepth << ", sample " << n;
            ASSERT_EQ (m, expected) << "mod " << c.mod << " x depth " << c.modDepth << ", sample " << n;
        }
    }
}

TEST (ChirpDelayLine, ReadsTheNoiseTableFromStartPlusOneAfterClearAndWrapsAtItsEnd)
{
    // Unsmoothed noise of one sample per unit: the read delay is length + table[k]
    // with k = start + 1, start + 2, ... wrapping from 65535 to 0.
    std::vector<float> table (ChirpDelayLine::noiseTableLength);
    for (size_t j = 0; j < table.size(); ++j)
        table[j] = (float) ((j * 7) % 13);
    const int length = 50;
    for (int start : { 0, 1000, 65530 })
    {
        auto line = plainLine (length, table.data());
        line->setNoiseTable (table.data(), start);
        line->noiseSmoothing = 0.0;
        line->setNoiseDepth (1.0f);
        for (int pass = 0; pass < 2; ++pass) // the second pass after clear repeats the first
        {
            line->clear();
            for (int n = 0; n < 120; ++n)
            {
                double sample = n;
                line->processMono (sample);
                const int k = (start + 1 + n) % ChirpDelayLine::noiseTableLength;
                const double delay = length + (double) table[(size_t) k];
                ASSERT_EQ (sample, n >= delay ? n - delay : 0.0) << "start " << start << ", pass " << pass << ", n " << n;
            }
        }
    }
}

TEST (ChirpDelayLine, SmoothsTheNoiseWithAOnePoleOfCoefficient0_93)
{
    // A constant table c: the smoothed noise after k steps is c (1 - 0.93^k), so the
    // read delay glides from length toward length + depth x c.
    const std::vector<float> table (ChirpDelayLine::noiseTableLength, 0.5f);
    const int length = 50;
    const float depth = 8.0f;
    auto line = plainLine (length, table.data());
    line->setNoiseDepth (depth);
    line->clear();
    for (int n = 0; n < 400; ++n)
    {
        double sample = n;
        line->processMono (sample);
        const double delay = length + depth * 0.5 * (1.0 - std::pow (0.93, n + 1));
        if (n > length + (int) depth)
        {
            ASSERT_NEAR (sample, n - delay, 1e-5) << n;
        }
    }
}

TEST (ChirpDelayLine, ScattersEverySampleIntoOlderPositionsThatTheReadReachesFirst)
{
    // Spacings A = 10, B = 5, C = 20; an impulse written at position 0. At step 20 it
    // sits at p1: position -10 (p2) gets gainInner x 1 and position -15 (p3) gainOuter
    // times that. At step 30 it sits at p2 itself: position -5 (p3) gets gainOuter x 1.
    // A 100-sample read reaches position -15 at step 85, -10 at 90, -5 at 95, 0 at 100.
    auto line = plainLine (100, nullptr);
    line->partA = 10;
    line->partB = 5;
    line->partC = 20;
    line->setGainInner (0.5f);
    line->setGainOuter (0.25f);
    for (int n = 0; n < 400; ++n)
    {
        double l = n == 0 ? 1.0 : 0.0, r = n == 0 ? -3.0 : 0.0;
        line->processStereo (l, r);
        const double expected = n == 85 ? 0.125 : n == 90 ? 0.5 : n == 95 ? 0.25 : n == 100 ? 1.0 : 0.0;
        ASSERT_EQ (l, expected) << n;
        ASSERT_EQ (r, -3.0 * expected) << n;
    }
}

TEST (ChirpDelayLine, KeepsTheNoiseStartInsideTheTableAndReadsNoTableAsZeroNoise)
{
    const auto table = noiseTableOf (noiseSeed);
    auto line = std::make_unique<ChirpDelayLine>();
    line->setNoiseTable (table.data(), -5);
    EXPECT_EQ (line->noiseStart, 0);
    line->setNoiseTable (table.data(), 70000);
    EXPECT_EQ (line->noiseStart, 65535);

    // No table: the noise term is zero, so the line reads at exactly its length.
    const std::vector<float> zeros (ChirpDelayLine::noiseTableLength, 0.0f);
    auto withoutTable = plainLine (300, nullptr);
    auto withZeros = plainLine (300, zeros.data());
    withoutTable->setNoiseDepth (4.0f);
    withZeros->setNoiseDepth (4.0f);
    const auto input = noise (1000, noiseSeed);
    for (size_t i = 0; i < input.size(); ++i)
    {
        double a = input[i], b = input[i];
        withoutTable->processMono (a);
        withZeros->processMono (b);
        ASSERT_EQ (a, b) << i;
    }
}

TEST (ChirpDelayLine, ProcessClearProcessMatchesAFreshLineBitForBit)
{
    const auto table = noiseTableOf (noiseSeed);
    auto used = std::make_unique<ChirpDelayLine>(), fresh = std::make_unique<ChirpDelayLine>();
    for (auto* line : { used.get(), fresh.get() })
    {
        line->setNoiseTable (table.data(), 52112);
        line->setDelay (2557, 5.0689654f);
        line->setGainOuter (0.096875f);
        line->setGainInner (0.086249f);
        line->setNoiseDepth (6.0f);
        line->setModDepth (13.0f);
        line->clear();
    }
    expectFlushedBlockMatchesFresh (*used, *fresh, noiseSeed, 6000, [] (auto& b) { b.clear(); });
    EXPECT_EQ (used->partC, 2039) << "clear keeps the settings";
}

// Four lines stepped together (ChirpReadQuad) against the same lines stepped one by
// one: lengths, noise settings and modulations differ per line; one line's noise
// wraps at the table's end, and one line's read distance swings below zero, where
// the vector floor hands over to std::floor. Two runs, so the handed-back state counts.
TEST (ChirpDelayLine, FourLinesSteppedTogetherGiveEachLineItsOwnSamplesBitForBit)
{
    const auto table = noiseTableOf (noiseSeed);
    struct Setting
    {
        int length, noiseStart;
        float noiseDepth, modDepth;
        double smoothing;
    };
    const Setting settings[4] = { { 2557, 1234, 4.0f, 13.0f, 0.93 },
                                  { 1117, ChirpDelayLine::noiseTableLength - 40, 6.0f, 0.0f, 0.5 },
                                  { 2927, 0, 3.0f, 7.5f, 0.93 },
                                  { 24, 99, 2.0f, 40.0f, 0.8 } };
    std::unique_ptr<ChirpDelayLine> alone[4], together[4];
    for (int j = 0; j < 4; ++j)
        for (auto* line : { &alone[j], &together[j] })
        {
            *line = std::make_unique<ChirpDelayLine>();
            (*line)->setNoiseTable (table.data(), settings[j].noiseStart);
            (*line)->setDelay (settings[j].length, 5.0689654f);
            (*line)->setNoiseDepth (settings[j].noiseDepth);
            (*line)->setModDepth (settings[j].modDepth);
            (*line)->noiseSmoothing = settings[j].smoothing;
            (*line)->clear();
        }
    ASSERT_TRUE (ChirpReadQuad::applies (*together[0], *together[1], *together[2], *together[3]));

    constexpr int runs = 2, runLength = 3000;
    const auto input = noise (2 * 4 * runs * runLength, 17u);
    int negativeDistances = 0;
    for (int run = 0, i = 0; run < runs; ++run)
    {
        ChirpReadQuad quad (*together[0], *together[1], *together[2], *together[3]);
        for (int end = i + runLength; i < end; ++i)
        {
            float mod[4];
            for (int j = 0; j < 4; ++j)
                mod[j] = (float) std::sin (0.0021 * (j + 1) * i);
            negativeDistances += (float) settings[3].length + mod[3] * settings[3].modDepth < 0.0f ? 1 : 0;
            ChirpReadQuad::Points points;
            quad.step (simd::Float4 { mod[0], mod[1], mod[2], mod[3] }, points);
            for (int j = 0; j < 4; ++j)
            {
                double left = input.at ((size_t) (2 * (4 * i + j))), right = input.at ((size_t) (2 * (4 * i + j) + 1));
                double l = left, r = right;
                alone[j]->processStereoModulated (left, right, mod[j]);
                together[j]->processStereoAt (l, r, points.positions (j), points.read (j));
                ASSERT_EQ (l, left) << "line " << j << ", sample " << i;
                ASSERT_EQ (r, right) << "line " << j << ", sample " << i;
            }
        }
        quad.finish();
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ (together[j]->writeIndex, alone[j]->writeIndex);
            EXPECT_EQ (together[j]->noiseIndex, alone[j]->noiseIndex);
            EXPECT_EQ (together[j]->noiseState, alone[j]->noiseState);
        }
    }
    EXPECT_GT (negativeDistances, 0);
}
