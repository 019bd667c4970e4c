#include "FilterLanes.h"
#include <array>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
using Channels = std::array<std::vector<double>, 4>;

// The blocks of one run: empty, single-sample and odd lengths, so that every block
// but the first starts from the histories the one before stored, then silence, in
// which the tails decay.
constexpr int noiseBlockLengths[] = { 0, 1, 2, 3, 17, 64, 255, 1000 };
constexpr int silentBlockLength = 3000;

std::uint64_t bitsOf (double v)
{
    std::uint64_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}

template <class Filter>
bool sameHistories (const Filter& a, const Filter& b)
{
    return std::memcmp (&a.historyLeft, &b.historyLeft, sizeof a.historyLeft) == 0
           && std::memcmp (&a.historyRight, &b.historyRight, sizeof a.historyRight) == 0;
}

// Runs the blocks through the block-wise call under test (blockWise, in place on four
// channels) and, sample by sample, through the per-sample calls (perSample, on the
// four channels' samples); after every block the samples must agree bit for bit and
// sameState must hold.
template <class BlockWise, class PerSample, class SameState>
void expectBlocksMatchPerSample (unsigned seed, BlockWise&& blockWise, PerSample&& perSample, SameState&& sameState)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<int> lengths (std::begin (noiseBlockLengths), std::end (noiseBlockLengths));
    lengths.push_back (silentBlockLength);
    for (size_t block = 0; block < lengths.size(); ++block)
    {
        const int n = lengths[block];
        const bool silent = block + 1 == lengths.size();
        Channels in, out;
        for (auto& channel : in)
            for (int i = 0; i < n; ++i)
                channel.push_back (silent ? 0.0 : distribution (generator));
        out = in;
        blockWise (out, n);
        for (int i = 0; i < n; ++i)
        {
            double s[4] = { in[0][(size_t) i], in[1][(size_t) i], in[2][(size_t) i], in[3][(size_t) i] };
            perSample (s);
            for (size_t c = 0; c < 4; ++c)
                ASSERT_EQ (bitsOf (out[c][(size_t) i]), bitsOf (s[c]))
                    << "block " << block << " (" << n << " samples), channel " << c << ", sample " << i;
        }
        ASSERT_TRUE (sameState()) << "histories after block " << block << " (" << n << " samples)";
    }
}

// runTwoBlocks (two filters on four channels: one AVX2 vector where the processor has
// it, two pairs elsewhere) and runLanes (one filter's two channels on a pair).
template <class Filter, class Lanes>
void expectTwoBlocksAndPairLanesMatch (float rate, unsigned seed)
{
    Filter a, b, refA, refB;
    for (Filter* f : { &a, &b, &refA, &refB })
        f->setSampleRate (rate);
    {
        SCOPED_TRACE ("runTwoBlocks");
        expectBlocksMatchPerSample (
            seed,
            [&] (Channels& y, int n)
            { filter_lanes::runTwoBlocks (a, y[0].data(), y[1].data(), b, y[2].data(), y[3].data(), n); },
            [&] (double (&s)[4])
            {
                refA.processStereo (s[0], s[1]);
                refB.processStereo (s[2], s[3]);
            },
            [&] { return sameHistories (a, refA) && sameHistories (b, refB); });
    }
    {
        SCOPED_TRACE ("runLanes");
        expectBlocksMatchPerSample (
            seed + 1, [&] (Channels& y, int n) { filter_lanes::runLanes<Lanes> (a, y[0].data(), y[1].data(), n); },
            [&] (double (&s)[4]) { refA.processStereo (s[0], s[1]); }, [&] { return sameHistories (a, refA); });
    }
}

// The plate's band splits: low and high filter on both channels as four lanes over
// interleaved frames (runCrossoverQuads), and one channel of each on a pair.
void expectBandSplitLanesMatch (float rate, unsigned seed)
{
    CrossLow10k low, refLow;
    CrossHigh10k high, refHigh;
    Crossover10k* const filters[] = { &low, &refLow, &high, &refHigh };
    for (Crossover10k* f : filters)
        f->setSampleRate (rate);
    const auto same = [&] { return sameHistories (low, refLow) && sameHistories (high, refHigh); };
    {
        SCOPED_TRACE ("runCrossoverQuads");
        CrossoverHistory* const histories[4] = { &low.historyLeft, &low.historyRight, &high.historyLeft, &high.historyRight };
        expectBlocksMatchPerSample (
            seed,
            [&] (Channels& y, int n)
            {
                std::vector<double> frames (4 * (size_t) n);
                for (size_t i = 0; i < (size_t) n; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        frames[4 * i + c] = y[c][i];
                filter_lanes::runCrossoverQuads ({ &low, &low, &high, &high }, histories, frames.data(), n);
                for (size_t i = 0; i < (size_t) n; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        y[c][i] = frames[4 * i + c];
            },
            [&] (double (&s)[4])
            {
                refLow.processStereo (s[0], s[1]);
                refHigh.processStereo (s[2], s[3]);
            },
            same);
    }
    {
        SCOPED_TRACE ("CrossoverLanes of two filters");
        expectBlocksMatchPerSample (
            seed + 1,
            [&] (Channels& y, int n)
            {
                filter_lanes::CrossoverLanes split (low, low.historyLeft, high, high.historyLeft);
                for (size_t i = 0; i < (size_t) n; ++i)
                {
                    const simd::Pair v = split.step (simd::pair (y[0][i], y[1][i]));
                    y[0][i] = v[0];
                    y[1][i] = v[1];
                }
                split.store();
            },
            [&] (double (&s)[4])
            {
                refLow.processMono (s[0]);
                refHigh.processMono (s[1]);
            },
            same);
    }
}
} // namespace

// Every way the models run the fixed filters block-wise gives the samples and leaves
// the histories of the per-sample calls, bit for bit, block after block. The test
// program runs again with AMBREL_NO_AVX2=1 (Vectors.*), so both the four-lane and the
// two-lane paths are covered.
TEST (FilterLanes, BlockWiseCallsMatchThePerSampleCallsBitForBit)
{
    struct Case
    {
        const char* name;
        void (*expectMatch) (float rate, unsigned seed);
    };
    const Case cases[] = {
        { "CrossLow10k", expectTwoBlocksAndPairLanesMatch<CrossLow10k, filter_lanes::CrossoverLanes> },
        { "CrossHigh10k", expectTwoBlocksAndPairLanesMatch<CrossHigh10k, filter_lanes::CrossoverLanes> },
        { "LP4k2_6P", expectTwoBlocksAndPairLanesMatch<LP4k2_6P, filter_lanes::SixthOrderLanes> },
        { "ChirpDownSampleFilter", expectTwoBlocksAndPairLanesMatch<ChirpDownSampleFilter, filter_lanes::TenthOrderLanes> },
        { "band splits", expectBandSplitLanesMatch },
    };
    SCOPED_TRACE (simd::wide ? "four-lane (AVX2) path" : "two-lane path");
    unsigned seed = 7100u;
    for (const auto& c : cases)
        for (float rate : { 22050.0f, 48000.0f, 192000.0f })
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string ((int) rate) + " Hz, seed " + std::to_string (seed));
            c.expectMatch (rate, seed);
            seed += 2;
        }
}
