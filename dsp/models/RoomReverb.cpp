/*
 * Sets up and runs a room reverb sample by sample: configureForRate scales fixed 44.1 kHz lengths
 * to the current rate, prepareFixedSettings sets coefficients, cutoffs and oscillator rates, and
 * the plain paths process audio. Each path high-passes and low-passes the input, runs two
 * diffusers, copies the signal into preDelay for early reflections, runs two more diffusers and
 * feeds four tank stages in a loop whose last output returns to the first on the next sample. The
 * wet signal sums weighted preDelay and tank-delay taps. preamble must run once per sample before
 * the stages, because it advances the tone glide and all four oscillators.
 */
#include "RoomReverb.h"
#include "LengthHelpers.h"
#include <algorithm>

namespace
{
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
// Truncated after scaling: at 48000 Hz the scale is 1.0884 and 40 × 1.0884 = 43.5, so the depth is
// 43.
constexpr int modulationDepthAt44k = 40; // scaled, not made prime

// One tank stage on one channel (mono) or a pair (stereo). The high-pass runs
// inline on the filter's fields: lp = a0 x - b1 state; h = x - lp.
inline double highpassInline (OnePoleV2& f, double x, double& state) noexcept
{
    // Only the filter's a0 and b1 are used; the state is passed in, so one filter object serves
    // both channels through stateLeft and stateRight.
    const double lp = f.a0 * x - f.b1 * state;
    state = lp;
    return x - lp;
}

// The tone blend gives the low-pass output at t = 0 and the high-passed signal unchanged at t = 1;
// at t = 0.5 it is their midpoint. x leaves holding what the delay line writes back into it, which
// the caller uses as the stage's output.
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

// The same stage on two channels, with the high-pass keeping separate state per channel.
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

} // namespace

RoomReverb::RoomReverb()
{
    name = "RoomReverb";
    initialiseModel();
}

void RoomReverb::configureForRate (float r)
{
    // Per-sample pole of a 20 Hz glide, exp(-2π·20 / rate): at 44100 Hz it is exp(-0.00285) ≈
    // 0.99715.
    toneSmoothing = std::exp (-6.2831855f / (r * 0.05f));
    // At 48000 Hz the scale is about 1.0884, so the 156-sample diffuser is scaled to about 170
    // before it is made prime.
    const float scale = r / 44100.0f;

    DelayingAllpassFilterS* left[4] = { &diffuserLeft1, &diffuserLeft2, &diffuserLeft3, &diffuserLeft4 };
    DelayingAllpassFilterS* right[4] = { &diffuserRight1, &diffuserRight2, &diffuserRight3, &diffuserRight4 };
    ModDelayingAllpassFilterS* modAllpasses[4] = { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 };
    DelayingAllpassFilterS* allpasses[4] = { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 };
    DelayLineS* delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };

    // Computed before the loop because each modulated allpass receives it together with its
    // length.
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
    // At 44100 Hz the farthest early tap, 2955, lies inside the 3000-sample pre-delay, and each
    // tank tap lies inside its own tank delay.
    preDelay.setLength (scaledPrime (scale, preDelayLength));
}

// Reads the lengths back from the blocks rather than recomputing them. The depth comes from
// tankModAllpass1 alone, since configureForRate gives all four the same depth.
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

// Diffusers and modulated allpasses use 0.6 and the plain tank allpasses 0.5. The oscillators run
// in pairs at 0.4 Hz and 0.5 Hz.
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

// One glide step: with toneCurrent 0, toneAmount 1 and a smoothing of 0.99715, toneCurrent becomes
// 0.00285. Calling this twice for one sample would advance the tone and the oscillators twice.
inline double RoomReverb::preamble (float m[4]) noexcept
{
    toneCurrent = (toneCurrent - toneAmount) * toneSmoothing + toneAmount;
    m[0] = modOsc1.nextSmoothedValue();
    m[1] = modOsc2.nextSmoothedValue();
    m[2] = modOsc3.nextSmoothedValue();
    m[3] = modOsc4.nextSmoothedValue();
    return (double) toneCurrent;
}

