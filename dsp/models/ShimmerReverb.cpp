/*
 * Builds a shimmer reverb and runs it one sample at a time. Rate-dependent lengths are scaled from
 * 23000 Hz reference tables into the diffusers, tank allpasses, tank delays and output taps, while
 * prepareFixedSettings sets the coefficients, filter cutoffs, LFO rates and shifter settings. In
 * each flow, preamble first glides the tone and reads four LFO values. The dry input plus its
 * octave-up shifted copy then passes through four diffusers into a four-stage tank loop whose last
 * stage feeds the first. The wet signal is a sum of one tap per tank delay line, mixed with the
 * dry signal through the two smoothers.
 */
#include "ShimmerReverb.h"
#include "LengthHelpers.h"
#include <cmath>

namespace
{
// Lengths and tap distances in samples at 23000 Hz: scaled by rate * 2 / 46000 in
// single precision, truncated and made prime downwards. The first tap of each set
// stays 0 (the oldest sample of tankDelay1).
constexpr int diffuserLengths[4] = { 156, 223, 332, 448 };
constexpr int tankModAllpassLengths[4] = { 1251, 1443, 1582, 1274 };
constexpr int tankAllpassLengths[4] = { 1751, 1343, 1981, 1382 };
constexpr int tankDelayLengths[4] = { 3559, 2945, 3976, 4445 };
constexpr int tapsLeftAtReference[4] = { 0, 1876, 2093, 2793 };
constexpr int tapsRightAtReference[4] = { 0, 923, 1234, 2267 };
constexpr int depthAtReference = 50; // scaled, not made prime

constexpr float diffuserCoefficient = 0.5f;
constexpr float tankCoefficient = 0.6f; // modulated and fixed tank allpasses
constexpr float lowCutHz = 70.0f;
constexpr float highCutHz = 4000.0f;
constexpr float lfoHz[4] = { 0.4f, 0.4f, 0.5f, 0.5f };

// Octave-up shifter: 12 semitones, fine tune centred, 75 ms base delay, a quarter
// of its filtered output regenerating.
constexpr float shiftSemitones = 12.0f;
constexpr float shiftFineTune = 0.5f;
constexpr float shiftDelaySeconds = 0.075f;
constexpr float shiftFeedback = 0.25f;

// A zero base stays zero and is never passed to previousPrime, so the first tap of each set keeps
// reading the oldest sample. For example, at 48000 Hz r is about 2.087, so base 156 gives 325,
// which becomes 317.
inline int scaledLength (float r, int base) noexcept { return base == 0 ? 0 : previousPrime ((int) (r * (float) base)); }

// One tank stage on one channel: modulated allpass, allpass, the band filter
// (h = 4 kHz low-pass, b = h minus its 70 Hz low-pass) blended with the stage by d,
// then the delay line. v enters as the stage input and leaves as its output.
inline void stageMono (ModDelayingAllpassFilterS& modAllpass, DelayingAllpassFilterS& allpass, OnePoleV2& highCut,
                       OnePoleV2& lowCut, DelayLineS& delay, double& v, float m, double d) noexcept
{
    modAllpass.processMono (v, m);
    allpass.processMono (v);
    // h is v through the 4 kHz low-pass. l is h through the 70 Hz low-pass, so b = h - l is the
    // band between the two cutoffs.
    double h = v;
    highCut.lowpassMono (h);
    double l = h;
    lowCut.lowpassMono (l);
    const double b = h - l;
    // Tone blend: d = 0 leaves only the band b, d = 1 leaves the unfiltered stage output, and d =
    // 0.5 lands halfway between them.
    v = b + (v - b) * d;
    delay.processMono (v);
}

// The same on a channel pair, each through its own memories; one modulation value.
inline void stageStereo (ModDelayingAllpassFilterS& modAllpass, DelayingAllpassFilterS& allpass, OnePoleV2& highCut,
                         OnePoleV2& lowCut, DelayLineS& delay, double& vL, double& vR, float m, double d) noexcept
{
    modAllpass.processStereo (vL, vR, m);
    allpass.processStereo (vL, vR);
    double hL = vL, hR = vR;
    highCut.lowpassStereo (hL, hR);
    double lL = hL, lR = hR;
    lowCut.lowpassStereo (lL, lR);
    const double bL = hL - lL, bR = hR - lR;
    vL = bL + (vL - bL) * d;
    vR = bR + (vR - bR) * d;
    delay.processStereo (vL, vR);
}
} // namespace

ShimmerReverb::ShimmerReverb()
{
    name = "ShimmerReverb";
    initialiseModel();
}

