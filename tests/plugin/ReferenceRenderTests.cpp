// Pins the processor's output for every algorithm: each case renders seeded
// noise and an impulse through the processor with fixed settings, layout and rate,
// and compares a checksum of every output sample's bits with one taken from a render
// of an earlier, known-good build. A refactoring or speed-up must keep them all.
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>

using namespace testing_support;

namespace
{
// One reference render: the algorithm selector value, bus layout and sample rate, the five
// parameter values set before prepare, and the checksum that render must reproduce bit for bit.
struct RenderCase
{
    const char* name;
    float reverbType;
    Layout layout;
    double rate;
    float stereoOn, reverb, tone, wet, dry;
    uint64_t checksum;
};

// Folds the raw bits of one float into the running hash, least significant byte first, xoring each
// byte in and then multiplying; because bits are hashed rather than values, 0.0 and -0.0 or two
// different NaNs give different checksums.
uint64_t fnv1a (uint64_t hash, float value)
{
    uint32_t bits;
    // Copying the bytes reads the float's representation without an aliasing cast.
    std::memcpy (&bits, &value, sizeof bits);
    for (int b = 0; b < 4; ++b)
    {
        hash ^= (bits >> (8 * b)) & 0xffu;
        hash *= 1099511628211ull;
    }
    return hash;
}

// 0.5 s of noise then 1.5 s of silence with an impulse at its start, in blocks of
// varying length; parameters move once in the middle.
uint64_t render (const RenderCase& c)
{
    Harness h (c.layout);
    auto& p = *h.processor;
    p.setParameter (AmbrelHX2710AudioProcessor::reverbTypeIndex, c.reverbType);
    p.setParameter (AmbrelHX2710AudioProcessor::stereoOnIndex, c.stereoOn);
    p.setParameter (AmbrelHX2710AudioProcessor::reverbIndex, c.reverb);
    p.setParameter (AmbrelHX2710AudioProcessor::toneIndex, c.tone);
    p.setParameter (AmbrelHX2710AudioProcessor::wetLevelIndex, c.wet);
    p.setParameter (AmbrelHX2710AudioProcessor::dryLevelIndex, c.dry);
    // Parameters are set before prepare, and this order is part of what each checksum pins.
    h.prepare (c.rate, 512);

    // At 44100 Hz, total is 88200 samples and noiseLength 22050, so the noise fills the first
    // quarter, half a second.
    const int total = (int) (2.0 * c.rate);
    const int noiseLength = total / 4;
    auto left = noise (total, 7);
    auto right = noise (total, 8);
    for (int i = noiseLength; i < total; ++i)
        left[(size_t) i] = right[(size_t) i] = 0.0f;
    // The impulse differs in sign and size between the inputs, so the two input channels are not
    // identical.
    left[(size_t) noiseLength] = 1.0f;
    right[(size_t) noiseLength] = -0.5f;

    // Block lengths repeat in this order, including a single-sample block, so the render crosses
    // block boundaries at many offsets; a change to this list changes every checksum.
    const int blockSizes[] = { 512, 37, 1, 480, 256 };
    // Starting value of the hash; changing it changes every stored checksum.
    uint64_t hash = 1469598103934665603ull;
    int start = 0;
    for (int k = 0; start < total; ++k)
    {
        const int n = std::min (blockSizes[k % 5], total - start);
        // True for exactly one block, the one containing sample total / 2, so tone flips and wet
        // halves once mid-render; at 44100 Hz that is sample 44100.
        if (start <= total / 2 && start + n > total / 2)
        {
            p.setParameter (AmbrelHX2710AudioProcessor::toneIndex, 1.0f - c.tone);
            p.setParameter (AmbrelHX2710AudioProcessor::wetLevelIndex, 0.5f * c.wet);
        }
        std::vector<float> l (left.begin() + start, left.begin() + start + n);
        std::vector<float> r (right.begin() + start, right.begin() + start + n);
        const auto out = h.process (l, r);
        // Every output channel is hashed in turn, so the number of output channels a layout
        // produces is part of its checksum.
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                hash = fnv1a (hash, out.getSample (ch, i));
        start += n;
    }
    return hash;
}

// Five selector values from 0 to 1 in quarters, each with the same four settings and layouts at
// differing rates; each checksum belongs to its exact row.
const RenderCase renderCases[] = {
    { "RoomStereoDefault", 0.0f, Layout::stereo, 44100.0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0xfb43c91396d177b8ull },
    { "RoomStereoOn48k", 0.0f, Layout::stereo, 48000.0, 1.0f, 1.0f, 0.3f, 0.8f, 0.2f, 0x7114f2d081a28861ull },
    { "RoomMonoToStereo", 0.0f, Layout::monoToStereo, 96000.0, 1.0f, 0.7f, 0.6f, 0.5f, 0.5f, 0x1662678c593d13b5ull },
    { "RoomMono", 0.0f, Layout::mono, 32000.0, 0.0f, 0.2f, 0.9f, 1.0f, 0.0f, 0x2b24a834a85afc03ull },
    { "HallStereoDefault", 0.25f, Layout::stereo, 44100.0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0x43c31f86fab3e503ull },
    { "HallStereoOn48k", 0.25f, Layout::stereo, 48000.0, 1.0f, 1.0f, 0.3f, 0.8f, 0.2f, 0x607292d35d20fe86ull },
    { "HallMonoToStereo", 0.25f, Layout::monoToStereo, 88200.0, 1.0f, 0.7f, 0.6f, 0.5f, 0.5f, 0xf9b8f2dacdaf9e7aull },
    { "HallMono", 0.25f, Layout::mono, 22050.0, 0.0f, 0.2f, 0.9f, 1.0f, 0.0f, 0x5a35c12ab607425dull },
    { "PlateStereoDefault", 0.5f, Layout::stereo, 44100.0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0x97df7666f8249876ull },
    { "PlateStereoOn96k", 0.5f, Layout::stereo, 96000.0, 1.0f, 1.0f, 0.3f, 0.8f, 0.2f, 0x64975c687a49de14ull },
    { "PlateMonoToStereo", 0.5f, Layout::monoToStereo, 48000.0, 1.0f, 0.7f, 0.6f, 0.5f, 0.5f, 0xdf7359c97ecb4decull },
    { "PlateMono", 0.5f, Layout::mono, 22050.0, 0.0f, 0.2f, 0.9f, 1.0f, 0.0f, 0x4a38345cc7e44a20ull },
    { "SpringStereoDefault", 0.75f, Layout::stereo, 44100.0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0xe4211735536ab82aull },
    { "SpringStereoOn48k", 0.75f, Layout::stereo, 48000.0, 1.0f, 1.0f, 0.3f, 0.8f, 0.2f, 0x82b949d360dde422ull },
    { "SpringMonoToStereo", 0.75f, Layout::monoToStereo, 192000.0, 1.0f, 0.7f, 0.6f, 0.5f, 0.5f, 0x77f2729c0ac5fe55ull },
    { "SpringMono", 0.75f, Layout::mono, 22050.0, 0.0f, 0.2f, 0.9f, 1.0f, 0.0f, 0xaede8b8ec012ad8cull },
    { "ShimmerStereoDefault", 1.0f, Layout::stereo, 44100.0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0x7c2b096b864bead3ull },
    { "ShimmerStereoOn48k", 1.0f, Layout::stereo, 48000.0, 1.0f, 1.0f, 0.3f, 0.8f, 0.2f, 0x4851cc39a019b9c7ull },
    { "ShimmerMonoToStereo", 1.0f, Layout::monoToStereo, 88200.0, 1.0f, 0.7f, 0.6f, 0.5f, 0.5f, 0xdfd2d677defb71eull },
    { "ShimmerMono", 1.0f, Layout::mono, 32000.0, 0.0f, 0.2f, 0.9f, 1.0f, 0.0f, 0xd3f15160bce6a5afull },
};
} // namespace

TEST (ReferenceRender, FinishedAlgorithmsRenderExactlyAsBefore)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "the checksums are of renders with glibc's maths library, whose results MinGW's differ from by "
                    "an ulp or two; the Windows renderer is compared with the Linux one within a stated tolerance "
                    "instead (tools/windows/compare-renders.py)";
#endif
    for (const auto& c : renderCases)
    {
        const auto hash = render (c);
        // A mismatch prints the case name and the hash actually rendered, in hex.
        EXPECT_EQ (hash, c.checksum) << c.name << " renders 0x" << std::hex << hash;
    }
}
