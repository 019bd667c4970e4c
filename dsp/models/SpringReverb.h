// Spring algorithm: two springs, A and B, each a low and a high band. Each band is a
// loop: input-line tap plus the fed-back loop line, a 100-section allpass cascade
// (the chirp) run on decimated samples, then a modulated scattering delay line back
// to the loop input. The low cascades run on one sample in lowFactor (at twice the
// rate in the 48 kHz class), the high ones on one in highFactor; the band above
// 10 kHz bypasses the high cascade through a matched fractional delay. The low
// output goes through a stretched resonator and a 4.2 kHz low-pass; the high bands
// are mixed in at -60 dB and leak into the low loops. In mono, springs A and B are
// the two channels of every two-channel block.
// The flows run in chunks shorter than the shortest loop-line latency, stage by
// stage, so the cascades can run block-wise; every value is the one the plain
// per-sample order gives (referenceStereoFlow / referenceMonoFlow, kept for tests).
// Buffers are members; setSampleRate and prepare on the preparation path, the flows
// on the audio thread.
#pragma once

#include "BiquadFilter.h"
#include "ChirpCascade.h"
#include "ChirpDelayLine.h"
#include "ChirpDownSampleFilter.h"
#include "ChirpEq.h"
#include "ChirpFractionalDelay.h"
#include "CrossoverFilters.h"
#include "LP4k2_6P.h"
#include "OnePole.h"
#include "ReverbModel.h"
#include "WavetableOsc.h"
#include <cmath>

class SpringReverb final : public ReverbModel<SpringReverb>
{
public:
    SpringReverb();

    static constexpr int inputLineLength = 16384; // samples; the longest tap is 12781 at 192 kHz
    static constexpr int inputLineMask = inputLineLength - 1;
    static constexpr int noiseTableLength = ChirpDelayLine::noiseTableLength;
    static constexpr int chunkCapacity = 256; // samples per stage-wise chunk

    // Nominal length and scatter spacings of one loop line, in samples.
    struct LineLengths
    {
        int length, partA, partB, partC;
    };

    // Lengths, read distances and rate-class settings as prepared (tests, tools).
    struct Lengths
    {
        LineLengths lowLineA, lowLineB, highLineA, highLineB;
        int tapLowA, tapLowB, tapHighA, tapHighB;
        int altTapLowA, altTapLowB, altTapHighA, altTapHighB;
        int highAlignDelayA, highAlignDelayB;
        double highAlignCoefficientA, highAlignCoefficientB;
        int lowFactor, lowCounterMax, highFactor, highMask;
        bool oversampleLow;
    };
    Lengths getLengths() const noexcept;

    // Loop-line modulation as prepared: noiseDepth per line (low A, low B, high A,
    // high B) and modDepth of the A and the B lines, in samples.
    struct Depths
    {
        float noiseDepth[4];
        float modDepthA, modDepthB;
    };
    Depths getDepths() const noexcept;

    const float* getNoiseTable() const noexcept { return noise; }
    int getNoiseStart (int line) const noexcept; // 0 low A, 1 low B, 2 high A, 3 high B
    float getLoopGain (int loop) const noexcept { return loopGains[loop]; }
    float getToneShelfDb() const noexcept { return springs[0].toneFilter.gainDb; }
    const BiquadFilter& getToneFilter() const noexcept { return springs[0].toneFilter; }
    bool isLowEqOnePole() const noexcept { return lowEq.lowRateMode; }
    float getLowEqStretch() const noexcept { return lowEq.stretch; }

    // The signal flows in the plain per-sample order, every block called once per
    // sample. Same results as the chunked flows, bit for bit; the tests' reference.
    void referenceStereoFlow (float* left, float* right, int numSamples);
    void referenceMonoFlow (float* samples, int numSamples);

private:
    friend class ReverbModel<SpringReverb>;
    static constexpr bool clearsOnPrepare = true;

    // Signal slots of the loop state: slot k is spring k % 2 on channel k / 2 (springs
    // A and B on the left, then on the right). Mono uses the two left slots.
    enum Slot
    {
        aLeft,
        bLeft,
        aRight,
        bRight,
        numSlots
    };

    // One spring: its low and high loops with every block they run through. In mono
    // the two-channel blocks of spring A carry springs A and B as their two channels.
    struct Spring
    {
        ChirpLowDS lowChirp;
        ChirpHighDS highChirp;
        ChirpFractionalDelay highAlign;
        ChirpDelayLine lowLine, highLine;
        CrossHigh10k topSplit1, topSplit2;
        CrossLow10k chirpBandPre, chirpBandPost;
        BiquadFilter toneFilter;
        OnePole lowHighpass, highHighpass;
        ChirpDownSampleFilter lowPreFilter, lowPostFilter;
        LP4k2_6P oversampleIn, oversampleOut, oversamplePre, oversamplePost;
        int tapLow = 0, tapHigh = 0, altTapLow = 0, altTapHigh = 0; // input-line read distances

