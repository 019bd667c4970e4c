// Fixed-coefficient filters run on their two channels at once, for block-wise flows.
// A lanes class loads a block's coefficients and histories into pairs of doubles;
// each step forms the block's own sum in the block's order and store() writes the
// histories back, so the outputs and the block's state are those of its processStereo
// calls, bit for bit, with the histories in registers instead of shifted through
// memory: the 10 kHz band split (CrossoverLanes), the 4.2 kHz sixth-order low-pass
// (SixthOrderLanes) and the tenth-order low-passes (TenthOrderLanes). Audio thread;
// no allocation.
#pragma once

#include "ChirpDownSampleFilter.h"
#include "CrossoverFilters.h"
#include "LP4k2_6P.h"
#include "Simd.h"

// The 32-byte vector banks are only passed between inlined functions, so GCC's note
// on their calling convention without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
namespace filter_lanes
{
using simd::pair;
using simd::Pair;
using simd::splat;

// The 10 kHz band split on the lanes of Vec (a simd::Pair or simd::Quad): lane j runs
// filter f[j] on history h[j].
template <class Vec>
class CrossoverBank
{
public:
    static constexpr int lanes = (int) (sizeof (Vec) / sizeof (double));

    [[gnu::always_inline]] CrossoverBank (const Crossover10k* const (&f)[lanes], CrossoverHistory* const (&h)[lanes]) noexcept
    {
        for (int j = 0; j < lanes; ++j)
        {
            history[j] = h[j];
            tiny[j] = 1e-20;
            b0[j] = f[j]->b0, b1[j] = f[j]->b1, b2[j] = f[j]->b2;
            a1[j] = f[j]->a1, a2[j] = f[j]->a2, a3[j] = f[j]->a3, a4[j] = f[j]->a4;
            x[j] = h[j]->x, offset[j] = h[j]->offsetOutput;
            x1[j] = h[j]->x1, x2[j] = h[j]->x2, x3[j] = h[j]->x3, x4[j] = h[j]->x4;
            y1[j] = h[j]->y1, y2[j] = h[j]->y2, y3[j] = h[j]->y3, y4[j] = h[j]->y4;
        }
    }

    [[gnu::always_inline]] Vec step (Vec in) noexcept
    {
        x = in;
        const Vec sum = b0 * (x + x4) + b1 * (x1 + x3) + b2 * x2 + a1 * y1 + a2 * y2 + a3 * y3 + a4 * y4;
        offset = sum + tiny;
        const Vec y = offset - tiny;
        x4 = x3, x3 = x2, x2 = x1, x1 = x;
        y4 = y3, y3 = y2, y2 = y1, y1 = y;
        return y;
    }

    [[gnu::always_inline]] void store() const noexcept
    {
        for (int j = 0; j < lanes; ++j)
        {
            CrossoverHistory& h = *history[j];
            h.x = x[j], h.offsetOutput = offset[j];
            h.x1 = x1[j], h.x2 = x2[j], h.x3 = x3[j], h.x4 = x4[j];
            h.y1 = y1[j], h.y2 = y2[j], h.y3 = y3[j], h.y4 = y4[j];
        }
    }

private:
    CrossoverHistory* history[lanes];
    Vec tiny; // 1e-20: the output goes through (sum + 1e-20) - 1e-20 against denormals
    Vec b0, b1, b2, a1, a2, a3, a4;
    Vec x, offset, x1, x2, x3, x4, y1, y2, y3, y4;
};

// Both channels of one band split, or one channel of each of two.
class CrossoverLanes : public CrossoverBank<Pair>
{
public:
    explicit CrossoverLanes (Crossover10k& f) noexcept : CrossoverLanes (f, f.historyLeft, f, f.historyRight) {}

    // Lane 0 runs filter f on history l, lane 1 filter g on history r (one input split
    // into two bands, say).
    CrossoverLanes (const Crossover10k& f, CrossoverHistory& l, const Crossover10k& g, CrossoverHistory& r) noexcept
        : CrossoverBank<Pair> ({ &f, &g }, { &l, &r })
    {}
};

// Four lanes over frames of four doubles, in place: lane j of frame i, at
// frames[4 i + j], runs filters[j] on histories[j]. One AVX2 vector where the
// processor has it (simd::wide), two pairs elsewhere.
void runCrossoverQuads (const Crossover10k* const (&filters)[4], CrossoverHistory* const (&histories)[4], double* frames,
                        int n) noexcept;

// The 4.2 kHz sixth-order low-pass on the lanes of Vec: lane j runs filter f[j] on
// history h[j].
template <class Vec>
class SixthOrderBank
{
public:
    static constexpr int lanes = (int) (sizeof (Vec) / sizeof (double));

