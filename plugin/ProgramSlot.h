// One host program: two complete settings (channel A and B) of the seven host
// parameters, the active channel and, per channel, the preset file it came from.
// Values and the active channel are atomics because hosts may set parameters from
// the audio thread; preset paths are message-thread only.
#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

struct ProgramSlot
{
    static constexpr int numChannels = 2;
    static constexpr int numValues = 7;

    std::atomic<int> activeChannel { 0 };
    juce::String presetPath[numChannels];
    std::atomic<float> values[numChannels][numValues] {};

    int getActiveChannel() const noexcept { return activeChannel.load (std::memory_order_relaxed); }
    float getValue (int channel, int index) const noexcept { return values[channel][index].load (std::memory_order_relaxed); }
    void setValue (int channel, int index, float v) noexcept { values[channel][index].store (v, std::memory_order_relaxed); }

    // Copies every field of another slot (message thread).
    void copyFrom (const ProgramSlot& other);
};
