// A rotary knob drawn from a 101-frame strip over the whole component. Range 0 to 1,
// continuous, rotary with vertical dragging, no text box; dragging, wheel and keys
// are the framework slider's. Message thread only.
#pragma once

#include "ImageStrip.h"
#include <juce_gui_basics/juce_gui_basics.h>

class HalvikKnob : public juce::Slider
{
public:
    static constexpr int knobFrames = 101;

    explicit HalvikKnob (const juce::String& name);
    ~HalvikKnob() override;

    // 101 frames; without an image there are none and nothing is drawn.
    virtual void setImage (const juce::Image& newImage);

    // The frame shown for the current value: with p = (value - minimum) / (maximum -
    // minimum), ceil (p * 100), evaluated in single precision (the parameters the knobs
    // show are 32-bit, and 0.07f * 100 gives frame 7 here where doubles give 8). Any
    // value above the minimum shows frame 1 or more; values from 0.99 up show 100.
    int getFrameForCurrentValue() const;

    void paint (juce::Graphics& g) override;

protected:
    // p in single precision, 0 when the range is empty.
    float getProportion() const;

private:
    ImageStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikKnob)
};
