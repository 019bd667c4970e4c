// 10 kHz band split: CrossLow10k and CrossHigh10k are the fourth-order Butterworth
// low-pass and high-pass at 10000 Hz (bilinear, prewarped to the nominal rate of the
// sample-rate class) with one shared denominator. Fixed IIRs, coefficient set chosen
// by the sample-rate class, double-precision histories per channel, output flushed
// through (s + 1e-20) - 1e-20 against denormals. setSampleRate on the preparation
// path, process calls on the audio thread.
#pragma once

#include "ModuleBase.h"

// The body shared by the pair; the band picks the coefficient table.
class Crossover10k : public ModuleBase
{
public:
    // The recursion's state, four deep, on one frame type: a channel's double (History,
    // the per-sample calls' own), or a simd::Pair or simd::Quad of lanes, one channel or
    // filter each (the block-wise banks of FilterLanes.h). step is the one place the
    // sum is written, so every lane gives the per-sample calls' samples bit for bit.
    // An aggregate without initialisers, so that a bank does not zero the lanes it
    // loads: History {} is a cleared history.
    template <class Frame>
    struct State
    {
        Frame x; // current input
        Frame x1, x2, x3, x4;
        Frame offsetOutput; // s + 1e-20
        Frame y1, y2, y3, y4;

        // One sample of the symmetric-numerator fourth-order recursion. c holds b0, b1,
        // b2, a1 ... a4 as doubles (the filter itself) or as Frames (Taps); the
        // a-coefficients carry the sign for addition.
        template <class Coefficients>
        [[gnu::always_inline]] inline Frame step (Frame in, const Coefficients& c) noexcept
        {
            x = in;
            const Frame s = c.b0 * (x + x4) + c.b1 * (x1 + x3) + c.b2 * x2 + c.a1 * y1 + c.a2 * y2 + c.a3 * y3 + c.a4 * y4;
            offsetOutput = s + 1e-20;
            const Frame y = offsetOutput - 1e-20;

            x4 = x3;
            x3 = x2;
            x2 = x1;
            x1 = x;
            y4 = y3;
            y3 = y2;
            y2 = y1;
            y1 = y;
            return y;
        }

        // op (a.f, b.f) for every field f of two states (a bank's lanes and a History).
        template <class A, class B, class Op>
        [[gnu::always_inline]] static inline void forEachField (A& a, B& b, Op op) noexcept
        {
            op (a.x, b.x), op (a.x1, b.x1), op (a.x2, b.x2), op (a.x3, b.x3), op (a.x4, b.x4);
            op (a.offsetOutput, b.offsetOutput);
            op (a.y1, b.y1), op (a.y2, b.y2), op (a.y3, b.y3), op (a.y4, b.y4);
        }
    };
    using History = State<double>;

    // The coefficients step reads, as Frames of one filter's value per lane.
    template <class Frame>
    struct Taps
    {
        Frame b0, b1, b2, a1, a2, a3, a4;

        // op (t.c, f.c) for every coefficient c of step, f a filter.
        template <class Op>
        [[gnu::always_inline]] static inline void forEachField (Taps& t, const Crossover10k& f, Op op) noexcept
        {
            op (t.b0, f.b0), op (t.b1, f.b1), op (t.b2, f.b2);
            op (t.a1, f.a1), op (t.a2, f.a2), op (t.a3, f.a3), op (t.a4, f.a4);
        }
    };

    void setSampleRate (float newSampleRate) override; // stores the rate, loads its class's set
    void clearAndReset() override { clear(); }         // nothing to reset: coefficients are fixed
    void clear() override;

    void processStereo (double& left, double& right) final
    {
        left = historyLeft.step (left, *this);
        right = historyRight.step (right, *this);
    }

    void processMono (double& sample) final { sample = historyLeft.step (sample, *this); }

    History historyLeft {}, historyRight {};
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a0 = 1.0; // a0 is always 1 and not used
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, a4 = 0.0;

protected:
    enum class Band
    {
        low,
        high
    };
    explicit Crossover10k (Band bandToUse); // loads the 44100 Hz set

private:
    void loadCoefficients (int rateClass);
    const Band band;
};

// History of one channel of a 10 kHz filter.
using CrossoverHistory = Crossover10k::History;

// Low band: numerator b0 (1, 4, 6, 4, 1), unity gain at DC.
class CrossLow10k final : public Crossover10k
{
public:
    CrossLow10k() : Crossover10k (Band::low) {}
};

// High band: numerator b0 (1, -4, 6, -4, 1), unity gain at the Nyquist frequency.
class CrossHigh10k final : public Crossover10k
{
public:
    CrossHigh10k() : Crossover10k (Band::high) {}
};
