// The room's block flows: the plain flows of RoomReverb.cpp with the blocks held in
// local views (BlockViews.h, TankStage.h), bit for bit.
#include "BlockViews.h"
#include "OscillatorQuad.h"
#include "RoomReverb.h"
#include "TankStage.h"
#include <algorithm>
#include <type_traits>

namespace
{
using namespace block_views;

// The tank stage's tone section: high-pass, then the blend l + (h - l) t with the
// low-pass (the operations of stageMono and stageStereo).
template <class Frame>
struct RoomTone
{
    Pole<Frame> highpass, lowpass;

    RoomTone (OnePoleV2& h, OnePoleV2& l) noexcept : highpass (h), lowpass (l) {}

    inline Frame operator() (Frame x, Frame t) noexcept
    {
        const Frame h = highpass.highpass (x);
        const Frame l = lowpass.lowpass (h);
        return l + (h - l) * t;
    }
};

template <class Frame>
using Stage = TankStage<Frame, 1, RoomTone<Frame>>;

template <class Frame>
inline Frame weighted (double w, Frame x) noexcept
{
    return splatFrame<Frame> (w) * x;
}

} // namespace

// The block flows of the stereo (StereoOn off) and mono layouts: the plain flows above
// with the blocks held in locals (see the header), both channels as pairs stepped in
// runs (Frame = Pair) or the one channel stepped plainly (Frame = double). The
// pre-delay's own output is never used, so it is written only.
template <class Frame>
void RoomReverb::blockFlow (float* const* io, int numSamples)
{
    if (numSamples <= 0)
        return;

    constexpr bool stereo = std::is_same_v<Frame, Pair>;
    constexpr Stepping S = stereo ? Stepping::run : Stepping::plain;
    const Frame g = splatFrame<Frame> ((double) reverbAmount);
    const float toneTarget = toneAmount, smoothing = toneSmoothing;
    float tone = toneCurrent;

    Pole<Frame> inHigh (inputHighpass), inLow (inputLowpass);
    Line diffuser1 (diffuserLeft1), diffuser2 (diffuserLeft2), diffuser3 (diffuserLeft3), diffuser4 (diffuserLeft4);
    const Frame diffuserG1 = splatFrame<Frame> ((double) diffuserLeft1.coefficient);
    const Frame diffuserG2 = splatFrame<Frame> ((double) diffuserLeft2.coefficient);
    const Frame diffuserG3 = splatFrame<Frame> ((double) diffuserLeft3.coefficient);
    const Frame diffuserG4 = splatFrame<Frame> ((double) diffuserLeft4.coefficient);
    Line pre (preDelay);
    Stage<Frame> stage1 (tankModAllpass1, { &tankAllpass1 }, tankDelay1, tankHighpass1, tankLowpass1);
    Stage<Frame> stage2 (tankModAllpass2, { &tankAllpass2 }, tankDelay2, tankHighpass2, tankLowpass2);
    Stage<Frame> stage3 (tankModAllpass3, { &tankAllpass3 }, tankDelay3, tankHighpass3, tankLowpass3);
    Stage<Frame> stage4 (tankModAllpass4, { &tankAllpass4 }, tankDelay4, tankHighpass4, tankLowpass4);
    Frame feedback;
    if constexpr (stereo)
        feedback = pairOf (feedbackLeft, feedbackRight);
    else
        feedback = feedbackLeft;
    const int early0 = earlyTapsLeft[0], early1 = earlyTapsLeft[1], early2 = earlyTapsLeft[2], early3 = earlyTapsLeft[3];
    const int tank0 = tankTapsLeft[0], tank1 = tankTapsLeft[1], tank2 = tankTapsLeft[2], tank3 = tankTapsLeft[3];

    // In stereo, runs of samples in which no line wraps: every line's k-th frame of
    // the run is its cursor plus k, and the cursors move on once per run. In mono every
    // line moves on at each step.
    OscillatorQuad mods (modOsc1, modOsc2, modOsc3, modOsc4);
    for (int i = 0; i < numSamples;)
    {
        const int run =
            ! stereo ? numSamples - i
                     : std::min ({ numSamples - i, diffuser1.framesToEnd(), diffuser2.framesToEnd(), diffuser3.framesToEnd(),
                                   diffuser4.framesToEnd(), pre.framesToEnd(), stage1.framesToEnd(), stage2.framesToEnd(),
                                   stage3.framesToEnd(), stage4.framesToEnd() });
        for (int k = 0; k < run; ++k, ++i)
        {
            const int at = stereo ? k : 0; // the frame of this step, from each cursor
            tone = (tone - toneTarget) * smoothing + toneTarget;
            float mod[4];
            mods.next (mod);
            const float m0 = mod[0], m1 = mod[1], m2 = mod[2], m3 = mod[3];
            const Frame t = splatFrame<Frame> ((double) tone);

            double dry[2] = { io[0][i], stereo ? io[1][i] : 0.0 };
            Frame input;
            if constexpr (stereo)
                input = pairOf (dry[0], dry[1]);
            else
                input = dry[0];
            Frame x = inLow.lowpass (inHigh.highpass (input));
            x = allpassStep<S> (diffuser1, at, x, diffuserG1);
            x = allpassStep<S> (diffuser2, at, x, diffuserG2);
            delayStep<S> (pre, at, x);
            x = allpassStep<S> (diffuser3, at, x, diffuserG3);
            const Frame d = allpassStep<S> (diffuser4, at, x, diffuserG4);

            Frame y = stage1.template step<S> (at, g * feedback + d, m0, t);
            y = stage2.template step<S> (at, g * y + d, m1, t);
            y = stage3.template step<S> (at, g * y + d, m2, t);
            feedback = stage4.template step<S> (at, g * y + d, m3, t);

            // A tap d behind the write position once this step is done.
            const auto tap = [at] (const Line& l, int distance) noexcept -> Frame
            {
                if constexpr (stereo)
                    return l.pairBehindAfter (at + 1, distance);
                else
                    return *l.behind (distance);
            };
            Frame sum = weighted (tapWeights[0], tap (pre, early0));
            sum = sum + weighted (tapWeights[1], tap (pre, early1));
            sum = sum + weighted (tapWeights[2], tap (pre, early2));
            sum = sum + weighted (tapWeights[3], tap (pre, early3));
            sum = sum + weighted (tapWeights[0], tap (stage1.delay, tank0));
            sum = sum + weighted (tapWeights[1], tap (stage2.delay, tank1));
            sum = sum + weighted (tapWeights[2], tap (stage3.delay, tank2));
            sum = sum + weighted (tapWeights[3], tap (stage4.delay, tank3));
            const Frame wet = weighted (wetScale, sum);

            if constexpr (stereo)
            {
                double wetL = lane0 (wet), wetR = lane1 (wet);
                drySmoother.processStereo (dry[0], dry[1]);
                wetSmoother.processStereo (wetL, wetR);
                io[0][i] = (float) (wetL + dry[0]);
                io[1][i] = (float) (wetR + dry[1]);
            }
            else
            {
                double w = wet;
                drySmoother.processMono (dry[0]);
                wetSmoother.processMono (w);
                io[0][i] = (float) (w + dry[0]);
            }
        }
        if constexpr (stereo)
        {
            diffuser1.skip (run), diffuser2.skip (run), diffuser3.skip (run), diffuser4.skip (run), pre.skip (run);
            stage1.skip (run), stage2.skip (run), stage3.skip (run), stage4.skip (run);
        }
    }

    toneCurrent = tone;
    if constexpr (stereo)
    {
        feedbackLeft = lane0 (feedback);
        feedbackRight = lane1 (feedback);
    }
    else
        feedbackLeft = feedback;
}

