// The chirp cascade's block path, written once for every way of running it. Its
// per-sample step (chirp_wavefront::plainStep) runs node after node, so every sample
// waits for M dependent section updates; it serves the cascades' per-sample calls and
// ends every block. The wavefront (chirp_stack below) runs node 0 over the samples,
// then groups of sections in which section j works on sample t - j in step t, so the
// group's updates within a step are independent, then node M. Each value is computed
// with the expression and operands of the per-sample step, so outputs and node state
// are those of the per-sample calls, bit for bit.
//
// Slot bookkeeping: after a wavefront the latest value of each node sits in the slot
// the next sample reads as "previous"; the other slot is stale until the next
// sample overwrites it, so a block ends with one plain step, which leaves every node
// as the per-sample path would. Audio thread; no allocation.
#pragma once

#include "Simd.h"
#include <algorithm>
#include <type_traits>

namespace chirp_wavefront
{
// One sample i through each of Chains chains (all of equal length and one phase):
// s0 = x - a s0'; sk = (s(k-1) - sk') a + s(k-1)' for 0 < k < M; sM = s(M-1) a + s(M-1)',
// where ' marks the previous sample's value. An Io gives chain c's coefficient, its
// node slots and its samples:
//     double coefficient (int c); double node (int c, int k, int slot);
//     void setNode (int c, int k, int slot, double v);
//     double load (int i, int c); void store (int i, int c, double v);
// The Io is taken by value, so that its pointers stay in registers across the
// stores through them.
template <int Chains, class Io>
inline void plainStep (Io io, int numStages, int& phase, int i) noexcept
{
    const int current = phase & 1, previous = current ^ 1;
    const int m = numStages;
    for (int c = 0; c < Chains; ++c)
    {
        const double a = io.coefficient (c);
        double in = io.load (i, c) - a * io.node (c, 0, previous);
        io.setNode (c, 0, current, in);
        for (int k = 1; k < m; ++k)
        {
            const double s = (in - io.node (c, k, previous)) * a + io.node (c, k - 1, previous);
            io.setNode (c, k, current, s);
            in = s;
        }
        const double out = in * a + io.node (c, m - 1, previous);
        io.setNode (c, m, current, out);
        io.store (i, c, out);
    }
    phase = current ^ 1;
}
} // namespace chirp_wavefront

// The wavefront, with the sections of a group spread over the lanes of V
// vectors: C chains (1, 2 or 4, all with numStages sections and one phase) take C
// lanes per section, so a vector of L doubles holds S = L / C sections, and lane
// block b of vector v holds section v + b V of the group's W = V S. In step t
// section j works on sample t - j, and its input is the value section j - 1 had
// after the step before, so every section of the group updates at once from the
// previous step's values: vector v's input is vector v - 1 as it was, lane for lane,
// and vector 0's is the group's input sample in its lowest lanes and the last
// vector's lower lanes above (sections V - 1, 2 V - 1, ... feed V, 2 V, ...). No
// other step moves values between lanes, which keeps the dependency of one step on
// the one before at a subtraction, a multiplication and an addition. Steps in which
// only part of the group has a sample (the group filling and draining) keep the
// idle sections' values with a lane mask. Each value is the per-sample step's
// expression on its operands, so results are those of the per-sample calls.
//
// An Io gives chain c's coefficient and node slots and the frames of the samples:
//     double coefficient (int c); double node (int c, int k, int slot);
//     void setNode (int c, int k, int slot, double v);
//     Frame load (int i); void store (int i, Frame f);
// where a Frame holds the C chains' values of one sample (a double, a simd::Pair or a
// simd::Quad). Everything here is inlined into its caller, so that a caller built for
// AVX2 runs it on AVX2 registers.
// The 32-byte vectors here are only passed between inlined functions, so GCC's note
// on their calling convention without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// GCC 12 takes the lane-by-lane set-up of the vectors (every lane set before use) for
// a read of uninitialised values.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
namespace chirp_stack
{
template <class Vec>
constexpr int widthOf = (int) (sizeof (Vec) / sizeof (double));

template <int C>
using Frame = std::conditional_t<C == 1, double, std::conditional_t<C == 2, simd::Pair, simd::Quad>>;

template <class Vec>
using Half = std::conditional_t<widthOf<Vec> == 4, simd::Pair, double>;

template <class V>
[[gnu::always_inline]] inline double lane (const V& v, int l) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return v;
    else
        return v[l];
}

template <class V>
[[gnu::always_inline]] inline void setLane (V& v, int l, double x) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        v = x;
    else
        v[l] = x;
}

