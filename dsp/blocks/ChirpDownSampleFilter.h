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

    // The recursion's state, the last ten inputs and outputs newest first (x[0] =
    // x[n-1]), on one frame type: a channel's double (History, the per-sample calls'
    // own), or a simd::Pair or simd::Quad of lanes, one channel or filter each (the
    // block-wise banks of FilterLanes.h). step is the one place the sum is written, so
    // every lane gives the per-sample calls' samples bit for bit.
    // An aggregate without initialisers, so that a bank does not zero the lanes it
    // loads: History {} is a cleared history.
    template <class Frame>
    struct State
    {
        Frame x[order];
        Frame y[order];

        // One sample. c.coeffs holds the coefficients (CoefficientIndex) as doubles
        // (the filter itself) or as Frames (Taps).
        template <class Coefficients>
        [[gnu::always_inline]] inline Frame step (Frame in, const Coefficients& coefficients) noexcept
        {
            const auto& c = coefficients.coeffs;
            const Frame acc = (in + x[9]) * c[b0] + (x[0] + x[8]) * c[b1] + (x[1] + x[7]) * c[b2] + (x[2] + x[6]) * c[b3]
                              + (x[3] + x[5]) * c[b4] + x[4] * c[b5] + c[a1] * y[0] + c[a2] * y[1] + c[a3] * y[2] + c[a4] * y[3]
                              + c[a5] * y[4] + c[a6] * y[5] + c[a7] * y[6] + c[a8] * y[7] + c[a9] * y[8] + c[a10] * y[9];
            const Frame out = (acc + 1e-20) - 1e-20;

            for (int k = order - 1; k > 0; --k)
            {
                x[k] = x[k - 1];
                y[k] = y[k - 1];
            }
            x[0] = in;
            y[0] = out;
            return out;
        }

        // op (a.f, b.f) for every field f of two states (a bank's lanes and a History).
        template <class A, class B, class Op>
        [[gnu::always_inline]] static inline void forEachField (A& a, B& b, Op op) noexcept
        {
            for (int k = 0; k < order; ++k)
            {
                op (a.x[k], b.x[k]);
                op (a.y[k], b.y[k]);
            }
        }
    };
    using History = State<double>;

    // The coefficients step reads, as Frames of one filter's value per lane.
    template <class Frame>
    struct Taps
    {
        Frame coeffs[numCoefficients];

        // op (t.c, f.c) for every coefficient c of step, f a filter.
        template <class Op>
        [[gnu::always_inline]] static inline void forEachField (Taps& t, const TenthOrderLowpass& f, Op op) noexcept
        {
            for (int k = 0; k < numCoefficients; ++k)
                op (t.coeffs[k], f.coeffs[k]);
        }
    };

    void processStereo (double& left, double& right) final
    {
        left = historyLeft.step (left, *this);
        right = historyRight.step (right, *this);
    }

    void processMono (double& sample) final { sample = historyLeft.step (sample, *this); }

    History historyLeft {}, historyRight {};

    double coeffs[numCoefficients] {};

protected:
    TenthOrderLowpass(); // loads the 44100 Hz row and clears

private:
    void loadCoefficients (int rateClass) noexcept;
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
