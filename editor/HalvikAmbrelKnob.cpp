/*
 * Turns the knob into a five-position selector. setImage fixes the position count and the
 * rectangle the strip is drawn into, setLabelArea records caption hit boxes, and paint draws the
 * frame for the current position. mouseDown checks captions first, then decides whether this press
 * may drive the slider's rotary drag, and mouseDrag and mouseUp obey that decision.
 */
#include "HalvikAmbrelKnob.h"
#include <cmath>

HalvikAmbrelKnob::HalvikAmbrelKnob (const juce::String& name) : HalvikKnob (name)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

HalvikAmbrelKnob::~HalvikAmbrelKnob() = default;

void HalvikAmbrelKnob::setImage (const juce::Image& newImage)
{
    strip.setImage (newImage, selectorPositions);
    numPositions = strip.isValid() ? selectorPositions : 0;
    imageArea = strip.isValid() ? juce::Rectangle<int> (0, imageTop, imageWidth, imageHeight) : juce::Rectangle<int>();
    repaint();
}

void HalvikAmbrelKnob::setLabelArea (int index, int y)
{
    if (index > numPositions)
        return;

    const juce::Rectangle<int> area (captionX, y, captionWidth, captionHeight);
    if (index >= 0 && index < labelAreas.size())
        labelAreas.set (index, area);
    else
        labelAreas.add (area);
}

int HalvikAmbrelKnob::getPositionForCurrentValue() const
{
    if (numPositions == 0)
        return 0;
    // This uses floor where HalvikKnob uses ceil. For example, 0.5 gives 2.0 and frame 2, while
    // 0.3 gives 1.2 and frame 1, where ceil would show 2.
    const float position = getProportion() * (float) (numPositions - 1);
    return juce::jlimit (0, numPositions - 1, (int) std::floor (position));
}

void HalvikAmbrelKnob::paint (juce::Graphics& g) { strip.drawFrame (g, getPositionForCurrentValue(), imageArea); }

bool HalvikAmbrelKnob::containsInclusive (juce::Rectangle<int> area, juce::Point<int> p) noexcept
{
    return p.x >= area.getX() && p.x <= area.getRight() && p.y >= area.getY() && p.y <= area.getBottom();
}

void HalvikAmbrelKnob::mouseDown (const juce::MouseEvent& e)
{
    const auto point = e.getPosition(); // rounded to the nearest pixel

    int hit = -1;
    // The loop is bounded by numPositions, so without an image no caption is tested and the step
    // division below, which needs at least two positions, is never reached.
    for (int i = 0; i < juce::jmin (numPositions, labelAreas.size()); ++i)
        if (containsInclusive (labelAreas.getReference (i), point))
            hit = i;

    if (hit >= 0)
    {
        // Position i of n stands for minimum + i * (maximum - minimum) / (n - 1).
        const double step = (getMaximum() - getMinimum()) / (double) (numPositions - 1);
        // Example on the range 0 to 1 with five positions: caption 3 gives 0 + 3 * 0.25 = 0.75.
        setValue (getMinimum() + hit * step, juce::sendNotificationAsync);
        repaint();
    }

    // This is recomputed on every press, so a drag can only continue from a press that landed on
    // the image itself.
    pressStartedDrag = ! imageArea.isEmpty() && containsInclusive (imageArea, point);
    if (pressStartedDrag)
        juce::Slider::mouseDown (e);
}

void HalvikAmbrelKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (pressStartedDrag)
        juce::Slider::mouseDrag (e);
}

void HalvikAmbrelKnob::mouseUp (const juce::MouseEvent& e)
{
    if (pressStartedDrag)
        juce::Slider::mouseUp (e);
    pressStartedDrag = false;
}
