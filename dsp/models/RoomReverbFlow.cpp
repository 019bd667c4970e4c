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
    return broadcast<Frame> (w) * x;
}

} // namespace

// The block flows: the plain flows of RoomReverb.cpp on local views of the blocks
// (see the header), in runs of samples in which no line wraps: every line's k-th
// frame of the run is its cursor plus k, and the cursors (the output taps' too) move
// on once per run. Stereo runs both channels as pairs; mono the left memories; mono
// to stereo runs the left diffuser chain in lane 0 and the right one in lane 1, and
// the tank and the pre-delay on left memories, the two tap sets filling the two
// lanes. The pre-delay's own output is never used, so it is written only.
template <RoomReverb::Layout L>
void RoomReverb::blockFlow (float* const* io, int numSamples)
{
    if (numSamples <= 0)
        return;

    constexpr bool stereo = L == Layout::stereo, split = L == Layout::monoToStereo;
    using Frame = std::conditional_t<stereo, Pair, double>;            // the tank's
    using Input = std::conditional_t<L == Layout::mono, double, Pair>; // the diffusers'
    const Frame g = broadcast<Frame> ((double) reverbAmount);
    const float toneTarget = toneAmount, smoothing = toneSmoothing;
    Kept<float> tone (toneCurrent);

    Pole<Input> inHigh (inputHighpass), inLow (inputLowpass);
    Line diffuser1 (diffuserLeft1), diffuser2 (diffuserLeft2), diffuser3 (diffuserLeft3), diffuser4 (diffuserLeft4);
    Line right1 (diffuserRight1), right2 (diffuserRight2), right3 (diffuserRight3), right4 (diffuserRight4);
    const auto gain = [] (const DelayingAllpassFilterS& left, const DelayingAllpassFilterS& right) noexcept -> Input
    {
        if constexpr (split)
            return pairOf ((double) left.coefficient, (double) right.coefficient);
        else
            return broadcast<Input> ((double) left.coefficient);
    };
    const Input diffuserG1 = gain (diffuserLeft1, diffuserRight1), diffuserG2 = gain (diffuserLeft2, diffuserRight2);
    const Input diffuserG3 = gain (diffuserLeft3, diffuserRight3), diffuserG4 = gain (diffuserLeft4, diffuserRight4);
    Line pre (preDelay);
    Stage<Frame> stage1 (tankModAllpass1, { &tankAllpass1 }, tankDelay1, tankHighpass1, tankLowpass1);
    Stage<Frame> stage2 (tankModAllpass2, { &tankAllpass2 }, tankDelay2, tankHighpass2, tankLowpass2);
    Stage<Frame> stage3 (tankModAllpass3, { &tankAllpass3 }, tankDelay3, tankHighpass3, tankLowpass3);
    Stage<Frame> stage4 (tankModAllpass4, { &tankAllpass4 }, tankDelay4, tankHighpass4, tankLowpass4);
    KeptFrame<Frame> feedback (feedbackLeft, feedbackRight);

    // The left tap set (0 ... 7: four early taps, then one per tank delay line) and,
    // in mono to stereo, the right one (8 ... 15).
    constexpr int tapCount = split ? 16 : 8;
    TapCursor taps[16] = { { pre, earlyTapsLeft[0] },          { pre, earlyTapsLeft[1] },
                           { pre, earlyTapsLeft[2] },          { pre, earlyTapsLeft[3] },
                           { stage1.delay, tankTapsLeft[0] },  { stage2.delay, tankTapsLeft[1] },
                           { stage3.delay, tankTapsLeft[2] },  { stage4.delay, tankTapsLeft[3] },
                           { pre, earlyTapsRight[0] },         { pre, earlyTapsRight[1] },
                           { pre, earlyTapsRight[2] },         { pre, earlyTapsRight[3] },
                           { stage1.delay, tankTapsRight[0] }, { stage2.delay, tankTapsRight[1] },
                           { stage3.delay, tankTapsRight[2] }, { stage4.delay, tankTapsRight[3] } };

    // One diffuser: both channels of the left block, or the left chain's lane 0 and
    // the right chain's lane 1.
    const auto diffuse = [] (const Line& left, const Line& right, int k, Input x, Input gd) noexcept -> Input
    {
        if constexpr (split)
            return allpassPair (left.ahead (k), right.ahead (k), x, gd);
        else
            return allpassAt (left, k, x, gd);
    };

    Volume dryGain (drySmoother), wetGain (wetSmoother);
    OscillatorQuad mods (modOsc1, modOsc2, modOsc3, modOsc4);
    ModQuad sweeps (stage1.modAllpass, stage2.modAllpass, stage3.modAllpass, stage4.modAllpass);
    for (int i = 0; i < numSamples;)
    {
        int run = std::min ({ numSamples - i, diffuser1.framesToEnd(), diffuser2.framesToEnd(), diffuser3.framesToEnd(),
                              diffuser4.framesToEnd(), pre.framesToEnd(), stage1.framesToEnd(), stage2.framesToEnd(),
                              stage3.framesToEnd(), stage4.framesToEnd() });
        if constexpr (split)
            run = std::min ({ run, right1.framesToEnd(), right2.framesToEnd(), right3.framesToEnd(), right4.framesToEnd() });
        for (int t = 0; t < tapCount; ++t)
            run = std::min (run, taps[t].framesToEnd());
        sweeps.startRun();
        for (int k = 0; k < run; ++k, ++i)
        {
            tone.value = (tone.value - toneTarget) * smoothing + toneTarget;
            ModQuad::Points mod;
            sweeps.at (k, mods.next(), mod);
            const Frame t = broadcast<Frame> ((double) tone.value);

            double dry[2] = { io[0][i], L == Layout::mono ? 0.0 : io[1][i] };
            Input input;
            if constexpr (stereo)
                input = pairOf (dry[0], dry[1]);
            else if constexpr (split)
                input = splat (((double) io[1][i] + (double) io[0][i]) * 0.5);
            else
                input = dry[0];
            Input x = inLow.lowpass (inHigh.highpass (input));
            x = diffuse (diffuser1, right1, k, x, diffuserG1);
            x = diffuse (diffuser2, right2, k, x, diffuserG2);
            if constexpr (split)
                *pre.ahead (k) = lane0 (x);
            else
                delayAt (pre, k, x);
            x = diffuse (diffuser3, right3, k, x, diffuserG3);
            x = diffuse (diffuser4, right4, k, x, diffuserG4);
            Frame odd, even; // the injected input of stages 1 and 3, and of 2 and 4
            if constexpr (split)
                odd = lane0 (x), even = lane1 (x);
            else
                odd = even = x;

            Frame y = stage1.processAt (k, g * feedback.value + odd, mod[0], t);
            y = stage2.processAt (k, g * y + even, mod[1], t);
            y = stage3.processAt (k, g * y + odd, mod[2], t);
            feedback.value = stage4.processAt (k, g * y + even, mod[3], t);

            // Tap j of the left set, or with the right set's as a pair.
            const auto tap = [&taps, k] (int j) noexcept -> Input
            {
                if constexpr (split)
                    return pairOf (taps[j].at (k), taps[j + 8].at (k));
                else if constexpr (stereo)
                    return taps[j].pairAt (k);
                else
                    return *taps[j].at (k);
            };
            Input sum = weighted (tapWeights[0], tap (0));
            sum = sum + weighted (tapWeights[1], tap (1));
            sum = sum + weighted (tapWeights[2], tap (2));
            sum = sum + weighted (tapWeights[3], tap (3));
            sum = sum + weighted (tapWeights[0], tap (4));
            sum = sum + weighted (tapWeights[1], tap (5));
            sum = sum + weighted (tapWeights[2], tap (6));
            sum = sum + weighted (tapWeights[3], tap (7));
            const Input wet = weighted (wetScale, sum);

            if constexpr (L == Layout::mono)
            {
                io[0][i] = (float) (wetGain.apply (wet) + dryGain.apply (dry[0]));
            }
            else
            {
                const Pair out = wetGain.apply (wet) + dryGain.apply (pairOf (dry[0], dry[1]));
                io[0][i] = (float) lane0 (out);
                io[1][i] = (float) lane1 (out);
            }
        }
        diffuser1.skip (run), diffuser2.skip (run), diffuser3.skip (run), diffuser4.skip (run), pre.skip (run);
        if constexpr (split)
            right1.skip (run), right2.skip (run), right3.skip (run), right4.skip (run);
        stage1.skip (run), stage2.skip (run), stage3.skip (run), stage4.skip (run);
        for (int j = 0; j < tapCount; ++j)
            taps[j].skip (run);
    }
}

void RoomReverb::processStereoPath (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    blockFlow<Layout::stereo> (io, numSamples);
}

void RoomReverb::processMonoToStereoPath (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    blockFlow<Layout::monoToStereo> (io, numSamples);
}

void RoomReverb::monoFlow (float* samples, int numSamples)
{
    if (plainFlows)
    {
        plainMonoFlow (samples, numSamples);
        return;
    }
    float* const io[1] = { samples };
    blockFlow<Layout::mono> (io, numSamples);
}
