// Integer-plus-fractional delay z^-N (g + z^-1) / (1 + g z^-1): a circular history
// of 16384 samples per channel read N samples back, then a first-order allpass whose
// group delay supplies the fraction. matchGroupDelay tunes N and g to the group
// delay of a dispersion cascade, so the band that bypasses the cascade stays aligned
// with it. Buffers are embedded, nothing allocates; settings on the preparation
// path, process calls on the audio thread.
#pragma once

#include "ModuleBase.h"
#include "Simd.h"

class ChirpFractionalDelay final : public ModuleBase
{
public:
    static constexpr int bufferLength = 16384; // samples per channel; a power of two so positions wrap with a mask
    static constexpr int bufferMask = bufferLength - 1;

    ChirpFractionalDelay();

    void clear() override; // write position, allpass states and both buffers to 0
    void reset() override; // delaySamples 0, coefficient -0.6 (single-precision value)

    void processStereo (double& left, double& right) override
    {
        const int w = writeIndex & bufferMask;
        const int r = (w - delaySamples) & bufferMask;
        left = tick (bufferLeft, left, w, r, currentLeft, previousLeft);
        right = tick (bufferRight, right, w, r, currentRight, previousRight);
        writeIndex = w + 1;
    }

    void processMono (double& sample) override
    {
        const int w = writeIndex & bufferMask;
        const int r = (w - delaySamples) & bufferMask;
        sample = tick (bufferLeft, sample, w, r, currentLeft, previousLeft);
        writeIndex = w + 1;
    }

    // Both channels stepped as one vector, for block-wise flows: step gives the result
    // of a processStereo call, with the allpass state and the write position in
    // locals that go back when the view ends.
    class Frames
    {
    public:
        explicit Frames (ChirpFractionalDelay& d) noexcept
            : home (d), g (simd::splat (d.coefficient)), previous (simd::pair (d.previousLeft, d.previousRight)),
              next (d.writeIndex)
        {}
        ~Frames()
        {
            home.writeIndex = next;
            home.currentLeft = home.previousLeft = previous[0];
            home.currentRight = home.previousRight = previous[1];
        }
        Frames (const Frames&) = delete;
        Frames& operator= (const Frames&) = delete;

        inline simd::Pair step (simd::Pair x) noexcept
        {
            const int w = next & bufferMask;
            const int r = (w - home.delaySamples) & bufferMask;
            home.bufferLeft[w] = x[0];
            home.bufferRight[w] = x[1];
            const simd::Pair m = simd::pair (home.bufferLeft[r], home.bufferRight[r]) - g * previous;
            const simd::Pair y = g * m + previous;
            previous = m;
            next = w + 1;
            return y;
        }

    private:
        ChirpFractionalDelay& home;
        const simd::Pair g;
        simd::Pair previous;
        int next;
    };

    void setCoefficient (float g) noexcept { coefficient = g; }

    // Aligns the delay with the group delay, at frequencyHz, of `sections` allpass
    // sections of coefficient cascadeCoefficient whose unit delay is `stretch`
    // samples (a cascade run on every stretch-th sample): sets delaySamples to the
    // whole samples and the allpass coefficient to the group delay of the rest.
    void matchGroupDelay (float sections, float stretch, float cascadeCoefficient, float frequencyHz) noexcept;

    int delaySamples = 0;       // N, 0 ... bufferLength - 1
    double coefficient = -0.6f; // g
    double bufferLeft[bufferLength] {};
    double bufferRight[bufferLength] {};
    int writeIndex = 0;                             // next write position (reduced by the mask on use)
    double currentLeft = 0.0, currentRight = 0.0;   // allpass internal value m just computed
    double previousLeft = 0.0, previousRight = 0.0; // m of the previous sample (equal after each step)

private:
    // buffer[w] = x; u = buffer[r]; m = u - g m'; y = g m + m'. delaySamples 0 reads x itself.
    inline double tick (double* buffer, double x, int w, int r, double& current, double& previous) const noexcept
    {
        buffer[w] = x;
        const double u = buffer[r];
        const double m = u - coefficient * previous;
        const double y = coefficient * m + previous;
        current = m;
        previous = m;
        return y;
    }
};