        template <class F>
        void forEachBlock (F&& f)
        {
            f (lowChirp), f (highChirp), f (highAlign), f (lowLine), f (highLine);
            f (topSplit1), f (topSplit2), f (chirpBandPre), f (chirpBandPost), f (toneFilter);
            f (lowHighpass), f (highHighpass), f (lowPreFilter), f (lowPostFilter);
            f (oversampleIn), f (oversampleOut), f (oversamplePre), f (oversamplePost);
        }
    };

    // Reverb: ln(80 v + 1) / ln(81); all four loop gains follow at once.
    void applyReverb (float v);
    // Tone: ln(4.445 v + 1) / ln(5.445); the 1000 Hz shelves take -6 dB at 0 up to 0 dB at 1.
    void applyTone (float v);
    void toneChanged();
    void prepareFixedSettings();
    void prepareWorkingValues();
    void stereoFlow (float* left, float* right, int numSamples);
    void monoFlow (float* samples, int numSamples);

    template <class F>
    void forEachBlock (F&& f)
    {
        for (auto& s : springs)
            s.forEachBlock (f);
        f (lfoA), f (lfoB), f (inputHighpass), f (lowEq), f (lowOutputFilter);
    }
    void configureForRate (float rate);
    void clearWorkingState();

    void configureSpring (int s);
    void setToneShelves();

    // Read distances and signed loop gains of the four low and four high inputs, by Slot.
    struct Routing
    {
        int lowTap[numSlots], highTap[numSlots];
        double lowGain[numSlots], highGain[numSlots];
    };
    Routing routing (bool stereo) const noexcept;

    // The flows on Channels channels (2: stereo, 1: mono), slots 0 ... 2 Channels - 1.
    template <int Channels>
    void referenceFlow (float* const (&io)[Channels], int numSamples);
    template <int Channels>
    void flow (float* const (&io)[Channels], int numSamples);
    // One chunk of at most chunkLimit samples.
    template <int Channels>
    void chunk (float* const (&io)[Channels], int n, const Routing& r);
    // A fixed filter of both springs over the chunk's slot rows (FilterLanes.h).
    template <class Lanes, int Channels, class Block, class Rows>
    void runSpringLanes (Block Spring::*block, Rows& rows, int n) noexcept;
    // The samples where `fires` says the counter fires go through both springs'
    // cascades, decimated, and come back times scale; the others become 0.
    template <int Channels, class Cascade, class Rows, class Counter>
    void decimatedCascades (Cascade Spring::*cascade, Rows& rows, int n, double scale, Counter&& fires) noexcept;

    inline double inputTap (int channel, int w, int distance) const noexcept
    {
        return inputLines[channel][(w - distance) & inputLineMask];
    }

    Spring springs[2];     // A, B
    float loopGains[4] {}; // low A, low B, high A, high B
    WavetableSineOsc lfoA;
    WavetableCosOsc lfoB;
    double lowLoopOut[numSlots] {};
    double highLoopOut[numSlots] {};
    int lowCounter = 0, highCounter = 0;
    double highSum[numSlots] {};
    double inputLines[2][inputLineLength] {}; // left, right
    int inputWriteIndex = 0;
    OnePole inputHighpass;
    ChirpEq lowEq;
    SpringLowpassFilter lowOutputFilter;
    int lowFactor = 5, lowCounterMax = 4, highFactor = 2, highMask = 1;
    bool oversampleLow = false;
    float noise[noiseTableLength] {};

    // Longest chunk the loop lines allow: below the shortest partC, the latency from a
    // line's input to its first use, so a chunk never reads what it writes itself.
    int chunkLimit = 1;

    // Chunk work space, indexed [slot][sample]. The loop-line outputs and the high
    // sums carry the value before the chunk at index 0 and sample i at index i + 1.
    struct ChunkBuffers
    {
        float mod[2][chunkCapacity]; // spring A, B
        double lowFeedback[numSlots][chunkCapacity + 1];
        double highFeedback[numSlots][chunkCapacity + 1];
        double sums[numSlots][chunkCapacity + 1];
        double low[numSlots][2 * chunkCapacity]; // twice the length for the doubled-rate pass
        double high[numSlots][chunkCapacity];
        double top[numSlots][chunkCapacity];
        double decimated[2 * chunkCapacity * numSlots]; // slots interleaved
        bool fired[2 * chunkCapacity];
    };
    ChunkBuffers work {};
};
