/*
 * Formats the knob value as whole milliseconds. For example, 0.25 gives (√3 − 1) × 250 ≈ 183 ms.
 */
#include "Halvik2msLog25Knob.h"
#include <cmath>

Halvik2msLog25Knob::Halvik2msLog25Knob (const juce::String& name) : HalvikKnob (name) {}

Halvik2msLog25Knob::~Halvik2msLog25Knob() = default;

juce::String Halvik2msLog25Knob::getTextFromValue (double value)
{
    const auto milliseconds = (std::pow (9.0, value) - 1.0) * 0.125 * 2000.0;
    return juce::String ((juce::int64) milliseconds) + " ms";
}