    [[gnu::always_inline]] SixthOrderBank (const LP4k2_6P* const (&f)[lanes], LP4k2_6P::History* const (&h)[lanes]) noexcept
    {
        for (int j = 0; j < lanes; ++j)
        {
            history[j] = h[j];
            tiny[j] = 1e-20;
            b0[j] = f[j]->b0, b1[j] = f[j]->b1, b2[j] = f[j]->b2, b3[j] = f[j]->b3;
            a1[j] = f[j]->a1, a2[j] = f[j]->a2, a3[j] = f[j]->a3, a4[j] = f[j]->a4, a5[j] = f[j]->a5, a6[j] = f[j]->a6;
            x[j] = h[j]->x, offset[j] = h[j]->offsetOutput;
            x1[j] = h[j]->x1, x2[j] = h[j]->x2, x3[j] = h[j]->x3, x4[j] = h[j]->x4, x5[j] = h[j]->x5, x6[j] = h[j]->x6;
            y1[j] = h[j]->y1, y2[j] = h[j]->y2, y3[j] = h[j]->y3, y4[j] = h[j]->y4, y5[j] = h[j]->y5, y6[j] = h[j]->y6;
        }
    }

    [[gnu::always_inline]] Vec step (Vec in) noexcept
    {
        x = in;
        const Vec sum =
            b0 * (x + x6) + b1 * (x1 + x5) + b2 * (x2 + x4) + b3 * x3 + a1 * y1 + a2 * y2 + a3 * y3 + a4 * y4 + a5 * y5 + a6 * y6;
        offset = sum + tiny;
        const Vec y = offset - tiny;
        x6 = x5, x5 = x4, x4 = x3, x3 = x2, x2 = x1, x1 = x;
        y6 = y5, y5 = y4, y4 = y3, y3 = y2, y2 = y1, y1 = y;
        return y;
    }

    [[gnu::always_inline]] void store() const noexcept
    {
        for (int j = 0; j < lanes; ++j)
        {
            LP4k2_6P::History& h = *history[j];
            h.x = x[j], h.offsetOutput = offset[j];
            h.x1 = x1[j], h.x2 = x2[j], h.x3 = x3[j], h.x4 = x4[j], h.x5 = x5[j], h.x6 = x6[j];
            h.y1 = y1[j], h.y2 = y2[j], h.y3 = y3[j], h.y4 = y4[j], h.y5 = y5[j], h.y6 = y6[j];
        }
    }

private:
    LP4k2_6P::History* history[lanes];
    Vec tiny; // 1e-20, against denormals as in the crossover
    Vec b0, b1, b2, b3, a1, a2, a3, a4, a5, a6;
    Vec x, offset, x1, x2, x3, x4, x5, x6, y1, y2, y3, y4, y5, y6;
};

// Both channels of one low-pass.
class SixthOrderLanes : public SixthOrderBank<Pair>
{
public:
    explicit SixthOrderLanes (LP4k2_6P& f) noexcept : SixthOrderBank<Pair> ({ &f, &f }, { &f.historyLeft, &f.historyRight }) {}
};

// Two blocks side by side, each on its own two channels (in place): the four
// channels as one AVX2 vector where the processor has it (simd::wide), as the two
// blocks' pairs elsewhere.
void runTwoBlocks (Crossover10k& a, double* aLeft, double* aRight, Crossover10k& b, double* bLeft, double* bRight, int n) noexcept;
void runTwoBlocks (LP4k2_6P& a, double* aLeft, double* aRight, LP4k2_6P& b, double* bLeft, double* bRight, int n) noexcept;

// The body of runTwoBlocks for a bank type: Bank<simd::Quad> on the four channels.
template <template <class> class Bank, class Block>
[[gnu::always_inline]] inline void runQuadBank (Block& a, double* aLeft, double* aRight, Block& b, double* bLeft, double* bRight,
                                                int n) noexcept
{
    Bank<simd::Quad> bank ({ &a, &a, &b, &b }, { &a.historyLeft, &a.historyRight, &b.historyLeft, &b.historyRight });
    for (int i = 0; i < n; ++i)
    {
        const simd::Quad y = bank.step (simd::Quad { aLeft[i], aRight[i], bLeft[i], bRight[i] });
        aLeft[i] = y[0];
        aRight[i] = y[1];
        bLeft[i] = y[2];
        bRight[i] = y[3];
    }
    bank.store();
}

// The tenth-order low-passes.
template <class Vec>
class TenthOrderBank
{
public:
    using C = TenthOrderLowpass::CoefficientIndex;
    static constexpr int order = TenthOrderLowpass::order;
    static constexpr int lanes = (int) (sizeof (Vec) / sizeof (double));

