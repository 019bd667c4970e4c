// Helpers for the state and preset tests: a full copy of what a load may change,
// document surgery and blob framing.
#pragma once

#include "PatchDocument.h"
#include "PluginProcessor.h"
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace state_testing
{
// Everything a state, program or preset load can change.
struct Snapshot
{
    // One program's two channels: the active channel index, the preset path for A and B, and seven
    // values per channel, indexed [channel][parameter].
    struct Program
    {
        int activeChannel;
        juce::String paths[2];
        float values[2][7];
    };

    // Reads the current program, the seven live values and all twelve programs through the
    // processor's getters, so a test can take one before a load and compare it with one taken
    // after.
    explicit Snapshot (AmbrelHX2710AudioProcessor& p)
    {
        currentProgram = p.getCurrentProgram();
        for (int i = 0; i < 7; ++i)
            live[(size_t) i] = p.getCurrentValue (i);
        for (int n = 0; n < 12; ++n)
        {
            auto& slot = p.getProgram (n);
            auto& program = programs[(size_t) n];
            program.activeChannel = slot.getActiveChannel();
            for (int ch = 0; ch < 2; ++ch)
            {
                program.paths[ch] = slot.presetPath[ch];
                for (int i = 0; i < 7; ++i)
                    program.values[ch][i] = slot.getValue (ch, i);
            }
        }
    }

    // Bitwise comparison of the values, so that a NaN never compares equal by accident.
    bool operator== (const Snapshot& other) const
    {
        // Because memcmp compares bits, 0.0f and -0.0f count as different here even though ==
        // would call them equal.
        if (currentProgram != other.currentProgram || std::memcmp (live.data(), other.live.data(), sizeof (live)) != 0)
            return false;
        for (size_t n = 0; n < 12; ++n)
        {
            const auto& a = programs[n];
            const auto& b = other.programs[n];
            // The 2 x 7 value array is contiguous, so one memcmp of sizeof (a.values) covers both
            // channels.
            if (a.activeChannel != b.activeChannel || a.paths[0] != b.paths[0] || a.paths[1] != b.paths[1]
                || std::memcmp (a.values, b.values, sizeof (a.values)) != 0)
                return false;
        }
        return true;
    }

    // The index getCurrentProgram returned.
    int currentProgram;
    // The values getCurrentValue returned, one per parameter index 0..6.
    std::array<float, 7> live;
    // One entry per program slot, in slot order 0..11.
    std::array<Program, 12> programs;
};

// Gives every program and channel its own values and path, B active on odd programs,
// program 7 current on channel B.
inline void fillDistinctly (AmbrelHX2710AudioProcessor& p)
{
    // Each formula mixes n and ch so that neighbouring programs and channels differ. For example,
    // program 7, channel B gets 1 at index 0 because 8 % 3 is 2, 3 / 4 = 0.75 at index 1, 1 at
    // index 2, and (427 + 17 + 21) / 1000 = 0.465 at index 3.
    for (int n = 0; n < 12; ++n)
    {
        auto& slot = p.getProgram (n);
        // Odd programs get channel B (1) and even ones channel A (0).
        slot.activeChannel.store (n % 2, std::memory_order_relaxed);
        for (int ch = 0; ch < 2; ++ch)
        {
            slot.presetPath[ch] = "Bank " + juce::String (n) + "/Patch " + (ch == 0 ? "A" : "B") + ".krvp";
            slot.setValue (ch, 0, (n + ch) % 3 == 0 ? 0.0f : 1.0f);
            slot.setValue (ch, 1, (float) ((n + ch) % 5) / 4.0f);
            slot.setValue (ch, 2, (n + ch) % 2 == 0 ? 1.0f : 0.0f);
            // These values run from 0.021 (n 0, ch 0, i 3) to 0.730 (n 11, ch 1, i 6), so each one
            // stays inside 0..1 and passes allValuesSane.
            for (int i = 3; i < 7; ++i)
                slot.setValue (ch, i, (float) (n * 61 + ch * 17 + i * 7) / 1000.0f); // 5-decimal exact
        }
    }
    // Program 7 is odd, so its active channel is B.
    p.setCurrentProgram (7);
}

// The host state exactly as the processor hands it over.
inline juce::MemoryBlock stateBlob (AmbrelHX2710AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Frames any text the way the state container is framed, so tests can feed documents the processor
// itself would never write.
inline juce::MemoryBlock blobFromText (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // A magic int and then a zero length placeholder; the length is patched below once the final
    // size is known.
    out.writeInt (0x21324356);
    out.writeInt (0);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The terminating zero belongs to the frame but not to the counted length.
    out.writeByte (0);
    out.flush();
    // The length is the size minus the 8 header bytes and the trailing zero, written into the
    // second 32-bit word in little-endian order. For example, 10 bytes of text give a 19-byte
    // block and a length of 10.
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize() - 9);
    return block;
}

inline juce::MemoryBlock blobFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Lets the framework frame an edited document the same way it frames real state.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline juce::XmlElement* properties (juce::XmlElement& root) { return root.getChildByName ("Properties"); }

// Finds the Preset element by position; the root must have a Properties child, and the result is
// null past the last child.
inline juce::XmlElement* presetElement (juce::XmlElement& root, int program)
{
    return properties (root)->getChildElement (program);
}

// The "Value" element for `id` inside `parent`.
inline juce::XmlElement* valueElement (juce::XmlElement& parent, const juce::String& id)
{
    // The first match wins; returns null when no child has that property attribute.
    for (auto* value : parent.getChildIterator())
        if (value->getStringAttribute ("property") == id)
            return value;
    return nullptr;
}

inline void setValueText (juce::XmlElement& parent, const juce::String& id, const juce::String& text)
{
    auto* value = valueElement (parent, id);
    // ASSERT_NE returns from this helper only, so the calling test keeps running with the failure
    // recorded.
    ASSERT_NE (value, nullptr);
    // Replaces all existing text so the element reads as exactly `text`.
    value->deleteAllTextElements();
    value->addTextElement (text);
}

// Stops at the first live value, current program, active channel or stored value outside its range
// and describes it in `problem`. NaN and infinities fail the isfinite check.
inline bool allValuesSane (AmbrelHX2710AudioProcessor& p, juce::String& problem)
{
    for (int i = 0; i < 7; ++i)
    {
        const float v = p.getCurrentValue (i);
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
        {
            problem = "live value " + juce::String (i) + " = " + juce::String (v);
            return false;
        }
    }
    const int current = p.getCurrentProgram();
    // There are twelve program slots, so only 0..11 is valid.
    if (current < 0 || current >= 12)
    {
        problem = "current program " + juce::String (current);
        return false;
    }
    for (int n = 0; n < 12; ++n)
    {
        auto& slot = p.getProgram (n);
        const int ch = slot.getActiveChannel();
        if (ch != 0 && ch != 1)
        {
            problem = "program " + juce::String (n) + " active channel " + juce::String (ch);
            return false;
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 7; ++i)
                if (const float v = slot.getValue (c, i); ! std::isfinite (v) || v < 0.0f || v > 1.0f)
                {
                    problem = "program " + juce::String (n) + " stored value " + juce::String (v);
                    return false;
                }
    }
    return true;
}
} // namespace state_testing
