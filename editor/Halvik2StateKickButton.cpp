/*
 * Draws one of two strip frames over the component, chosen only by whether the button is held
 * down.
 */
#include "Halvik2StateKickButton.h"

Halvik2StateKickButton::Halvik2StateKickButton (const juce::String& name) : juce::Button (name)
{
    // Without toggling, the button keeps no on state to draw.
    setClickingTogglesState (false);
}

Halvik2StateKickButton::~Halvik2StateKickButton() = default;

void Halvik2StateKickButton::setImage (const juce::Image& newImage)
{
    strip.setImage (newImage, 2);
    repaint();
}

void Halvik2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    strip.drawFrame (g, shouldDrawButtonAsDown ? 1 : 0, getLocalBounds());
}
