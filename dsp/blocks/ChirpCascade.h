// Dispersion cascades of the spring and plate models: M identical first-order
// allpass sections (a + z^-1) / (1 + a z^-1), coefficient a shared by all, run as
// one chain of nodes s0 ... sM with two slots per node (current and previous
// sample). ChirpLowDS holds up to 110 sections, ChirpHighDS up to 100. Node storage
// is embedded, nothing allocates. Settings on the preparation path; the process
// calls (per sample, per block, or several cascades' chains at once, all
// bit-identical) on the audio thread.
#pragma once

#include "ChirpWavefront.h"
#include "ModuleBase.h"
#include "Simd.h"

template <int MaxStages>
class ChirpAllpassCascade : public ModuleBase
{
public:
    static_assert (MaxStages >= 1, "a cascade needs at least one section");
    static constexpr int maxStages = MaxStages;

    void clear() override; // phase 0, every node 0
    void reset() override; // 100 sections, coefficient 0.6

    void processStereo (double& left, double& right) final
    {
        ChannelIo<2> io { { &left, &right }, { nodesLeft, nodesRight }, coefficient };
        chirp_wavefront::plainStep<2> (io, numStages, phase, 0);
    }

    void processMono (double& sample) final
    {
        ChannelIo<1> io { { &sample }, { nodesLeft }, coefficient };
        chirp_wavefront::plainStep<1> (io, numStages, phase, 0);
    }

    // Number of sections: m truncated toward zero, at most MaxStages. Counts below 1
    // (and NaN) give 1, since the chain needs one section to exist.
    void setNumStages (float m) noexcept;
    void setCoefficient (float a) noexcept { coefficient = a; }

    // n consecutive samples in place, with exactly the results (outputs and node
    // state) of n processStereo / processMono calls. Several sections are in flight
    // at once and the two channels are interleaved, so this is the fast path for
    // decimated or block-wise owners. left and right must not overlap.
    void processStereoBlock (double* left, double* right, int numSamples) noexcept;
    void processMonoBlock (double* samples, int numSamples) noexcept;
    // The same for stereo frames: left at frames[2 i], right at frames[2 i + 1].
    void processFramesBlock (double* frames, int numSamples) noexcept;

    // One channel of a cascade as a chain of processChainsBlock.
    struct Chain
    {
        double (*nodes)[2];
        double coefficient;
    };
    Chain leftChain() noexcept { return { nodesLeft, coefficient }; }
    Chain rightChain() noexcept { return { nodesRight, coefficient }; }

    // Several chains of cascades with numStages sections each and one phase, run side
    // by side in the lanes of vectors so that they share the floating-point pipelines
    // (the stacked wavefront of ChirpWavefront.h): chain c works on x[i * Chains + c]
    // for n consecutive samples i, with exactly the results of n per-sample calls of
    // its cascade; phase moves on by n (every cascade of the chains takes the new
    // value). With AVX2 (simd::wide) all chains run at once (processChainsWide);
    // elsewhere each two chains run as one pass on two-lane vectors, Width sections in
    // flight.
    template <int Width, int Chains>
    static void processChainsBlock (const Chain (&chains)[Chains], int numStages, int& phase, double* x, int n) noexcept
    {
        static_assert (Chains == 2 || Chains == 4, "two or four chains");
        if (n <= 0)
            return;
        if (simd::wide)
            return processChainsWide (chains, Chains, numStages, phase, x, n);
        processChainPairs<Width> (chains, numStages, phase, x, n);
    }

    // processChainsBlock on AVX2 (simd::wide): four chains to a vector, or two chains of
    // two sections.
    static void processChainsWide (const Chain* chains, int numChains, int numStages, int& phase, double* x, int n) noexcept;

    int numStages = 100;      // M, 1 ... MaxStages
    double coefficient = 0.6; // a
    double nodesLeft[MaxStages + 1][2] {};
    double nodesRight[MaxStages + 1][2] {};
    int phase = 0; // slot of the current sample in every node (0 or 1)

protected:
    ChirpAllpassCascade()
    {
        clear();
        reset();
    }

private:
    using NodeSlots = double[2];

    // Channel c of one cascade: samples at buffers[c][i], nodes at nodes[c].
    template <int Channels>
    struct ChannelIo
    {
        double* buffers[Channels];
        NodeSlots* nodes[Channels];
        double a;

        double coefficient (int) const noexcept { return a; }
        double node (int c, int k, int slot) const noexcept { return nodes[c][k][slot]; }
        void setNode (int c, int k, int slot, double v) noexcept { nodes[c][k][slot] = v; }
        double load (int i, int c) const noexcept { return buffers[c][i]; }
        void store (int i, int c, double v) noexcept { buffers[c][i] = v; }
    };

    // processChainsBlock on two-lane vectors: one pass per two chains, every pass from
    // the same phase. Out of line, which keeps processChainsBlock small enough to be
    // inlined into its caller for the AVX2 path.
    template <int Width, int Chains>
    [[gnu::noinline]] static void processChainPairs (const Chain (&chains)[Chains], int numStages, int& phase, double* x,
                                                     int n) noexcept
    {
        const int start = phase;
        for (int p = 0; p < Chains; p += 2)
        {
            phase = start;
            ChainPairIo<Chains> io { { chains[p].nodes, chains[p + 1].nodes },
                                     { chains[p].coefficient, chains[p + 1].coefficient },
                                     x + p };
            if (n > 1)
                chirp_stack::wavefront<simd::Pair, 2, Width> (io, numStages, phase, n - 1);
            chirp_wavefront::plainStep<2> (io, numStages, phase, n - 1);
        }
    }

    // Two chains of a pass (processChainsBlock): chain c at x[i * Stride + c], the
    // pair of one sample in one vector.
    template <int Stride>
    struct ChainPairIo
    {
        NodeSlots* nodes[2];
        double a[2];
        double* x;

        double coefficient (int c) const noexcept { return a[c]; }
        double node (int c, int k, int slot) const noexcept { return nodes[c][k][slot]; }
        void setNode (int c, int k, int slot, double v) noexcept { nodes[c][k][slot] = v; }
        double load (int i, int c) const noexcept { return x[i * Stride + c]; }
        void store (int i, int c, double v) noexcept { x[i * Stride + c] = v; }
        simd::Pair load (int i) const noexcept { return simd::loadPair (x + i * Stride); }
        void store (int i, simd::Pair f) noexcept { simd::storePair (x + i * Stride, f); }
    };
};

// The low-band cascade of the spring (up to 110 sections).
class ChirpLowDS final : public ChirpAllpassCascade<110>
{
public:
    ChirpLowDS() = default;
};

// The high-band cascade of the spring and the plate's chirp (up to 100 sections).
class ChirpHighDS final : public ChirpAllpassCascade<100>
{
public:
    ChirpHighDS() = default;
};

extern template class ChirpAllpassCascade<110>;
extern template class ChirpAllpassCascade<100>;
