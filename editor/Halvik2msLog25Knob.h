// A HalvikKnob whose value text reads in milliseconds: (9^value - 1) * 0.125 * 2000,
// truncated toward zero, followed by " ms" (0 -> "0 ms", 0.5 -> "500 ms", 1 ->
// "2000 ms"). Only a text box or pop-up display would show it. Message thread only.
#pragma once

#include "HalvikKnob.h"

class Halvik2msLog25Knob : public HalvikKnob
{
public:
    explicit Halvik2msLog25Knob (const juce::String& name);
    ~Halvik2msLog25Knob() override;

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Halvik2msLog25Knob)
};
