// Shared checks for the per-sample blocks.
#pragma once

#include <gtest/gtest.h>
#include <complex>
#include <random>
#include <string>
#include <vector>

constexpr double pi = 3.141592653589793;

// The standard rates, one or two of every rate class.
constexpr float nominalRates[] = { 22050.0f, 24000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };

// The first n samples of a block's response to a unit impulse, through processMono.
template <class Block>
std::vector<double> impulseResponse (Block& block, int n)
{
    std::vector<double> h ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double sample = i == 0 ? 1.0 : 0.0;
        block.processMono (sample);
        h[(size_t) i] = sample;
    }
    return h;
}

// Discrete-time Fourier transform of h at the angular frequency w (rad/sample).
inline std::complex<double> dtft (const std::vector<double>& h, double w)
{
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);
    return sum;
}

// The same at hz for a response sampled at rate.
inline std::complex<double> dtftAt (const std::vector<double>& h, double hz, double rate)
{
    return dtft (h, 2.0 * pi * hz / rate);
}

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
