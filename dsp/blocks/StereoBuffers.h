// The left/right circular buffers of doubles shared by the delay line and the
// allpass sections: allocation on the preparation path, zeroing for clear. Separate
// buffers per channel, or one buffer of interleaved frames (left at 2 i, right at
// 2 i + 1) so that both channels of a position travel as one 16-byte pair.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

namespace stereo_buffers
{
// Frees both buffers and allocates n zeroed samples each; a write position that no
// longer fits restarts at 0.
inline void allocate (std::unique_ptr<double[]>& left, std::unique_ptr<double[]>& right, int n, int& writeIndex)
{
    left.reset();
    right.reset();
    left.reset (new double[(std::size_t) n]());
    right.reset (new double[(std::size_t) n]());
    if (writeIndex >= n)
        writeIndex = 0;
}

inline void clear (std::unique_ptr<double[]>& left, std::unique_ptr<double[]>& right, int length) noexcept
{
    if (left != nullptr)
        std::fill (left.get(), left.get() + length, 0.0);
    if (right != nullptr)
        std::fill (right.get(), right.get() + length, 0.0);
}
// One buffer of n interleaved frames (2 n zeroed doubles); a write position that no
// longer fits restarts at 0.
inline void allocateFrames (std::unique_ptr<double[]>& frames, int n, int& writeIndex)
{
    frames.reset();
    frames.reset (new double[2 * (std::size_t) n]());
    if (writeIndex >= n)
        writeIndex = 0;
}

inline void clearFrames (std::unique_ptr<double[]>& frames, int length) noexcept
{
    if (frames != nullptr)
        std::fill (frames.get(), frames.get() + 2 * (std::size_t) length, 0.0);
}
} // namespace stereo_buffers