    [[gnu::always_inline]] TenthOrderBank (const TenthOrderLowpass* const (&f)[lanes],
                                           TenthOrderLowpass::History* const (&h)[lanes]) noexcept
    {
        for (int j = 0; j < lanes; ++j)
        {
            history[j] = h[j];
            tiny[j] = 1e-20;
            for (int k = 0; k < TenthOrderLowpass::numCoefficients; ++k)
                c[k][j] = f[j]->coeffs[k];
            for (int k = 0; k < order; ++k)
            {
                x[k][j] = h[j]->x[k];
                y[k][j] = h[j]->y[k];
            }
        }
    }

    [[gnu::always_inline]] Vec step (Vec in) noexcept
    {
        const Vec acc = (in + x[9]) * c[C::b0] + (x[0] + x[8]) * c[C::b1] + (x[1] + x[7]) * c[C::b2] + (x[2] + x[6]) * c[C::b3]
                        + (x[3] + x[5]) * c[C::b4] + x[4] * c[C::b5] + c[C::a1] * y[0] + c[C::a2] * y[1] + c[C::a3] * y[2]
                        + c[C::a4] * y[3] + c[C::a5] * y[4] + c[C::a6] * y[5] + c[C::a7] * y[6] + c[C::a8] * y[7]
                        + c[C::a9] * y[8] + c[C::a10] * y[9];
        const Vec out = (acc + tiny) - tiny;
        for (int k = order - 1; k > 0; --k)
        {
            x[k] = x[k - 1];
            y[k] = y[k - 1];
        }
        x[0] = in;
        y[0] = out;
        return out;
    }

    [[gnu::always_inline]] void store() const noexcept
    {
        for (int j = 0; j < lanes; ++j)
            for (int k = 0; k < order; ++k)
            {
                history[j]->x[k] = x[k][j];
                history[j]->y[k] = y[k][j];
            }
    }

private:
    TenthOrderLowpass::History* history[lanes];
    Vec tiny; // 1e-20, against denormals
    Vec c[TenthOrderLowpass::numCoefficients];
    Vec x[order], y[order];
};

// Both channels of one tenth-order low-pass.
class TenthOrderLanes : public TenthOrderBank<Pair>
{
public:
    explicit TenthOrderLanes (TenthOrderLowpass& f) noexcept
        : TenthOrderBank<Pair> ({ &f, &f }, { &f.historyLeft, &f.historyRight })
    {}
};

void runTwoBlocks (TenthOrderLowpass& a, double* aLeft, double* aRight, TenthOrderLowpass& b, double* bLeft, double* bRight,
                   int n) noexcept;

// One block over n samples of its two channels (left[i], right[i]).
template <class Lanes, class Block>
void runLanes (Block& block, double* left, double* right, int n) noexcept
{
    Lanes lanes (block);
    for (int i = 0; i < n; ++i)
    {
        const Pair y = lanes.step (pair (left[i], right[i]));
        left[i] = y[0];
        right[i] = y[1];
    }
    lanes.store();
}

// Two blocks side by side, each on its own two channels.
template <class Lanes, class Block>
void runLanes (Block& a, double* aLeft, double* aRight, Block& b, double* bLeft, double* bRight, int n) noexcept
{
    Lanes lanesA (a), lanesB (b);
    for (int i = 0; i < n; ++i)
    {
        const Pair ya = lanesA.step (pair (aLeft[i], aRight[i]));
        const Pair yb = lanesB.step (pair (bLeft[i], bRight[i]));
        aLeft[i] = ya[0];
        aRight[i] = ya[1];
        bLeft[i] = yb[0];
        bRight[i] = yb[1];
    }
    lanesA.store();
    lanesB.store();
}
} // namespace filter_lanes
#pragma GCC diagnostic pop
