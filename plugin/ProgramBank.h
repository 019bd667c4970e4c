// The twelve host programs (each with channels A and B), the current program, and
// the preset path each channel remembers.
//
// Threads: values, active channels and the current program are atomics, because
// hosts may set parameters and switch programs from any thread; the audio thread
// never reads the bank (it reads the processor's live values). Preset paths are
// strings and message-thread only, as are copyChannel and program names.
#pragma once

#include "ProgramSlot.h"
#include <juce_core/juce_core.h>
#include <array>
#include <atomic>

class ProgramBank
{
public:
    static constexpr int numPrograms = 12;
    static constexpr int numChannels = ProgramSlot::numChannels;
    static constexpr int numValues = ProgramSlot::numValues;

    // Every program and channel holds the parameter defaults and the preset path
    // "Init.krvp"; program 0 is current, channel A active everywhere.
    ProgramBank();

    static constexpr bool isValidProgram (int index) noexcept { return index >= 0 && index < numPrograms; }
    static constexpr bool isValidChannel (int channel) noexcept { return channel >= 0 && channel < numChannels; }

    ProgramSlot& getProgram (int index) noexcept { return programs[(size_t) index]; }
    const ProgramSlot& getProgram (int index) const noexcept { return programs[(size_t) index]; }

    int getCurrent() const noexcept { return currentProgram.load (std::memory_order_relaxed); }
    void setCurrent (int index) noexcept { currentProgram.store (index, std::memory_order_relaxed); }
    ProgramSlot& current() noexcept { return programs[(size_t) getCurrent()]; }
    const ProgramSlot& current() const noexcept { return programs[(size_t) getCurrent()]; }

    // The current program's active channel.
    int getActiveChannel() const noexcept { return current().getActiveChannel(); }
    void setActiveChannel (int channel) noexcept { current().activeChannel.store (channel, std::memory_order_relaxed); }

    // A value of the current program's active channel (the one live values belong to).
    float getValue (int index) const noexcept
    {
        const auto& program = current();
        return program.getValue (program.getActiveChannel(), index);
    }
    void setValue (int index, float value) noexcept
    {
        auto& program = current();
        program.setValue (program.getActiveChannel(), index, value);
    }

    // Message thread. The current program's preset paths: of its active channel, or of
    // channel 0 (A) or 1 (B) (empty for any other channel).
    juce::String getCurrentPresetPath() const;
    void setCurrentPresetPath (const juce::String& path);
    juce::String getChannelPresetPath (int channel) const;
    // Copies the seven values of one channel of the current program over the other's
    // (not the preset path); invalid channels do nothing.
    void copyChannel (int from, int to);
    // The file name without extension of the preset the program's active channel came
    // from, its stored path taken relative to `presetFolder`; empty outside 0 .. 11.
    juce::String getProgramName (int index, const juce::File& presetFolder) const;

private:
    std::array<ProgramSlot, numPrograms> programs;
    std::atomic<int> currentProgram { 0 };
};
