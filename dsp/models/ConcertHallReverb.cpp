#include "ConcertHallReverb.h"
#include "BlockViews.h"
#include "LengthHelpers.h"
#include "OscillatorQuad.h"
#include "TankStage.h"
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

// Single-precision constants applied in double arithmetic.
constexpr double directWeight = (double) 0.322f; // incoming signal as is
constexpr double dampedWeight = (double) 0.688f; // its damping low-pass
constexpr double tapWeightNear = (double) 0.438f;
constexpr double tapWeightFar = (double) 0.938f;
constexpr double tapWeightLast = (double) 0.225f;
constexpr double tapGain = (double) 0.575f;

// One output: 0.575 (0.438 p + 0.938 q - 0.438 r - 0.225 s), in this order.
inline double tapSum (double p, double q, double r, double s) noexcept
{
    return tapGain * (tapWeightNear * p + tapWeightFar * q - tapWeightNear * r - tapWeightLast * s);
}

using namespace block_views;

inline Pair tapSum (Pair p, Pair q, Pair r, Pair s) noexcept
{
    const Pair nearWeight = splat (tapWeightNear);
    Pair sum = nearWeight * p + splat (tapWeightFar) * q;
    sum = sum - nearWeight * r;
    sum = sum - splat (tapWeightLast) * s;
    return splat (tapGain) * sum;
}

// One half of the block flows: the operations of Half::processStereo and
// Half::processMono on local views of its members, both channels as one pair
// (Frame = Pair) or one channel (Frame = double).
template <class Frame>
struct HalfView
{
    Pole<Frame> damping, tone;
    Line position1, position2, position3;
    ModLine position4;
    Line position5, position6;
    ModLine position7;
    Line position8, position9, position10;
    Frame g1, g2, g5, g8, g9;

    template <class Half>
    explicit HalfView (const Half& h) noexcept
        : damping (h.damping), tone (h.tone), position1 (h.position1), position2 (h.position2), position3 (h.position3),
          position4 (h.position4), position5 (h.position5), position6 (h.position6), position7 (h.position7),
          position8 (h.position8), position9 (h.position9), position10 (h.position10),
          g1 (splatFrame<Frame> ((double) h.position1.coefficient)), g2 (splatFrame<Frame> ((double) h.position2.coefficient)),
          g5 (splatFrame<Frame> ((double) h.position5.coefficient)), g8 (splatFrame<Frame> ((double) h.position8.coefficient)),
          g9 (splatFrame<Frame> ((double) h.position9.coefficient))
    {}

    // One sample of the half as the k-th step of a run in which no line wraps (see
    // Line::framesToEnd).
    forcedinline Frame processAt (int k, Frame y, Frame h, float sweep4, float sweep7, Frame d) noexcept
    {
        return step<Stepping::run> (k, y, h, sweep4, sweep7, d);
    }

    // One sample, then every line moves on.
    inline Frame process (Frame y, Frame h, float sweep4, float sweep7, Frame d) noexcept
    {
        return step<Stepping::plain> (0, y, h, sweep4, sweep7, d);
    }

    template <Stepping S>
    forcedinline Frame step (int k, Frame y, Frame h, float sweep4, float sweep7, Frame d) noexcept
    {
        const Frame damped = damping.lowpass (y);
        Frame x = splatFrame<Frame> (directWeight) * y + splatFrame<Frame> (dampedWeight) * damped + h;
        x = tone.lowpass (x);
        x = allpassStep<S> (position1, k, x, g1);
        x = allpassStep<S> (position2, k, x, g2);
        x = delayStep<S> (position3, k, x);
        x = x * d + h;
        x = modAllpassStep<S> (position4, k, x, sweep4);
        x = allpassStep<S> (position5, k, x, g5);
        x = delayStep<S> (position6, k, x);
        x = x * d + h;
        x = modAllpassStep<S> (position7, k, x, sweep7);
        x = allpassStep<S> (position8, k, x, g8);
        x = allpassStep<S> (position9, k, x, g9);
        x = delayStep<S> (position10, k, x);
        return x * d;
    }

