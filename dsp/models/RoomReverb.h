// Room algorithm. The input is high-passed at 100 Hz, low-passed at 6 kHz and
// diffused by four short allpasses; a pre-delay line serves as the source of early
// reflection taps. A loop of four tank stages follows (modulated allpass, allpass,
// 40 Hz high-pass, tone blend with a 1000 Hz low-pass, delay line), the fourth
// feeding back into the first. The wet signal is a weighted sum of eight taps.
// Three flows: stereo (StereoOn off), mono to stereo (StereoOn on) and mono.
// Buffers are allocated in setSampleRate only; the flows run on the audio thread.
#pragma once

#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "ModDelayingAllpassFilterS.h"
#include "OnePole.h"
#include "ReverbModel.h"
#include "WavetableOsc.h"
#include <array>

class RoomReverb final : public ReverbModel<RoomReverb>
{
public:
    RoomReverb();

    // Lengths and taps as scaled for the current sample rate (tests, tools).
    struct Lengths
    {
        int diffuserLeft[4], diffuserRight[4], tankModAllpass[4], tankAllpass[4], preDelay, tankDelay[4];
        int tankTapsLeft[4], tankTapsRight[4], earlyTapsLeft[4], earlyTapsRight[4], depth;
    };
    Lengths getLengths() const noexcept;
    float getToneCurrent() const noexcept { return toneCurrent; }
    double getFeedbackLeft() const noexcept { return feedbackLeft; }
    double getFeedbackRight() const noexcept { return feedbackRight; }

    // The flows normally run on local copies of the blocks' write positions, buffer
    // pointers, coefficients and filter states, with both channels in one pair of
    // doubles, and store the positions and states back once per call. The plain flows
    // run every sample through the blocks' own process calls; they give the same
    // samples and serve as the reference (tests). The block flows leave the blocks'
    // delayed, lastOutput and readPosition fields as they were: nothing reads them here.
    void setPlainFlows (bool plain) noexcept { plainFlows = plain; }

private:
    friend class ReverbModel<RoomReverb>;
    static constexpr bool clearsOnPrepare = true;

    void applyReverb (float v) { reverbAmount = taper (v) * 0.99f; }
    void applyTone (float v) { toneAmount = taper (v); }
    void toneChanged() {}
    void prepareFixedSettings();
    void prepareWorkingValues() { toneCurrent = toneAmount; }
    void stereoFlow (float* left, float* right, int numSamples);
    void monoFlow (float* samples, int numSamples);

    // The block flows (RoomReverbFlow.cpp), written once on the layout.
    enum class Layout
    {
        stereo,
        monoToStereo,
        mono
    };
    template <Layout L>
    void blockFlow (float* const* io, int numSamples);
    void processStereoPath (float* left, float* right, int numSamples);
    void processMonoToStereoPath (float* left, float* right, int numSamples);
    void plainStereoPath (float* left, float* right, int numSamples);
    void plainMonoToStereoPath (float* left, float* right, int numSamples);
    void plainMonoFlow (float* samples, int numSamples);

    template <class F>
    void forEachBlock (F&& f)
    {
        f (inputHighpass), f (inputLowpass);
        f (diffuserLeft1), f (diffuserLeft2), f (diffuserLeft3), f (diffuserLeft4);
        f (diffuserRight1), f (diffuserRight2), f (diffuserRight3), f (diffuserRight4);
        f (tankModAllpass1), f (tankModAllpass2), f (tankModAllpass3), f (tankModAllpass4);
        f (tankAllpass1), f (tankAllpass2), f (tankAllpass3), f (tankAllpass4);
        f (preDelay);
        f (tankDelay1), f (tankDelay2), f (tankDelay3), f (tankDelay4);
        f (tankLowpass1), f (tankLowpass2), f (tankLowpass3), f (tankLowpass4);
        f (tankHighpass1), f (tankHighpass2), f (tankHighpass3), f (tankHighpass4);
        f (modOsc1), f (modOsc2), f (modOsc3), f (modOsc4);
    }
    void configureForRate (float rate);
    void clearWorkingState()
    {
        toneCurrent = 0.0f;
        feedbackLeft = feedbackRight = 0.0;
    }

    // Tone glide and the four modulation values of one sample; returns t.
    inline double preamble (float m[4]) noexcept;
    inline double wetSum (const int early[4], const int tank[4]) const noexcept;
    inline void monoTank (double g, double odd, double even, const float m[4], double t) noexcept;

    OnePoleV2 inputHighpass, inputLowpass;
    DelayingAllpassFilterS diffuserLeft1, diffuserLeft2, diffuserLeft3, diffuserLeft4;
    DelayingAllpassFilterS diffuserRight1, diffuserRight2, diffuserRight3, diffuserRight4;
    ModDelayingAllpassFilterS tankModAllpass1, tankModAllpass2, tankModAllpass3, tankModAllpass4;
    DelayingAllpassFilterS tankAllpass1, tankAllpass2, tankAllpass3, tankAllpass4;
    DelayLineS preDelay;
    DelayLineS tankDelay1, tankDelay2, tankDelay3, tankDelay4;
    OnePoleV2 tankLowpass1, tankLowpass2, tankLowpass3, tankLowpass4;
    OnePoleV2 tankHighpass1, tankHighpass2, tankHighpass3, tankHighpass4;
    float toneSmoothing = 0.0f;
    float toneCurrent = 0.0f;
    WavetableCosOsc modOsc1;
    WavetableSineOsc modOsc2;
    WavetableCosOsc modOsc3;
    WavetableSineOsc modOsc4;
    int tankTapsLeft[4] {}, tankTapsRight[4] {}, earlyTapsLeft[4] {}, earlyTapsRight[4] {};
    int modulationDepth = 40;
    double feedbackLeft = 0.0, feedbackRight = 0.0;

    // Weights of the four early and the four tank taps, and the wet scale (a
    // single-precision value used in double arithmetic).
    static constexpr double tapWeights[4] = { 0.8, 0.7, 0.6, 0.5 };
    static constexpr double wetScale = (double) 0.475f;
    bool plainFlows = false;
};
