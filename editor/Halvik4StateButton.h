// A four-frame button: frame = (on ? 2 : 0) + (held down ? 1 : 0), drawn over the
// whole component. Base of the footswitch. Message thread only.
#pragma once

#include "ImageStrip.h"
#include <juce_gui_basics/juce_gui_basics.h>

class Halvik4StateButton : public juce::Button
{
public:
    explicit Halvik4StateButton (const juce::String& name);
    ~Halvik4StateButton() override;

    // Four frames.
    virtual void setImage (const juce::Image& newImage);
    // Image height / 4 and image width; 0 without an image.
    virtual int getFrameHeight() const;
    virtual int getFrameWidth() const;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawFrame (juce::Graphics& g, int frame) const;

private:
    ImageStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Halvik4StateButton)
};