void ShimmerReverb::configureForRate (float fs)
{
    // Per-sample glide factor. At 48000 Hz it is exp(-2π/2400), about 0.99739, so the distance of
    // smoothedTone from its target shrinks by that factor each sample.
    toneSmoothing = std::exp (-6.2831855f / (fs * 0.05f)); // 20 Hz one-pole
    const float r = fs * 2.0f / 46000.0f;

    DelayingAllpassFilterS* diffusers[4] = { &inputDiffuser1, &inputDiffuser2, &inputDiffuser3, &inputDiffuser4 };
    ModDelayingAllpassFilterS* modAllpasses[4] = { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 };
    DelayingAllpassFilterS* allpasses[4] = { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 };
    DelayLineS* delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };

    for (int k = 0; k < 4; ++k)
    {
        outputTaps[k] = scaledLength (r, tapsLeftAtReference[k]);
        outputTaps[k + 4] = scaledLength (r, tapsRightAtReference[k]);
    }
    // Truncated only, so at 48000 Hz the depth is 104, shared by all four modulated allpasses.
    const int depth = (int) (r * (float) depthAtReference);
    for (int k = 0; k < 4; ++k)
        diffusers[k]->setLength (scaledLength (r, diffuserLengths[k]));
    for (int k = 0; k < 4; ++k)
        modAllpasses[k]->setLengthAndDepth (scaledLength (r, tankModAllpassLengths[k]), depth);
    for (int k = 0; k < 4; ++k)
        allpasses[k]->setLength (scaledLength (r, tankAllpassLengths[k]));
    for (int k = 0; k < 4; ++k)
        delays[k]->setLength (scaledLength (r, tankDelayLengths[k]));
}

ShimmerReverb::Lengths ShimmerReverb::getLengths() const noexcept
{
    return { { inputDiffuser1.length, inputDiffuser2.length, inputDiffuser3.length, inputDiffuser4.length },
             { tankModAllpass1.length, tankModAllpass2.length, tankModAllpass3.length, tankModAllpass4.length },
             { tankAllpass1.length, tankAllpass2.length, tankAllpass3.length, tankAllpass4.length },
             { tankDelay1.length, tankDelay2.length, tankDelay3.length, tankDelay4.length },
             { outputTaps[0], outputTaps[1], outputTaps[2], outputTaps[3] },
             { outputTaps[4], outputTaps[5], outputTaps[6], outputTaps[7] },
             tankModAllpass1.depth };
}

const DelayLineS& ShimmerReverb::getTankDelay (int k) const noexcept
{
    const DelayLineS* const delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };
    // k & 3 keeps the index within the four lines, so k = 5 returns tankDelay2.
    return *delays[k & 3];
}

// Sets everything that does not depend on the sample rate: allpass coefficients, tone filter
// cutoffs, LFO rates and the shifter's pitch, delay and regeneration.
void ShimmerReverb::prepareFixedSettings()
{
    for (auto* a : { &inputDiffuser1, &inputDiffuser2, &inputDiffuser3, &inputDiffuser4 })
        a->coefficient = diffuserCoefficient;
    for (auto* m : { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 })
        m->coefficient = tankCoefficient;
    for (auto* a : { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 })
        a->coefficient = tankCoefficient;
    for (auto* f : { &toneLowCut1, &toneLowCut2, &toneLowCut3, &toneLowCut4 })
        f->setCutoff (lowCutHz);
    for (auto* f : { &toneHighCut1, &toneHighCut2, &toneHighCut3, &toneHighCut4 })
        f->setCutoff (highCutHz);
    OscBaseClass* const lfos[4] = { &lfo1, &lfo2, &lfo3, &lfo4 };
    for (int k = 0; k < 4; ++k)
        lfos[k]->setFrequency (lfoHz[k]);
    shifter.setSemitones (shiftSemitones);
    shifter.setFineTune (shiftFineTune);
    shifter.setDelayTime (shiftDelaySeconds);
    shifter.setFeedback (shiftFeedback);
}

inline double ShimmerReverb::preamble (float m[4]) noexcept
{
    // One-pole glide toward toneAmount. The returned value becomes the blend d of every tank stage
    // for this sample.
    smoothedTone = (smoothedTone - toneAmount) * toneSmoothing + toneAmount;
    m[0] = lfo1.nextSmoothedValue();
    m[1] = lfo2.nextSmoothedValue();
    m[2] = lfo3.nextSmoothedValue();
    m[3] = lfo4.nextSmoothedValue();
    return (double) smoothedTone;
}

// The shifter rewrites its own copy y. Adding y back to x sends both the dry input and the shifted
// signal into the diffuser chain.
inline double ShimmerReverb::diffusedMono (double x) noexcept
{
    double y = x;
    shifter.processMono (y);
    double s = x + y;
    inputDiffuser1.processMono (s);
    inputDiffuser2.processMono (s);
    inputDiffuser3.processMono (s);
    inputDiffuser4.processMono (s);
    return s;
}

