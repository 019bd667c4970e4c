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
    float getToneShelfDb() const noexcept { return toneFilterA.gainDb; }
    const BiquadFilter& getToneFilter() const noexcept { return toneFilterA; }
    bool isLowEqOnePole() const noexcept { return lowEq.lowRateMode; }
    float getLowEqStretch() const noexcept { return lowEq.stretch; }

    // The signal flows in the plain per-sample order, every block called once per
    // sample. Same results as the chunked flows, bit for bit; the tests' reference.
    void referenceStereoFlow (float* left, float* right, int numSamples);
    void referenceMonoFlow (float* samples, int numSamples);

private:
    friend class ReverbModel<SpringReverb>;
    static constexpr bool clearsOnPrepare = true;

    // Signal slots of the loop state: spring A and B on the left, then on the right.
    enum Slot
    {
        aLeft,
        bLeft,
        aRight,
        bRight,
        numSlots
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
        f (lowChirpA), f (lowChirpB), f (highChirpA), f (highChirpB);
        f (highAlignA), f (highAlignB);
        f (lfoA), f (lfoB);
        f (lowLineA), f (lowLineB), f (highLineA), f (highLineB);
        f (topSplitA1), f (topSplitA2), f (topSplitB1), f (topSplitB2);
        f (chirpBandPreA), f (chirpBandPostA), f (chirpBandPreB), f (chirpBandPostB);
        f (toneFilterA), f (toneFilterB);
        f (inputHighpass), f (lowHighpassA), f (lowHighpassB), f (highHighpassA), f (highHighpassB);
        f (lowEq), f (lowOutputFilter);
        f (lowPreFilterA), f (lowPreFilterB), f (lowPostFilterA), f (lowPostFilterB);
        f (oversampleInA), f (oversampleInB), f (oversampleOutA), f (oversampleOutB);
        f (oversamplePreA), f (oversamplePreB), f (oversamplePostA), f (oversamplePostB);
    }
    void configureForRate (float rate);
    void clearWorkingState();

    void configureSpring (float time, float transitionHz, float lowCoefficient, ChirpDelayLine& lowLine, ChirpDelayLine& highLine,
                          ChirpFractionalDelay& highAlign, float highCoefficient);
    void setToneShelves();

    // Read distances and signed loop gains of the four low and four high inputs, by Slot.
    struct Routing
    {
        int lowTap[numSlots], highTap[numSlots];
        double lowGain[numSlots], highGain[numSlots];
    };
    Routing routing (bool stereo) const noexcept;

    // One chunk of at most chunkLimit samples.
    void stereoChunk (float* left, float* right, int n, const Routing& r);
    void monoChunk (float* samples, int n, const Routing& r);
    // Decimated cascades over the chunk, on the first `slots` slots (4 in stereo,
    // springs A and B in the two left slots in mono).
    void lowCascades (int slots, int n);
    void highCascades (int slots, int n);

    inline double inputTap (const double* line, int w, int distance) const noexcept
    {
        return line[(w - distance) & inputLineMask];
    }

    int tapLowA = 0, tapLowB = 0, tapHighA = 0, tapHighB = 0;
    int altTapLowA = 0, altTapLowB = 0, altTapHighA = 0, altTapHighB = 0;
    float loopGains[4] {}; // low A, low B, high A, high B
    ChirpLowDS lowChirpA, lowChirpB;
    ChirpHighDS highChirpA, highChirpB;
    ChirpFractionalDelay highAlignA, highAlignB;
    WavetableSineOsc lfoA;
    WavetableCosOsc lfoB;
    ChirpDelayLine lowLineA, lowLineB, highLineA, highLineB;
    CrossHigh10k topSplitA1, topSplitA2, topSplitB1, topSplitB2;
    CrossLow10k chirpBandPreA, chirpBandPostA, chirpBandPreB, chirpBandPostB;
    double lowLoopOut[numSlots] {};
    double highLoopOut[numSlots] {};
    int lowCounter = 0, highCounter = 0;
    double highSum[numSlots] {};
    double inputLineLeft[inputLineLength] {};
    double inputLineRight[inputLineLength] {};
    int inputWriteIndex = 0;
    BiquadFilter toneFilterA, toneFilterB;
    OnePole inputHighpass;
    OnePole lowHighpassA, lowHighpassB;
    OnePole highHighpassA, highHighpassB;
    ChirpEq lowEq;
    SpringLowpassFilter lowOutputFilter;
    ChirpDownSampleFilter lowPreFilterA, lowPreFilterB, lowPostFilterA, lowPostFilterB;
    int lowFactor = 5, lowCounterMax = 4, highFactor = 2, highMask = 1;
    bool oversampleLow = false;
    LP4k2_6P oversampleInA, oversampleInB, oversampleOutA, oversampleOutB;
    LP4k2_6P oversamplePreA, oversamplePreB, oversamplePostA, oversamplePostB;
    float noise[noiseTableLength] {};

    // Longest chunk the loop lines allow: below the shortest partC, the latency from a
    // line's input to its first use, so a chunk never reads what it writes itself.
    int chunkLimit = 1;

    // Chunk work space, indexed [slot][sample]. The loop-line outputs and the high
    // sums carry the value before the chunk at index 0 and sample i at index i + 1.
    struct ChunkBuffers
    {
        float modA[chunkCapacity], modB[chunkCapacity];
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
