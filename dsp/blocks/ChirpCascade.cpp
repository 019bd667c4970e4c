#include "ChirpCascade.h"
#include <algorithm>

// The block path is the wavefront of ChirpWavefront.h on the channels as scalars,
// in chunks short enough to stay in L1.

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
    runBlock<2> (buffers, numSamples);
}

template <int MaxStages>
void ChirpAllpassCascade<MaxStages>::processMonoBlock (double* samples, int numSamples) noexcept
{
    double* const buffers[1] = { samples };
    runBlock<1> (buffers, numSamples);
}

template <int MaxStages>
template <int NumChannels>
void ChirpAllpassCascade<MaxStages>::runBlock (double* const (&buffers)[NumChannels], int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    ChannelIo<NumChannels> io { {}, { nodesLeft }, coefficient };
    if constexpr (NumChannels == 2)
        io.nodes[1] = nodesRight;
    const int wavefrontSamples = numSamples - 1;
    for (int done = 0; done < wavefrontSamples;)
    {
        const int n = std::min (chunkLength, wavefrontSamples - done);
        for (int c = 0; c < NumChannels; ++c)
            io.buffers[c] = buffers[c] + done;
        chirp_wavefront::wavefront<double, NumChannels, wavefrontWidth<NumChannels>> (io, numStages, phase, n);
        done += n;
    }

    // The last sample on the plain path also rewrites every node's stale slot.
    for (int c = 0; c < NumChannels; ++c)
        io.buffers[c] = buffers[c] + wavefrontSamples;
    chirp_wavefront::plainStep<double, NumChannels> (io, numStages, phase, 0);
}

template class ChirpAllpassCascade<110>;
template class ChirpAllpassCascade<100>;