    int framesToEnd() const noexcept
    {
        return std::min ({ position1.framesToEnd(), position2.framesToEnd(), position3.framesToEnd(), position4.framesToEnd(),
                           position5.framesToEnd(), position6.framesToEnd(), position7.framesToEnd(), position8.framesToEnd(),
                           position9.framesToEnd(), position10.framesToEnd() });
    }

    void skip (int n) noexcept
    {
        position1.skip (n), position2.skip (n), position3.skip (n), position4.skip (n), position5.skip (n);
        position6.skip (n), position7.skip (n), position8.skip (n), position9.skip (n), position10.skip (n);
    }
};

using HalfStereo = HalfView<Pair>;
using HalfMono = HalfView<double>;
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
    reverbSmoothing = std::exp (-6.2831855f / (r * 0.05f)); // 20 Hz one-pole

    // Output tap distances: bases at 34125 Hz; tapF stays 0.
    const float scale = r / referenceRate;
    tapA = scaledPrime (scale, 468);
    tapB = scaledPrime (scale, 625);
    tapC = scaledPrime (scale, 312);
    tapD = scaledPrime (scale, 8);
    tapE = scaledPrime (scale, 40);
    tapF = 0;
    tapG = scaledPrime (scale, 192);
    tapH = scaledPrime (scale, 1572);

    const int depth = (int) (scale * (float) sweepDepthAtReference);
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
        h.position10.setLength (tapH);
    };
    setLengths (halfA(), halfALengths);
    setLengths (halfB(), halfBLengths);
}

ConcertHallReverb::Lengths ConcertHallReverb::getLengths() const noexcept
{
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
    OscBaseClass* const lfos[] = { &lfoA1, &lfoA2, &lfoB1, &lfoB2 };
    for (auto* osc : lfos)
        osc->setFrequency (lfoHz);
}

void ConcertHallReverb::toneChanged()
{
    const float cutoff = toneAmount * 6500.0f + 1000.0f; // Hz
    toneFilterA.setCutoff (cutoff);
    toneFilterB.setCutoff (cutoff);
    toneFilterA.update();
    toneFilterB.update();
}

// One half on one channel: y is the incoming signal, h the injected input.
inline double ConcertHallReverb::Half::processMono (double y, double h, float sweep4, float sweep7, double d) const noexcept
{
    double damped = y;
    damping.lowpassMono (damped);
    double x = directWeight * y + dampedWeight * damped + h;
    tone.lowpassMono (x);
    position1.processMono (x);
    position2.processMono (x);
    position3.processMono (x);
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
    yL = xL * d;
    yR = xR * d;
}

inline double ConcertHallReverb::preamble (float sweep[4]) noexcept
{
    reverbSmoothed = reverbAmount + (reverbSmoothed - reverbAmount) * reverbSmoothing;
    sweep[0] = lfoA1.nextSmoothedValue();
    sweep[1] = lfoA2.nextSmoothedValue();
    sweep[2] = lfoB1.nextSmoothedValue();
    sweep[3] = lfoB2.nextSmoothedValue();
    return (double) reverbSmoothed;
}

inline void ConcertHallReverb::loopMono (const Half& a, const Half& b, double inputA, double inputB, const float sweep[4],
                                         double d) noexcept
{
    inputHighpassA.highpassMono (inputA);
    const double outA = a.processMono (feedbackLeft, inputA, sweep[0], sweep[1], d);
    inputHighpassB.highpassMono (inputB);
    feedbackLeft = b.processMono (outA, inputB, sweep[2], sweep[3], d);
}

inline double ConcertHallReverb::wetLeftTaps() const noexcept
{
    return tapSum (delayB2.readTap (tapA), delayB1.readTap (tapB), delayA2.readTap (tapC), delayB3.readTap (tapD));
}

