#include "ChirpCascade.h"
#include <algorithm>

// Block path. The per-sample chain runs node after node, so every sample waits for
// the full latency of M dependent section updates. Here the block is processed
// section-major instead: node 0 over a chunk, then groups of sections as a
// wavefront (section j of a group works on sample t - j in step t, so the group's
// updates within a step are independent), then node M. Each value is computed with
// the same expression and operands as in runChannel, so the results are identical
// bit for bit; only the order in which independent values are computed differs.
//
// Slot bookkeeping: after a chunk the latest value of each node sits in the slot
// the next sample reads as "previous". The other slot is stale until the next
// sample overwrites it, so every block ends with one plain per-sample call, which
// leaves the nodes exactly as the per-sample path would.

namespace
{
// Chunk length in samples: two channels of 256 doubles stay in L1 across the M passes.
constexpr int chunkLength = 256;
// Sections in flight per wavefront group: enough independent updates to fill the
// floating-point pipelines without running out of registers (two values per section
// and channel). Measured best on x86-64: 6 in mono, 3 per channel in stereo.
template <int NumChannels>
constexpr int wavefrontWidth = NumChannels == 1 ? 6 : 3;
} // namespace

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::clear()
{
    phase = 0;
    for (int k = 0; k <= MaxStages; ++k)
    {
        nodesLeft[k][0] = nodesLeft[k][1] = 0.0;
        nodesRight[k][0] = nodesRight[k][1] = 0.0;
    }
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::reset()
{
    numStages = 100;
    coefficient = 0.6;
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::setNumStages (float m) noexcept
{
    if (! (m >= 1.0f))
        numStages = 1;
    else if (m >= (float) MaxStages)
        numStages = MaxStages;
    else
        numStages = (int) m;
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::processStereoBlock (double* left, double* right, int numSamples) noexcept
{
    double* const buffers[2] = { left, right };
    NodeSlots* const nodes[2] = { nodesLeft, nodesRight };
    runBlock<2> (buffers, nodes, numSamples);
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::processMonoBlock (double* samples, int numSamples) noexcept
{
    double* const buffers[1] = { samples };
    NodeSlots* const nodes[1] = { nodesLeft };
    runBlock<1> (buffers, nodes, numSamples);
}

template <int MaxStages>
template <int NumChannels>
void ChirpAllpassCascade<MaxStages>::runBlock (double* const (&buffers)[NumChannels], NodeSlots* const (&nodes)[NumChannels],
                                               int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const int wavefrontSamples = numSamples - 1;
    for (int done = 0; done < wavefrontSamples;)
    {
        const int n = std::min (chunkLength, wavefrontSamples - done);
        double* chunk[NumChannels];
        for (int c = 0; c < NumChannels; ++c)
            chunk[c] = buffers[c] + done;
        runWavefront<NumChannels> (chunk, nodes, n);
        done += n;
    }

    // The last sample on the plain path also rewrites every node's stale slot.
    const int current = phase & 1;
    for (int c = 0; c < NumChannels; ++c)
        buffers[c][wavefrontSamples] = runChannel (nodes[c], buffers[c][wavefrontSamples], current);
    phase = current ^ 1;
}

template <int MaxStages>
template <int NumChannels>
void ChirpAllpassCascade<MaxStages>::runWavefront (double* const (&buffers)[NumChannels], NodeSlots* const (&nodes)[NumChannels],
                                                   int n) noexcept
{
    const double a = coefficient;
    const int m = numStages;
    const int first = phase & 1;
    const int previousSlot = first ^ 1;
    const int latestSlot = (first ^ (n & 1)) ^ 1; // the slot the sample after this chunk reads as previous

    // carry: the value, before this chunk, of the node that feeds the next pass.
    double carry[NumChannels];

    // Node 0: s0 = x - a s0'.
    {
        double state[NumChannels];
        for (int c = 0; c < NumChannels; ++c)
            state[c] = carry[c] = nodes[c][0][previousSlot];
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < NumChannels; ++c)
            {
                const double s = buffers[c][i] - a * state[c];
                state[c] = s;
                buffers[c][i] = s;
            }
        for (int c = 0; c < NumChannels; ++c)
            nodes[c][0][latestSlot] = state[c];
    }

    // Nodes 1 ... M - 1 in groups.
    int node = 1;
    constexpr int width = wavefrontWidth<NumChannels>;
    for (; node + width <= m; node += width)
        runSectionGroup<width, NumChannels> (buffers, nodes, node, n, previousSlot, latestSlot, carry);
    static_assert (width <= 6, "the remainder below covers groups of up to 5 sections");
    switch (m - node)
    {
        case 5: runSectionGroup<5, NumChannels> (buffers, nodes, node, n, previousSlot, latestSlot, carry); break;
        case 4: runSectionGroup<4, NumChannels> (buffers, nodes, node, n, previousSlot, latestSlot, carry); break;
        case 3: runSectionGroup<3, NumChannels> (buffers, nodes, node, n, previousSlot, latestSlot, carry); break;
        case 2: runSectionGroup<2, NumChannels> (buffers, nodes, node, n, previousSlot, latestSlot, carry); break;
        case 1: runSectionGroup<1, NumChannels> (buffers, nodes, node, n, previousSlot, latestSlot, carry); break;
        default: break;
    }

    // Node M: sM = s(M-1) a + s(M-1)'.
    {
        double inputPrevious[NumChannels];
        for (int c = 0; c < NumChannels; ++c)
            inputPrevious[c] = carry[c];
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < NumChannels; ++c)
            {
                const double in = buffers[c][i];
                buffers[c][i] = in * a + inputPrevious[c];
                inputPrevious[c] = in;
            }
        for (int c = 0; c < NumChannels; ++c)
            nodes[c][m][latestSlot] = buffers[c][n - 1];
    }

    phase = first ^ (n & 1);
}

template <int MaxStages>
template <int Width, int NumChannels>
void ChirpAllpassCascade<MaxStages>::runSectionGroup (double* const (&buffers)[NumChannels],
                                                      NodeSlots* const (&nodes)[NumChannels], int firstNode, int n,
                                                      int previousSlot, int latestSlot, double (&carry)[NumChannels]) noexcept
{
    const double a = coefficient;

    // state[j]: latest value of node firstNode + j; input[j]: latest value of its input node.
    double state[Width][NumChannels];
    double inputPrevious[Width][NumChannels];
    for (int c = 0; c < NumChannels; ++c)
    {
        for (int j = 0; j < Width; ++j)
            state[j][c] = nodes[c][firstNode + j][previousSlot];
        inputPrevious[0][c] = carry[c];
        for (int j = 1; j < Width; ++j)
            inputPrevious[j][c] = state[j - 1][c];
        carry[c] = state[Width - 1][c];
    }

    // Section j of the group at sample i; within a step j runs downwards so that
    // state[j - 1] still holds sample i of the section before.
    auto section = [&] (int j, int i) noexcept
    {
        for (int c = 0; c < NumChannels; ++c)
        {
            const double in = j == 0 ? buffers[c][i] : state[j - 1][c];
            const double s = (in - state[j][c]) * a + inputPrevious[j][c];
            inputPrevious[j][c] = in;
            state[j][c] = s;
            if (j == Width - 1)
                buffers[c][i] = s;
        }
    };

    auto partialStep = [&] (int t) noexcept
    {
        const int highest = std::min (t, Width - 1);
        const int lowest = std::max (0, t - n + 1);
        for (int j = highest; j >= lowest; --j)
            section (j, t - j);
    };

    int t = 0;
    for (; t < Width - 1; ++t) // ramp up: the group fills
        partialStep (t);
    for (; t < n; ++t) // every section busy
        for (int j = Width - 1; j >= 0; --j)
            section (j, t - j);
    for (; t < n + Width - 1; ++t) // ramp down: the group drains
        partialStep (t);

    for (int c = 0; c < NumChannels; ++c)
        for (int j = 0; j < Width; ++j)
            nodes[c][firstNode + j][latestSlot] = state[j][c];
}

template class ChirpAllpassCascade<110>;
template class ChirpAllpassCascade<100>;
