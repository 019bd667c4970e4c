// Sixth-order low-pass, -3 dB near 4200 Hz at every sample rate, unity DC gain:
// fixed IIR whose coefficient set is chosen by the sample-rate class, with no
// coefficient computation at run time. Double-precision histories per channel; the
// output is flushed through (s + 1e-20) - 1e-20 so the recursion never goes
// denormal. setSampleRate on the preparation path, process calls on the audio thread.
#pragma once

#include "ModuleBase.h"

class LP4k2_6P final : public ModuleBase
{
public:
    LP4k2_6P(); // loads the 44100 Hz set

    void setSampleRate (float newSampleRate) override; // stores the rate, loads its class's set
    void clearAndReset() override { clear(); }         // nothing to reset: coefficients are fixed
    void clear() override;

    // The recursion's state, six deep, on one frame type: a channel's double (History,
    // the per-sample calls' own), or a simd::Pair or simd::Quad of lanes, one channel or
    // filter each (the block-wise banks of FilterLanes.h). step is the one place the
    // sum is written, so every lane gives the per-sample calls' samples bit for bit.
    // An aggregate without initialisers, so that a bank does not zero the lanes it
    // loads: History {} is a cleared history.
    template <class Frame>
    struct State
    {
        Frame x; // current input
        Frame x1, x2, x3, x4, x5, x6;
        Frame offsetOutput; // s + 1e-20
        Frame y1, y2, y3, y4, y5, y6;

        // One sample. c holds b0 ... b3, a1 ... a6 as doubles (the filter itself) or
        // as Frames (Taps).
        template <class Coefficients>
        [[gnu::always_inline]] inline Frame step (Frame in, const Coefficients& c) noexcept
        {
            x = in;
            const Frame s = c.b0 * (x + x6) + c.b1 * (x1 + x5) + c.b2 * (x2 + x4) + c.b3 * x3 + c.a1 * y1 + c.a2 * y2 + c.a3 * y3
                            + c.a4 * y4 + c.a5 * y5 + c.a6 * y6;
            offsetOutput = s + 1e-20;
            const Frame y = offsetOutput - 1e-20;

            x6 = x5;
            x5 = x4;
            x4 = x3;
            x3 = x2;
            x2 = x1;
            x1 = x;
            y6 = y5;
            y5 = y4;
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
            op (a.x, b.x), op (a.x1, b.x1), op (a.x2, b.x2), op (a.x3, b.x3);
            op (a.x4, b.x4), op (a.x5, b.x5), op (a.x6, b.x6);
            op (a.offsetOutput, b.offsetOutput);
            op (a.y1, b.y1), op (a.y2, b.y2), op (a.y3, b.y3);
            op (a.y4, b.y4), op (a.y5, b.y5), op (a.y6, b.y6);
        }
    };
    using History = State<double>;

    // The coefficients step reads, as Frames of one filter's value per lane.
    template <class Frame>
    struct Taps
    {
        Frame b0, b1, b2, b3, a1, a2, a3, a4, a5, a6;

        // op (t.c, f.c) for every coefficient c of step, f a filter.
        template <class Op>
        [[gnu::always_inline]] static inline void forEachField (Taps& t, const LP4k2_6P& f, Op op) noexcept
        {
            op (t.b0, f.b0), op (t.b1, f.b1), op (t.b2, f.b2), op (t.b3, f.b3);
            op (t.a1, f.a1), op (t.a2, f.a2), op (t.a3, f.a3);
            op (t.a4, f.a4), op (t.a5, f.a5), op (t.a6, f.a6);
        }
    };

    void processStereo (double& left, double& right) override
    {
        left = historyLeft.step (left, *this);
        right = historyRight.step (right, *this);
    }

    void processMono (double& sample) override { sample = historyLeft.step (sample, *this); }

    History historyLeft {}, historyRight {};

    // Numerator b0 (1, 6, 15, 20, 15, 6, 1); a1..a6 carry the sign for addition;
    // a0 is always 1 and not used.
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, a0 = 1.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, a4 = 0.0, a5 = 0.0, a6 = 0.0;

private:
    void loadCoefficients (int rateClass);
};
