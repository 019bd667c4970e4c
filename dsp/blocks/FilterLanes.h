// Fixed-coefficient filters run on lanes of vectors, for block-wise flows: the 10 kHz
// band split (Crossover10k), the 4.2 kHz sixth-order low-pass (LP4k2_6P) and the
// tenth-order low-passes (TenthOrderLowpass). A bank loads one filter's coefficients
// and one history per lane into the filter's State and Taps on the vector type and
// steps them with the filter's own State::step, the recursion its per-sample calls run
// on a History; store() writes the histories back. So the outputs and the histories
// are those of per-sample calls, bit for bit, with the histories in registers instead
// of shifted through memory. Audio thread; no allocation.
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

// Filter (Crossover10k, LP4k2_6P or TenthOrderLowpass) on the lanes of Vec (a
// simd::Pair or simd::Quad): lane j runs filter f[j] on history h[j].
template <class Filter, class Vec>
class FilterBank
{
public:
    static constexpr int lanes = (int) (sizeof (Vec) / sizeof (double));
    using History = typename Filter::History;

    // Lane 0 of each field is written as a whole vector, so that no lane is read
    // before it is set. (GCC's register allocation of the models' loops depends on the
    // order of these loads; this one was chosen by counting instructions.)
    [[gnu::always_inline]] FilterBank (const Filter* const (&f)[lanes], History* const (&h)[lanes]) noexcept
    {
        const auto setFirst = [] (Vec& v, double value) { v = Vec { value }; };
        Taps::forEachField (taps, *f[0], setFirst);
        history[0] = h[0];
        State::forEachField (state, *h[0], setFirst);
        for (int j = 1; j < lanes; ++j)
        {
            const auto setLane = [j] (Vec& v, double value) { v[j] = value; };
            Taps::forEachField (taps, *f[j], setLane);
            history[j] = h[j];
            State::forEachField (state, *h[j], setLane);
        }
    }

    [[gnu::always_inline]] Vec step (Vec in) noexcept { return state.step (in, taps); }

    [[gnu::always_inline]] void store() const noexcept
    {
        for (int j = 0; j < lanes; ++j)
            State::forEachField (state, *history[j], [j] (const Vec& v, double& value) { value = v[j]; });
    }

private:
    using State = typename Filter::template State<Vec>;
    using Taps = typename Filter::template Taps<Vec>;

    History* history[lanes];
    Taps taps;
    State state;
};

// Both channels of one filter, or lane 0 of filter f on history l and lane 1 of
// filter g on history r (one input split into two bands, say).
template <class Filter>
class PairLanes : public FilterBank<Filter, Pair>
{
public:
    using History = typename Filter::History;

    explicit PairLanes (Filter& f) noexcept : PairLanes (f, f.historyLeft, f, f.historyRight) {}

    PairLanes (const Filter& f, History& l, const Filter& g, History& r) noexcept
        : FilterBank<Filter, Pair> ({ &f, &g }, { &l, &r })
    {}
};

using CrossoverLanes = PairLanes<Crossover10k>;
using SixthOrderLanes = PairLanes<LP4k2_6P>;
using TenthOrderLanes = PairLanes<TenthOrderLowpass>;

// Four lanes over frames of four doubles, in place: lane j of frame i, at
// frames[4 i + j], runs filters[j] on histories[j]. One AVX2 vector where the
// processor has it (simd::wide), two pairs elsewhere.
void runCrossoverQuads (const Crossover10k* const (&filters)[4], CrossoverHistory* const (&histories)[4], double* frames,
                        int n) noexcept;

// Two blocks side by side, each on its own two channels (in place): the four
// channels as one AVX2 vector where the processor has it (simd::wide), as the two
// blocks' pairs elsewhere.
void runTwoBlocks (Crossover10k& a, double* aLeft, double* aRight, Crossover10k& b, double* bLeft, double* bRight,
                   int n) noexcept;
void runTwoBlocks (LP4k2_6P& a, double* aLeft, double* aRight, LP4k2_6P& b, double* bLeft, double* bRight, int n) noexcept;
void runTwoBlocks (TenthOrderLowpass& a, double* aLeft, double* aRight, TenthOrderLowpass& b, double* bLeft, double* bRight,
                   int n) noexcept;

// The body of runTwoBlocks: the four channels as one FilterBank on simd::Quad.
template <class Filter>
[[gnu::always_inline]] inline void runQuadBank (Filter& a, double* aLeft, double* aRight, Filter& b, double* bLeft,
                                                double* bRight, int n) noexcept
{
    FilterBank<Filter, simd::Quad> bank ({ &a, &a, &b, &b },
                                         { &a.historyLeft, &a.historyRight, &b.historyLeft, &b.historyRight });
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
