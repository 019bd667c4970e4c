// The left/right circular buffers of doubles shared by the delay line and the
// allpass sections: allocation on the preparation path, zeroing for clear.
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
} // namespace stereo_buffers
