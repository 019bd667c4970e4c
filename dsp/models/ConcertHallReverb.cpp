/*
 * Sets up the concert hall tank for a sample rate and runs it one sample at a time.
 * configureForRate scales the reference lengths and taps to the rate, and prepareFixedSettings and
 * toneChanged set the coefficients and cutoffs. halfA and halfB bind each half's members by
 * reference in chain order, so one Half::processMono or processStereo body serves both halves and
 * changes their real state. For each sample, preamble steps the loop-gain smoother and the four
 * sweep oscillators once. Half A's output then becomes half B's incoming signal, and half B's
 * output waits in feedbackLeft (or in feedbackLeft and feedbackRight) as half A's next incoming
 * signal.
 */
#include "ConcertHallReverb.h"
#include "LengthHelpers.h"
#include <cmath>

namespace
{
// Lengths in samples at 34125 Hz; scaled by rate / 34125, truncated and made prime.
constexpr float referenceRate = 34125.0f;

// One half's blocks by chain position; position 10 is tapH long in both halves, and
// half B's delay at position 3 is tapB long (the same base, 625).
struct HalfLengths
{
    int allpass1, allpass2, delay3, modAllpass4, allpass5, delay6, modAllpass7, allpass8, allpass9;
};
constexpr HalfLengths halfALengths { 239, 392, 1055, 612, 1944, 344, 1264, 816, 1333 };
constexpr HalfLengths halfBLengths { 205, 329, 625, 368, 2032, 500, 1340, 688, 1457 };
constexpr int sweepDepthAtReference = 37; // scaled, not made prime

constexpr float allpassCoefficient = 0.75f;
constexpr float inputHighpassHz = 40.0f;
constexpr float dampingHz = 7500.0f;
constexpr float lfoHz = 0.3f;
} // namespace

ConcertHallReverb::Half ConcertHallReverb::halfA() noexcept
{
    return { dampingFilterA, toneFilterA, allpassA1,    allpassA2, delayA1,   modAllpassA1,
             allpassA3,      delayA2,     modAllpassA2, allpassA4, allpassA5, delayA3 };
}

ConcertHallReverb::Half ConcertHallReverb::halfB() noexcept
{
    return { dampingFilterB, toneFilterB, allpassB1,    allpassB2, delayB1,   modAllpassB1,
             allpassB3,      delayB2,     modAllpassB2, allpassB4, allpassB5, delayB3 };
}

ConcertHallReverb::ConcertHallReverb()
{
    name = "ConcertHallReverb";
    initialiseModel();
}

void ConcertHallReverb::configureForRate (float r)
{
    // At 48000 Hz this is exp(-6.2831855 / 2400) ≈ 0.9974, so each sample closes about 0.26% of
    // the gap between reverbSmoothed and reverbAmount.
    reverbSmoothing = std::exp (-6.2831855f / (r * 0.05f)); // 20 Hz one-pole

    // Output tap distances: bases at 34125 Hz; tapF stays 0.
    const float scale = r / referenceRate;
    // Example at 48000 Hz: scale ≈ 1.4066, so base 468 becomes about 658.3, truncated to 658
    // before it is made prime.
    tapA = scaledPrime (scale, 468);
    tapB = scaledPrime (scale, 625);
    tapC = scaledPrime (scale, 312);
    tapD = scaledPrime (scale, 8);
    tapE = scaledPrime (scale, 40);
    tapF = 0;
    tapG = scaledPrime (scale, 192);
    tapH = scaledPrime (scale, 1572);

    // Example at 44100 Hz: 37 × 1.2923 ≈ 47.8, truncated to 47. All four swept allpasses get this
    // one depth.
    const int depth = (int) (scale * (float) sweepDepthAtReference);
    // The Half is taken by value, but its members are references, so each setLength call reaches
    // the model's own blocks.
    const auto setLengths = [scale, depth, this] (Half h, const HalfLengths& n)
    {
        h.position1.setLength (scaledPrime (scale, n.allpass1));
        h.position2.setLength (scaledPrime (scale, n.allpass2));
        h.position4.setLengthAndDepth (scaledPrime (scale, n.modAllpass4), depth);
        h.position5.setLength (scaledPrime (scale, n.allpass5));
        h.position7.setLengthAndDepth (scaledPrime (scale, n.modAllpass7), depth);
        h.position8.setLength (scaledPrime (scale, n.allpass8));
        h.position9.setLength (scaledPrime (scale, n.allpass9));
        h.position3.setLength (scaledPrime (scale, n.delay3));
        h.position6.setLength (scaledPrime (scale, n.delay6));
        // This reads tapH, so the taps must be computed above before either setLengths call runs.
        h.position10.setLength (tapH);
    };
    setLengths (halfA(), halfALengths);
    setLengths (halfB(), halfBLengths);
}

