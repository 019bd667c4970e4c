// Integer delay line: one circular buffer of stereo frames (left and right doubles
// interleaved), one write position. Each sample is read before it is overwritten, so a line of length n
// delays by exactly n samples; taps are read at fixed distances behind the write
// position. setLength allocates (preparation path); clear and the per-sample calls
// never allocate and are meant for the audio thread. Lengths are in samples.
#pragma once

#include "ModuleBase.h"
#include "Simd.h"
#include <memory>

class DelayLineS final : public ModuleBase
{
public:
    DelayLineS();
    ~DelayLineS() override;

    void clear() override;

    void processStereo (double& left, double& right) override
    {
        const simd::Pair y = step (frames.get() + 2 * writeIndex, simd::pair (left, right));
        left = y[0];
        right = y[1];
        advance();
    }

    void processMono (double& sample) override
    {
        sample = step (frames.get() + 2 * writeIndex, sample);
        advance();
    }

    // The line's step, once for every frame type (a channel's double, or both
    // channels as a simd::Pair) and every caller, the process calls above and the
    // block views (block_views::Line): the frame at slot is read, then x is written there.
    template <class Frame>
    static inline Frame step (double* slot, Frame x) noexcept
    {
        const Frame out = simd::load<Frame> (slot);
        simd::store (slot, x);
        return out;
    }

    // Reallocates the buffer to n zeroed frames (n > 0); the write position
    // restarts at 0 only when it no longer fits.
    void setLength (int n);

    // Left-buffer sample d positions behind the write position, 0 <= d <= length.
    // Called after the current sample was processed: d = 1 is the sample written
    // last, d = length the one the next call will output. d = 0 reads the write
    // position itself, which holds that same oldest sample (the plate's zero taps).
    double readTap (int d) const noexcept { return tap<double> (d); }

    void readTapStereo (int d, double& left, double& right) const noexcept
    {
        const simd::Pair frame = tap<simd::Pair> (d);
        left = frame[0];
        right = frame[1];
    }

    // readTap on a frame type: the left sample, or both channels as a simd::Pair.
    template <class Frame>
    Frame tap (int d) const noexcept
    {
        return simd::load<Frame> (frames.get() + 2 * tapIndex (d));
    }

    // Left (or mono) sample i at 2 i, right at 2 i + 1.
    std::unique_ptr<double[]> frames;
    int length = 0;     // frames in the buffer = delay in samples
    int writeIndex = 0; // 0 <= writeIndex < length once a length is set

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
