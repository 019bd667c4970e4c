// Plate algorithm. The input is split at 10 kHz: the low band runs through a
// dispersive cascade of 100 first-order allpasses at a reduced rate (every 1st, 2nd,
// 4th or 8th sample by rate class, the others zeroed, the processed ones scaled up),
// the high band is delayed by the cascade's group delay at 10 kHz; the sum is
// high-passed at 50 Hz and diffused. A loop of four tank stages follows (modulated
// allpass, two allpasses, tone blend with a 1000 Hz low-pass, delay line); the wet
// signal is four weighted taps, one per tank delay. Three flows: stereo (StereoOn
// off), mono to stereo (StereoOn on) and mono. Buffers are allocated in
// setSampleRate only; the flows run on the audio thread and never allocate.
#pragma once

#include "ChirpCascade.h"
#include "ChirpFractionalDelay.h"
#include "BlockViews.h"
#include "CrossoverFilters.h"
#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "ModDelayingAllpassFilterS.h"
#include "OnePole.h"
#include "ReverbModel.h"
#include "WavetableOsc.h"

class PlateReverb3 final : public ReverbModel<PlateReverb3>
{
public:
    PlateReverb3();

    // Lengths, modulation depth and tap distances as scaled for the current rate (tests, tools).
    struct Lengths
    {
        int diffuser[4], tankModAllpass[4], tankAllpassA[4], tankAllpassB[4], tankDelay[4];
        int tapsLeft[4], tapsRight[4]; // tap k reads tankDelay k + 1; 0 reads its oldest sample
        int depth;
    };
    Lengths getLengths() const noexcept;

    float getToneCurrent() const noexcept { return toneCurrent; }
    int getDecimationFactor() const noexcept { return decimationFactor; }
    // Low band of the last sample (left channel) as it entered the second low
    // band-split filter: the cascade output times the decimation factor on the
    // samples the cascade processed, 0 on the skipped ones.
    double getLastDecimatedLowBand() const noexcept { return bandSplitLow2.historyLeft.x; }

private:
    friend class ReverbModel<PlateReverb3>;
    static constexpr bool clearsOnPrepare = true;

    // Samples per pass of the flows: the cascade's inputs of one pass are gathered
    // in fixed member arrays and run through the cascade's block path at once.
    static constexpr int passLength = 512;
    // Samples per tank run at most: the tank runs stage after stage over a run, with
    // the run's values in the member arrays below.
    static constexpr int tankRunLength = 128;

    void applyReverb (float v) { reverbAmount = taper (v) * 0.99f; }
    void applyTone (float v) { toneAmount = taper (v); }
    void toneChanged() {}
    void prepareFixedSettings();
    void prepareWorkingValues();
    void stereoFlow (float* left, float* right, int numSamples);
    void monoFlow (float* samples, int numSamples);

    void processStereoPass (float* left, float* right, int numSamples);
    void processMonoToStereoPass (float* left, float* right, int numSamples);
    void processMonoPass (float* samples, int numSamples);

    template <class F>
    void forEachBlock (F&& f)
    {
        f (inputHighpass);
        f (diffuser1), f (diffuser2), f (diffuser3), f (diffuser4);
        f (tankModAllpass1), f (tankModAllpass2), f (tankModAllpass3), f (tankModAllpass4);
        f (tankAllpassA1), f (tankAllpassA2), f (tankAllpassA3), f (tankAllpassA4);
        f (tankAllpassB1), f (tankAllpassB2), f (tankAllpassB3), f (tankAllpassB4);
        f (tankDelay1), f (tankDelay2), f (tankDelay3), f (tankDelay4);
        f (tankLowpass1), f (tankLowpass2), f (tankLowpass3), f (tankLowpass4);
        f (modOsc1), f (modOsc2), f (modOsc3), f (modOsc4);
        f (dispersion);
        f (bandSplitHigh1), f (bandSplitHigh2), f (bandSplitLow1), f (bandSplitLow2);
        f (highBandDelay);
    }
    void configureForRate (float rate);
    void clearWorkingState()
    {
        toneCurrent = 0.0f;
        feedbackLeft = feedbackRight = 0.0;
        decimationCounter = 0;
    }

