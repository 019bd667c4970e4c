// One stage of a reverb tank for block-wise flows, written once for both frame types:
// a modulated allpass, Allpasses plain allpasses, the model's tone section, and a
// delay line. Frame is simd::Pair (both channels of every block in one vector) or
// double (one channel: the blocks' left memories). Tone is the model's own section
// on its one-poles, a class template on Frame made from the model's OnePoleV2
// blocks, with Frame operator() (Frame x, Frame t). Every operation is the one the
// blocks' own process calls make, in their order. The stage is a scope: its views
// store the write positions and filter states back into the blocks when it ends.
// Audio thread; no allocation.
#pragma once

#include "BlockViews.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace block_views
{
// The one-pole view of a frame type.
template <class Frame>
using Pole = std::conditional_t<std::is_same_v<Frame, Pair>, PoleStereo, PoleMono>;

using simd::broadcast;

// DelayLineS as the k-th step of a run (see Line::framesToEnd).
template <class Frame>
inline Frame delayAt (const Line& l, int k, Frame x) noexcept
{
    return DelayLineS::step (l.ahead (k), x);
}

// DelayingAllpassFilterS as the k-th step of a run: d = w[n-D]; w = x - g d; y = g w + d.
template <class Frame>
inline Frame allpassAt (const Line& l, int k, Frame x, Frame g) noexcept
{
    Frame d;
    return DelayingAllpassFilterS::step (l.ahead (k), x, g, d);
}

// How a flow steps its lines: inside a run (the k-th frame; the cursors move on later,
// once per run, with skip) or plainly (the current frame, then the line moves on at
// once, which keeps fewer cursors live).
enum class Stepping
{
    run,
    plain
};

template <Stepping S, class Frame>
inline Frame delayStep (Line& l, int k, Frame x) noexcept
{
    const Frame y = delayAt (l, k, x);
    if constexpr (S == Stepping::plain)
        l.advance();
    return y;
}

template <Stepping S, class Frame>
inline Frame allpassStep (Line& l, int k, Frame x, Frame g) noexcept
{
    const Frame y = allpassAt (l, k, x, g);
    if constexpr (S == Stepping::plain)
        l.advance();
    return y;
}

// m is the modulation value, or the read point it gives (ModQuad).
template <Stepping S, class Frame, class Mod>
inline Frame modAllpassStep (ModLine& l, int k, Frame x, const Mod& m) noexcept
{
    const Frame y = l.template processAt<Frame> (k, x, m);
    if constexpr (S == Stepping::plain)
        l.advance();
    return y;
}

template <class Frame, int Allpasses, class Tone>
class TankStage
{
public:
    static_assert (Allpasses >= 1, "a stage has at least one plain allpass");

    // The model's blocks of this stage; toneBlocks make the Tone.
    template <class... ToneBlocks>
    TankStage (ModDelayingAllpassFilterS& m, const std::array<DelayingAllpassFilterS*, Allpasses>& a, DelayLineS& d,
               ToneBlocks&... toneBlocks) noexcept
        : TankStage (std::make_index_sequence<Allpasses>(), m, a, d, toneBlocks...)
    {}

    // One sample as the k-th step of a run in which no line wraps (see Line::framesToEnd).
    // m is the modulation value, or the read point it gives (ModQuad).
    template <class Mod>
    inline Frame processAt (int k, Frame x, const Mod& m, Frame t) noexcept
    {
        return step<Stepping::run> (k, x, m, t);
    }

    // One sample, then every line moves on.
    inline Frame process (Frame x, float m, Frame t) noexcept { return step<Stepping::plain> (0, x, m, t); }

    // Either, chosen by the flow: frame k of a run, or (k = 0) a plain step.
    template <Stepping S, class Mod = float>
    inline Frame step (int k, Frame x, const Mod& m, Frame t) noexcept
    {
        x = modAllpassStep<S> (modAllpass, k, x, m);
        for (int j = 0; j < Allpasses; ++j)
            x = allpassStep<S> (allpasses[j], k, x, g[j]);
        return delayStep<S> (delay, k, tone (x, t));
    }

    int framesToEnd() const noexcept
    {
        int n = std::min (modAllpass.framesToEnd(), delay.framesToEnd());
        for (const auto& a : allpasses)
            n = std::min (n, a.framesToEnd());
        return n;
    }

    void skip (int n) noexcept
    {
        modAllpass.skip (n);
        for (auto& a : allpasses)
            a.skip (n);
        delay.skip (n);
    }

    ModLine modAllpass;
    Line allpasses[Allpasses];
    Line delay; // its taps are read after each step
    Frame g[Allpasses];
    Tone tone;

private:
    template <std::size_t... I, class... ToneBlocks>
    TankStage (std::index_sequence<I...>, ModDelayingAllpassFilterS& m, const std::array<DelayingAllpassFilterS*, Allpasses>& a,
               DelayLineS& d, ToneBlocks&... toneBlocks) noexcept
        : modAllpass (m), allpasses { Line (*a[I])... }, delay (d), g { broadcast<Frame> ((double) a[I]->coefficient)... },
          tone (toneBlocks...)
    {}
};
} // namespace block_views
