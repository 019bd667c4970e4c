// Integer delay line: one circular buffer of doubles per channel, one shared write
// position. Each sample is read before it is overwritten, so a line of length n
// delays by exactly n samples; taps are read at fixed distances behind the write
// position. setLength allocates (preparation path); clear and the per-sample calls
// never allocate and are meant for the audio thread. Lengths are in samples.
#pragma once

#include "ModuleBase.h"
#include <memory>

class DelayLineS final : public ModuleBase
{
public:
    DelayLineS();
    ~DelayLineS() override;

    void clear() override;

    void processStereo (double& left, double& right) override
    {
        const double outLeft = bufferLeft[writeIndex];
        bufferLeft[writeIndex] = left;
        left = outLeft;

        const double outRight = bufferRight[writeIndex];
        bufferRight[writeIndex] = right;
        right = outRight;

        advance();
    }

    void processMono (double& sample) override
    {
        const double out = bufferLeft[writeIndex];
        bufferLeft[writeIndex] = sample;
        sample = out;

        advance();
    }

    // Reallocates both buffers to n zeroed samples (n > 0); the write position
    // restarts at 0 only when it no longer fits.
    void setLength (int n);

    // Left-buffer sample d positions behind the write position, 0 <= d <= length.
    // Called after the current sample was processed: d = 1 is the sample written
    // last, d = length the one the next call will output. d = 0 reads the write
    // position itself, which holds that same oldest sample (the plate's zero taps).
    double readTap (int d) const noexcept { return bufferLeft[tapIndex (d)]; }

    void readTapStereo (int d, double& left, double& right) const noexcept
    {
        const int index = tapIndex (d);
        left = bufferLeft[index];
        right = bufferRight[index];
    }

    std::unique_ptr<double[]> bufferLeft;  // left (or mono) channel
    std::unique_ptr<double[]> bufferRight; // always allocated with the left one
    int length = 0;                        // samples per buffer = delay in samples
    int writeIndex = 0;                    // 0 <= writeIndex < length once a length is set

private:
    inline int tapIndex (int d) const noexcept
    {
        const int index = writeIndex - d;
        return index < 0 ? index + length : index;
    }

    inline void advance() noexcept
    {
        if (++writeIndex >= length)
            writeIndex = 0;
    }
};
