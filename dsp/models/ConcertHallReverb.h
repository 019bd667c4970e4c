// Concert hall algorithm: one feedback loop of two tank halves, A and B. Each half
// blends its incoming signal with a 7.5 kHz low-passed copy, runs it through a tone
// low-pass and a chain of ten blocks (allpasses, delay lines and two swept allpasses),
// re-injecting the 40 Hz high-passed input after the first and the second delay line;
// the loop gain is the reverb amount through a 20 Hz smoother. StereoOn on: A takes
// the left input, B the right, two tap sets give L and R. StereoOn off: each channel
// runs a complete tank of its own (dual tank) with the left tap set. Seven parameter
// slots, index 1 unnamed. Buffers are allocated in setSampleRate only; the flows run
// on the audio thread.
#pragma once

#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "ModDelayingAllpassFilterS.h"
#include "OnePole.h"
#include "ReverbModel.h"
#include "Simd.h"
#include "WavetableOsc.h"
#include <array>

class ConcertHallReverb final : public ReverbModel<ConcertHallReverb, 7>
{
public:
    ConcertHallReverb();

    // Lengths, sweep depth and taps as scaled for the current sample rate (tests, tools).
    struct Lengths
    {
        int allpassA[5], allpassB[5];       // positions 1, 2, 5, 8, 9
        int modAllpassA[2], modAllpassB[2]; // positions 4 and 7
        int delayA[3], delayB[3];           // positions 3, 6 and 10
        int taps[8];                        // tapA ... tapH
        int depth;
    };
    Lengths getLengths() const noexcept;

    float getReverbSmoothed() const noexcept { return reverbSmoothed; }
    float getToneCutoff() const noexcept { return toneFilterA.cutoff; }
    double getFeedbackLeft() const noexcept { return feedbackLeft; }
    double getFeedbackRight() const noexcept { return feedbackRight; }

    // The flows normally run on local copies of the blocks' write positions, buffer
    // pointers, coefficients and filter states, the dual tank's two channels in one
    // pair of doubles, and store the positions and states back once per call. The
    // plain flows run every sample through the blocks' own process calls; they give
    // the same samples and serve as the reference (tests).
    void setPlainFlows (bool plain) noexcept { plainFlows = plain; }

private:
    friend class ReverbModel<ConcertHallReverb, 7>;
    static constexpr bool clearsOnPrepare = true;

    void applyReverb (float v) { reverbAmount = taper (v) * 0.99f; }
    void applyTone (float v) { toneAmount = v; }
    void toneChanged();
    void prepareFixedSettings();
    void prepareWorkingValues()
    {
        reverbSmoothed = reverbAmount;
        lastStereoOn = stereoOn;
    }
    void stereoFlow (float* left, float* right, int numSamples);
    void monoFlow (float* samples, int numSamples);

    // The block flows (ConcertHallReverbFlow.cpp): the dual tank on both channels as
    // pairs, the StereoOn loop and the mono flow on the left memories.
    enum class Layout
    {
        dualTank,
        stereoOn,
        mono
    };
    template <Layout L>
    void blockFlow (float* const* io, int numSamples);
    void processStereoOnPath (float* left, float* right, int numSamples);
    void processDualTankPath (float* left, float* right, int numSamples);
    void plainStereoOnPath (float* left, float* right, int numSamples);
    void plainDualTankPath (float* left, float* right, int numSamples);
    void plainMonoFlow (float* samples, int numSamples);

    // The members of one half in chain order, for the per-sample code. Its process
    // calls are forced inline: each runs twice per sample, is too large for the
    // compiler's own choice, and as a call costs several per cent of the model.
    struct Half
    {
        OnePoleV2& damping;
        OnePoleV2& tone;
        DelayingAllpassFilterS& position1;
        DelayingAllpassFilterS& position2;
        DelayLineS& position3;
        ModDelayingAllpassFilterS& position4;
        DelayingAllpassFilterS& position5;
        DelayLineS& position6;
        ModDelayingAllpassFilterS& position7;
        DelayingAllpassFilterS& position8;
        DelayingAllpassFilterS& position9;
        DelayLineS& position10;

        forcedinline double processMono (double y, double h, float sweep4, float sweep7, double d) const noexcept;
        forcedinline void processStereo (double& yL, double& yR, double hL, double hR, float sweep4, float sweep7,
                                         double d) const noexcept;
    };
    Half halfA() noexcept;
    // A half on local views of its members for the block flows, on one channel or a pair.
    template <class Frame>
    struct HalfView;
    Half halfB() noexcept;

