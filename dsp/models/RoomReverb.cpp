#include "RoomReverb.h"
#include "BlockViews.h"
#include "LengthHelpers.h"
#include "OscillatorQuad.h"
#include "TankStage.h"
#include <algorithm>

namespace
{
using namespace block_views;

// Lengths and tap distances in samples at 44100 Hz; scaled by rate / 44100 and made prime.
constexpr int diffuserLeftLengths[4] = { 156, 223, 332, 548 };
constexpr int diffuserRightLengths[4] = { 186, 253, 302, 498 };
constexpr int tankModAllpassLengths[4] = { 1251, 943, 1282, 1174 };
constexpr int tankAllpassLengths[4] = { 1551, 1343, 1381, 1382 };
constexpr int preDelayLength = 3000;
constexpr int tankDelayLengths[4] = { 2859, 3145, 2476, 3568 };
constexpr int tankTapsLeftAt44k[4] = { 2420, 1631, 1163, 2330 };
constexpr int tankTapsRightAt44k[4] = { 2630, 1943, 1200, 2016 };
constexpr int earlyTapsLeftAt44k[4] = { 180, 1194, 2567, 2945 };
constexpr int earlyTapsRightAt44k[4] = { 265, 1265, 2265, 2955 };
constexpr int modulationDepthAt44k = 40; // scaled, not made prime

constexpr double tapWeights[4] = { 0.8, 0.7, 0.6, 0.5 };
constexpr double wetScale = (double) 0.475f;

// One tank stage on one channel (mono) or a pair (stereo). The high-pass runs
// inline on the filter's fields: lp = a0 x - b1 state; h = x - lp.
inline double highpassInline (OnePoleV2& f, double x, double& state) noexcept
{
    const double lp = f.a0 * x - f.b1 * state;
    state = lp;
    return x - lp;
}

inline void stageMono (ModDelayingAllpassFilterS& modAllpass, DelayingAllpassFilterS& allpass, OnePoleV2& highpass,
                       OnePoleV2& lowpass, DelayLineS& delay, double& x, float m, double t) noexcept
{
    modAllpass.processMono (x, m);
    allpass.processMono (x);
    const double h = highpassInline (highpass, x, highpass.stateLeft);
    double l = h;
    lowpass.processMono (l);
    x = l + (h - l) * t;
    delay.processMono (x);
}

inline void stageStereo (ModDelayingAllpassFilterS& modAllpass, DelayingAllpassFilterS& allpass, OnePoleV2& highpass,
                         OnePoleV2& lowpass, DelayLineS& delay, double& xL, double& xR, float m, double t) noexcept
{
    modAllpass.processStereo (xL, xR, m);
    allpass.processStereo (xL, xR);
    const double hL = highpassInline (highpass, xL, highpass.stateLeft);
    const double hR = highpassInline (highpass, xR, highpass.stateRight);
    double lL = hL, lR = hR;
    lowpass.processStereo (lL, lR);
    xL = lL + (hL - lL) * t;
    xR = lR + (hR - lR) * t;
    delay.processStereo (xL, xR);
}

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

RoomReverb::RoomReverb()
{
    name = "RoomReverb";
    initialiseModel();
}

void RoomReverb::configureForRate (float r)
{
    toneSmoothing = std::exp (-6.2831855f / (r * 0.05f));
    const float scale = r / 44100.0f;

    DelayingAllpassFilterS* left[4] = { &diffuserLeft1, &diffuserLeft2, &diffuserLeft3, &diffuserLeft4 };
    DelayingAllpassFilterS* right[4] = { &diffuserRight1, &diffuserRight2, &diffuserRight3, &diffuserRight4 };
    ModDelayingAllpassFilterS* modAllpasses[4] = { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 };
    DelayingAllpassFilterS* allpasses[4] = { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 };
    DelayLineS* delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };

    modulationDepth = (int) (scale * (float) modulationDepthAt44k);
    for (int k = 0; k < 4; ++k)
    {
        left[k]->setLength (scaledPrime (scale, diffuserLeftLengths[k]));
        right[k]->setLength (scaledPrime (scale, diffuserRightLengths[k]));
        modAllpasses[k]->setLengthAndDepth (scaledPrime (scale, tankModAllpassLengths[k]), modulationDepth);
        allpasses[k]->setLength (scaledPrime (scale, tankAllpassLengths[k]));
        delays[k]->setLength (scaledPrime (scale, tankDelayLengths[k]));
        tankTapsLeft[k] = scaledPrime (scale, tankTapsLeftAt44k[k]);
        tankTapsRight[k] = scaledPrime (scale, tankTapsRightAt44k[k]);
        earlyTapsLeft[k] = scaledPrime (scale, earlyTapsLeftAt44k[k]);
        earlyTapsRight[k] = scaledPrime (scale, earlyTapsRightAt44k[k]);
    }
    preDelay.setLength (scaledPrime (scale, preDelayLength));
}

