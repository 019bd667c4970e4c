// Schroeder allpass section in delay-line form with a fixed integer delay D equal
// to its buffer length: w[n] = x[n] - g w[n-D], y[n] = g w[n] + w[n-D]. Separate left
// and right buffers of w (doubles), one shared write position. setLength allocates
// (preparation path); clear and the per-sample calls are for the audio thread.
#pragma once

#include "ModuleBase.h"
#include <memory>

class DelayingAllpassFilterS final : public ModuleBase
{
public:
    DelayingAllpassFilterS();
    ~DelayingAllpassFilterS() override;

    void clear() override;

    void processStereo (double& left, double& right) override
    {
        const double g = coefficient;
        processChannel (bufferLeft.get(), left, g);
        processChannel (bufferRight.get(), right, g);
        advance();
    }

    void processMono (double& sample) override
    {
        processChannel (bufferLeft.get(), sample, (double) coefficient);
        advance();
    }

    // Reallocates both buffers to n zeroed samples (n > 0); the write position
    // restarts at 0 only when it no longer fits.
    void setLength (int n);

    void setCoefficient (float g) noexcept { coefficient = g; }

    std::unique_ptr<double[]> bufferLeft, bufferRight; // internal signal w per channel
    double delayed = 0.0;    // w[n-D] of the channel processed last
    double lastOutput = 0.0; // y of the channel processed last
    int length = 0;          // D in samples
    int writeIndex = 0;      // 0 <= writeIndex < length
    float coefficient = 0.0f; // g

private:
    inline void processChannel (double* buffer, double& x, double g) noexcept
    {
        // Locals keep the values in registers: the buffer store could alias the fields.
        const double d = buffer[writeIndex];
        const double w = x - g * d;
        buffer[writeIndex] = w;
        const double y = g * w + d;
        delayed = d;
        x = lastOutput = y;
    }

    inline void advance() noexcept
    {
        if (++writeIndex >= length)
            writeIndex = 0;
    }
};