// Lanes Offset ... Offset + L - 1 of a followed by b.
template <int Offset, class Vec>
[[gnu::always_inline]] inline Vec window (Vec a, Vec b) noexcept
{
    constexpr int L = widthOf<Vec>;
    if constexpr (Offset == 0)
        return a;
    else if constexpr (L == 1)
        return b;
    else if constexpr (L == 2)
        return __builtin_shuffle (a, b, simd::Mask2 { Offset, Offset + 1 });
    else
        return __builtin_shuffle (a, b, simd::Mask4 { Offset, Offset + 1, Offset + 2, Offset + 3 });
}

template <class Vec>
[[gnu::always_inline]] inline Vec splat (double x) noexcept
{
    Vec v {};
    for (int l = 0; l < widthOf<Vec>; ++l)
        setLane (v, l, x);
    return v;
}

// The input vector of the group's vector 0: the frame in the bottom C lanes (section
// 0), then the bottom lanes of last (the sections below 2 V, 3 V, ...).
template <class Vec, int C>
[[gnu::always_inline]] inline Vec entry (Frame<C> f, Vec last) noexcept
{
    constexpr int L = widthOf<Vec>;
    if constexpr (L == C)
        return f;
    else if constexpr (C == 1)
        return window<L - 1> (splat<Vec> (f), last);
    else
        return __builtin_shufflevector (__builtin_shufflevector (f, f, 0, 1, -1, -1), last, 0, 1, 4, 5);
}

// The top C lanes (of the last vector: the group's last section) as a frame.
template <class Vec, int C>
[[gnu::always_inline]] inline Frame<C> top (Vec v) noexcept
{
    constexpr int L = widthOf<Vec>;
    if constexpr (L == C)
        return v;
    else if constexpr (C == 1)
        return v[L - 1];
    else
        return __builtin_shufflevector (v, v, 2, 3);
}

// Groups of up to this many vectors keep their inputs in registers as well.
constexpr int registerVectors = 5;

// One group of V vectors (W = V S sections from firstNode) over samples 0 ... n - 1.
// carry holds, on entry, the value before this run of the node feeding the group, and
// on return that of the group's last node, one value per chain.
template <class Vec, int C, int V, class Io>
[[gnu::always_inline]] inline void group (Io io, int n, int firstNode, int previousSlot, int latestSlot,
                                          double (&carry)[C]) noexcept
{
    constexpr int L = widthOf<Vec>, S = L / C, W = V * S;
    // state: the latest value of each section's node; input, inputB: of its input node
    // (the steady loop alternates the two so that no value needs a copy).
    Vec a {}, state[V] {}, input[V] {}, inputB[V] {}, index[V] {};
    for (int l = 0; l < L; ++l)
        setLane (a, l, io.coefficient (l % C));
    for (int v = 0; v < V; ++v)
        for (int l = 0; l < L; ++l)
        {
            const int j = v + (l / C) * V, c = l % C;
            setLane (state[v], l, io.node (c, firstNode + j, previousSlot));
            setLane (input[v], l, j == 0 ? carry[c] : io.node (c, firstNode + j - 1, previousSlot));
            setLane (index[v], l, (double) j);
        }
    for (int c = 0; c < C; ++c)
        carry[c] = io.node (c, firstNode + W - 1, previousSlot);

    int t = 0;
    // Steps with idle sections: section j takes part when 0 <= t - j < n.
    const auto edge = [&] (int step) __attribute__ ((always_inline))
    {
        const Frame<C> x = step < n ? io.load (step) : Frame<C> {};
        const Vec newest = splat<Vec> ((double) step), oldest = splat<Vec> ((double) (step - n + 1));
        const Vec last = state[V - 1];
        for (int v = V - 1; v >= 0; --v)
        {
            const Vec in = v == 0 ? entry<Vec, C> (x, last) : state[v - 1];
            const Vec s = (in - state[v]) * a + input[v];
            const auto busy = (index[v] <= newest) & (index[v] >= oldest);
            state[v] = busy ? s : state[v];
            input[v] = busy ? in : input[v];
        }
        if (step >= W - 1)
            io.store (step - W + 1, top<Vec, C> (state[V - 1]));
    };
    // A step with every section busy, its inputs taken from `from`, the new ones left in `to`.
    const auto full = [&] (int step, Vec (&from)[V], Vec (&to)[V]) __attribute__ ((always_inline))
    {
        const Frame<C> x = io.load (step);
        const Vec last = state[V - 1];
        for (int v = V - 1; v >= 0; --v)
        {
            const Vec in = v == 0 ? entry<Vec, C> (x, last) : state[v - 1];
            state[v] = (in - state[v]) * a + from[v];
            to[v] = in;
        }
        io.store (step - W + 1, top<Vec, C> (state[V - 1]));
    };

    for (const int fillEnd = std::min (W - 1, n); t < fillEnd; ++t)
        edge (t);
    if constexpr (V > registerVectors)
    {
        // More vectors than the registers hold with their inputs: the states stay in
        // registers and the inputs go through two rows in L1, one read and one written
        // in each step (the row index is hidden from the optimiser, so that it cannot
        // move the rows into registers and the states out).
        Vec rows[2][V];
        for (int v = 0; v < V; ++v)
            rows[0][v] = input[v];
        int row = 0;
        for (; t < n; ++t)
        {
            asm ("" : "+r"(row));
            const Frame<C> x = io.load (t);
            const Vec last = state[V - 1];
            for (int v = V - 1; v >= 0; --v)
            {
                const Vec in = v == 0 ? entry<Vec, C> (x, last) : state[v - 1];
                state[v] = (in - state[v]) * a + rows[row][v];
                rows[row ^ 1][v] = in;
            }
            io.store (t - W + 1, top<Vec, C> (state[V - 1]));
            row ^= 1;
        }
        for (int v = 0; v < V; ++v)
            input[v] = rows[row][v];
    }
    else
    {
        for (; t + 1 < n; t += 2)
        {
            full (t, input, inputB);
            full (t + 1, inputB, input);
        }
        if (t < n)
        {
            full (t, input, inputB);
            for (int v = 0; v < V; ++v)
                input[v] = inputB[v];
            ++t;
        }
    }
    for (; t < n + W - 1; ++t)
        edge (t);

    for (int v = 0; v < V; ++v)
        for (int l = 0; l < L; ++l)
            io.setNode (l % C, firstNode + v + (l / C) * V, latestSlot, lane (state[v], l));
}