RoomReverb::Lengths RoomReverb::getLengths() const noexcept
{
    Lengths l {};
    const DelayingAllpassFilterS* left[4] = { &diffuserLeft1, &diffuserLeft2, &diffuserLeft3, &diffuserLeft4 };
    const DelayingAllpassFilterS* right[4] = { &diffuserRight1, &diffuserRight2, &diffuserRight3, &diffuserRight4 };
    const ModDelayingAllpassFilterS* modAllpasses[4] = { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 };
    const DelayingAllpassFilterS* allpasses[4] = { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 };
    const DelayLineS* delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };
    for (int k = 0; k < 4; ++k)
    {
        l.diffuserLeft[k] = left[k]->length;
        l.diffuserRight[k] = right[k]->length;
        l.tankModAllpass[k] = modAllpasses[k]->length;
        l.tankAllpass[k] = allpasses[k]->length;
        l.tankDelay[k] = delays[k]->length;
        l.tankTapsLeft[k] = tankTapsLeft[k];
        l.tankTapsRight[k] = tankTapsRight[k];
        l.earlyTapsLeft[k] = earlyTapsLeft[k];
        l.earlyTapsRight[k] = earlyTapsRight[k];
    }
    l.preDelay = preDelay.length;
    l.depth = tankModAllpass1.depth;
    return l;
}

void RoomReverb::prepareFixedSettings()
{
    inputHighpass.setCutoff (100.0f);
    inputLowpass.setCutoff (6000.0f);
    for (auto* d : { &diffuserLeft1, &diffuserLeft2, &diffuserLeft3, &diffuserLeft4, &diffuserRight1, &diffuserRight2,
                     &diffuserRight3, &diffuserRight4 })
        d->coefficient = 0.6f;
    for (auto* m : { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 })
        m->coefficient = 0.6f;
    for (auto* a : { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 })
        a->coefficient = 0.5f;
    for (auto* h : { &tankHighpass1, &tankHighpass2, &tankHighpass3, &tankHighpass4 })
        h->setCutoff (40.0f);
    for (auto* l : { &tankLowpass1, &tankLowpass2, &tankLowpass3, &tankLowpass4 })
        l->setCutoff (1000.0f);
    modOsc1.setFrequency (0.4f);
    modOsc2.setFrequency (0.4f);
    modOsc3.setFrequency (0.5f);
    modOsc4.setFrequency (0.5f);
}

inline double RoomReverb::preamble (float m[4]) noexcept
{
    toneCurrent = (toneCurrent - toneAmount) * toneSmoothing + toneAmount;
    m[0] = modOsc1.nextSmoothedValue();
    m[1] = modOsc2.nextSmoothedValue();
    m[2] = modOsc3.nextSmoothedValue();
    m[3] = modOsc4.nextSmoothedValue();
    return (double) toneCurrent;
}

inline double RoomReverb::wetSum (const int early[4], const int tank[4]) const noexcept
{
    return wetScale
           * (tapWeights[0] * preDelay.readTap (early[0]) + tapWeights[1] * preDelay.readTap (early[1])
              + tapWeights[2] * preDelay.readTap (early[2]) + tapWeights[3] * preDelay.readTap (early[3])
              + tapWeights[0] * tankDelay1.readTap (tank[0]) + tapWeights[1] * tankDelay2.readTap (tank[1])
              + tapWeights[2] * tankDelay3.readTap (tank[2]) + tapWeights[3] * tankDelay4.readTap (tank[3]));
}

// The tank loop in mono: stages 1 and 3 take `odd`, stages 2 and 4 `even` as their
// injected input; the fourth stage's output feeds back into the first.
inline void RoomReverb::monoTank (double g, double odd, double even, const float m[4], double t) noexcept
{
    double y = g * feedbackLeft + odd;
    stageMono (tankModAllpass1, tankAllpass1, tankHighpass1, tankLowpass1, tankDelay1, y, m[0], t);
    y = g * y + even;
    stageMono (tankModAllpass2, tankAllpass2, tankHighpass2, tankLowpass2, tankDelay2, y, m[1], t);
    y = g * y + odd;
    stageMono (tankModAllpass3, tankAllpass3, tankHighpass3, tankLowpass3, tankDelay3, y, m[2], t);
    y = g * y + even;
    stageMono (tankModAllpass4, tankAllpass4, tankHighpass4, tankLowpass4, tankDelay4, y, m[3], t);
    feedbackLeft = y;
}

void RoomReverb::stereoFlow (float* left, float* right, int numSamples)
{
    clearIfStereoChanged();
    if (plainFlows)
    {
        if (stereoOn)
            plainMonoToStereoPath (left, right, numSamples);
        else
            plainStereoPath (left, right, numSamples);
    }
    else if (stereoOn)
        processMonoToStereoPath (left, right, numSamples);
    else
        processStereoPath (left, right, numSamples);
}

