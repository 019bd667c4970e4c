// The seven host parameters in index order: the one place their ids (the names hosts,
// states and preset files know them by), defaults and kinds are written; their value
// texts follow from the kinds (ParameterText). The processor, the preset documents,
// the renderer and the tests read it.
#pragma once

#include <array>
#include <cstddef>

namespace ParameterTable
{
enum class Kind
{
    toggle,    // Off at 0, On otherwise; stored as "boolean"
    algorithm, // the algorithm selector: 0, 0.25 .. 1 name Room .. Shimmer
    level      // a continuous 0 .. 1 control, shown as 0.00 .. 10.00
};

struct Entry
{
    const char* id;
    float defaultValue;
    Kind kind;
};

inline constexpr std::array<Entry, 7> entries { {
    { "onBypass", 1.0f, Kind::toggle },
    { "reverbType", 0.0f, Kind::algorithm },
    { "stereoOn", 0.0f, Kind::toggle },
    { "reverb", 0.5f, Kind::level },
    { "tone", 0.5f, Kind::level },
    { "wetLevel", 0.5f, Kind::level },
    { "dryLevel", 0.5f, Kind::level },
} };

inline constexpr int count = (int) entries.size();

constexpr bool isValid (int index) noexcept { return index >= 0 && index < count; }
constexpr Kind kindOf (int index) noexcept { return entries[(std::size_t) index].kind; }
} // namespace ParameterTable
