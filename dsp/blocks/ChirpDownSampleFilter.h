// Tenth-order low-pass near 4.5 kHz (numerator b0 (1 + z^-1)^10), one fixed
// coefficient row per sample-rate class, double-precision histories per channel,
// output flushed through (acc + 1e-20) - 1e-20 against denormals. The spring uses it
// around its decimated low cascades (ChirpDownSampleFilter) and on its low output
// (SpringLowpassFilter); both are the same filter. setSampleRate on the preparation
// path, process calls on the audio thread; nothing allocates.
#pragma once

#include "ModuleBase.h"

class TenthOrderLowpass : public ModuleBase
{
public:
    static constexpr int order = 10;

    void setSampleRate (float newSampleRate) override; // stores the rate, loads its class's row
    void clear() override;                             // both histories to 0

    void processStereo (double& left, double& right) final
    {
        left = tick (left, historyLeft);
        right = tick (right, historyRight);
    }

    void processMono (double& sample) final { sample = tick (sample, historyLeft); }

    // Last ten inputs and outputs of one channel, newest first (x[0] = x[n-1]).
    struct History
    {
        double x[order] {};
        double y[order] {};
    };

    History historyLeft, historyRight;

    // b0 ... b5, a0 (always 1, unused), a1 ... a10; the a's carry the sign for addition.
    enum CoefficientIndex
    {
        b0,
        b1,
        b2,
        b3,
        b4,
        b5,
        a0,
        a1,
        a2,
        a3,
        a4,
        a5,
        a6,
        a7,
        a8,
        a9,
        a10,
        numCoefficients
    };
    double coeffs[numCoefficients] {};

protected:
    TenthOrderLowpass(); // loads the 44100 Hz row and clears

private:
    void loadCoefficients (int rateClass) noexcept;

    inline double tick (double in, History& h) const noexcept
    {
        const double* c = coeffs;
        const double* x = h.x;
        const double* y = h.y;
        const double acc = (in + x[9]) * c[b0] + (x[0] + x[8]) * c[b1] + (x[1] + x[7]) * c[b2] + (x[2] + x[6]) * c[b3]
                           + (x[3] + x[5]) * c[b4] + x[4] * c[b5] + c[a1] * y[0] + c[a2] * y[1] + c[a3] * y[2] + c[a4] * y[3]
                           + c[a5] * y[4] + c[a6] * y[5] + c[a7] * y[6] + c[a8] * y[7] + c[a9] * y[8] + c[a10] * y[9];
        const double out = (acc + 1e-20) - 1e-20;

        for (int k = order - 1; k > 0; --k)
        {
            h.x[k] = h.x[k - 1];
            h.y[k] = h.y[k - 1];
        }
        h.x[0] = in;
        h.y[0] = out;
        return out;
    }
};

// Low-pass before and after the spring's decimated low cascades.
class ChirpDownSampleFilter final : public TenthOrderLowpass
{
public:
    ChirpDownSampleFilter() = default;
    void clearAndReset() override { clear(); } // nothing to reset: the row is fixed by the rate
};

// Low-pass on the spring's low output; the same filter (its reset is empty).
class SpringLowpassFilter final : public TenthOrderLowpass
{
public:
    SpringLowpassFilter() = default;
};
