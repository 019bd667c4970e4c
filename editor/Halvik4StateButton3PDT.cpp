/*
 * Paints the footswitch by picking one of the base strip's four frames from toggle and press
 * state, dimmed while disabled.
 */
#include "Halvik4StateButton3PDT.h"

Halvik4StateButton3PDT::Halvik4StateButton3PDT (const juce::String& name) : Halvik4StateButton (name)
{
    setClickingTogglesState (true);
}

Halvik4StateButton3PDT::~Halvik4StateButton3PDT() = default;

void Halvik4StateButton3PDT::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // Example: on and pressed gives 2 + 1 = frame 3, and off and up gives frame 0.
    const int frame = getClickingTogglesState() ? (getToggleState() ? 2 : 0) + (shouldDrawButtonAsDown ? 1 : 0) : 0;
    g.setOpacity (isEnabled() ? 1.0f : disabledOpacity); // isEnabled covers the parents
    drawFrame (g, frame);
}
