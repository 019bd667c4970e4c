// Whether the renderer can hold a render in memory, asked before it allocates: a file
// too large is refused with a message instead of ending in std::bad_alloc (or in the
// kernel's out-of-memory killer, which overcommitted memory leads to).
#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace memory_budget
{
// How many more bytes this process can take: the least of what its address-space
// (ulimit -v) and data-segment limits leave and what the system has available (free and
// reclaimable memory plus free swap). Empty when none of these can be read.
std::optional<juce::int64> bytesLeft();

// Why `bytes` more cannot be held for `what` ("the input", "the render"), or an empty
// string when they can.
juce::String problem (juce::int64 bytes, const juce::String& what);
} // namespace memory_budget