// Fewer than a full group: `vectors` vectors (0 ... V).
template <class Vec, int C, int V, class Io>
[[gnu::always_inline]] inline void shortGroup (Io io, int vectors, int n, int firstNode, int previousSlot, int latestSlot,
                                               double (&carry)[C]) noexcept
{
    if constexpr (V >= 1)
    {
        if (vectors == V)
            group<Vec, C, V> (io, n, firstNode, previousSlot, latestSlot, carry);
        else
            shortGroup<Vec, C, V - 1> (io, vectors, n, firstNode, previousSlot, latestSlot, carry);
    }
}

// Sections firstNode ... firstNode + count - 1 in groups of V vectors, the rest in one
// shorter group, and sections left over (fewer than a vector holds) on half vectors.
template <class Vec, int C, int V, class Io>
[[gnu::always_inline]] inline void sections (Io io, int count, int n, int firstNode, int previousSlot, int latestSlot,
                                             double (&carry)[C]) noexcept
{
    constexpr int S = widthOf<Vec> / C, W = V * S;
    int node = firstNode;
    const int end = firstNode + count;
    for (; node + W <= end; node += W)
        group<Vec, C, V> (io, n, node, previousSlot, latestSlot, carry);
    const int vectors = (end - node) / S;
    shortGroup<Vec, C, V - 1> (io, vectors, n, node, previousSlot, latestSlot, carry);
    node += vectors * S;
    if constexpr (S > 1)
        if (node < end)
            sections<Half<Vec>, C, 1> (io, end - node, n, node, previousSlot, latestSlot, carry);
}

// Samples 0 ... n - 1 (n >= 1) through nodes 0 ... M; the phase moves on by n.
template <class Vec, int C, int V, class Io>
[[gnu::always_inline]] inline void wavefront (Io io, int numStages, int& phase, int n) noexcept
{
    using F = Frame<C>;
    const int m = numStages;
    const int first = phase & 1;
    const int previousSlot = first ^ 1;
    const int latestSlot = (first ^ (n & 1)) ^ 1;
    double carry[C];
    F a {};
    for (int c = 0; c < C; ++c)
        setLane (a, c, io.coefficient (c));

    // Node 0: s0 = x - a s0'.
    {
        F state {};
        for (int c = 0; c < C; ++c)
        {
            carry[c] = io.node (c, 0, previousSlot);
            setLane (state, c, carry[c]);
        }
        for (int i = 0; i < n; ++i)
        {
            state = io.load (i) - a * state;
            io.store (i, state);
        }
        for (int c = 0; c < C; ++c)
            io.setNode (c, 0, latestSlot, lane (state, c));
    }

    sections<Vec, C, V> (io, m - 1, n, 1, previousSlot, latestSlot, carry);

    // Node M: sM = s(M-1) a + s(M-1)'.
    {
        F inputPrevious {};
        for (int c = 0; c < C; ++c)
            setLane (inputPrevious, c, carry[c]);
        for (int i = 0; i < n; ++i)
        {
            const F in = io.load (i);
            io.store (i, in * a + inputPrevious);
            inputPrevious = in;
        }
        const F last = io.load (n - 1);
        for (int c = 0; c < C; ++c)
            io.setNode (c, m, latestSlot, lane (last, c));
    }

    phase = first ^ (n & 1);
}
} // namespace chirp_stack
#pragma GCC diagnostic pop
