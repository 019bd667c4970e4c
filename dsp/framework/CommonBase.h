// Small root of the gain ramps, beside DspBase.
#pragma once

class CommonBase
{
public:
    virtual ~CommonBase() = default;
    virtual void setSampleRate (float newSampleRate) { sampleRate = newSampleRate; }
    virtual void reset() {}
    virtual void processStereo (double& left, double& right) = 0;
    virtual void processMono (double& sample) = 0;

protected:
    float sampleRate = 44100.0f;
};
