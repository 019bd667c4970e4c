// Schroeder allpass section in delay-line form with a fixed integer delay D equal
// to its buffer length: w[n] = x[n] - g w[n-D], y[n] = g w[n] + w[n-D]. One buffer of
// w as stereo frames (left and right doubles interleaved), one write position. setLength allocates
// (preparation path); clear and the per-sample calls are for the audio thread.
#pragma once

#include "ModuleBase.h"
#include "Simd.h"
#include <memory>

class DelayingAllpassFilterS final : public ModuleBase
{
public:
    DelayingAllpassFilterS();
    ~DelayingAllpassFilterS() override;

    void clear() override;

    void processStereo (double& left, double& right) override
    {
        const double g = coefficient;
        double* frame = frames.get() + 2 * writeIndex;
        processChannel (frame, left, g);
        delayed = processChannel (frame + 1, right, g); // the fields hold the channel processed last
        lastOutput = right;
        advance();
    }

    void processMono (double& sample) override
    {
        delayed = processChannel (frames.get() + 2 * writeIndex, sample, (double) coefficient);
        lastOutput = sample;
        advance();
    }

    // Reallocates the buffer to n zeroed frames (n > 0); the write position
    // restarts at 0 only when it no longer fits.
    void setLength (int n);

    void setCoefficient (float g) noexcept { coefficient = g; }

    // The section's arithmetic, once for every frame type (a channel's double, or both
    // channels as a simd::Pair) and every caller, the process calls above and the
    // block views: at slot, d = w[n-D] is read, w = x - g d is written, and
    // y = g w + d is returned, d in `delayed`.
    template <class Frame>
    static inline Frame step (double* slot, Frame x, Frame g, Frame& delayedOut) noexcept
    {
        const Frame d = simd::load<Frame> (slot);
        const Frame w = x - g * d;
        simd::store (slot, w);
        delayedOut = d;
        return g * w + d;
    }

    std::unique_ptr<double[]> frames; // internal signal w: left at 2 i, right at 2 i + 1
    double delayed = 0.0;             // w[n-D] of the channel processed last
    double lastOutput = 0.0;          // y of the channel processed last
    int length = 0;                   // D in samples
    int writeIndex = 0;               // 0 <= writeIndex < length
    float coefficient = 0.0f;         // g

private:
    // One channel's slot at the write position: w = x - g d is written and x becomes
    // y = g w + d; returns d.
    inline double processChannel (double* slot, double& x, double g) noexcept
    {
        double d;
        x = step (slot, x, g, d);
        return d;
    }

    inline void advance() noexcept
    {
        if (++writeIndex >= length)
            writeIndex = 0;
    }
};
