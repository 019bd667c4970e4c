// The value of the knob under the mouse, shown while the knob is hovered or dragged:
// a small dark plate with cream text in a strip of the panel where no control sits
// ("REVERB 7.30", the levels also in dB). It listens to the knobs' mouse events and
// values and is no component of its own: the panel draws it (paint) and it asks the
// panel to redraw only its strip, so no control moves and nothing else is drawn over.
// With nothing to show it draws nothing. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

class ValueReadout : public juce::MouseListener, private juce::Slider::Listener
{
public:
    // Draws into `area` of `panel` (the knobs' parent).
    ValueReadout (juce::Component& panel, juce::Rectangle<int> area);
    ~ValueReadout() override;

    // Shows `knob`'s value, as `describe` words it, while the mouse is over the knob
    // or dragging it (at most eight knobs). A knob deleted before this object is
    // simply no longer watched.
    void watch (juce::Slider& knob, std::function<juce::String (double value)> describe);

    // Rewords the shown value after a change that told no listener (host automation).
    void refresh();

    // The text shown now (empty when hidden).
    const juce::String& getText() const noexcept { return text; }
    juce::Rectangle<int> getArea() const noexcept { return area; }

    // Draws the plate, if one is shown, in the panel's coordinates.
    void paint (juce::Graphics& g) const;

    // Caption, the value as the host shows it and, for a level, its gain:
    // "WET LEVEL 5.00 · 0.0 dB".
    static juce::String describe (const juce::String& caption, const juce::String& hostText, double value, bool isLevel);
    // A level's gain (twice the value) in dB ("-4.4 dB", "-inf dB").
    static juce::String levelDecibels (double value);

private:
    struct Watched
    {
        juce::Component::SafePointer<juce::Slider> knob;
        std::function<juce::String (double)> describe;
    };

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void sliderValueChanged (juce::Slider* slider) override;

    const Watched* find (juce::Component* c) const;
    void show (const Watched& w);
    void hide();
    void repaintPlate();

    juce::Component& panel;
    const juce::Rectangle<int> area;
    std::vector<Watched> watched;
    const Watched* shown = nullptr;
    bool dragging = false;
    juce::String text;
    juce::Rectangle<float> plate; // where the text sits, under its knob

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueReadout)
};
