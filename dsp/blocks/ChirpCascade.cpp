#include "ChirpCascade.h"
#include <algorithm>
#include <cstdlib>

// The block path is the stacked wavefront of ChirpWavefront.h: both channels of a
// stereo block in one vector, neighbouring sections side by side in the rest of it;
// four doubles to a vector where the processor has AVX2, two elsewhere. Chunks short
// enough to stay in L1.

namespace
{
// Chunk length in samples: two channels of 256 doubles stay in L1 across the M passes.
constexpr int chunkLength = 256;
// Vectors per wavefront group: two values per vector (state and input) in registers,
// with room for the coefficient, the input sample and a temporary in the 16 registers.
constexpr int groupVectors = 5;
// On four-double vectors a step's updates wait on the step before (a subtraction, a
// multiplication and an addition), so a group wants more vectors than the registers
// hold values: their inputs then go through L1, which costs instructions but fills
// the wait. Measured fastest (rdtsc, 256-sample chunks): 8 vectors for one chain, 10
// for two; four chains (one section a vector) run best at 5.
template <int C>
constexpr int wideGroupVectors = C == 1 ? 8 : C == 2 ? 10 : 5;

using NodeSlots = double[2];

// Channel c at buffers[c][i].
template <int C>
struct ChannelsIo
{
    NodeSlots* nodes[C];
    double a;
    double* buffers[C];

    double coefficient (int) const noexcept { return a; }
    double node (int c, int k, int slot) const noexcept { return nodes[c][k][slot]; }
    void setNode (int c, int k, int slot, double v) noexcept { nodes[c][k][slot] = v; }
    double load (int i, int c) const noexcept { return buffers[c][i]; }
    void store (int i, int c, double v) noexcept { buffers[c][i] = v; }
    chirp_stack::Frame<C> load (int i) const noexcept
    {
        if constexpr (C == 1)
            return buffers[0][i];
        else
            return simd::pair (buffers[0][i], buffers[1][i]);
    }
    void store (int i, chirp_stack::Frame<C> f) noexcept
    {
        if constexpr (C == 1)
            buffers[0][i] = f;
        else
            buffers[0][i] = f[0], buffers[1][i] = f[1];
    }
    ChannelsIo shifted (int k) const noexcept
    {
        ChannelsIo io = *this;
        for (int c = 0; c < C; ++c)
            io.buffers[c] += k;
        return io;
    }
};

// Chain c at x[i * C + c].
template <int C>
struct FramesIo
{
    NodeSlots* nodes[C];
    double a[C];
    double* x;

    double coefficient (int c) const noexcept { return a[c]; }
    double node (int c, int k, int slot) const noexcept { return nodes[c][k][slot]; }
    void setNode (int c, int k, int slot, double v) noexcept { nodes[c][k][slot] = v; }
    double load (int i, int c) const noexcept { return x[i * C + c]; }
    void store (int i, int c, double v) noexcept { x[i * C + c] = v; }
    [[gnu::always_inline]] chirp_stack::Frame<C> load (int i) const noexcept
    {
        if constexpr (C == 1)
            return x[i];
        else if constexpr (C == 2)
            return simd::loadPair (x + 2 * i);
        else
            return simd::loadQuad (x + 4 * i);
    }
    [[gnu::always_inline]] void store (int i, chirp_stack::Frame<C> f) noexcept
    {
        if constexpr (C == 1)
            x[i] = f;
        else if constexpr (C == 2)
            simd::storePair (x + 2 * i, f);
        else
            simd::storeQuad (x + 4 * i, f);
    }
    FramesIo shifted (int k) const noexcept
    {
        FramesIo io = *this;
        io.x += k * C;
        return io;
    }
};

#if defined(__x86_64__)
template <int C, class Io>
__attribute__ ((target ("avx2"), noinline)) void wavefrontAvx2 (Io io, int numStages, int& phase, int n) noexcept
{
    chirp_stack::wavefront<simd::Quad, C, wideGroupVectors<C>> (io, numStages, phase, n);
}
#endif

// numSamples consecutive samples: the wavefront in chunks, then the last sample on the
// plain path, which also rewrites every node's stale slot.
template <int C, class Io>
void runStacked (Io io, int numStages, int& phase, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    const int wavefrontSamples = numSamples - 1;
    for (int done = 0; done < wavefrontSamples;)
    {
        const int n = std::min (chunkLength, wavefrontSamples - done);
#if defined(__x86_64__)
        if (simd::wide)
            wavefrontAvx2<C> (io.shifted (done), numStages, phase, n);
        else
#endif
            if constexpr (C <= 2)
                chirp_stack::wavefront<simd::Pair, C, groupVectors> (io.shifted (done), numStages, phase, n);
        done += n;
    }
    chirp_wavefront::plainStep<C> (io.shifted (wavefrontSamples), numStages, phase, 0);
}
} // namespace

bool simd::wideVectorsAvailable() noexcept
{
#if defined(__x86_64__)
    if (std::getenv ("AMBREL_NO_AVX2") != nullptr)
        return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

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
    runStacked<2> (ChannelsIo<2> { { nodesLeft, nodesRight }, coefficient, { left, right } }, numStages, phase, numSamples);
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::processMonoBlock (double* samples, int numSamples) noexcept
{
    runStacked<1> (ChannelsIo<1> { { nodesLeft }, coefficient, { samples } }, numStages, phase, numSamples);
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::processFramesBlock (double* frames, int numSamples) noexcept
{
    runStacked<2> (FramesIo<2> { { nodesLeft, nodesRight }, { coefficient, coefficient }, frames }, numStages, phase,
                   numSamples);
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::processChainsWide (const Chain* chains, int numChains, int numStages, int& phase, double* x,
                                                         int n) noexcept
{
    if (numChains == 4)
        runStacked<4> (FramesIo<4> { { chains[0].nodes, chains[1].nodes, chains[2].nodes, chains[3].nodes },
                                     { chains[0].coefficient, chains[1].coefficient, chains[2].coefficient, chains[3].coefficient },
                                     x },
                       numStages, phase, n);
    else
        runStacked<2> (FramesIo<2> { { chains[0].nodes, chains[1].nodes }, { chains[0].coefficient, chains[1].coefficient }, x },
                       numStages, phase, n);
}

template class ChirpAllpassCascade<110>;
template class ChirpAllpassCascade<100>;