void ConcertHallReverb::stereoFlow (float* left, float* right, int numSamples)
{
    clearIfStereoChanged();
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
    const Half a = halfA(), b = halfB();
    for (int i = 0; i < numSamples; ++i)
    {
        float sweep[4];
        const double d = preamble (sweep);

        double dryL = left[i], dryR = right[i];
        loopMono (a, b, dryL, dryR, sweep, d);

        double wetL = wetLeftTaps();
        // tapF = 0 reads delayA1 at its write position: its oldest sample, next to be output.
        double wetR = tapSum (delayA2.readTap (tapE), delayA1.readTap (tapF), delayB2.readTap (tapG), delayB3.readTap (tapH));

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
        double hAL = dryL, hAR = dryR;
        inputHighpassA.highpassStereo (hAL, hAR);
        double yL = feedbackLeft, yR = feedbackRight;
        a.processStereo (yL, yR, hAL, hAR, sweep[0], sweep[1], d);
        double hBL = dryL, hBR = dryR;
        inputHighpassB.highpassStereo (hBL, hBR);
        b.processStereo (yL, yR, hBL, hBR, sweep[2], sweep[3], d);
        feedbackLeft = yL;
        feedbackRight = yR;

        double pL, pR, qL, qR, rL, rR, sL, sR;
        delayB2.readTapStereo (tapA, pL, pR);
        delayB1.readTapStereo (tapB, qL, qR);
        delayA2.readTapStereo (tapC, rL, rR);
        delayB3.readTapStereo (tapD, sL, sR);
        double wetL = tapSum (pL, qL, rL, sL);
        double wetR = tapSum (pR, qR, rR, sR);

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
        loopMono (a, b, dry, dry, sweep, d);

        double wet = wetLeftTaps();

        drySmoother.processMono (dry);
        wetSmoother.processMono (wet);
        samples[i] = (float) (wet + dry);
    }
}

// The block flows: the plain flows above on local views of the blocks (see the header).
void ConcertHallReverb::processDualTankPath (float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;

    HalfStereo a (halfA()), b (halfB());
    PoleStereo highpassA (inputHighpassA), highpassB (inputHighpassB);
    const float target = reverbAmount, smoothing = reverbSmoothing;
    float smoothed = reverbSmoothed;
    Pair feedback = pairOf (feedbackLeft, feedbackRight);

    // Runs of samples in which no line wraps: every line's k-th frame of the run is
    // its cursor plus k, and the cursors move on once per run.
    OscillatorQuad lfos (lfoA1, lfoA2, lfoB1, lfoB2);
    for (int i = 0; i < numSamples;)
    {
        const int run = std::min ({ numSamples - i, a.framesToEnd(), b.framesToEnd() });
        for (int k = 0; k < run; ++k, ++i)
        {
            smoothed = target + (smoothed - target) * smoothing;
            float sweep[4];
            lfos.next (sweep);
            const float sweep0 = sweep[0], sweep1 = sweep[1], sweep2 = sweep[2], sweep3 = sweep[3];
            const Pair d = splat ((double) smoothed);

            double dryL = left[i], dryR = right[i];
            const Pair dry = pairOf (dryL, dryR);
            const Pair outA = a.processAt (k, feedback, highpassA.highpass (dry), sweep0, sweep1, d);
            feedback = b.processAt (k, outA, highpassB.highpass (dry), sweep2, sweep3, d);

            const int done = k + 1;
            const Pair wet = tapSum (b.position6.pairBehindAfter (done, tapA), b.position3.pairBehindAfter (done, tapB),
                                     a.position6.pairBehindAfter (done, tapC), b.position10.pairBehindAfter (done, tapD));

            double wetL = lane0 (wet), wetR = lane1 (wet);
            drySmoother.processStereo (dryL, dryR);
            wetSmoother.processStereo (wetL, wetR);
            left[i] = (float) (wetL + dryL);
            right[i] = (float) (wetR + dryR);
        }
        a.skip (run);
        b.skip (run);
    }

    reverbSmoothed = smoothed;
    feedbackLeft = lane0 (feedback);
    feedbackRight = lane1 (feedback);
}

