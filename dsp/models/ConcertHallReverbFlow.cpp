// The hall's block flows: the plain flows of ConcertHallReverb.cpp with the blocks
// held in local views (BlockViews.h, TankStage.h), each half written once on its
// frame type.
#include "BlockViews.h"
#include "ConcertHallReverb.h"
#include "OscillatorQuad.h"
#include "TankStage.h"
#include <algorithm>
#include <type_traits>

using namespace block_views;

// One half: the operations of Half::processStereo and Half::processMono on local
// views of its members, both channels as one pair (Frame = Pair) or one channel
// (Frame = double).
template <class Frame>
struct ConcertHallReverb::HalfView
{
    Pole<Frame> damping, tone;
    Line position1, position2, position3;
    ModLine position4;
    Line position5, position6;
    ModLine position7;
    Line position8, position9, position10;
    Frame g1, g2, g5, g8, g9;

    explicit HalfView (const Half& h) noexcept
        : damping (h.damping), tone (h.tone), position1 (h.position1), position2 (h.position2), position3 (h.position3),
          position4 (h.position4), position5 (h.position5), position6 (h.position6), position7 (h.position7),
          position8 (h.position8), position9 (h.position9), position10 (h.position10),
          g1 (broadcast<Frame> ((double) h.position1.coefficient)), g2 (broadcast<Frame> ((double) h.position2.coefficient)),
          g5 (broadcast<Frame> ((double) h.position5.coefficient)), g8 (broadcast<Frame> ((double) h.position8.coefficient)),
          g9 (broadcast<Frame> ((double) h.position9.coefficient))
    {}

    // One sample: the k-th step of a run in which no line wraps (Stepping::run, see
    // Line::framesToEnd), or the current frame, then every line moves on (plain).
    template <Stepping S, class Mod>
    forcedinline Frame step (int k, Frame y, Frame h, const Mod& sweep4, const Mod& sweep7, Frame d) noexcept
    {
        const Frame damped = damping.lowpass (y);
        Frame x = broadcast<Frame> (directWeight) * y + broadcast<Frame> (dampedWeight) * damped + h;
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

// The plain flows on local views of the blocks (see the header). The dual tank runs
// both channels as pairs stepped in runs of samples in which no line wraps: every
// line's k-th frame of the run is its cursor plus k, and the cursors move on once
// per run. The StereoOn loop and the mono flow run the left memories, every line
// moving on at each step; in StereoOn the two tap sets fill the two lanes.
template <ConcertHallReverb::Layout L>
void ConcertHallReverb::blockFlow (float* const* io, int numSamples)
{
    if (numSamples <= 0)
        return;

    constexpr bool dual = L == Layout::dualTank;
    using Frame = std::conditional_t<dual, Pair, double>;

    HalfView<Frame> a (halfA()), b (halfB());
    Pole<Frame> highpassA (inputHighpassA), highpassB (inputHighpassB);
    const float target = reverbAmount, smoothing = reverbSmoothing;
    Kept<float> smoothed (reverbSmoothed);
    KeptFrame<Frame> feedback (feedbackLeft, feedbackRight);

    // The left tap set (taps 0 ... 3) and, in StereoOn, the right one (4 ... 7).
    constexpr int tapCount = L == Layout::stereoOn ? 8 : 4;
    constexpr TapOutputs outputs = dual ? TapOutputs::pairs : L == Layout::mono ? TapOutputs::mono : TapOutputs::twoSets;
    const auto sum = [] (auto p, auto q, auto r, auto s) noexcept { return tapSum (p, q, r, s); };
    TapCursor taps[8] = { { b.position6, tapA }, { b.position3, tapB }, { a.position6, tapC }, { b.position10, tapD },
                          { a.position6, tapE }, { a.position3, tapF }, { b.position6, tapG }, { b.position10, tapH } };

    // The sweeps: lane 0 and 1 half A's positions 4 and 7, lanes 2 and 3 half B's.
    Volume dryGain (drySmoother), wetGain (wetSmoother);
    OscillatorQuad lfos (lfoA1, lfoA2, lfoB1, lfoB2);
    ModQuad sweeps (a.position4, a.position7, b.position4, b.position7);
    for (int i = 0; i < numSamples;)
    {
        int run = std::min ({ numSamples - i, a.framesToEnd(), b.framesToEnd() });
        for (int t = 0; t < tapCount; ++t)
            run = std::min (run, taps[t].framesToEnd());
        sweeps.startRun();
        for (int k = 0; k < run; ++k, ++i)
        {
            smoothed.value = target + (smoothed.value - target) * smoothing;
            ModQuad::Points sweep;
            sweeps.at (k, lfos.next(), sweep);
            const Frame d = broadcast<Frame> ((double) smoothed.value);

            double dry[2] = { io[0][i], L == Layout::mono ? 0.0 : io[1][i] };
            Frame inA, inB;
            if constexpr (dual)
                inA = inB = pairOf (dry[0], dry[1]);
            else
            {
                inA = dry[0];
                inB = L == Layout::stereoOn ? dry[1] : dry[0];
            }
            const Frame outA =
                a.template step<Stepping::run> (k, feedback.value, highpassA.highpass (inA), sweep[0], sweep[1], d);
            feedback.value = b.template step<Stepping::run> (k, outA, highpassB.highpass (inB), sweep[2], sweep[3], d);

            tapOutput<outputs> (taps, k, sum, wetGain, dryGain, dry, io, i);
        }
        a.skip (run);
        b.skip (run);
        for (int t = 0; t < tapCount; ++t)
            taps[t].skip (run);
    }
}

void ConcertHallReverb::processDualTankPath (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    blockFlow<Layout::dualTank> (io, numSamples);
}

void ConcertHallReverb::processStereoOnPath (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    blockFlow<Layout::stereoOn> (io, numSamples);
}

void ConcertHallReverb::monoFlow (float* samples, int numSamples)
{
    if (plainFlows)
    {
        plainMonoFlow (samples, numSamples);
        return;
    }
    float* const io[1] = { samples };
    blockFlow<Layout::mono> (io, numSamples);
}
