// Stretched two-pole resonator of the spring's low output:
//   y[n] = g0 (x[n] - x[n-2D]) - g1 y[n-D] - g2 y[n-2D],
// a resonance at peakFrequency with the given bandwidth whose unit delay is replaced
// by D = sampleRate / 2 / transitionFrequency samples, so the response repeats every
// 2 x transitionFrequency Hz. Each D-delay is (stretchInt - 1) whole samples from a
// 64-entry history plus a one-sample-late first-order allpass carrying the rest.
// Below 34050 Hz the block is a one-pole low-pass at the bandwidth frequency
// instead, and stays so for its life. Settings and update on the preparation path,
// process calls on the audio thread; nothing allocates.
#pragma once

#include "ModuleBase.h"

class ChirpEq final : public ModuleBase
{
public:
    static constexpr int historyLength = 64; // power of two, positions wrap with a mask
    static constexpr int historyMask = historyLength - 1;

    ChirpEq();

    void setSampleRate (float newSampleRate) override; // stores the rate; below 34050 Hz enters lowRateMode for good
    void clearAndReset() override { clear(); }         // settings survive
    void clear() override;                             // histories, allpass and one-pole states, write position
    void update() override;                            // coefficients from stretch, peakFrequency, bandwidth and the rate

    void processStereo (double& left, double& right) override
    {
        if (lowRateMode)
        {
            left = onePole (left, onePoleLeft);
            right = onePole (right, onePoleRight);
            return;
        }
        const int w = writeIndex & historyMask;
        writeIndex = w;
        const int r = (w - stretchInt + 1) & historyMask;
        left = resonate (channelLeft, left, w, r);
        right = resonate (channelRight, right, w, r);
        writeIndex = w + 1;
    }

    void processMono (double& sample) override
    {
        if (lowRateMode)
        {
            sample = onePole (sample, onePoleLeft);
            return;
        }
        const int w = writeIndex & historyMask;
        writeIndex = w;
        const int r = (w - stretchInt + 1) & historyMask;
        sample = resonate (channelLeft, sample, w, r);
        writeIndex = w + 1;
    }

    // fc in Hz; stretch = sampleRate x 0.5 / fc (single precision). Takes effect at update.
    void setTransitionFrequency (float fc) noexcept;
    void setPeakFrequency (float hz) noexcept { peakFrequency = hz; }
    void setBandwidth (float hz) noexcept { bandwidth = hz; }

    // State of one first-order allpass section: m1 the latest internal value, m2 the one before.
    struct AllpassState
    {
        double m1 = 0.0, m2 = 0.0;
    };

    struct Channel
    {
        double input[historyLength] {};
        double inputDelayed[historyLength] {};
        double output[historyLength] {};
        double outputDelayed[historyLength] {};
        AllpassState sections[4]; // input delay, second input delay, output delay, second output delay
    };

    float transitionFrequency = 0.0f; // Hz; set by the owner
    float peakFrequency = 10.0f;      // F, Hz
    float bandwidth = 2200.0f;        // B, Hz; also the cutoff of the one-pole
    Channel channelLeft, channelRight;
    int writeIndex = 0;         // shared write position of all histories
    double resGain0 = 0.0;      // (1 - h^2) / 2
    double apCoefficient = 0.0; // allpass coefficient of the fractional part of the stretch
    double resGain1 = 0.0;      // -(1 + h^2) cos theta
    double resGain2 = 0.0;      // h^2
    float stretch = 5.0f;       // D in samples
    int stretchInt = 0;         // roundHalfUp(D) - 1, within 0 ... 63
    bool lowRateMode = false;   // one-pole instead of the resonator
    double lpGain = 0.0;        // 1 - p of the one-pole
    double lpFeedback = 0.0;    // -p
    double onePoleLeft = 0.0, onePoleRight = 0.0;

private:
    // t = a m1; m = s - t; out = t + m2: the allpass response one sample late.
    inline double allpass (AllpassState& state, double s) const noexcept
    {
        const double t = apCoefficient * state.m1;
        const double m = s - t;
        const double out = t + state.m2;
        state.m2 = state.m1;
        state.m1 = m;
        return out;
    }

    inline double resonate (Channel& ch, double x, int w, int r) const noexcept
    {
        ch.inputDelayed[w] = allpass (ch.sections[0], ch.input[r]);
        const double x2 = allpass (ch.sections[1], ch.inputDelayed[r]);
        ch.outputDelayed[w] = allpass (ch.sections[2], ch.output[r]);
        const double y2 = allpass (ch.sections[3], ch.outputDelayed[r]);
        ch.input[w] = x;
        const double y = (ch.input[w] - x2) * resGain0 - ch.outputDelayed[w] * resGain1 - y2 * resGain2;
        ch.output[w] = y;
        return y;
    }

    inline double onePole (double x, double& state) const noexcept
    {
        const double y = x * lpGain - lpFeedback * state;
        state = y;
        return y;
    }
};
