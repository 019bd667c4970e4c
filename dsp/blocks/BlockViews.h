// Local views of the delay and allpass blocks and the one-poles for block-wise
// flows: a model copies buffer pointers, lengths, write positions, coefficients and
// filter states into these for one processing call and stores the positions and
// states back at its end. Two channels travel as one pair of doubles (SSE2, lane 0
// left, lane 1 right); every packed operation is the same double operation per lane,
// in the order of the blocks' own process calls, so the results are bit for bit
// those of the blocks. The blocks keep both channels of a position as one frame, so
// a pair is one 16-byte load or store. The blocks' delayed, lastOutput and readPosition fields are
// not maintained. Audio thread; no allocation.
#pragma once

#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "ModDelayingAllpassFilterS.h"
#include "OnePole.h"
#include <cmath>
#include <cstddef>
#include <emmintrin.h>
#include <xmmintrin.h>

namespace block_views
{
// Stores both samples of a frame. A plain vector-of-double store, not _mm_storeu_pd:
// that one's may-alias type makes the compiler reload every local view after it.
typedef double FrameStore __attribute__ ((vector_size (16), aligned (8)));
inline void storeFrame (double* frame, __m128d v) noexcept { *reinterpret_cast<FrameStore*> (frame) = (FrameStore) v; }

// A delay line or allpass: its frames and a cursor on the write position's frame.
struct Line
{
    double* begin;  // frame 0: left at begin[2 i], right at begin[2 i + 1]
    double* end;    // one past the last frame
    double* cursor; // the write position's frame
    int length;

    template <class Block>
    explicit Line (Block& b) noexcept
        : begin (b.frames.get()), end (begin + 2 * b.length), cursor (begin + 2 * b.writeIndex), length (b.length)
    {}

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

