/*
 * Draws a knob by mapping the slider value onto one frame of a 101-frame strip, recomputing the
 * frame on each paint from the current range.
 */
#include "HalvikKnob.h"
#include <cmath>

HalvikKnob::HalvikKnob (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

HalvikKnob::~HalvikKnob() = default;

void HalvikKnob::setImage (const juce::Image& newImage)
{
    strip.setImage (newImage, knobFrames);
    repaint();
}

float HalvikKnob::getProportion() const
{
    const auto minimum = (float) getMinimum();
    const auto span = (float) getMaximum() - minimum;
    // A zero or inverted span yields 0 instead of dividing by zero or going negative, so the first
    // frame is drawn.
    return span > 0.0f ? ((float) getValue() - minimum) / span : 0.0f;
}

int HalvikKnob::getFrameForCurrentValue() const
{
    if (strip.getNumFrames() == 0)
        return 0;
    const float position = getProportion() * (float) (strip.getNumFrames() - 1);
    return juce::jlimit (0, strip.getNumFrames() - 1, (int) std::ceil (position));
}

void HalvikKnob::paint (juce::Graphics& g) { strip.drawFrame (g, getFrameForCurrentValue(), getLocalBounds()); }
