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

private:
    inline void step()
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            gain += increment;
            if (rampCounter == rampLength)
                gain = target;
        }
    }
};