    inline __m128d pairBehind (int d) const noexcept { return _mm_loadu_pd (behind (d)); }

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
    inline __m128d pairBehindAfter (int k, int d) const noexcept
    {
        const std::ptrdiff_t span = 2 * (std::ptrdiff_t) length;
        std::ptrdiff_t offset = (cursor - begin) + 2 * (std::ptrdiff_t) k - 2 * (std::ptrdiff_t) d;
        if (offset < 0)
            offset += span;
        else if (offset >= span)
            offset -= span;
        return _mm_loadu_pd (begin + offset);
    }
};

inline __m128d pairOf (const double* a, const double* b) noexcept { return _mm_loadh_pd (_mm_load_sd (a), b); }
inline __m128d pairOf (double a, double b) noexcept { return _mm_set_pd (b, a); }
inline double lane0 (__m128d v) noexcept { return _mm_cvtsd_f64 (v); }
inline double lane1 (__m128d v) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

inline void storePair (double* a, double* b, __m128d v) noexcept
{
    _mm_storel_pd (a, v);
    _mm_storeh_pd (b, v);
}

// DelayLineS on both channels of one line.
inline __m128d delayStereo (Line& l, __m128d x) noexcept
{
    double* frame = l.frame();
    const __m128d out = _mm_loadu_pd (frame);
    storeFrame (frame, x);
    l.advance();
    return out;
}

inline double delayMono (Line& l, double x) noexcept
{
    double& slot = *l.frame();
    const double out = slot;
    slot = x;
    l.advance();
    return out;
}

// delayStereo and allpassStereo as the k-th step of a run (see Line::framesToEnd).
inline __m128d delayStereoAt (const Line& l, int k, __m128d x) noexcept
{
    double* frame = l.ahead (k);
    const __m128d out = _mm_loadu_pd (frame);
    storeFrame (frame, x);
    return out;
}

inline __m128d allpassStereoAt (const Line& l, int k, __m128d x, __m128d g) noexcept
{
    double* frame = l.ahead (k);
    const __m128d d = _mm_loadu_pd (frame);
    const __m128d w = _mm_sub_pd (x, _mm_mul_pd (g, d));
    storeFrame (frame, w);
    return _mm_add_pd (_mm_mul_pd (g, w), d);
}

// DelayingAllpassFilterS: d = w[n-D]; w = x - g d; y = g w + d. The pair runs either
// both channels of one line, or the left samples of two lines (a, b).
inline __m128d allpassPair (double* a, double* b, __m128d x, __m128d g) noexcept
{
    const __m128d d = pairOf (a, b);
    const __m128d w = _mm_sub_pd (x, _mm_mul_pd (g, d));
    storePair (a, b, w);
    return _mm_add_pd (_mm_mul_pd (g, w), d);
}

inline __m128d allpassStereo (Line& l, __m128d x, __m128d g) noexcept
{
    double* frame = l.frame();
    const __m128d d = _mm_loadu_pd (frame);
    const __m128d w = _mm_sub_pd (x, _mm_mul_pd (g, d));
    storeFrame (frame, w);
    l.advance();
    return _mm_add_pd (_mm_mul_pd (g, w), d);
}

inline double allpassMono (Line& l, double x, double g) noexcept
{
    double& slot = *l.frame();
    const double d = slot;
    const double w = x - g * d;
    slot = w;
    l.advance();
    return g * w + d;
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
    __m128d gPair;

    explicit ModLine (ModDelayingAllpassFilterS& b) noexcept
        : frames (b.frames.get()), length (b.length), write (b.writeIndex), lengthAsFloat ((float) b.length),
          depthAsFloat ((float) b.depth), g ((double) b.coefficient), gPair (_mm_set1_pd (g))
    {}

    inline double* at (int i) const noexcept { return frames + 2 * i; }
    inline double& leftAt (int i) const noexcept { return frames[2 * i]; }
    inline __m128d pairAt (int i) const noexcept { return _mm_loadu_pd (at (i)); }

    inline void advance() noexcept
    {
        if (++write >= length)
            write = 0;
    }

    int writeIndex() const noexcept { return write; }

    struct ReadPoint
    {
        int index, next;
        double fraction;
    };

    inline ReadPoint readPoint (float m) const noexcept { return readPointAt (write, m); }

    // Runs that do not wrap, as Line's: the k-th step writes at write + k.
    inline int framesToEnd() const noexcept { return length - write; }

    inline void skip (int n) noexcept
    {
        write += n;
        if (write >= length)
            write = 0;
    }

    inline __m128d processStereoAt (int k, __m128d x, float m) noexcept
    {
        const int w = write + k;
        const ReadPoint r = readPointAt (w, m);
        const __m128d f = _mm_set1_pd (r.fraction);
        const __m128d oneMinusF = _mm_set1_pd (1.0 - r.fraction);
        const __m128d d = _mm_add_pd (_mm_mul_pd (oneMinusF, pairAt (r.index)), _mm_mul_pd (f, pairAt (r.next)));
        const __m128d wv = _mm_sub_pd (x, _mm_mul_pd (gPair, d));
        storeFrame (at (w), wv);
        return _mm_add_pd (_mm_mul_pd (gPair, wv), d);
    }

    inline ReadPoint readPointAt (int writePosition, float m) const noexcept
    {
        // m > 1 gives 1, then m < 0 gives 0: minss and maxss with the bound first keep
        // m itself when the comparison fails (also for a NaN), as the two ifs do.
        m = _mm_cvtss_f32 (_mm_max_ss (_mm_setzero_ps(), _mm_min_ss (_mm_set_ss (1.0f), _mm_set_ss (m))));
        float p = (float) writePosition - depthAsFloat * m;
        if (p < 0.0f)
            p += lengthAsFloat;
        if (! (p >= 0.0f && p < lengthAsFloat))
            p = std::fmod (p, lengthAsFloat);
        const int i = (int) p;
        int next = i + 1;
        if (next >= length)
            next = 0;
        return { i, next, (double) (p - (float) i) };
    }

    inline __m128d processStereo (__m128d x, float m) noexcept
    {
        const ReadPoint r = readPoint (m);
        const __m128d f = _mm_set1_pd (r.fraction);
        const __m128d oneMinusF = _mm_set1_pd (1.0 - r.fraction);
        const __m128d gv = gPair;
        const __m128d d = _mm_add_pd (_mm_mul_pd (oneMinusF, pairAt (r.index)), _mm_mul_pd (f, pairAt (r.next)));
        const __m128d w = _mm_sub_pd (x, _mm_mul_pd (gv, d));
        storeFrame (at (write), w);
        advance();
        return _mm_add_pd (_mm_mul_pd (gv, w), d);
    }

    inline double processMono (double x, float m) noexcept
    {
        const ReadPoint r = readPoint (m);
        const double d = (1.0 - r.fraction) * leftAt (r.index) + r.fraction * leftAt (r.next);
        const double w = x - g * d;
        leftAt (write) = w;
        advance();
        return g * w + d;
    }
};

// OnePoleV2 coefficients and state: lp = a0 x - b1 state; state = lp.
struct PoleStereo
{
    __m128d a0, b1, state;

    explicit PoleStereo (const OnePoleV2& f) noexcept
        : a0 (_mm_set1_pd (f.a0)), b1 (_mm_set1_pd (f.b1)), state (pairOf (f.stateLeft, f.stateRight))
    {}

    inline __m128d lowpass (__m128d x) noexcept
    {
        state = _mm_sub_pd (_mm_mul_pd (a0, x), _mm_mul_pd (b1, state));
        return state;
    }

    inline __m128d highpass (__m128d x) noexcept { return _mm_sub_pd (x, lowpass (x)); }

    void storeTo (OnePoleV2& f) const noexcept
    {
        f.stateLeft = lane0 (state);
        f.stateRight = lane1 (state);
    }
};

struct PoleMono
{
    double a0, b1, state;

    explicit PoleMono (const OnePoleV2& f) noexcept : a0 (f.a0), b1 (f.b1), state (f.stateLeft) {}

    inline double lowpass (double x) noexcept
    {
        state = a0 * x - b1 * state;
        return state;
    }

    inline double highpass (double x) noexcept { return x - lowpass (x); }

    void storeTo (OnePoleV2& f) const noexcept { f.stateLeft = state; }
};
} // namespace block_views
