/*
 * Copies a slot field by field, loading and storing each atomic, because atomics themselves cannot
 * be copied.
 */
#include "ProgramSlot.h"

void ProgramSlot::copyFrom (const ProgramSlot& other)
{
    activeChannel.store (other.getActiveChannel(), std::memory_order_relaxed);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        presetPath[ch] = other.presetPath[ch];
        for (int i = 0; i < numValues; ++i)
            setValue (ch, i, other.getValue (ch, i));
    }
}