void RoomReverb::plainStereoPath (float* left, float* right, int numSamples)
{
    const double g = (double) reverbAmount;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double t = preamble (m);

        double dryL = left[i], dryR = right[i];
        double xL = highpassInline (inputHighpass, dryL, inputHighpass.stateLeft);
        double xR = highpassInline (inputHighpass, dryR, inputHighpass.stateRight);
        inputLowpass.processStereo (xL, xR);

        diffuserLeft1.processStereo (xL, xR);
        diffuserLeft2.processStereo (xL, xR);
        double earlyL = xL, earlyR = xR;
        preDelay.processStereo (earlyL, earlyR);
        diffuserLeft3.processStereo (xL, xR);
        diffuserLeft4.processStereo (xL, xR);
        const double dL = xL, dR = xR;

        double yL = g * feedbackLeft + dL, yR = g * feedbackRight + dR;
        stageStereo (tankModAllpass1, tankAllpass1, tankHighpass1, tankLowpass1, tankDelay1, yL, yR, m[0], t);
        yL = g * yL + dL;
        yR = g * yR + dR;
        stageStereo (tankModAllpass2, tankAllpass2, tankHighpass2, tankLowpass2, tankDelay2, yL, yR, m[1], t);
        yL = g * yL + dL;
        yR = g * yR + dR;
        stageStereo (tankModAllpass3, tankAllpass3, tankHighpass3, tankLowpass3, tankDelay3, yL, yR, m[2], t);
        yL = g * yL + dL;
        yR = g * yR + dR;
        stageStereo (tankModAllpass4, tankAllpass4, tankHighpass4, tankLowpass4, tankDelay4, yL, yR, m[3], t);
        feedbackLeft = yL;
        feedbackRight = yR;

        double p[4], q[4], a[4], b[4];
        for (int k = 0; k < 4; ++k)
            preDelay.readTapStereo (earlyTapsLeft[k], p[k], q[k]);
        tankDelay1.readTapStereo (tankTapsLeft[0], a[0], b[0]);
        tankDelay2.readTapStereo (tankTapsLeft[1], a[1], b[1]);
        tankDelay3.readTapStereo (tankTapsLeft[2], a[2], b[2]);
        tankDelay4.readTapStereo (tankTapsLeft[3], a[3], b[3]);
        double wetL = wetScale
                      * (tapWeights[0] * p[0] + tapWeights[1] * p[1] + tapWeights[2] * p[2] + tapWeights[3] * p[3]
                         + tapWeights[0] * a[0] + tapWeights[1] * a[1] + tapWeights[2] * a[2] + tapWeights[3] * a[3]);
        double wetR = wetScale
                      * (tapWeights[0] * q[0] + tapWeights[1] * q[1] + tapWeights[2] * q[2] + tapWeights[3] * q[3]
                         + tapWeights[0] * b[0] + tapWeights[1] * b[1] + tapWeights[2] * b[2] + tapWeights[3] * b[3]);

        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }
}

void RoomReverb::plainMonoToStereoPath (float* left, float* right, int numSamples)
{
    const double g = (double) reverbAmount;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double t = preamble (m);

        double dryL = left[i], dryR = right[i];
        const double s = ((double) right[i] + (double) left[i]) * 0.5;
        double sL = highpassInline (inputHighpass, s, inputHighpass.stateLeft);
        double sR = highpassInline (inputHighpass, s, inputHighpass.stateRight);
        inputLowpass.processStereo (sL, sR);

        diffuserLeft1.processMono (sL);
        diffuserLeft2.processMono (sL);
        double early = sL;
        preDelay.processMono (early);
        diffuserLeft3.processMono (sL);
        diffuserLeft4.processMono (sL);
        diffuserRight1.processMono (sR);
        diffuserRight2.processMono (sR);
        diffuserRight3.processMono (sR);
        diffuserRight4.processMono (sR);
        const double dL = sL, dR = sR;

        monoTank (g, dL, dR, m, t);

        double wetL = wetSum (earlyTapsLeft, tankTapsLeft);
        double wetR = wetSum (earlyTapsRight, tankTapsRight);

        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }
}

void RoomReverb::plainMonoFlow (float* samples, int numSamples)
{
    const double g = (double) reverbAmount;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double t = preamble (m);

        double dry = samples[i];
        double x = highpassInline (inputHighpass, dry, inputHighpass.stateLeft);
        inputLowpass.processMono (x);
        diffuserLeft1.processMono (x);
        diffuserLeft2.processMono (x);
        double early = x;
        preDelay.processMono (early);
        diffuserLeft3.processMono (x);
        diffuserLeft4.processMono (x);
        const double d = x;

        monoTank (g, d, d, m, t);

        double wet = wetSum (earlyTapsLeft, tankTapsLeft);
        drySmoother.processMono (dry);
        wetSmoother.processMono (wet);
        samples[i] = (float) (wet + dry);
    }
}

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
