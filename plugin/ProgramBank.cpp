/*
 * Fills and reads the bank of programs. The constructor gives every channel the parameter defaults
 * and a starting preset path. The path accessors and program names read the current or a given
 * program, and its active channel index chooses which of the slot's two paths applies.
 */
#include "ProgramBank.h"
#include "ParameterTable.h"

// If the parameter table and a program slot differ in size, the build fails here instead of
// letting code index past the values.
static_assert (ParameterTable::count == ProgramBank::numValues, "a program holds every host parameter");

ProgramBank::ProgramBank()
{
    for (auto& program : programs)
    {
        program.activeChannel.store (0, std::memory_order_relaxed);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            program.presetPath[ch] = "Init.krvp";
            for (int i = 0; i < numValues; ++i)
                program.setValue (ch, i, ParameterTable::entries[(size_t) i].defaultValue);
        }
    }
    currentProgram.store (0, std::memory_order_relaxed);
}

juce::String ProgramBank::getCurrentPresetPath() const
{
    const auto& program = current();
    // The active channel picks which of the two stored paths is returned.
    return program.presetPath[program.getActiveChannel()];
}

void ProgramBank::setCurrentPresetPath (const juce::String& path)
{
    auto& program = current();
    program.presetPath[program.getActiveChannel()] = path;
}

juce::String ProgramBank::getChannelPresetPath (int channel) const
{
    if (! isValidChannel (channel))
        return {};
    return current().presetPath[channel];
}

void ProgramBank::copyChannel (int from, int to)
{
    if (! isValidChannel (from) || ! isValidChannel (to))
        return;
    auto& program = current();
    // Only the values move; each channel keeps its own preset path.
    for (int i = 0; i < numValues; ++i)
        program.setValue (to, i, program.getValue (from, i));
}

juce::String ProgramBank::getProgramName (int index, const juce::File& presetFolder) const
{
    if (! isValidProgram (index))
        return {};
    const auto& program = programs[(size_t) index];
    // Stored paths may come from another platform: accept both separators.
    const auto path = program.presetPath[program.getActiveChannel()].replaceCharacter ('\\', '/');
    // Example: a stored "Leads\Warm.krvp" becomes "Leads/Warm.krvp", and the name returned is
    // "Warm".
    return presetFolder.getChildFile (path).getFileNameWithoutExtension();
}
