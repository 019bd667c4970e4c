// 10 kHz band split: CrossLow10k and CrossHigh10k are the fourth-order Butterworth
// low-pass and high-pass at 10000 Hz (bilinear, prewarped to the nominal rate of the
// sample-rate class) with one shared denominator. Fixed IIRs, coefficient set chosen
// by the sample-rate class, double-precision histories per channel, output flushed
// through (s + 1e-20) - 1e-20 against denormals. setSampleRate on the preparation
// path, process calls on the audio thread.
#pragma once

#include "ModuleBase.h"

// History of one channel of a 10 kHz filter, four deep.
struct CrossoverHistory
{
    double x = 0.0; // current input
    double x1 = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0;
    double offsetOutput = 0.0; // s + 1e-20
    double y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 0.0;
};

// One sample of the symmetric-numerator fourth-order recursion; the a-coefficients
// carry the sign for addition.
inline double crossoverTick (double in, CrossoverHistory& h, double b0, double b1, double b2, double a1, double a2, double a3,
                             double a4) noexcept
{
    h.x = in;
    const double s = b0 * (h.x + h.x4) + b1 * (h.x1 + h.x3) + b2 * h.x2 + a1 * h.y1 + a2 * h.y2 + a3 * h.y3 + a4 * h.y4;
    h.offsetOutput = s + 1e-20;
    const double y = h.offsetOutput - 1e-20;

    h.x4 = h.x3;
    h.x3 = h.x2;
    h.x2 = h.x1;
    h.x1 = h.x;
    h.y4 = h.y3;
    h.y3 = h.y2;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

// The body shared by the pair; the band picks the coefficient table.
class Crossover10k : public ModuleBase
{
public:
    void setSampleRate (float newSampleRate) override; // stores the rate, loads its class's set
    void clearAndReset() override { clear(); }         // nothing to reset: coefficients are fixed
    void clear() override;

    void processStereo (double& left, double& right) final
    {
        left = crossoverTick (left, historyLeft, b0, b1, b2, a1, a2, a3, a4);
        right = crossoverTick (right, historyRight, b0, b1, b2, a1, a2, a3, a4);
    }

    void processMono (double& sample) final { sample = crossoverTick (sample, historyLeft, b0, b1, b2, a1, a2, a3, a4); }

    CrossoverHistory historyLeft, historyRight;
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
