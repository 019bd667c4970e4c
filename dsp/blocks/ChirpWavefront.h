// The chirp cascade's block path, written once for every way of running it: Groups
// independent groups of chains, each group one Lane (a double for one chain, a
// simd::Pair for two), all of equal length and one phase. An Io gives group g's
// coefficient, its node slots and its samples:
//     Lane coefficient (int g); Lane node (int g, int k, int slot);
//     void setNode (int g, int k, int slot, Lane v);
//     Lane load (int i, int g); void store (int i, int g, Lane v);
// The Io is taken by value, so that its pointers stay in registers across the
// stores through them. The per-sample chain runs node after node, so every sample waits for M dependent
// section updates. The wavefront runs node 0 over the samples, then groups of
// Width sections (section j of a group works on sample t - j in step t, so the
// group's updates within a step are independent), then node M. Each value is
// computed with the expression and operands of the per-sample step, so outputs and
// node state are those of the per-sample calls, bit for bit.
//
// Slot bookkeeping: after a wavefront the latest value of each node sits in the slot
// the next sample reads as "previous"; the other slot is stale until the next
// sample overwrites it, so a block ends with one plain step, which leaves every node
// as the per-sample path would. Audio thread; no allocation.
#pragma once

#include <algorithm>
#include <type_traits>