// The same diffused sample s is injected before every stage, and each stage's output is scaled by
// g before entering the next. Stage 4's output is kept in tankFeedbackLeft and returns to stage 1
// on the next sample, so g sets the loop's decay.
inline void ShimmerReverb::tankMono (double g, double s, const float m[4], double d) noexcept
{
    double v = g * tankFeedbackLeft + s;
    stageMono (tankModAllpass1, tankAllpass1, toneHighCut1, toneLowCut1, tankDelay1, v, m[0], d);
    v = g * v + s;
    stageMono (tankModAllpass2, tankAllpass2, toneHighCut2, toneLowCut2, tankDelay2, v, m[1], d);
    v = g * v + s;
    stageMono (tankModAllpass3, tankAllpass3, toneHighCut3, toneLowCut3, tankDelay3, v, m[2], d);
    v = g * v + s;
    stageMono (tankModAllpass4, tankAllpass4, toneHighCut4, toneLowCut4, tankDelay4, v, m[3], d);
    tankFeedbackLeft = v;
}

// One tap per tank delay line, taken from the four given distances, combined by tapSum.
inline double ShimmerReverb::wetTaps (const int taps[4]) const noexcept
{
    return tapSum<double> (tankDelay1.readTap (taps[0]), tankDelay2.readTap (taps[1]), tankDelay3.readTap (taps[2]),
                           tankDelay4.readTap (taps[3]));
}

// StereoOn off: each channel through a tank of its own, both read with the left tap set.
void ShimmerReverb::plainDualTankPath (float* left, float* right, int numSamples)
{
    // The feedback gain is read once per call, so a reverb change takes effect at the next block.
    const double g = (double) reverbAmount;
    const int* const taps = outputTaps;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double d = preamble (m);

        // The dry samples are copied before the buffers are overwritten at the end of the
        // iteration.
        double dryL = left[i], dryR = right[i];
        double yL = dryL, yR = dryR;
        shifter.processStereo (yL, yR);
        double sL = dryL + yL, sR = dryR + yR;
        inputDiffuser1.processStereo (sL, sR);
        inputDiffuser2.processStereo (sL, sR);
        inputDiffuser3.processStereo (sL, sR);
        inputDiffuser4.processStereo (sL, sR);

        // Each channel keeps its own feedback value, so the two tanks never mix.
        double vL = g * tankFeedbackLeft + sL, vR = g * tankFeedbackRight + sR;
        stageStereo (tankModAllpass1, tankAllpass1, toneHighCut1, toneLowCut1, tankDelay1, vL, vR, m[0], d);
        vL = g * vL + sL;
        vR = g * vR + sR;
        stageStereo (tankModAllpass2, tankAllpass2, toneHighCut2, toneLowCut2, tankDelay2, vL, vR, m[1], d);
        vL = g * vL + sL;
        vR = g * vR + sR;
        stageStereo (tankModAllpass3, tankAllpass3, toneHighCut3, toneLowCut3, tankDelay3, vL, vR, m[2], d);
        vL = g * vL + sL;
        vR = g * vR + sR;
        stageStereo (tankModAllpass4, tankAllpass4, toneHighCut4, toneLowCut4, tankDelay4, vL, vR, m[3], d);
        tankFeedbackLeft = vL;
        tankFeedbackRight = vR;

        // Both channels use the first four entries of outputTaps (the left set) on their own
        // channel memories.
        double pL, pR, qL, qR, rL, rR, uL, uR;
        tankDelay1.readTapStereo (taps[0], pL, pR);
        tankDelay2.readTapStereo (taps[1], qL, qR);
        tankDelay3.readTapStereo (taps[2], rL, rR);
        tankDelay4.readTapStereo (taps[3], uL, uR);
        double wetL = tapSum<double> (pL, qL, rL, uL);
        double wetR = tapSum<double> (pR, qR, rR, uR);

        // The smoothers scale the dry and wet values in place before the sum is written back.
        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }
}

// StereoOn on: one tank fed the average of both inputs; the two tap sets give L and R.
void ShimmerReverb::plainMonoToStereoPath (float* left, float* right, int numSamples)
{
    const double g = (double) reverbAmount;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double d = preamble (m);

        double dryL = left[i], dryR = right[i];
        // The tank runs on the left memories and tankFeedbackLeft only; tankFeedbackRight stays
        // untouched in this flow.
        const double s = diffusedMono ((dryL + dryR) * 0.5);
        tankMono (g, s, m, d);

        double wetL = wetTaps (outputTaps);
        // outputTaps + 4 is the right tap set, so the two outputs differ only in where they read
        // the shared tank.
        double wetR = wetTaps (outputTaps + 4);

        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }
}

// Same chain as the mono-to-stereo flow on a single channel, read with the left tap set only.
void ShimmerReverb::plainMonoFlow (float* samples, int numSamples)
{
    const double g = (double) reverbAmount;
    for (int i = 0; i < numSamples; ++i)
    {
        float m[4];
        const double d = preamble (m);

        double dry = samples[i];
        const double s = diffusedMono (dry);
        tankMono (g, s, m, d);

        double wet = wetTaps (outputTaps);
        drySmoother.processMono (dry);
        wetSmoother.processMono (wet);
        samples[i] = (float) (wet + dry);
    }
}
