// Local views of the delay and allpass blocks and the one-poles for block-wise
// flows: a model makes these for one processing call; each copies its block's buffer
// pointer, length, write position, coefficients and filter state, and its destructor
// stores the position or state back, so a view is a scope. Two channels travel as one pair of doubles (simd::Pair,
// lane 0 left, lane 1 right); every packed operation is the same double operation per lane,
// in the order of the blocks' own process calls, so the results are bit for bit
// those of the blocks. The blocks keep both channels of a position as one frame, so
// a pair is one 16-byte load or store. The blocks' delayed, lastOutput and readPosition fields are
// not maintained. Audio thread; no allocation.
#pragma once

#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "ModDelayingAllpassFilterS.h"
#include "OnePole.h"
#include "Simd.h"
#include "SmoothVolume.h"
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace block_views
{
using simd::loadPair;
using simd::Pair;
using simd::splat;

// Stores both samples of a frame (simd::storePair keeps the element type's aliasing,
// so the compiler need not reload the local views after it).
inline void storeFrame (double* frame, Pair v) noexcept { simd::storePair (frame, v); }

// A delay line or allpass: its frames and a cursor on the write position's frame.
struct Line
{
    double* begin;  // frame 0: left at begin[2 i], right at begin[2 i + 1]
    double* end;    // one past the last frame
    double* cursor; // the write position's frame
    int length;
    int* home; // the block's write position, set again when the view ends

    template <class Block>
    explicit Line (Block& b) noexcept
        : begin (b.frames.get()), end (begin + 2 * b.length), cursor (begin + 2 * b.writeIndex), length (b.length),
          home (&b.writeIndex)
    {}

    ~Line() { *home = writeIndex(); }
    Line (const Line&) = delete;
    Line& operator= (const Line&) = delete;

    inline double* frame() const noexcept { return cursor; }

    inline void advance() noexcept
    {
        cursor += 2;
        if (cursor == end)
            cursor = begin;
    }

    // The frame d positions behind the write position, 0 <= d <= length (as the
    // blocks' taps: d = 0 is the write position itself).
    inline double* behind (int d) const noexcept
    {
        const std::ptrdiff_t offset = (cursor - begin) - 2 * (std::ptrdiff_t) d;
        return begin + (offset < 0 ? offset + 2 * (std::ptrdiff_t) length : offset);
    }

    inline Pair pairBehind (int d) const noexcept { return loadPair (behind (d)); }

    inline int writeIndex() const noexcept { return (int) ((cursor - begin) / 2); }

    // Stepping in runs that do not wrap: a flow may take up to framesToEnd() steps
    // with the k-th step's frame at ahead (k), then moves the cursor on with skip.
    inline int framesToEnd() const noexcept { return (int) ((end - cursor) / 2); }
    inline double* ahead (int k) const noexcept { return cursor + 2 * k; }

    inline void skip (int n) noexcept
    {
        cursor += 2 * n;
        if (cursor == end)
            cursor = begin;
    }

    // behind (d) once k steps of a run are done (the cursor then k frames on, wrapped).
    inline double* behindAfter (int k, int d) const noexcept
    {
        const std::ptrdiff_t span = 2 * (std::ptrdiff_t) length;
        std::ptrdiff_t offset = (cursor - begin) + 2 * (std::ptrdiff_t) k - 2 * (std::ptrdiff_t) d;
        if (offset < 0)
            offset += span;
        else if (offset >= span)
            offset -= span;
        return begin + offset;
    }

    inline Pair pairBehindAfter (int k, int d) const noexcept { return loadPair (behindAfter (k, d)); }
};

// A tap d frames behind a line's write position (0 <= d <= length), read once each
// step of a run is done: its own cursor that moves with the line's, so the k-th
// step's tap is at (k), the frame pairBehindAfter (k + 1, d) reads. A flow that
// steps its lines in runs also limits each run to the taps' framesToEnd and moves
// them on with skip.
struct TapCursor
{
    double* begin;
    double* end;
    double* cursor;

    TapCursor (const Line& l, int d) noexcept : begin (l.begin), end (l.end), cursor (l.behindAfter (1, d)) {}

    inline double* at (int k) const noexcept { return cursor + 2 * k; }
    inline Pair pairAt (int k) const noexcept { return loadPair (at (k)); }
    inline int framesToEnd() const noexcept { return (int) ((end - cursor) / 2); }

    inline void skip (int n) noexcept
    {
        cursor += 2 * n;
        if (cursor == end)
            cursor = begin;
    }
};

inline Pair pairOf (const double* a, const double* b) noexcept { return simd::pair (*a, *b); }
inline Pair pairOf (double a, double b) noexcept { return simd::pair (a, b); }
inline double lane0 (Pair v) noexcept { return v[0]; }
inline double lane1 (Pair v) noexcept { return v[1]; }

inline void storePair (double* a, double* b, Pair v) noexcept
{
    *a = v[0];
    *b = v[1];
}

// DelayLineS on both channels of one line, or on its left memories.
inline Pair delayStereo (Line& l, Pair x) noexcept
{
    const Pair out = DelayLineS::step (l.frame(), x);
    l.advance();
    return out;
}

inline double delayMono (Line& l, double x) noexcept
{
    const double out = DelayLineS::step (l.frame(), x);
    l.advance();
    return out;
}

// delayStereo and allpassStereo as the k-th step of a run (see Line::framesToEnd).
inline Pair delayStereoAt (const Line& l, int k, Pair x) noexcept { return DelayLineS::step (l.ahead (k), x); }

inline Pair allpassStereoAt (const Line& l, int k, Pair x, Pair g) noexcept
{
    Pair d;
    return DelayingAllpassFilterS::step (l.ahead (k), x, g, d);
}

// DelayingAllpassFilterS: d = w[n-D]; w = x - g d; y = g w + d. The pair runs either
// both channels of one line, or the left samples of two lines (a, b).
inline Pair allpassPair (double* a, double* b, Pair x, Pair g) noexcept
{
    const Pair d = pairOf (a, b);
    const Pair w = x - g * d;
    storePair (a, b, w);
    return g * w + d;
}

inline Pair allpassStereo (Line& l, Pair x, Pair g) noexcept
{
    Pair d;
    const Pair y = DelayingAllpassFilterS::step (l.frame(), x, g, d);
    l.advance();
    return y;
}

inline double allpassMono (Line& l, double x, double g) noexcept
{
    double d;
    const double y = DelayingAllpassFilterS::step (l.frame(), x, g, d);
    l.advance();
    return y;
}

// ModDelayingAllpassFilterS with its read position math in single precision; the
// write position is kept as an index, which that math reads.
struct ModLine
{
    double* frames; // left at 2 i, right at 2 i + 1
    int length;
    int write;
    float lengthAsFloat, depthAsFloat;
    double g;
    Pair gPair;
    int* home; // the block's write position, set again when the view ends

    explicit ModLine (ModDelayingAllpassFilterS& b) noexcept
        : frames (b.frames.get()), length (b.length), write (b.writeIndex), lengthAsFloat ((float) b.length),
          depthAsFloat ((float) b.depth), g ((double) b.coefficient), gPair (splat (g)), home (&b.writeIndex)
    {}

    ~ModLine() { *home = write; }
    ModLine (const ModLine&) = delete;
    ModLine& operator= (const ModLine&) = delete;

    inline double* at (int i) const noexcept { return frames + 2 * i; }
    inline double& leftAt (int i) const noexcept { return frames[2 * i]; }
    inline Pair pairAt (int i) const noexcept { return loadPair (at (i)); }

    inline void advance() noexcept
    {
        if (++write >= length)
            write = 0;
    }

    int writeIndex() const noexcept { return write; }

    using ReadPoint = ModDelayingAllpassFilterS::ReadPoint;

    inline ReadPoint readPoint (float m) const noexcept { return readPointAt (write, m); }

    // Runs that do not wrap, as Line's: the k-th step writes at write + k.
    inline int framesToEnd() const noexcept { return length - write; }

    inline void skip (int n) noexcept
    {
        write += n;
        if (write >= length)
            write = 0;
    }

    template <class Frame>
    inline Frame processAt (int k, Frame x, float m) noexcept
    {
        const int w = write + k;
        Frame d;
        if constexpr (std::is_same_v<Frame, Pair>)
            return ModDelayingAllpassFilterS::step (frames, readPointAt (w, m), w, x, gPair, d);
        else
            return ModDelayingAllpassFilterS::step (frames, readPointAt (w, m), w, x, g, d);
    }

    // The same with the read point of write position write + k computed elsewhere (ModQuad).
    template <class Frame>
    inline Frame processAt (int k, Frame x, const ReadPoint& r) noexcept
    {
        const int w = write + k;
        Frame d;
        if constexpr (std::is_same_v<Frame, Pair>)
            return ModDelayingAllpassFilterS::step (frames, r, w, x, gPair, d);
        else
            return ModDelayingAllpassFilterS::step (frames, r, w, x, g, d);
    }

    inline Pair processStereoAt (int k, Pair x, float m) noexcept { return processAt (k, x, m); }

    inline ReadPoint readPointAt (int writePosition, float m) const noexcept
    {
        float position;
        return ModDelayingAllpassFilterS::readPointAt (writePosition, simd::clampUnit (m), length, lengthAsFloat, depthAsFloat,
                                                       position);
    }

    inline Pair processStereo (Pair x, float m) noexcept
    {
        const Pair y = processAt (0, x, m);
        advance();
        return y;
    }

    inline double processMono (double x, float m) noexcept
    {
        const double y = processAt (0, x, m);
        advance();
        return y;
    }
};

// A model's own loop value (a feedback sample, a smoothed gain) held in a local for
// one call and stored back when the view ends: one double or float, or a frame of
// two doubles (Frame = Pair: left in lane 0, right in lane 1; Frame = double: left).
template <class T>
struct Kept
{
    T value;
    T* home;

    explicit Kept (T& h) noexcept : value (h), home (&h) {}
    ~Kept() { *home = value; }
    Kept (const Kept&) = delete;
    Kept& operator= (const Kept&) = delete;
};

template <class Frame>
struct KeptFrame
{
    Frame value;
    double *left, *right;

    KeptFrame (double& l, double& r) noexcept : left (&l), right (&r)
    {
        if constexpr (std::is_same_v<Frame, Pair>)
            value = simd::pair (l, r);
        else
            value = l;
    }
    ~KeptFrame()
    {
        if constexpr (std::is_same_v<Frame, Pair>)
        {
            *left = value[0];
            *right = value[1];
        }
        else
            *left = value;
    }
    KeptFrame (const KeptFrame&) = delete;
    KeptFrame& operator= (const KeptFrame&) = delete;
};

// The read points of four modulated allpasses at one step of a run: the single-
// precision math of ModDelayingAllpassFilterS::readPointAt on one vector, lane j for
// line j, every lane the scalar operations in their order. A position that needs the
// fmod (outside [0, length) after the one wrap: a modulation out of range or not a
// number) sends the step through the scalar math. The write positions are read at
// the start of each run.
class ModQuad
{
public:
    using ReadPoint = ModDelayingAllpassFilterS::ReadPoint;
    using Float4 = simd::Float4;
    using Int4 = simd::Int4;

    // Lane j's read point: frames index[j] and next[j], and the fraction between them.
    struct Points
    {
        alignas (16) int index[4];
        alignas (16) int next[4];
        alignas (16) double fraction[4];

        inline ReadPoint operator[] (int j) const noexcept { return { index[j], next[j], fraction[j] }; }
    };

    ModQuad (const ModLine& a, const ModLine& b, const ModLine& c, const ModLine& d) noexcept
        : lines { &a, &b, &c, &d }, length { a.length, b.length, c.length, d.length },
          lengthAsFloat { a.lengthAsFloat, b.lengthAsFloat, c.lengthAsFloat, d.lengthAsFloat }, depth {
              a.depthAsFloat, b.depthAsFloat, c.depthAsFloat, d.depthAsFloat
          }
    {
        startRun();
    }

    inline void startRun() noexcept { write = Int4 { lines[0]->write, lines[1]->write, lines[2]->write, lines[3]->write }; }

    // The read points at step k of the run for modulation m (lane j for line j).
    // Always inlined, so that a flow built for AVX2 converts the fractions with one
    // AVX2 instruction rather than as two halves.
    [[gnu::always_inline]] inline void at (int k, Float4 m, Points& out) const noexcept
    {
        const Float4 clamped = clampUnit (m);
        Float4 p = simd::toFloat (write + simd::splat4 (k)) - depth * clamped;
        p = simd::select (p < simd::splat4 (0.0f), p + lengthAsFloat, p);
        if (! simd::allSet ((p >= simd::splat4 (0.0f)) & (p < lengthAsFloat)))
        {
            alignas (16) float ms[4];
            std::memcpy (ms, &m, sizeof ms);
            for (int j = 0; j < 4; ++j)
            {
                const ReadPoint r = lines[j]->readPointAt (lines[j]->write + k, ms[j]);
                out.index[j] = r.index;
                out.next[j] = r.next;
                out.fraction[j] = r.fraction;
            }
            return;
        }
        const Int4 i = simd::truncate (p);
        const Int4 i1 = i + simd::splat4 (1);
        const Int4 next = (length > i1) & i1;
        const Double4 fraction = __builtin_convertvector(p - simd::toFloat (i), Double4);
        std::memcpy (out.index, &i, sizeof out.index);
        std::memcpy (out.next, &next, sizeof out.next);
        std::memcpy (out.fraction, &fraction, sizeof out.fraction);
    }

private:
    typedef double Double4 __attribute__ ((vector_size (32)));

    // simd::clampUnit on every lane.
    static inline Float4 clampUnit (Float4 m) noexcept
    {
#if defined(__SSE2__)
        return (Float4) _mm_max_ps (_mm_setzero_ps(), _mm_min_ps (_mm_set1_ps (1.0f), (__m128) m));
#else
        m = simd::select (simd::splat4 (1.0f) < m, simd::splat4 (1.0f), m);
        return simd::select (simd::splat4 (0.0f) > m, simd::splat4 (0.0f), m);
#endif
    }

    const ModLine* lines[4];
    Int4 length;
    Float4 lengthAsFloat, depth;
    Int4 write;
};

// A SmoothVolume's ramp in locals for one call, stored back when the view ends:
// apply is its processMono / processStereo (one ramp step, then the gain on the
// channel, or on both channels of a pair).
struct Volume
{
    double gain;
    const double target, increment;
    int16_t counter;
    const int length;
    SmoothVolume& home;

    explicit Volume (SmoothVolume& v) noexcept
        : gain (v.gain), target (v.target), increment (v.increment), counter (v.rampCounter), length (v.rampLength), home (v)
    {}
    ~Volume()
    {
        home.gain = gain;
        home.rampCounter = counter;
    }
    Volume (const Volume&) = delete;
    Volume& operator= (const Volume&) = delete;

    template <class Frame>
    inline Frame apply (Frame x) noexcept
    {
        return x * simd::broadcast<Frame> (next());
    }

    // The ramp step alone: the gain of the next sample.
    inline double next() noexcept
    {
        SmoothVolume::stepRamp (counter, length, gain, increment, target);
        return gain;
    }
};

// How a tank's output taps make the outputs (tapOutput): one channel from the left
// tap set on the left memories; both channels from the left set, each channel's lines
// read as one pair; or two outputs from one tank's left memories, the left set
// (taps 0 ... 3) and the right set (taps 4 ... 7) side by side in the lanes.
enum class TapOutputs
{
    mono,
    pairs,
    twoSets
};

// Sample i of the io channels at step k of a run: the wet signal, sum (p, q, r, s) of
// the four taps' frames (the model's weighted sum, on a double or a pair), through
// the wet ramp, plus the dry input through the dry ramp, in single precision.
template <TapOutputs O, class Sum>
[[gnu::always_inline]] inline void tapOutput (const TapCursor (&taps)[8], int k, Sum&& sum, Volume& wetGain, Volume& dryGain,
                                              const double (&dry)[2], float* const* io, int i) noexcept
{
    if constexpr (O == TapOutputs::mono)
    {
        const double wet = sum (*taps[0].at (k), *taps[1].at (k), *taps[2].at (k), *taps[3].at (k));
        io[0][i] = (float) (wetGain.apply (wet) + dryGain.apply (dry[0]));
    }
    else
    {
        Pair wet;
        if constexpr (O == TapOutputs::pairs)
            wet = sum (taps[0].pairAt (k), taps[1].pairAt (k), taps[2].pairAt (k), taps[3].pairAt (k));
        else
            wet = sum (pairOf (taps[0].at (k), taps[4].at (k)), pairOf (taps[1].at (k), taps[5].at (k)),
                       pairOf (taps[2].at (k), taps[6].at (k)), pairOf (taps[3].at (k), taps[7].at (k)));
        const Pair out = wetGain.apply (wet) + dryGain.apply (pairOf (dry[0], dry[1]));
        io[0][i] = (float) lane0 (out);
        io[1][i] = (float) lane1 (out);
    }
}

// OnePoleV2 coefficients and state: lp = a0 x - b1 state; state = lp.
struct PoleStereo
{
    Pair a0, b1, state;
    OnePoleV2* home; // takes the state back when the view ends

    explicit PoleStereo (OnePoleV2& f) noexcept
        : a0 (splat (f.a0)), b1 (splat (f.b1)), state (pairOf (f.stateLeft, f.stateRight)), home (&f)
    {}

    ~PoleStereo()
    {
        home->stateLeft = lane0 (state);
        home->stateRight = lane1 (state);
    }
    PoleStereo (const PoleStereo&) = delete;
    PoleStereo& operator= (const PoleStereo&) = delete;

    inline Pair lowpass (Pair x) noexcept { return OnePole::lowpassStep (x, state, a0, b1); }

    inline Pair highpass (Pair x) noexcept { return x - lowpass (x); }
};

struct PoleMono
{
    double a0, b1, state;
    OnePoleV2* home; // takes the state back when the view ends

    explicit PoleMono (OnePoleV2& f) noexcept : a0 (f.a0), b1 (f.b1), state (f.stateLeft), home (&f) {}

    ~PoleMono() { home->stateLeft = state; }
    PoleMono (const PoleMono&) = delete;
    PoleMono& operator= (const PoleMono&) = delete;

    inline double lowpass (double x) noexcept { return OnePole::lowpassStep (x, state, a0, b1); }

    inline double highpass (double x) noexcept { return x - lowpass (x); }
};
} // namespace block_views