ConcertHallReverb::Lengths ConcertHallReverb::getLengths() const noexcept
{
    // Arrays follow chain position. For half A, positions 1, 2, 5, 8 and 9 are allpassA1 to
    // allpassA5, and positions 3, 6 and 10 are delayA1 to delayA3. Depth is read from modAllpassA1
    // alone because configureForRate gives all four swept allpasses the same value.
    return { { allpassA1.length, allpassA2.length, allpassA3.length, allpassA4.length, allpassA5.length },
             { allpassB1.length, allpassB2.length, allpassB3.length, allpassB4.length, allpassB5.length },
             { modAllpassA1.length, modAllpassA2.length },
             { modAllpassB1.length, modAllpassB2.length },
             { delayA1.length, delayA2.length, delayA3.length },
             { delayB1.length, delayB2.length, delayB3.length },
             { tapA, tapB, tapC, tapD, tapE, tapF, tapG, tapH },
             modAllpassA1.depth };
}

void ConcertHallReverb::prepareFixedSettings()
{
    for (auto* a : { &allpassA1, &allpassA2, &allpassA3, &allpassA4, &allpassA5, &allpassB1, &allpassB2, &allpassB3, &allpassB4,
                     &allpassB5 })
        a->coefficient = allpassCoefficient;
    for (auto* m : { &modAllpassA1, &modAllpassA2, &modAllpassB1, &modAllpassB2 })
        m->coefficient = allpassCoefficient;
    dampingFilterA.setCutoff (dampingHz);
    dampingFilterB.setCutoff (dampingHz);
    inputHighpassA.setCutoff (inputHighpassHz);
    inputHighpassB.setCutoff (inputHighpassHz);
    // An explicit base-pointer array is used because the cosine and sine oscillators have
    // different types, so a braced list of their addresses could not deduce one element type.
    OscBaseClass* const lfos[] = { &lfoA1, &lfoA2, &lfoB1, &lfoB2 };
    for (auto* osc : lfos)
        osc->setFrequency (lfoHz);
}

void ConcertHallReverb::toneChanged()
{
    // A toneAmount of 0 gives 1000 Hz, 0.5 gives 4250 Hz, and 1 gives 7500 Hz, which equals the
    // damping cutoff.
    const float cutoff = toneAmount * 6500.0f + 1000.0f; // Hz
    toneFilterA.setCutoff (cutoff);
    toneFilterB.setCutoff (cutoff);
    toneFilterA.update();
    toneFilterB.update();
}

// One half on one channel: y is the incoming signal, h the injected input.
inline double ConcertHallReverb::Half::processMono (double y, double h, float sweep4, float sweep7, double d) const noexcept
{
    // The damping low-pass works on a copy, so the unfiltered y is still available for the direct
    // weight. Both filter calls update the referenced filters' state even though this method is
    // const.
    double damped = y;
    damping.lowpassMono (damped);
    double x = directWeight * y + dampedWeight * damped + h;
    tone.lowpassMono (x);
    position1.processMono (x);
    position2.processMono (x);
    position3.processMono (x);
    // The loop gain d scales the signal after each delay line, three times per half and six per
    // round trip of the loop. The high-passed input h is added back after the first two of these.
    x = x * d + h;
    position4.processMono (x, sweep4);
    position5.processMono (x);
    position6.processMono (x);
    x = x * d + h;
    position7.processMono (x, sweep7);
    position8.processMono (x);
    position9.processMono (x);
    position10.processMono (x);
    return x * d;
}

// The same on a channel pair, each channel through its own memories; (yL, yR) in, output out.
inline void ConcertHallReverb::Half::processStereo (double& yL, double& yR, double hL, double hR, float sweep4, float sweep7,
                                                    double d) const noexcept
{
    double dampedL = yL, dampedR = yR;
    damping.lowpassStereo (dampedL, dampedR);
    // The channels share the weights and the loop gain, but each runs through its own filter and
    // line memories.
    double xL = directWeight * yL + dampedWeight * dampedL + hL;
    double xR = directWeight * yR + dampedWeight * dampedR + hR;
    tone.lowpassStereo (xL, xR);
    position1.processStereo (xL, xR);
    position2.processStereo (xL, xR);
    position3.processStereo (xL, xR);
    xL = xL * d + hL;
    xR = xR * d + hR;
    position4.processStereo (xL, xR, sweep4); // one sweep value for both channels
    position5.processStereo (xL, xR);
    position6.processStereo (xL, xR);
    xL = xL * d + hL;
    xR = xR * d + hR;
    position7.processStereo (xL, xR, sweep7);
    position8.processStereo (xL, xR);
    position9.processStereo (xL, xR);
    position10.processStereo (xL, xR);
    // The results overwrite yL and yR, so the caller can pass them straight on as half B's
    // incoming pair.
    yL = xL * d;
    yR = xR * d;
}

inline double ConcertHallReverb::preamble (float sweep[4]) noexcept
{
    // Example: with reverbAmount 0.5, a smoothed value of 0 and a coefficient of 0.9974, one step
    // gives 0.5 − 0.5 × 0.9974 = 0.0013.
    reverbSmoothed = reverbAmount + (reverbSmoothed - reverbAmount) * reverbSmoothing;
    // Each oscillator advances exactly once per sample, and both halves use the same d.
    sweep[0] = lfoA1.nextSmoothedValue();
    sweep[1] = lfoA2.nextSmoothedValue();
    sweep[2] = lfoB1.nextSmoothedValue();
    sweep[3] = lfoB2.nextSmoothedValue();
    return (double) reverbSmoothed;
}