void RoomReverb::processStereoPath (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    blockFlow<Pair> (io, numSamples);
}

// The left diffuser chain runs in lane 0 and the right one in lane 1; the mono tank
// and the pre-delay use left buffers only, the two tap sets fill the two lanes.
void RoomReverb::processMonoToStereoPath (float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;

    const double g = (double) reverbAmount;
    const float toneTarget = toneAmount, smoothing = toneSmoothing;
    float tone = toneCurrent;

    PoleStereo inHigh (inputHighpass), inLow (inputLowpass);
    Line dl1 (diffuserLeft1), dl2 (diffuserLeft2), dl3 (diffuserLeft3), dl4 (diffuserLeft4);
    Line dr1 (diffuserRight1), dr2 (diffuserRight2), dr3 (diffuserRight3), dr4 (diffuserRight4);
    const Pair diffuserG1 = pairOf ((double) diffuserLeft1.coefficient, (double) diffuserRight1.coefficient);
    const Pair diffuserG2 = pairOf ((double) diffuserLeft2.coefficient, (double) diffuserRight2.coefficient);
    const Pair diffuserG3 = pairOf ((double) diffuserLeft3.coefficient, (double) diffuserRight3.coefficient);
    const Pair diffuserG4 = pairOf ((double) diffuserLeft4.coefficient, (double) diffuserRight4.coefficient);
    Line pre (preDelay);
    Stage<double> stage1 (tankModAllpass1, { &tankAllpass1 }, tankDelay1, tankHighpass1, tankLowpass1);
    Stage<double> stage2 (tankModAllpass2, { &tankAllpass2 }, tankDelay2, tankHighpass2, tankLowpass2);
    Stage<double> stage3 (tankModAllpass3, { &tankAllpass3 }, tankDelay3, tankHighpass3, tankLowpass3);
    Stage<double> stage4 (tankModAllpass4, { &tankAllpass4 }, tankDelay4, tankHighpass4, tankLowpass4);
    double feedback = feedbackLeft;
    const int earlyL0 = earlyTapsLeft[0], earlyL1 = earlyTapsLeft[1], earlyL2 = earlyTapsLeft[2], earlyL3 = earlyTapsLeft[3];
    const int earlyR0 = earlyTapsRight[0], earlyR1 = earlyTapsRight[1], earlyR2 = earlyTapsRight[2], earlyR3 = earlyTapsRight[3];
    const int tankL0 = tankTapsLeft[0], tankL1 = tankTapsLeft[1], tankL2 = tankTapsLeft[2], tankL3 = tankTapsLeft[3];
    const int tankR0 = tankTapsRight[0], tankR1 = tankTapsRight[1], tankR2 = tankTapsRight[2], tankR3 = tankTapsRight[3];

    OscillatorQuad mods (modOsc1, modOsc2, modOsc3, modOsc4);
    for (int i = 0; i < numSamples; ++i)
    {
        tone = (tone - toneTarget) * smoothing + toneTarget;
        float mod[4];
        mods.next (mod);
        const float m0 = mod[0], m1 = mod[1], m2 = mod[2], m3 = mod[3];
        const double t = (double) tone;

        double dryL = left[i], dryR = right[i];
        const double s = ((double) right[i] + (double) left[i]) * 0.5;
        Pair x = inLow.lowpass (inHigh.highpass (splat (s)));
        x = allpassPair (dl1.frame(), dr1.frame(), x, diffuserG1);
        dl1.advance();
        dr1.advance();
        x = allpassPair (dl2.frame(), dr2.frame(), x, diffuserG2);
        dl2.advance();
        dr2.advance();
        *pre.frame() = x[0];
        pre.advance();
        x = allpassPair (dl3.frame(), dr3.frame(), x, diffuserG3);
        dl3.advance();
        dr3.advance();
        x = allpassPair (dl4.frame(), dr4.frame(), x, diffuserG4);
        dl4.advance();
        dr4.advance();
        const double dL = lane0 (x), dR = lane1 (x);

        double y = stage1.process (g * feedback + dL, m0, t);
        y = stage2.process (g * y + dR, m1, t);
        y = stage3.process (g * y + dL, m2, t);
        feedback = stage4.process (g * y + dR, m3, t);

        const Line& a1 = stage1.delay;
        const Line& a2 = stage2.delay;
        const Line& a3 = stage3.delay;
        const Line& a4 = stage4.delay;
        Pair sum = weighted (tapWeights[0], pairOf (pre.behind (earlyL0), pre.behind (earlyR0)));
        sum = sum + weighted (tapWeights[1], pairOf (pre.behind (earlyL1), pre.behind (earlyR1)));
        sum = sum + weighted (tapWeights[2], pairOf (pre.behind (earlyL2), pre.behind (earlyR2)));
        sum = sum + weighted (tapWeights[3], pairOf (pre.behind (earlyL3), pre.behind (earlyR3)));
        sum = sum + weighted (tapWeights[0], pairOf (a1.behind (tankL0), a1.behind (tankR0)));
        sum = sum + weighted (tapWeights[1], pairOf (a2.behind (tankL1), a2.behind (tankR1)));
        sum = sum + weighted (tapWeights[2], pairOf (a3.behind (tankL2), a3.behind (tankR2)));
        sum = sum + weighted (tapWeights[3], pairOf (a4.behind (tankL3), a4.behind (tankR3)));
        const Pair wet = weighted (wetScale, sum);

        double wetL = lane0 (wet), wetR = lane1 (wet);
        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }

    toneCurrent = tone;
    feedbackLeft = feedback;
}

void RoomReverb::monoFlow (float* samples, int numSamples)
{
    if (plainFlows)
    {
        plainMonoFlow (samples, numSamples);
        return;
    }
    float* const io[1] = { samples };
    blockFlow<double> (io, numSamples);
}
