// Dispersion cascades of the spring and plate models: M identical first-order
// allpass sections (a + z^-1) / (1 + a z^-1), coefficient a shared by all, run as
// one chain of nodes s0 ... sM with two slots per node (current and previous
// sample). ChirpLowDS holds up to 110 sections, ChirpHighDS up to 100. Node storage
// is embedded, nothing allocates. Settings on the preparation path; the process
// calls (per sample or per block, bit-identical) on the audio thread.
#pragma once

#include "ModuleBase.h"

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
        const int current = phase & 1;
        left = runChannel (nodesLeft, left, current);
        right = runChannel (nodesRight, right, current);
        phase = current ^ 1;
    }

    void processMono (double& sample) final
    {
        const int current = phase & 1;
        sample = runChannel (nodesLeft, sample, current);
        phase = current ^ 1;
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

    // s0 = x - a s0'; sk = (s(k-1) - sk') a + s(k-1)' for 0 < k < M; sM = s(M-1) a + s(M-1)',
    // where ' marks the previous sample's value.
    inline double runChannel (NodeSlots* nodes, double x, int current) const noexcept
    {
        const int previous = current ^ 1;
        const double a = coefficient;
        const int m = numStages;
        nodes[0][current] = x - a * nodes[0][previous];
        for (int k = 1; k < m; ++k)
            nodes[k][current] = (nodes[k - 1][current] - nodes[k][previous]) * a + nodes[k - 1][previous];
        nodes[m][current] = nodes[m - 1][current] * a + nodes[m - 1][previous];
        return nodes[m][current];
    }

    template <int NumChannels>
    void runBlock (double* const (&buffers)[NumChannels], NodeSlots* const (&nodes)[NumChannels], int numSamples) noexcept;

    template <int NumChannels>
    void runWavefront (double* const (&buffers)[NumChannels], NodeSlots* const (&nodes)[NumChannels], int n) noexcept;

    template <int Width, int NumChannels>
    void runSectionGroup (double* const (&buffers)[NumChannels], NodeSlots* const (&nodes)[NumChannels], int firstNode, int n,
                          int previousSlot, int latestSlot, double (&carry)[NumChannels]) noexcept;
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
