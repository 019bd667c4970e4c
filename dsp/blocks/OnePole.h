// First-order low-pass with a cutoff in Hz, and the matching high-pass (input minus
// low-pass). Double-precision state per channel. OnePole is silent until its owner
// sets a cutoff and calls update; OnePoleV2 resets to pass-through instead. The
// models also run the recursion inline on the public fields:
//   lp = a0 * x - b1 * state; state = lp; (high-pass: x - lp)
// Setters and update belong to the preparation path; process calls to the audio thread.
#pragma once

#include "ModuleBase.h"

class OnePole : public ModuleBase
{
public:
    OnePole();

    void clear() override;
    void reset() override;  // a0 = b1 = 0: silent until update
    void update() override; // coefficients from cutoff and sampleRate

    void processStereo (double& left, double& right) final
    {
        left = lowpass (left, stateLeft);
        right = lowpass (right, stateRight);
    }

    void processMono (double& sample) final { sample = lowpass (sample, stateLeft); }

    void setCutoff (float hz) noexcept { cutoff = hz; }

    void lowpassStereo (double& left, double& right) noexcept
    {
        left = lowpass (left, stateLeft);
        right = lowpass (right, stateRight);
    }

    void lowpassMono (double& sample) noexcept { sample = lowpass (sample, stateLeft); }

    void highpassStereo (double& left, double& right) noexcept
    {
        left = left - lowpass (left, stateLeft);
        right = right - lowpass (right, stateRight);
    }

    void highpassMono (double& sample) noexcept { sample = sample - lowpass (sample, stateLeft); }

    float cutoff = 0.0f;     // Hz
    double a0 = 0.0;         // input weight, 1 - x with x = exp(-2 pi cutoff / sampleRate)
    double b1 = 0.0;         // feedback term, -x
    double stateLeft = 0.0;  // previous low-pass output, left (or mono)
    double stateRight = 0.0; // previous low-pass output, right

    // The low-pass step, once for every frame type (a channel's double, or both
    // channels as a simd::Pair) and every caller: y = a0 x - b1 state; state = y.
    template <class Frame>
    static inline Frame lowpassStep (Frame in, Frame& state, Frame a0, Frame b1) noexcept
    {
        const Frame y = a0 * in - b1 * state;
        state = y;
        return y;
    }

protected:
    inline double lowpass (double in, double& state) const noexcept { return lowpassStep (in, state, a0, b1); }
};

// The one-pole of the room, plate, hall and shimmer models: reset gives cutoff 0 and
// a pass-through (a0 = 1, b1 = 0) until the owner sets a cutoff and calls update.
// A freshly constructed object is still silent like OnePole; owners reset it.
class OnePoleV2 final : public OnePole
{
public:
    void clear() override;
    void reset() override;
};
