// The shimmer's flows, written once on the frame type: the blocks held in local
// views (BlockViews.h, TankStage.h), both channels of the dual tank as one pair,
// the other layouts on the left memories.
#include "BlockViews.h"
#include "OscillatorQuad.h"
#include "ShimmerReverb.h"
#include "TankStage.h"
#include <type_traits>

namespace
{
using namespace block_views;

// Tap weights of tankDelay1 ... tankDelay4, and the wet scale (single-precision constant).
constexpr double tapWeight1 = 0.8, tapWeight2 = 1.5, tapWeight3 = 1.1;
constexpr double wetScale = (double) 0.27f;

// ((((0 + 0.8 p) + 1.5 q) + 1.1 r) + s) * 0.27, in this order.
template <class Frame>
inline Frame tapSum (Frame p, Frame q, Frame r, Frame s) noexcept
{
    Frame sum = splatFrame<Frame> (0.0) + splatFrame<Frame> (tapWeight1) * p;
    sum = sum + splatFrame<Frame> (tapWeight2) * q;
    sum = sum + splatFrame<Frame> (tapWeight3) * r;
    return (sum + s) * splatFrame<Frame> (wetScale);
}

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
// amount plus the diffused input; the weighted taps. The shifter keeps its own
// per-sample step. StereoOn off reads both channels with the left tap set; StereoOn
// on fills the two lanes with the two tap sets.
template <ShimmerReverb::Layout L>
void ShimmerReverb::blockFlow (float* const* io, int numSamples)
{
    if (numSamples <= 0)
        return;

    constexpr bool dual = L == Layout::dualTank;
    using Frame = std::conditional_t<dual, Pair, double>;

    const Frame g = splatFrame<Frame> ((double) reverbAmount);
    const float toneTarget = toneAmount, smoothing = toneSmoothing;
    Kept<float> tone (smoothedTone);

    Line diffuser1 (inputDiffuser1), diffuser2 (inputDiffuser2), diffuser3 (inputDiffuser3), diffuser4 (inputDiffuser4);
    const Frame diffuserG1 = splatFrame<Frame> ((double) inputDiffuser1.coefficient);
    const Frame diffuserG2 = splatFrame<Frame> ((double) inputDiffuser2.coefficient);
    const Frame diffuserG3 = splatFrame<Frame> ((double) inputDiffuser3.coefficient);
    const Frame diffuserG4 = splatFrame<Frame> ((double) inputDiffuser4.coefficient);
    Stage<Frame> stage1 (tankModAllpass1, { &tankAllpass1 }, tankDelay1, toneHighCut1, toneLowCut1);
    Stage<Frame> stage2 (tankModAllpass2, { &tankAllpass2 }, tankDelay2, toneHighCut2, toneLowCut2);
    Stage<Frame> stage3 (tankModAllpass3, { &tankAllpass3 }, tankDelay3, toneHighCut3, toneLowCut3);
    Stage<Frame> stage4 (tankModAllpass4, { &tankAllpass4 }, tankDelay4, toneHighCut4, toneLowCut4);
    KeptFrame<Frame> feedback (tankFeedbackLeft, tankFeedbackRight);
    const int tap0 = outputTaps[0], tap1 = outputTaps[1], tap2 = outputTaps[2], tap3 = outputTaps[3];
    const int tap4 = outputTaps[4], tap5 = outputTaps[5], tap6 = outputTaps[6], tap7 = outputTaps[7];

    OscillatorQuad lfos (lfo1, lfo2, lfo3, lfo4);
    for (int i = 0; i < numSamples; ++i)
    {
        tone.value = (tone.value - toneTarget) * smoothing + toneTarget;
        float m[4];
        lfos.next (m);
        const Frame d = splatFrame<Frame> ((double) tone.value);

        double dry[2] = { io[0][i], L == Layout::mono ? 0.0 : io[1][i] };
        Frame s;
        if constexpr (dual)
        {
            double yL = dry[0], yR = dry[1];
            shifter.processStereo (yL, yR);
            s = pairOf (dry[0] + yL, dry[1] + yR);
        }
        else
        {
            const double x = L == Layout::mono ? dry[0] : (dry[0] + dry[1]) * 0.5;
            double y = x;
            shifter.processMono (y);
            s = x + y;
        }
        s = allpassStep<Stepping::plain> (diffuser1, 0, s, diffuserG1);
        s = allpassStep<Stepping::plain> (diffuser2, 0, s, diffuserG2);
        s = allpassStep<Stepping::plain> (diffuser3, 0, s, diffuserG3);
        s = allpassStep<Stepping::plain> (diffuser4, 0, s, diffuserG4);

        Frame v = stage1.process (g * feedback.value + s, m[0], d);
        v = stage2.process (g * v + s, m[1], d);
        v = stage3.process (g * v + s, m[2], d);
        feedback.value = stage4.process (g * v + s, m[3], d);

        const Line& d1 = stage1.delay;
        const Line& d2 = stage2.delay;
        const Line& d3 = stage3.delay;
        const Line& d4 = stage4.delay;
        if constexpr (L == Layout::mono)
        {
            double wet = tapSum (*d1.behind (tap0), *d2.behind (tap1), *d3.behind (tap2), *d4.behind (tap3));
            drySmoother.processMono (dry[0]);
            wetSmoother.processMono (wet);
            io[0][i] = (float) (wet + dry[0]);
        }
        else
        {
            Pair wet;
            if constexpr (dual)
                wet = tapSum (d1.pairBehind (tap0), d2.pairBehind (tap1), d3.pairBehind (tap2), d4.pairBehind (tap3));
            else
                wet = tapSum (pairOf (d1.behind (tap0), d1.behind (tap4)), pairOf (d2.behind (tap1), d2.behind (tap5)),
                              pairOf (d3.behind (tap2), d3.behind (tap6)), pairOf (d4.behind (tap3), d4.behind (tap7)));
            double wetL = lane0 (wet), wetR = lane1 (wet);
            drySmoother.processStereo (dry[0], dry[1]);
            wetSmoother.processStereo (wetL, wetR);
            io[0][i] = (float) (wetL + dry[0]);
            io[1][i] = (float) (wetR + dry[1]);
        }
    }
}

void ShimmerReverb::stereoFlow (float* left, float* right, int numSamples)
{
    clearIfStereoChanged();
    float* const io[2] = { left, right };
    if (stereoOn)
        blockFlow<Layout::monoToStereo> (io, numSamples);
    else
        blockFlow<Layout::dualTank> (io, numSamples);
}

void ShimmerReverb::monoFlow (float* samples, int numSamples)
{
    float* const io[1] = { samples };
    blockFlow<Layout::mono> (io, numSamples);
}
