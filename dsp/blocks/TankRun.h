// A tank's stages run one after another over a run of steps rather than step after
// step: for tanks whose stages meet only through their delay lines' outputs (a
// stage's input is g v + d, v the stage before's delay line output at the same step),
// each stage's loop then holds its own lines only, where a step-after-step loop holds
// every stage's. The run's values live in arrays the model owns (RunValues); the
// model works out its read points and tone per step first and reads its output from
// the wet sums after the last stage. Audio thread; no allocation.
#pragma once

#include "BlockViews.h"
#include "Simd.h"

namespace block_views
{
// One tank run's values (the model's member arrays): the tone and the read points at
// each step, a stage's outputs and the weighted tap sums, frames as the stages'.
struct RunValues
{
    double* tones;
    ModQuad::Points* readPoints;
    double* stageValues;
    double* wetSums;
    int length;
};

// The first stage's inputs: at step 0 the feedback, at step k the last stage's output
// at step k - 1, which is the frame its delay line reads then (not yet written in this
// run when the first stage runs).
template <class Frame>
[[gnu::always_inline]] inline void startFeedback (RunValues& run, Frame feedback, const Line& lastDelay) noexcept
{
    constexpr int width = (int) (sizeof (Frame) / sizeof (double));
    simd::store (run.stageValues, feedback);
    for (int k = 1; k < run.length; ++k)
        simd::store (run.stageValues + width * k, simd::load<Frame> (lastDelay.ahead (k - 1)));
}

// One stage over the whole run: its input at step k is g v + d, v the stage before's
// output at step k (run.stageValues, which then take this stage's outputs), and after
// each step its weighted taps (tap (k)) go to the run's wet sums, the first stage's
// starting them. A stage reads and writes only its own lines, and its taps read what
// they would read after every stage's step k, so stage after stage gives the values
// of step after step, bit for bit, with far fewer lines live at once.
template <class Stage, class Frame, class Tap>
[[gnu::always_inline]] inline void runStage (RunValues& run, Stage& stage, int lane, Frame g, const double* d, Tap&& tap) noexcept
{
    constexpr int width = (int) (sizeof (Frame) / sizeof (double));
    using Wet = decltype (tap (0));
    constexpr int wetWidth = (int) (sizeof (Wet) / sizeof (double));
    for (int k = 0; k < run.length; ++k)
    {
        double* const v = run.stageValues + width * k;
        const Frame x = g * simd::load<Frame> (v) + simd::load<Frame> (d + width * k);
        simd::store (v, stage.processAt (k, x, run.readPoints[k][lane], simd::broadcast<Frame> (run.tones[k])));
        double* const wet = run.wetSums + wetWidth * k;
        simd::store (wet, lane == 0 ? tap (k) : simd::load<Wet> (wet) + tap (k));
    }
}
} // namespace block_views
