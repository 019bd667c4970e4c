// Sample-rate classes of the tabulated filter designs: eight classes split at the
// midpoints between the standard rates 22050, 24000, 44100, 48000, 88200, 96000,
// 176400 and 192000 Hz. Stateless; preparation path.
#pragma once

#include <array>

constexpr int numSampleRateClasses = 8;

// Nominal rate (Hz) each class's coefficient set is designed for.
constexpr std::array<double, numSampleRateClasses> nominalRateOfClass { 22050.0, 24000.0, 44100.0,  48000.0,
                                                                        88200.0, 96000.0, 176400.0, 192000.0 };

// Class index 0..7 of a rate in Hz; each boundary belongs to the class above it.
constexpr int sampleRateClass (double rate) noexcept
{
    if (rate < 23025.0)
        return 0;
    if (rate < 34050.0)
        return 1;
    if (rate < 46000.0)
        return 2;
    if (rate < 68000.0)
        return 3;
    if (rate < 92000.0)
        return 4;
    if (rate < 136200.0)
        return 5;
    if (rate < 184200.0)
        return 6;
    return 7;
}

// Class the fixed filters load at construction.
constexpr int defaultSampleRateClass = 2; // 44100 Hz

static_assert (sampleRateClass (45999.0) == 2 && sampleRateClass (46000.0) == 3, "boundaries go to the class above");
