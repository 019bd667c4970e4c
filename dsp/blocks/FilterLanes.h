// Fixed-coefficient filters run on their two channels at once, for block-wise flows.
// A lanes class loads a block's coefficients and histories into pairs of doubles;
// each step forms the block's own sum in the block's order and store() writes the
// histories back, so the outputs and the block's state are those of its processStereo
// calls, bit for bit, with the histories in registers instead of shifted through
// memory. Audio thread; no allocation.
#pragma once

#include "CrossoverFilters.h"

namespace filter_lanes
{
// Two doubles processed together; element-wise IEEE arithmetic, so every value is
// the one scalar code gives.
#if defined(__GNUC__)
using Pair = double __attribute__ ((vector_size (16)));
#else
struct Pair
{
    double v[2];
    double& operator[] (int k) noexcept { return v[k]; }
    double operator[] (int k) const noexcept { return v[k]; }
    friend Pair operator+ (Pair x, Pair y) noexcept { return { { x.v[0] + y.v[0], x.v[1] + y.v[1] } }; }
    friend Pair operator- (Pair x, Pair y) noexcept { return { { x.v[0] - y.v[0], x.v[1] - y.v[1] } }; }
    friend Pair operator* (Pair x, Pair y) noexcept { return { { x.v[0] * y.v[0], x.v[1] * y.v[1] } }; }
};
#endif

inline Pair pair (double first, double second) noexcept
{
    Pair v;
    v[0] = first;
    v[1] = second;
    return v;
}

inline Pair splat (double value) noexcept { return pair (value, value); }

// The 10 kHz band split.
class CrossoverLanes
{
public:
    explicit CrossoverLanes (Crossover10k& f) noexcept
        : filter (f), b0 (splat (f.b0)), b1 (splat (f.b1)), b2 (splat (f.b2)), a1 (splat (f.a1)), a2 (splat (f.a2)),
          a3 (splat (f.a3)), a4 (splat (f.a4))
    {
        const auto& l = f.historyLeft;
        const auto& r = f.historyRight;
        x = pair (l.x, r.x), offset = pair (l.offsetOutput, r.offsetOutput);
        x1 = pair (l.x1, r.x1), x2 = pair (l.x2, r.x2), x3 = pair (l.x3, r.x3), x4 = pair (l.x4, r.x4);
        y1 = pair (l.y1, r.y1), y2 = pair (l.y2, r.y2), y3 = pair (l.y3, r.y3), y4 = pair (l.y4, r.y4);
    }

    Pair step (Pair in) noexcept
    {
        x = in;
        const Pair sum = b0 * (x + x4) + b1 * (x1 + x3) + b2 * x2 + a1 * y1 + a2 * y2 + a3 * y3 + a4 * y4;
        offset = sum + splat (1e-20);
        const Pair y = offset - splat (1e-20);
        x4 = x3, x3 = x2, x2 = x1, x1 = x;
        y4 = y3, y3 = y2, y2 = y1, y1 = y;
        return y;
    }

    void store() const noexcept
    {
        auto& l = filter.historyLeft;
        auto& r = filter.historyRight;
        l.x = x[0], r.x = x[1], l.offsetOutput = offset[0], r.offsetOutput = offset[1];
        l.x1 = x1[0], l.x2 = x2[0], l.x3 = x3[0], l.x4 = x4[0];
        r.x1 = x1[1], r.x2 = x2[1], r.x3 = x3[1], r.x4 = x4[1];
        l.y1 = y1[0], l.y2 = y2[0], l.y3 = y3[0], l.y4 = y4[0];
        r.y1 = y1[1], r.y2 = y2[1], r.y3 = y3[1], r.y4 = y4[1];
    }

private:
    Crossover10k& filter;
    const Pair b0, b1, b2, a1, a2, a3, a4;
    Pair x, offset, x1, x2, x3, x4, y1, y2, y3, y4;
};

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
