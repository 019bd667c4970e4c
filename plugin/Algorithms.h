// The five reverb algorithms in model-index order: the name hosts and the panel
// show, the renderer's option name and whether the algorithm's tank is built (the
// demo renders those). The processor, its parameter texts, the renderer, the
// benchmarks and the tests all read this one table.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace Algorithms
{
struct Entry
{
    const char* name;   // "Room": host parameter text, panel caption
    const char* option; // "room": renderer option
    bool built;
    // Seconds from an impulse until the tail stays 60 dB below its loudest 10 ms,
    // measured at Reverb 0, 0.25, 0.5, 0.75 and 1 (the longest over Tone 0, 0.5 and
    // 1, at 48 kHz) with a 10 % margin.
    std::array<float, 5> tailSeconds;
};

inline constexpr std::array<Entry, 5> table { {
    { "Room", "room", true, { 0.5f, 1.3f, 2.9f, 7.6f, 31.2f } },
    { "Hall", "hall", true, { 1.5f, 1.5f, 2.7f, 7.0f, 57.7f } },
    { "Plate", "plate", true, { 0.7f, 1.3f, 2.8f, 7.2f, 37.1f } },
    { "Spring", "spring", true, { 0.15f, 1.0f, 1.9f, 3.4f, 8.4f } },
    { "Shimmer", "shimmer", true, { 1.5f, 2.9f, 6.8f, 17.7f, 95.3f } },
} };

inline constexpr int count = (int) table.size();

inline constexpr bool isValid (int index) noexcept { return index >= 0 && index < count; }

// Model index for a reverbType value: ceilf(4 * value); outside 0..4 for values outside [0, 1].
inline int indexForType (float reverbType) noexcept { return (int) std::ceil ((float) (count - 1) * reverbType); }

// Tail length in seconds for a Reverb value, linear between the measured points (the
// decay grows faster than linearly, so the line lies above it).
inline double tailSeconds (int index, float reverb) noexcept
{
    if (! isValid (index))
        return 0.0;
    const auto& points = table[(size_t) index].tailSeconds;
    const float position = std::fmin (std::fmax (reverb, 0.0f), 1.0f) * (float) (points.size() - 1);
    const int below = std::min ((int) position, (int) points.size() - 2);
    const float fraction = position - (float) below;
    return (double) (points[(size_t) below] + (points[(size_t) below + 1] - points[(size_t) below]) * fraction);
}

// The reverbType value that selects an algorithm: index / 4.
inline float typeForIndex (int index) noexcept { return (float) index / (float) (count - 1); }
} // namespace Algorithms
