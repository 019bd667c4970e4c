// A two-frame momentary button: frame 1 while held down, else frame 0, drawn over the
// whole component; the mouse-over state is not shown. Without an image it is an
// invisible click area. Message thread only.
#pragma once

#include "ImageStrip.h"
#include <juce_gui_basics/juce_gui_basics.h>

class Halvik2StateKickButton : public juce::Button
{
public:
    explicit Halvik2StateKickButton (const juce::String& name);
    ~Halvik2StateKickButton() override;

    // Two frames; the image may be replaced at any time (the A/B copy button does).
    virtual void setImage (const juce::Image& newImage);

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ImageStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Halvik2StateKickButton)
};
