// Shared tuning curves of the effect models.
#pragma once

#include <cmath>

// Crossfade / ramp length in samples for a sample rate in Hz: 1024 below 34050,
// 2048 below 68000, 4096 below 136000, else 8192 (44100 Hz gives 2048).
inline int fadeLengthForRate (double rate) noexcept
{
    if (rate < 34050.0)
        return 1024;
    if (rate < 68000.0)
        return 2048;
    if (rate < 136000.0)
        return 4096;
    return 8192;
}

// Reverb/tone knob curve in single precision: taper(0) = 0, taper(0.5) = 0.8, taper(1) = 1.
inline float taper (float v) noexcept { return 1.0f - (std::pow (16.0f, 1.0f - v) - 1.0f) / 15.0f; }
