/*
 * Draws a four-frame strip over the component: the toggle state picks the pair of frames, and
 * holding the button down picks the second frame of that pair.
 */
#include "Halvik4StateButton.h"

Halvik4StateButton::Halvik4StateButton (const juce::String& name) : juce::Button (name) {}

Halvik4StateButton::~Halvik4StateButton() = default;

void Halvik4StateButton::setImage (const juce::Image& newImage)
{
    strip.setImage (newImage, 4);
    repaint();
}

int Halvik4StateButton::getFrameHeight() const { return strip.getFrameHeight(); }
int Halvik4StateButton::getFrameWidth() const { return strip.getFrameWidth(); }

void Halvik4StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // The frame is 2 × on + down: off up 0, off pressed 1, on up 2, on pressed 3.
    drawFrame (g, (getToggleState() ? 2 : 0) + (shouldDrawButtonAsDown ? 1 : 0));
}

void Halvik4StateButton::drawFrame (juce::Graphics& g, int frame) const { strip.drawFrame (g, frame, getLocalBounds()); }