namespace chirp_wavefront
{
// One sample i through every group's whole chain:
// s0 = x - a s0'; sk = (s(k-1) - sk') a + s(k-1)' for 0 < k < M; sM = s(M-1) a + s(M-1)',
// where ' marks the previous sample's value.
template <class Lane, int Groups, class Io>
inline void plainStep (Io io, int numStages, int& phase, int i) noexcept
{
    const int current = phase & 1, previous = current ^ 1;
    const int m = numStages;
    for (int g = 0; g < Groups; ++g)
    {
        const Lane a = io.coefficient (g);
        Lane in = io.load (i, g) - a * io.node (g, 0, previous);
        io.setNode (g, 0, current, in);
        for (int k = 1; k < m; ++k)
        {
            const Lane s = (in - io.node (g, k, previous)) * a + io.node (g, k - 1, previous);
            io.setNode (g, k, current, s);
            in = s;
        }
        const Lane out = in * a + io.node (g, m - 1, previous);
        io.setNode (g, m, current, out);
        io.store (i, g, out);
    }
    phase = current ^ 1;
}

// Sections firstNode ... firstNode + W - 1 over samples 0 ... n - 1. carry[g] holds,
// on entry, the value before this run of the node feeding the group, and on return
// that of the group's last node.
template <class Lane, int Groups, int W, class Io>
inline void sectionGroup (Io io, int n, int firstNode, int previousSlot, int latestSlot, Lane (&carry)[Groups]) noexcept
{
    // state[j]: latest value of node firstNode + j; input[j]: latest value of its input node.
    Lane a[Groups], state[W][Groups], input[W][Groups];
    for (int g = 0; g < Groups; ++g)
    {
        a[g] = io.coefficient (g);
        for (int j = 0; j < W; ++j)
            state[j][g] = io.node (g, firstNode + j, previousSlot);
        input[0][g] = carry[g];
        for (int j = 1; j < W; ++j)
            input[j][g] = state[j - 1][g];
        carry[g] = state[W - 1][g];
    }

    // Section j of the group at sample i; within a step j runs downwards, so that
    // state[j - 1] still holds sample i of the section before.
    const auto section = [&] (int j, int i) noexcept
    {
        for (int g = 0; g < Groups; ++g)
        {
            const Lane in = j == 0 ? io.load (i, g) : state[j - 1][g];
            const Lane s = (in - state[j][g]) * a[g] + input[j][g];
            input[j][g] = in;
            state[j][g] = s;
            if (j == W - 1)
                io.store (i, g, s);
        }
    };
    const auto partialStep = [&] (int t) noexcept
    {
        const int highest = std::min (t, W - 1);
        const int lowest = std::max (0, t - n + 1);
        for (int j = highest; j >= lowest; --j)
            section (j, t - j);
    };

    int t = 0;
    for (; t < W - 1; ++t) // the group fills
        partialStep (t);
    for (; t < n; ++t) // every section busy
        for (int j = W - 1; j >= 0; --j)
            section (j, t - j);
    for (; t < n + W - 1; ++t) // the group drains
        partialStep (t);

    for (int g = 0; g < Groups; ++g)
        for (int j = 0; j < W; ++j)
            io.setNode (g, firstNode + j, latestSlot, state[j][g]);
}

// The same, as a function of its own. Measured on x86-64: groups of several scalar
// chains run best out of line, one scalar chain or vector chains inlined into the
// wavefront.
template <class Lane, int Groups, int W, class Io>
[[gnu::noinline]] void sectionGroupOutOfLine (Io io, int n, int firstNode, int previousSlot, int latestSlot,
                                              Lane (&carry)[Groups]) noexcept
{
    sectionGroup<Lane, Groups, W> (io, n, firstNode, previousSlot, latestSlot, carry);
}

template <class Lane, int Groups, int W, class Io>
inline void runGroup (const Io& io, int n, int firstNode, int previousSlot, int latestSlot, Lane (&carry)[Groups]) noexcept
{
    if constexpr (std::is_same_v<Lane, double> && Groups > 1)
        sectionGroupOutOfLine<Lane, Groups, W> (io, n, firstNode, previousSlot, latestSlot, carry);
    else
        sectionGroup<Lane, Groups, W> (io, n, firstNode, previousSlot, latestSlot, carry);
}

// The last sections, fewer than Width: one group of `remaining` sections.
template <class Lane, int Groups, int Width, class Io>
inline void remainderGroup (const Io& io, int remaining, int n, int firstNode, int previousSlot, int latestSlot,
                            Lane (&carry)[Groups]) noexcept
{
    if constexpr (Width > 1)
    {
        if (remaining == Width - 1)
            runGroup<Lane, Groups, Width - 1> (io, n, firstNode, previousSlot, latestSlot, carry);
        else
            remainderGroup<Lane, Groups, Width - 1> (io, remaining, n, firstNode, previousSlot, latestSlot, carry);
    }
}

// Samples 0 ... n - 1 (n >= 1) as a wavefront; the phase moves on by n.
template <class Lane, int Groups, int Width, class Io>
void wavefront (Io io, int numStages, int& phase, int n) noexcept
{
    const int m = numStages;
    const int first = phase & 1;
    const int previousSlot = first ^ 1;
    const int latestSlot = (first ^ (n & 1)) ^ 1; // the slot the sample after these reads as previous
    Lane carry[Groups];                           // the value, before this run, of the node feeding the next pass

    // Node 0: s0 = x - a s0'.
    {
        Lane a[Groups], state[Groups];
        for (int g = 0; g < Groups; ++g)
        {
            a[g] = io.coefficient (g);
            state[g] = carry[g] = io.node (g, 0, previousSlot);
        }
        for (int i = 0; i < n; ++i)
            for (int g = 0; g < Groups; ++g)
            {
                state[g] = io.load (i, g) - a[g] * state[g];
                io.store (i, g, state[g]);
            }
        for (int g = 0; g < Groups; ++g)
            io.setNode (g, 0, latestSlot, state[g]);
    }

    // Nodes 1 ... M - 1 in groups of Width, then the rest in one group.
    int node = 1;
    for (; node + Width <= m; node += Width)
        runGroup<Lane, Groups, Width> (io, n, node, previousSlot, latestSlot, carry);
    remainderGroup<Lane, Groups, Width> (io, m - node, n, node, previousSlot, latestSlot, carry);

    // Node M: sM = s(M-1) a + s(M-1)'.
    {
        Lane a[Groups], inputPrevious[Groups];
        for (int g = 0; g < Groups; ++g)
        {
            a[g] = io.coefficient (g);
            inputPrevious[g] = carry[g];
        }
        for (int i = 0; i < n; ++i)
            for (int g = 0; g < Groups; ++g)
            {
                const Lane in = io.load (i, g);
                io.store (i, g, in * a[g] + inputPrevious[g]);
                inputPrevious[g] = in;
            }
        for (int g = 0; g < Groups; ++g)
            io.setNode (g, m, latestSlot, io.load (n - 1, g));
    }

    phase = first ^ (n & 1);
}
} // namespace chirp_wavefront
