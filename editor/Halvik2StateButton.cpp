/*
 * Draws one of two strip frames over the component, chosen by the toggle state.
 */
#include "Halvik2StateButton.h"

Halvik2StateButton::Halvik2StateButton (const juce::String& name) : juce::Button (name) { setClickingTogglesState (true); }

Halvik2StateButton::~Halvik2StateButton() = default;

void Halvik2StateButton::setImage (const juce::Image& newImage)
{
    strip.setImage (newImage, 2);
    repaint();
}

void Halvik2StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // The toggle state decides while clicking toggles; should that be switched off, the pressed
    // look decides instead.
    const bool on = getClickingTogglesState() ? getToggleState() : shouldDrawButtonAsDown;
    strip.drawFrame (g, on ? 1 : 0, getLocalBounds());
}
