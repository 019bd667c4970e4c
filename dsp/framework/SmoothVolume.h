// Linear gain ramp in double precision: moves to a new target over exactly
// rampLength samples (fade-length rule) and multiplies the signal by the gain.
// The first startRamp after construction or reset jumps straight to the target.
#pragma once

#include "CommonBase.h"
#include <cstdint>

class SmoothVolume final : public CommonBase
{
public:
    void setSampleRate (float newSampleRate) override;
    void reset() override;

    void processStereo (double& left, double& right) override
    {
        step();
        left *= gain;
        right *= gain;
    }

    void processMono (double& sample) override
    {
        step();
        sample *= gain;
    }

    void setTarget (float value) { target = (double) value; }
    void startRamp();

    double gain = 0.0;
    double target = 0.0;
    double increment = 0.0;
    int16_t rampCounter = 0;
    bool jumpOnStart = true;
    int rampLength = 2048;
    double rampLengthAsDouble = 2048.0;

    // One sample of the ramp on the given fields (also block views' local copies):
    // while the counter is below the length, it counts and the gain moves by the
    // increment, landing exactly on the target at the end.
    static inline void stepRamp (int16_t& counter, int length, double& g, double inc, double to) noexcept
    {
        if (counter < length)
        {
            ++counter;
            g += inc;
            if (counter == length)
                g = to;
        }
    }

private:
    inline void step() { stepRamp (rampCounter, rampLength, gain, increment, target); }
};