inline void ConcertHallReverb::loopMono (const Half& a, const Half& b, double inputA, double inputB, const float sweep[4],
                                         double d) noexcept
{
    // Each half has its own high-pass, so even when the mono flow passes the same input twice, two
    // separate filter states are kept.
    inputHighpassA.highpassMono (inputA);
    const double outA = a.processMono (feedbackLeft, inputA, sweep[0], sweep[1], d);
    inputHighpassB.highpassMono (inputB);
    // Half B's output is stored for the next sample, where it becomes half A's incoming signal.
    feedbackLeft = b.processMono (outA, inputB, sweep[2], sweep[3], d);
}

inline double ConcertHallReverb::wetLeftTaps() const noexcept
{
    // Weights applied here: delayB2 at tapA +0.438, delayB1 at tapB +0.938, delayA2 at tapC
    // −0.438, delayB3 at tapD −0.225, and the whole sum × 0.575.
    return tapSum<double> (delayB2.readTap (tapA), delayB1.readTap (tapB), delayA2.readTap (tapC), delayB3.readTap (tapD));
}

void ConcertHallReverb::stereoFlow (float* left, float* right, int numSamples)
{
    clearIfStereoChanged();
    // plainFlows is set only through setPlainFlows. The plain and block paths are two routes to
    // the same samples.
    if (plainFlows)
    {
        if (stereoOn)
            plainStereoOnPath (left, right, numSamples);
        else
            plainDualTankPath (left, right, numSamples);
    }
    else if (stereoOn)
        processStereoOnPath (left, right, numSamples);
    else
        processDualTankPath (left, right, numSamples);
}

// Half A on the left input, half B on the right, one loop; two tap sets.
void ConcertHallReverb::plainStereoOnPath (float* left, float* right, int numSamples)
{
    // Both Half objects are built once per call. They only hold references, so building them costs
    // nothing per sample.
    const Half a = halfA(), b = halfB();
    for (int i = 0; i < numSamples; ++i)
    {
        float sweep[4];
        const double d = preamble (sweep);

        double dryL = left[i], dryR = right[i];
        loopMono (a, b, dryL, dryR, sweep, d);

        double wetL = wetLeftTaps();
        // tapF = 0 reads delayA1 at its write position: its oldest sample, next to be output.
        double wetR =
            tapSum<double> (delayA2.readTap (tapE), delayA1.readTap (tapF), delayB2.readTap (tapG), delayB3.readTap (tapH));

        // The smoothers act on copies taken after the loop step, so the tank always receives the
        // raw dry input.
        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }
}

// Each channel through a complete tank of its own; both outputs use the left tap set.
void ConcertHallReverb::plainDualTankPath (float* left, float* right, int numSamples)
{
    const Half a = halfA(), b = halfB();
    for (int i = 0; i < numSamples; ++i)
    {
        float sweep[4];
        const double d = preamble (sweep);

        double dryL = left[i], dryR = right[i];
        // The dry pair is copied separately for each half, because each half's high-pass filters
        // its copy in place.
        double hAL = dryL, hAR = dryR;
        inputHighpassA.highpassStereo (hAL, hAR);
        // Only this path uses feedbackRight. feedbackLeft is shared with the StereoOn and mono
        // flows.
        double yL = feedbackLeft, yR = feedbackRight;
        a.processStereo (yL, yR, hAL, hAR, sweep[0], sweep[1], d);
        double hBL = dryL, hBR = dryR;
        inputHighpassB.highpassStereo (hBL, hBR);
        b.processStereo (yL, yR, hBL, hBR, sweep[2], sweep[3], d);
        feedbackLeft = yL;
        feedbackRight = yR;

        double pL, pR, qL, qR, rL, rR, sL, sR;
        // These use the same four taps as wetLeftTaps, but each channel reads its own memory.
        delayB2.readTapStereo (tapA, pL, pR);
        delayB1.readTapStereo (tapB, qL, qR);
        delayA2.readTapStereo (tapC, rL, rR);
        delayB3.readTapStereo (tapD, sL, sR);
        double wetL = tapSum<double> (pL, qL, rL, sL);
        double wetR = tapSum<double> (pR, qR, rR, sR);

        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }
}

// The StereoOn flow on one channel (both halves fed the same input), left tap set.
void ConcertHallReverb::plainMonoFlow (float* samples, int numSamples)
{
    const Half a = halfA(), b = halfB();
    for (int i = 0; i < numSamples; ++i)
    {
        float sweep[4];
        const double d = preamble (sweep);

        double dry = samples[i];
        // Both halves take the one input, each through its own high-pass.
        loopMono (a, b, dry, dry, sweep, d);

        double wet = wetLeftTaps();

        drySmoother.processMono (dry);
        wetSmoother.processMono (wet);
        samples[i] = (float) (wet + dry);
    }
}
