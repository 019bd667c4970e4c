// Schroeder allpass section whose delayed value is read at a fractional position
// moved by a modulation signal in [0, 1] (linear interpolation): the read sits
// depth * m samples behind the write position. One buffer of w as stereo frames
// (left and right doubles interleaved), one write position. Not a ModuleBase: the process calls are
// plain member functions taking the modulation value. setLengthAndDepth allocates
// (preparation path); clear and the process calls are for the audio thread.
#pragma once

#include "DspBase.h"
#include "Simd.h"
#include <cmath>
#include <memory>

class ModDelayingAllpassFilterS final : public DspBase
{
public:
    ModDelayingAllpassFilterS();
    ~ModDelayingAllpassFilterS() override;

    void clear() override;

    // Reallocates the buffer to n zeroed frames; depth (samples) must stay below n.
    // The write position restarts at 0 only when it no longer fits.
    void setLengthAndDepth (int n, int newDepth);

    void setCoefficient (float g) noexcept { coefficient = g; }

    // modulation is clamped to [0, 1]; 0 reads w from length samples ago.
    inline void processMono (double& sample, float modulation) noexcept
    {
        delayed = processChannel (frames.get(), sample, readPoint (modulation));
        lastOutput = sample;
        advance();
    }

    // Both channels read and write at the same write position, left first.
    inline void processStereo (double& left, double& right, float modulationLeft, float modulationRight) noexcept
    {
        processChannel (frames.get(), left, readPoint (modulationLeft));
        delayed = processChannel (frames.get() + 1, right, readPoint (modulationRight)); // fields: the channel processed last
        lastOutput = right;
        advance();
    }

    // Both channels with one modulation value: the read position is computed once,
    // with exactly the result of processStereo (left, right, m, m).
    inline void processStereo (double& left, double& right, float modulation) noexcept
    {
        const ReadPoint r = readPoint (modulation);
        processChannel (frames.get(), left, r);
        delayed = processChannel (frames.get() + 1, right, r);
        lastOutput = right;
        advance();
    }

    // Read position for modulation m at write position `write`, m already clamped to
    // [0, 1] (the caller's form of it, which the measured instruction counts chose: the
    // two ifs in the process calls, simd::clampUnit in the block views; the values are
    // the same, also for a NaN). Position math in single precision. fmodf only changes values outside
    // [0, length), so it is skipped for the ordinary case with the same result.
    // Shared by the process calls and the block views.
    struct ReadPoint
    {
        int index, next;
        double fraction;
    };
    static inline ReadPoint readPointAt (int write, float clamped, int length, float lengthAsFloat, float depthAsFloat,
                                         float& position) noexcept
    {
        float p = (float) write - depthAsFloat * clamped;
        if (p < 0.0f)
            p += lengthAsFloat;
        if (! (p >= 0.0f && p < lengthAsFloat))
            p = std::fmod (p, lengthAsFloat);
        position = p;
        const int i = (int) p; // p >= 0 here, so truncation is floorf
        int next = i + 1;
        if (next >= length)
            next = 0;
        return { i, next, (double) (p - (float) i) };
    }

    // The section's arithmetic, once for every frame type (a channel's double, or both
    // channels as a simd::Pair) and every caller: d interpolated between frames
    // r.index and r.next of the channel(s) at `channel` (frames 2 doubles apart),
    // w = x - g d written at frame `write`, y = g w + d returned, d in `delayed`.
    template <class Frame>
    static inline Frame step (double* channel, const ReadPoint& r, int write, Frame x, Frame g, Frame& delayedOut) noexcept
    {
        const Frame d = simd::broadcast<Frame> (1.0 - r.fraction) * simd::load<Frame> (channel + 2 * r.index)
                        + simd::broadcast<Frame> (r.fraction) * simd::load<Frame> (channel + 2 * r.next);
        const Frame w = x - g * d;
        simd::store (channel + 2 * write, w);
        delayedOut = d;
        return g * w + d;
    }

    std::unique_ptr<double[]> frames; // internal signal w: left at 2 i, right at 2 i + 1
    double delayed = 0.0;             // interpolated w of the channel processed last
    double lastOutput = 0.0;          // y of the channel processed last
    int length = 0;                   // buffer length in samples
    int writeIndex = 0;               // 0 <= writeIndex < length
    float readPosition = 0.0f;        // fractional read position of the channel processed last
    float coefficient = 0.0f;         // g
    int depth = 0;                    // largest modulation distance in samples

private:
    inline ReadPoint readPoint (float m) noexcept
    {
        if (m > 1.0f)
            m = 1.0f;
        if (m < 0.0f)
            m = 0.0f;
        return readPointAt (writeIndex, m, length, (float) length, (float) depth, readPosition);
    }

    // One channel (channel points at its first slot): x becomes y; returns d.
    inline double processChannel (double* channel, double& x, const ReadPoint& r) noexcept
    {
        double d;
        x = step (channel, r, writeIndex, x, (double) coefficient, d);
        return d;
    }

    inline void advance() noexcept
    {
        if (++writeIndex >= length)
            writeIndex = 0;
    }
};