    // Loop-gain smoother step and the four sweep values of one sample; returns d.
    inline double preamble (float sweep[4]) noexcept;
    // One sample round the loop on the left memories: half A injected with the
    // high-pass of inputA, half B with that of inputB.
    forcedinline void loopMono (const Half& a, const Half& b, double inputA, double inputB, const float sweep[4],
                                double d) noexcept;
    // The left tap set on the left buffers.
    inline double wetLeftTaps() const noexcept;

    // Single-precision constants applied in double arithmetic.
    static constexpr double directWeight = (double) 0.322f; // incoming signal as is
    static constexpr double dampedWeight = (double) 0.688f; // its damping low-pass
    static constexpr double tapWeightNear = (double) 0.438f;
    static constexpr double tapWeightFar = (double) 0.938f;
    static constexpr double tapWeightLast = (double) 0.225f;
    static constexpr double tapGain = (double) 0.575f;

    // One output: 0.575 (0.438 p + 0.938 q - 0.438 r - 0.225 s), in this order, on one
    // channel or a pair of outputs.
    template <class Frame>
    static inline Frame tapSum (Frame p, Frame q, Frame r, Frame s) noexcept
    {
        const Frame nearWeight = simd::broadcast<Frame> (tapWeightNear);
        return simd::broadcast<Frame> (tapGain)
               * (nearWeight * p + simd::broadcast<Frame> (tapWeightFar) * q - nearWeight * r
                  - simd::broadcast<Frame> (tapWeightLast) * s);
    }

    template <class F>
    void forEachBlock (F&& f)
    {
        f (inputHighpassA), f (inputHighpassB), f (toneFilterA), f (toneFilterB), f (dampingFilterA), f (dampingFilterB);
        f (allpassA1), f (delayA1), f (allpassA2), f (delayA2), f (modAllpassA1), f (allpassA3), f (delayA3);
        f (modAllpassA2), f (allpassA4), f (allpassA5);
        f (allpassB1), f (delayB1), f (allpassB2), f (delayB2), f (modAllpassB1), f (allpassB3), f (delayB3);
        f (modAllpassB2), f (allpassB4), f (allpassB5);
        f (lfoA1), f (lfoA2), f (lfoB1), f (lfoB2);
    }
    void configureForRate (float rate);
    void clearWorkingState()
    {
        reverbSmoothed = 0.0f;
        feedbackLeft = feedbackRight = 0.0;
    }
    // The tone filters take their cutoff from the tone; a Bypass change made before
    // prepare starts the engage fade.
    void updateWorkingState()
    {
        toneChanged();
        ReverbModel::parameterChanged (bypassIndex);
    }

    OnePoleV2 inputHighpassA, inputHighpassB;
    OnePoleV2 toneFilterA, toneFilterB;
    OnePoleV2 dampingFilterA, dampingFilterB;
    DelayingAllpassFilterS allpassA1;
    DelayLineS delayA1;
    DelayingAllpassFilterS allpassA2;
    DelayLineS delayA2;
    ModDelayingAllpassFilterS modAllpassA1;
    DelayingAllpassFilterS allpassA3;
    DelayLineS delayA3;
    ModDelayingAllpassFilterS modAllpassA2;
    DelayingAllpassFilterS allpassA4, allpassA5;
    DelayingAllpassFilterS allpassB1;
    DelayLineS delayB1;
    DelayingAllpassFilterS allpassB2;
    DelayLineS delayB2;
    ModDelayingAllpassFilterS modAllpassB1;
    DelayingAllpassFilterS allpassB3;
    DelayLineS delayB3;
    ModDelayingAllpassFilterS modAllpassB2;
    DelayingAllpassFilterS allpassB4, allpassB5;
    WavetableCosOsc lfoA1;
    WavetableSineOsc lfoA2;
    WavetableCosOsc lfoB1;
    WavetableSineOsc lfoB2;

    float reverbSmoothing = 0.0f;                   // per-sample coefficient of the 20 Hz loop-gain smoother
    float reverbSmoothed = 0.0f;                    // loop gain actually used, gliding toward reverbAmount
    double feedbackLeft = 0.0, feedbackRight = 0.0; // end of half B back to the head of half A
    int tapA = 0, tapB = 0, tapC = 0, tapD = 0, tapE = 0, tapF = 0, tapG = 0, tapH = 0;
    bool plainFlows = false;
};