// The early and tank taps share the same four weights. The plain stereo path performs the same
// reads inline with readTapStereo so that both lanes come from one call.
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
    // Each stage's input is its predecessor's output times g plus an injected signal. feedbackLeft
    // carries stage 4's output from the previous sample into stage 1.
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

// Runs clearIfStereoChanged before choosing a path. plainFlows selects the per-sample paths below,
// and stereoOn selects between mono-to-stereo and stereo.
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

// Each channel keeps its own state in every block through processStereo. The diffuserLeft blocks
// carry both channels, and diffuserRight is not used here. Both outputs read the left tap
// positions, one lane each.
void RoomReverb::plainStereoPath (float* left, float* right, int numSamples)
{
    const double g = (double) reverbAmount;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double t = preamble (m);

        // Raw input copies; drySmoother processes them in place before they are summed with the
        // wet signal.
        double dryL = left[i], dryR = right[i];
        double xL = highpassInline (inputHighpass, dryL, inputHighpass.stateLeft);
        double xR = highpassInline (inputHighpass, dryR, inputHighpass.stateRight);
        inputLowpass.processStereo (xL, xR);

        diffuserLeft1.processStereo (xL, xR);
        diffuserLeft2.processStereo (xL, xR);
        // The early signal leaves after the second diffuser, so preDelay sees less diffusion than
        // the tank input.
        double earlyL = xL, earlyR = xR;
        preDelay.processStereo (earlyL, earlyR);
        diffuserLeft3.processStereo (xL, xR);
        diffuserLeft4.processStereo (xL, xR);
        const double dL = xL, dR = xR;

        // Every stage is fed the same diffused input, unlike monoTank, which alternates between
        // two inputs.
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

        // p and q hold the left and right lanes of the early taps; a and b hold those of the tank
        // taps.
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

// One mono tank is fed the mean of both inputs. The left and right diffuser chains give it two
// different injections, and separate tap sets give the two outputs.
void RoomReverb::plainMonoToStereoPath (float* left, float* right, int numSamples)
{
    const double g = (double) reverbAmount;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double t = preamble (m);

        double dryL = left[i], dryR = right[i];
        // For example, left 0.4 and right 0.2 give 0.3.
        const double s = ((double) right[i] + (double) left[i]) * 0.5;
        // The same input passes through two high-pass states so that each diffuser chain has its
        // own filtered copy.
        double sL = highpassInline (inputHighpass, s, inputHighpass.stateLeft);
        double sR = highpassInline (inputHighpass, s, inputHighpass.stateRight);
        inputLowpass.processStereo (sL, sR);

        diffuserLeft1.processMono (sL);
        diffuserLeft2.processMono (sL);
        double early = sL;
        preDelay.processMono (early);
        diffuserLeft3.processMono (sL);
        diffuserLeft4.processMono (sL);
        // The right chain has no pre-delay tap; the early reflections of both outputs come from
        // the left chain's preDelay.
        diffuserRight1.processMono (sR);
        diffuserRight2.processMono (sR);
        diffuserRight3.processMono (sR);
        diffuserRight4.processMono (sR);
        const double dL = sL, dR = sR;

        // Stages 1 and 3 are fed the left chain and stages 2 and 4 the right chain.
        monoTank (g, dL, dR, m, t);

        double wetL = wetSum (earlyTapsLeft, tankTapsLeft);
        double wetR = wetSum (earlyTapsRight, tankTapsRight);

        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }
}

// Follows the left chain of the mono-to-stereo path on the left filter state and reads only the
// left taps.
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

        // Passing d for both injections makes every stage receive the same input.
        monoTank (g, d, d, m, t);

        double wet = wetSum (earlyTapsLeft, tankTapsLeft);
        drySmoother.processMono (dry);
        wetSmoother.processMono (wet);
        samples[i] = (float) (wet + dry);
    }
}
