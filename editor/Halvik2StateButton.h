// A two-frame toggle button: frame 0 off, frame 1 on, drawn over the whole component.
// Clicking toggles the state; value and listeners are the framework button's.
// Message thread only.
#pragma once

#include "ImageStrip.h"
#include <juce_gui_basics/juce_gui_basics.h>

class Halvik2StateButton : public juce::Button
{
public:
    explicit Halvik2StateButton (const juce::String& name);
    ~Halvik2StateButton() override;

    // Two frames. Without an image the button draws nothing and still takes clicks.
    virtual void setImage (const juce::Image& newImage);

protected:
    // Frame 1 while on (or, were clicking not to toggle, while held down), else 0.
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ImageStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Halvik2StateButton)
};
