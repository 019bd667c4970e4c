// The shimmer's block flows: the plain flows of ShimmerReverb.cpp written once on
// the frame type, the blocks held in local views (BlockViews.h, TankStage.h), both
// channels of the dual tank as one pair, the other layouts on the left memories.
#include "BlockViews.h"
#include "OscillatorQuad.h"
#include "ShimmerReverb.h"
#include "TankStage.h"
#include <algorithm>
#include <type_traits>

namespace
{
using namespace block_views;

// The tank stage's tone section: the band between the high cut (h, 4 kHz low-pass)
// and the low cut (l, its 70 Hz low-pass), b = h - l, blended with the stage as
// b + (x - b) d.
template <class Frame>
struct ShimmerTone
{
    Pole<Frame> highCut, lowCut;

    ShimmerTone (OnePoleV2& h, OnePoleV2& l) noexcept : highCut (h), lowCut (l) {}

    inline Frame operator() (Frame v, Frame d) noexcept
    {
        const Frame h = highCut.lowpass (v);
        const Frame l = lowCut.lowpass (h);
        const Frame b = h - l;
        return b + (v - b) * d;
    }
};

template <class Frame>
using Stage = TankStage<Frame, 1, ShimmerTone<Frame>>;
} // namespace

// Per sample: the tone glide and the four modulation values; the input (StereoOn:
// the average of both channels) plus its octave-up copy through the four diffusers;
// the ring of four stages, each fed the previous stage's output times the reverb
// amount plus the diffused input; the weighted taps. StereoOn off reads both channels with the left tap set; StereoOn
// on fills the two lanes with the two tap sets.
template <ShimmerReverb::Layout L>
void ShimmerReverb::blockFlow (float* const* io, int numSamples)
{
    if (numSamples <= 0)
        return;

    constexpr bool dual = L == Layout::dualTank;
    using Frame = std::conditional_t<dual, Pair, double>;

    const Frame g = broadcast<Frame> ((double) reverbAmount);
    const float toneTarget = toneAmount, smoothing = toneSmoothing;
    Kept<float> tone (smoothedTone);

    Line diffuser1 (inputDiffuser1), diffuser2 (inputDiffuser2), diffuser3 (inputDiffuser3), diffuser4 (inputDiffuser4);
    const Frame diffuserG1 = broadcast<Frame> ((double) inputDiffuser1.coefficient);
    const Frame diffuserG2 = broadcast<Frame> ((double) inputDiffuser2.coefficient);
    const Frame diffuserG3 = broadcast<Frame> ((double) inputDiffuser3.coefficient);
    const Frame diffuserG4 = broadcast<Frame> ((double) inputDiffuser4.coefficient);
    Stage<Frame> stage1 (tankModAllpass1, { &tankAllpass1 }, tankDelay1, toneHighCut1, toneLowCut1);
    Stage<Frame> stage2 (tankModAllpass2, { &tankAllpass2 }, tankDelay2, toneHighCut2, toneLowCut2);
    Stage<Frame> stage3 (tankModAllpass3, { &tankAllpass3 }, tankDelay3, toneHighCut3, toneLowCut3);
    Stage<Frame> stage4 (tankModAllpass4, { &tankAllpass4 }, tankDelay4, toneHighCut4, toneLowCut4);
    KeptFrame<Frame> feedback (tankFeedbackLeft, tankFeedbackRight);
    // The left tap set (taps 0 ... 3) and, in StereoOn, the right one (4 ... 7); tap k
    // reads tankDelay (k mod 4) + 1.
    constexpr int tapCount = L == Layout::monoToStereo ? 8 : 4;
    constexpr TapOutputs outputs = dual ? TapOutputs::pairs : L == Layout::mono ? TapOutputs::mono : TapOutputs::twoSets;
    const auto sum = [] (auto p, auto q, auto r, auto s) noexcept { return tapSum (p, q, r, s); };
    const Line* const delays[4] = { &stage1.delay, &stage2.delay, &stage3.delay, &stage4.delay };
    TapCursor taps[8] = { { *delays[0], outputTaps[0] }, { *delays[1], outputTaps[1] }, { *delays[2], outputTaps[2] },
                          { *delays[3], outputTaps[3] }, { *delays[0], outputTaps[4] }, { *delays[1], outputTaps[5] },
                          { *delays[2], outputTaps[6] }, { *delays[3], outputTaps[7] } };

    // Runs of samples in which no line wraps: every line's k-th frame of the run is its
    // cursor plus k, and the cursors move on once per run.
    DopplerPitchShifter::View<Frame> shift (shifter);
    Volume dryGain (drySmoother), wetGain (wetSmoother);
    OscillatorQuad lfos (lfo1, lfo2, lfo3, lfo4);
    ModQuad sweeps (stage1.modAllpass, stage2.modAllpass, stage3.modAllpass, stage4.modAllpass);
    for (int i = 0; i < numSamples;)
    {
        int run = std::min ({ numSamples - i, diffuser1.framesToEnd(), diffuser2.framesToEnd(), diffuser3.framesToEnd(),
                              diffuser4.framesToEnd(), stage1.framesToEnd(), stage2.framesToEnd(), stage3.framesToEnd(),
                              stage4.framesToEnd() });
        for (int t = 0; t < tapCount; ++t)
            run = std::min (run, taps[t].framesToEnd());
        run = std::min (run, shift.maxRun);
        sweeps.startRun();
        shift.startRun (run);
        for (int k = 0; k < run; ++k, ++i)
        {
            tone.value = (tone.value - toneTarget) * smoothing + toneTarget;
            ModQuad::Points m;
            sweeps.at (k, lfos.next(), m);
            const Frame d = broadcast<Frame> ((double) tone.value);

            double dry[2] = { io[0][i], L == Layout::mono ? 0.0 : io[1][i] };
            Frame x;
            if constexpr (dual)
                x = pairOf (dry[0], dry[1]);
            else
                x = L == Layout::mono ? dry[0] : (dry[0] + dry[1]) * 0.5;
            Frame s = x + shift.process (k, x);
            s = allpassAt (diffuser1, k, s, diffuserG1);
            s = allpassAt (diffuser2, k, s, diffuserG2);
            s = allpassAt (diffuser3, k, s, diffuserG3);
            s = allpassAt (diffuser4, k, s, diffuserG4);

            Frame v = stage1.processAt (k, g * feedback.value + s, m[0], d);
            v = stage2.processAt (k, g * v + s, m[1], d);
            v = stage3.processAt (k, g * v + s, m[2], d);
            feedback.value = stage4.processAt (k, g * v + s, m[3], d);

            tapOutput<outputs> (taps, k, sum, wetGain, dryGain, dry, io, i);
        }
        diffuser1.skip (run), diffuser2.skip (run), diffuser3.skip (run), diffuser4.skip (run);
        stage1.skip (run), stage2.skip (run), stage3.skip (run), stage4.skip (run);
        for (int t = 0; t < tapCount; ++t)
            taps[t].skip (run);
    }
}

void ShimmerReverb::stereoFlow (float* left, float* right, int numSamples)
{
    clearIfStereoChanged();
    float* const io[2] = { left, right };
    if (plainFlows)
    {
        if (stereoOn)
            plainMonoToStereoPath (left, right, numSamples);
        else
            plainDualTankPath (left, right, numSamples);
    }
    else if (stereoOn)
        blockFlow<Layout::monoToStereo> (io, numSamples);
    else
        blockFlow<Layout::dualTank> (io, numSamples);
}

void ShimmerReverb::monoFlow (float* samples, int numSamples)
{
    if (plainFlows)
    {
        plainMonoFlow (samples, numSamples);
        return;
    }
    float* const io[1] = { samples };
    blockFlow<Layout::mono> (io, numSamples);
}