// Half A on the left input, half B on the right, one loop on the left memories; the
// two tap sets fill the two lanes.
void ConcertHallReverb::processStereoOnPath (float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;

    HalfMono a (halfA()), b (halfB());
    PoleMono highpassA (inputHighpassA), highpassB (inputHighpassB);
    const float target = reverbAmount, smoothing = reverbSmoothing;
    float smoothed = reverbSmoothed;
    double feedback = feedbackLeft;

    OscillatorQuad lfos (lfoA1, lfoA2, lfoB1, lfoB2);
    for (int i = 0; i < numSamples; ++i)
    {
        smoothed = target + (smoothed - target) * smoothing;
        float sweep[4];
        lfos.next (sweep);
        const float sweep0 = sweep[0], sweep1 = sweep[1], sweep2 = sweep[2], sweep3 = sweep[3];
        const double d = (double) smoothed;

        double dryL = left[i], dryR = right[i];
        const double outA = a.process (feedback, highpassA.highpass (dryL), sweep0, sweep1, d);
        feedback = b.process (outA, highpassB.highpass (dryR), sweep2, sweep3, d);

        const Line& a3 = a.position3;
        const Line& a6 = a.position6;
        const Line& b3 = b.position3;
        const Line& b6 = b.position6;
        const Line& b10 = b.position10;
        const Pair wet = tapSum (pairOf (b6.behind (tapA), a6.behind (tapE)), pairOf (b3.behind (tapB), a3.behind (tapF)),
                                 pairOf (a6.behind (tapC), b6.behind (tapG)), pairOf (b10.behind (tapD), b10.behind (tapH)));

        double wetL = lane0 (wet), wetR = lane1 (wet);
        drySmoother.processStereo (dryL, dryR);
        wetSmoother.processStereo (wetL, wetR);
        left[i] = (float) (wetL + dryL);
        right[i] = (float) (wetR + dryR);
    }

    reverbSmoothed = smoothed;
    feedbackLeft = feedback;
}

void ConcertHallReverb::monoFlow (float* samples, int numSamples)
{
    if (plainFlows)
    {
        plainMonoFlow (samples, numSamples);
        return;
    }
    if (numSamples <= 0)
        return;

    HalfMono a (halfA()), b (halfB());
    PoleMono highpassA (inputHighpassA), highpassB (inputHighpassB);
    const float target = reverbAmount, smoothing = reverbSmoothing;
    float smoothed = reverbSmoothed;
    double feedback = feedbackLeft;

    OscillatorQuad lfos (lfoA1, lfoA2, lfoB1, lfoB2);
    for (int i = 0; i < numSamples; ++i)
    {
        smoothed = target + (smoothed - target) * smoothing;
        float sweep[4];
        lfos.next (sweep);
        const float sweep0 = sweep[0], sweep1 = sweep[1], sweep2 = sweep[2], sweep3 = sweep[3];
        const double d = (double) smoothed;

        double dry = samples[i];
        const double outA = a.process (feedback, highpassA.highpass (dry), sweep0, sweep1, d);
        feedback = b.process (outA, highpassB.highpass (dry), sweep2, sweep3, d);

        double wet = tapSum (*b.position6.behind (tapA), *b.position3.behind (tapB), *a.position6.behind (tapC),
                             *b.position10.behind (tapD));

        drySmoother.processMono (dry);
        wetSmoother.processMono (wet);
        samples[i] = (float) (wet + dry);
    }

    reverbSmoothed = smoothed;
    feedbackLeft = feedback;
}
