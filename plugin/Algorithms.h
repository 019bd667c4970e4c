// The five reverb algorithms in model-index order: the name hosts and the panel
// show, the renderer's option name and whether the algorithm's tank is built (the
// demo renders those). The processor, its parameter texts, the renderer, the
// benchmarks and the tests all read this one table.
#pragma once

#include <array>
#include <cmath>

namespace Algorithms
{
struct Entry
{
    const char* name;   // "Room": host parameter text, panel caption
    const char* option; // "room": renderer option
    bool built;
};

inline constexpr std::array<Entry, 5> table { {
    { "Room", "room", true },
    { "Hall", "hall", true },
    { "Plate", "plate", false },
    { "Spring", "spring", false },
    { "Shimmer", "shimmer", false },
} };

inline constexpr int count = (int) table.size();

inline constexpr bool isValid (int index) noexcept { return index >= 0 && index < count; }

// Model index for a reverbType value: ceilf(4 * value); outside 0..4 for values outside [0, 1].
inline int indexForType (float reverbType) noexcept { return (int) std::ceil ((float) (count - 1) * reverbType); }

// The reverbType value that selects an algorithm: index / 4.
inline float typeForIndex (int index) noexcept { return (float) index / (float) (count - 1); }
} // namespace Algorithms
