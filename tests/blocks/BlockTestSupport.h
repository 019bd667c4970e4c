// Shared checks for the per-sample blocks.
#pragma once

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// Seeded uniform noise in [-1, 1).
inline std::vector<double> noise (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> out ((size_t) n);
    for (auto& v : out)
        v = distribution (generator);
    return out;
}

// Runs seeded noise through `used`, flushes it with `flush` (clear or clearAndReset),
// then feeds `used` and the untouched `fresh` the same new noise: the outputs must
// agree bit for bit.
template <class Block, class Flush>
void expectFlushedBlockMatchesFresh (Block& used, Block& fresh, unsigned seed, int samples, Flush flush)
{
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);

    for (int i = 0; i < samples; ++i)
    {
        double l = distribution (generator), r = distribution (generator);
        used.processStereo (l, r);
    }
    flush (used);
    for (int i = 0; i < samples; ++i)
    {
        const double inL = distribution (generator), inR = distribution (generator);
        double l1 = inL, r1 = inR, l2 = inL, r2 = inR;
        used.processStereo (l1, r1);
        fresh.processStereo (l2, r2);
        ASSERT_EQ (l1, l2) << i;
        ASSERT_EQ (r1, r2) << i;
    }
}
