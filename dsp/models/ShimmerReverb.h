// Shimmer algorithm. The input plus an octave-up copy of it (a Doppler pitch
// shifter whose filtered output regenerates, so further octaves build up) runs
// through four diffusers into a ring of four tank stages: modulated allpass,
// allpass, a 70 ... 4000 Hz band filter blended with the unfiltered stage by the
// tone, and a delay line. Each stage takes the previous stage's output times the
// reverb amount plus the diffused input; the fourth feeds the first. The wet signal
// is a weighted sum of one tap per tank delay line. Three flows: stereo (StereoOn
// off, two tanks), mono to stereo (StereoOn on, one tank, two tap sets) and mono.
// Buffers are allocated in setSampleRate only; the flows run on the audio thread.
#pragma once

#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "DopplerPitchShifter.h"
#include "ModDelayingAllpassFilterS.h"
#include "OnePole.h"
#include "ReverbModel.h"
#include "Simd.h"
#include "WavetableOsc.h"

class ShimmerReverb final : public ReverbModel<ShimmerReverb>
{
public:
    ShimmerReverb();

    // Lengths, sweep depth and tap distances as scaled for the current rate (tests, tools).
    struct Lengths
    {
        int diffuser[4], tankModAllpass[4], tankAllpass[4], tankDelay[4];
        int tapsLeft[4], tapsRight[4]; // tap k reads tankDelay k + 1
        int depth;
    };
    Lengths getLengths() const noexcept;
    float getSmoothedTone() const noexcept { return smoothedTone; }
    // Tank delay line k + 1 (k = 0 ... 3), read-only (tests, tools).
    const DelayLineS& getTankDelay (int k) const noexcept;
    double getFeedbackLeft() const noexcept { return tankFeedbackLeft; }
    double getFeedbackRight() const noexcept { return tankFeedbackRight; }

    // The flows normally run on local views of the blocks (their positions, states
    // and coefficients in locals, the dual tank's two channels as one pair of
    // doubles) and store them back once per call. The plain flows run every sample
    // through the blocks' own process calls; they give the same samples and serve as
    // the reference (tests).
    void setPlainFlows (bool plain) noexcept { plainFlows = plain; }

private:
    friend class ReverbModel<ShimmerReverb>;
    // prepare keeps the tank: only a StereoOn change, clear or a restart flush it.
    static constexpr bool clearsOnPrepare = false;

    void applyReverb (float v) { reverbAmount = taper (v) * 0.99f; }
    void applyTone (float v) { toneAmount = v; }
    void toneChanged() {}
    void prepareFixedSettings();
    // lastStereoOn is the StereoOn mode the tank state belongs to.
    void prepareWorkingValues()
    {
        smoothedTone = toneAmount;
        lastStereoOn = stereoOn;
    }
    void stereoFlow (float* left, float* right, int numSamples);
    void monoFlow (float* samples, int numSamples);

    // The block flows (ShimmerReverbFlow.cpp), written once: the dual tank on both channels
    // as pairs, the StereoOn tank and the mono flow on the left memories.
    enum class Layout
    {
        dualTank,
        monoToStereo,
        mono
    };
    template <Layout L>
    void blockFlow (float* const* io, int numSamples);
    void plainDualTankPath (float* left, float* right, int numSamples);
    void plainMonoToStereoPath (float* left, float* right, int numSamples);
    void plainMonoFlow (float* samples, int numSamples);

    // The plain flows' steps (ShimmerReverb.cpp): the tone glide and the four
    // modulation values of one sample (returns the tone blend), the input plus its
    // octave-up copy through the diffusers, and the ring of four stages on the left
    // memories.
    inline double preamble (float m[4]) noexcept;
    inline double diffusedMono (double x) noexcept;
    inline void tankMono (double g, double s, const float m[4], double d) noexcept;
    inline double wetTaps (const int taps[4]) const noexcept;

    // Tap weights of tankDelay1 ... tankDelay4, and the wet scale (a single-precision
    // value used in double arithmetic).
    static constexpr double tapWeight1 = 0.8, tapWeight2 = 1.5, tapWeight3 = 1.1;
    static constexpr double wetScale = (double) 0.27f;

    // One output: ((((0 + 0.8 p) + 1.5 q) + 1.1 r) + s) * 0.27, in this order, on one
    // channel or a pair of outputs.
    template <class Frame>
    static inline Frame tapSum (Frame p, Frame q, Frame r, Frame s) noexcept
    {
        Frame sum = simd::broadcast<Frame> (0.0) + simd::broadcast<Frame> (tapWeight1) * p;
        sum = sum + simd::broadcast<Frame> (tapWeight2) * q;
        sum = sum + simd::broadcast<Frame> (tapWeight3) * r;
        return (sum + s) * simd::broadcast<Frame> (wetScale);
    }

    template <class F>
    void forEachBlock (F&& f)
    {
        f (inputDiffuser1), f (inputDiffuser2), f (inputDiffuser3), f (inputDiffuser4);
        f (tankModAllpass1), f (tankModAllpass2), f (tankModAllpass3), f (tankModAllpass4);
        f (tankAllpass1), f (tankAllpass2), f (tankAllpass3), f (tankAllpass4);
        f (tankDelay1), f (tankDelay2), f (tankDelay3), f (tankDelay4);
        f (toneLowCut1), f (toneLowCut2), f (toneLowCut3), f (toneLowCut4);
        f (toneHighCut1), f (toneHighCut2), f (toneHighCut3), f (toneHighCut4);
        f (shifter);
        f (lfo1), f (lfo2), f (lfo3), f (lfo4); // clear restarts their cycles
    }
    void configureForRate (float rate);
    void clearWorkingState()
    {
        smoothedTone = 0.0f;
        tankFeedbackLeft = tankFeedbackRight = 0.0;
    }

    DelayingAllpassFilterS inputDiffuser1, inputDiffuser2, inputDiffuser3, inputDiffuser4;
    ModDelayingAllpassFilterS tankModAllpass1, tankModAllpass2, tankModAllpass3, tankModAllpass4;
    DelayingAllpassFilterS tankAllpass1, tankAllpass2, tankAllpass3, tankAllpass4;
    DelayLineS tankDelay1, tankDelay2, tankDelay3, tankDelay4;
    OnePoleV2 toneLowCut1, toneLowCut2, toneLowCut3, toneLowCut4;     // 70 Hz
    OnePoleV2 toneHighCut1, toneHighCut2, toneHighCut3, toneHighCut4; // 4000 Hz
    DopplerPitchShifter shifter;
    float toneSmoothing = 0.0f; // per-sample coefficient of the 20 Hz tone glide
    float smoothedTone = 0.0f;  // tone blend in use, gliding toward toneAmount
    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;
    int outputTaps[8] {};                                   // left set 0..3, right set 4..7; tap k reads tankDelay (k mod 4) + 1
    double tankFeedbackLeft = 0.0, tankFeedbackRight = 0.0; // tankDelay4's last output per channel
    bool plainFlows = false;
};