    // The input stage of a pass up to the cascade (see the .cpp); the tank passes
    // finish it, run by run, into diffused.
    void inputPassStereo (const float* left, const float* right, int numSamples) noexcept;
    void inputPassMono (const float* left, const float* right, int numSamples) noexcept;
    void monoTankPass (float* left, float* right, int numSamples);
    // The passes written once for the vector width of their band split; on x86-64
    // the Wide ones are built for AVX2 and taken where the processor has it.
    template <class Vec>
    void stereoPass (float* left, float* right, int numSamples);
    template <class Vec>
    void monoTank (float* left, float* right, int numSamples);
#if defined(__x86_64__)
    __attribute__ ((target ("avx2"))) void processStereoPassWide (float* left, float* right, int numSamples);
    __attribute__ ((target ("avx2"))) void monoTankPassWide (float* left, float* right, int numSamples);
#endif
    // The decimation counter's steps in closed form: sample i of a pass goes to the
    // cascade when (counter + i) & mask is 0; after n samples the counter is the
    // masked count of the last one plus 1.
    int firstTakenSample() const noexcept { return (-decimationCounter) & decimationMask; }
    void advanceDecimation (int numSamples) noexcept
    {
        if (numSamples > 0)
            decimationCounter = ((decimationCounter + numSamples - 1) & decimationMask) + 1;
    }

    OnePoleV2 inputHighpass;
    DelayingAllpassFilterS diffuser1, diffuser2, diffuser3, diffuser4;
    ModDelayingAllpassFilterS tankModAllpass1, tankModAllpass2, tankModAllpass3, tankModAllpass4;
    DelayingAllpassFilterS tankAllpassA1, tankAllpassA2, tankAllpassA3, tankAllpassA4;
    DelayingAllpassFilterS tankAllpassB1, tankAllpassB2, tankAllpassB3, tankAllpassB4;
    DelayLineS tankDelay1, tankDelay2, tankDelay3, tankDelay4;
    OnePoleV2 tankLowpass1, tankLowpass2, tankLowpass3, tankLowpass4;
    float toneSmoothing = 0.0f; // per-sample coefficient of the 20 Hz tone glide
    float toneCurrent = 0.0f;   // tone blend in use, gliding toward toneAmount
    WavetableCosOsc modOsc1;
    WavetableSineOsc modOsc2;
    WavetableCosOsc modOsc3;
    WavetableSineOsc modOsc4;
    ChirpHighDS dispersion;
    int decimationFactor = 2; // the cascade runs on every decimationFactor-th sample
    int decimationMask = 1;   // decimationFactor - 1
    CrossHigh10k bandSplitHigh1, bandSplitHigh2;
    CrossLow10k bandSplitLow1, bandSplitLow2; // before and after the cascade
    ChirpFractionalDelay highBandDelay;
    int decimationCounter = 0; // counts samples since clear, masked before use
    int tapsLeft[4] {}, tapsRight[4] {};
    double feedbackLeft = 0.0, feedbackRight = 0.0; // tankDelay4's last output per channel

    // Per-pass buffers: the cascade's inputs (replaced by its outputs) and the
    // diffused input of each sample.
    double dispersionFrames[2 * passLength] {}; // stereo: left at 2 i, right at 2 i + 1
    double diffused[2 * passLength] {}; // stereo: left at 2 i, right at 2 i + 1; mono: at i
    // The bands of a pass, four doubles a sample: stereo low left, low right, high left,
    // high right; mono low, high.
    double bands[4 * passLength] {};
    // Per tank run: the tone in use and the modulated allpasses' read points at each
    // step, a stage's outputs (the next stage's inputs; first the feedback) and the
    // weighted tap sums, in frames as diffused.
    double runTones[tankRunLength] {};
    block_views::ModQuad::Points runReadPoints[tankRunLength] {};
    double runStageValues[2 * tankRunLength] {};
    double runWetSums[2 * tankRunLength] {};
};
