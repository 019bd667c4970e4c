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

    void processStereo (double& left, double& right) override
    {
        left = tick (left, historyLeft);
        right = tick (right, historyRight);
    }

    void processMono (double& sample) override { sample = tick (sample, historyLeft); }

    struct History
    {
        double x = 0.0; // current input
        double x1 = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0, x5 = 0.0, x6 = 0.0;
        double offsetOutput = 0.0; // s + 1e-20
        double y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 0.0, y5 = 0.0, y6 = 0.0;
    };

    History historyLeft, historyRight;

    // Numerator b0 (1, 6, 15, 20, 15, 6, 1); a1..a6 carry the sign for addition;
    // a0 is always 1 and not used.
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, a0 = 1.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, a4 = 0.0, a5 = 0.0, a6 = 0.0;

private:
    void loadCoefficients (int rateClass);

    inline double tick (double in, History& h) const noexcept
    {
        h.x = in;
        const double s = b0 * (h.x + h.x6) + b1 * (h.x1 + h.x5) + b2 * (h.x2 + h.x4) + b3 * h.x3 + a1 * h.y1 + a2 * h.y2
                         + a3 * h.y3 + a4 * h.y4 + a5 * h.y5 + a6 * h.y6;
        h.offsetOutput = s + 1e-20;
        const double y = h.offsetOutput - 1e-20;

        h.x6 = h.x5;
        h.x5 = h.x4;
        h.x4 = h.x3;
        h.x3 = h.x2;
        h.x2 = h.x1;
        h.x1 = h.x;
        h.y6 = h.y5;
        h.y5 = h.y4;
        h.y4 = h.y3;
        h.y3 = h.y2;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }
};
