/*
 * Shows the value of the knob under the mouse on a plate that the panel draws. Mouse events on
 * each watched knob choose which entry is shown and whether a drag holds it. show() words the
 * value, measures it and centres the plate under the knob inside the strip. repaintPlate() then
 * asks the panel to redraw only the old and new plate areas. `shown` points into `watched`, so the
 * vector must not reallocate once a knob is being shown.
 */
#include "ValueReadout.h"
#include "PanelFont.h"
#include "PanelPalette.h"
#include <cmath>

namespace
{
const juce::Colour plateColour (0xe0141619); // the header's black
const juce::Colour edgeColour (0xffcfa463);  // the brass rules
const juce::Colour textColour (0xfff1e8d4);  // the panel's cream print
constexpr float textHeight = 11.0f;

juce::Font readoutFont() { return PanelFont::get (textHeight).withExtraKerningFactor (0.06f); }
} // namespace

ValueReadout::ValueReadout (juce::Component& panelToDrawOn, juce::Rectangle<int> areaOnPanel)
    : panel (panelToDrawOn), area (areaOnPanel)
{}

ValueReadout::~ValueReadout()
{
    for (auto& w : watched)
        if (w.knob != nullptr)
        {
            w.knob->removeMouseListener (this);
            w.knob->removeListener (this);
        }
}

void ValueReadout::watch (juce::Slider& knob, std::function<juce::String (double)> describe)
{
    // Reserving eight slots keeps the first eight entries in place, so `shown` stays valid; a
    // ninth entry could move them all.
    watched.reserve (8);
    jassert (watched.size() < 8); // `shown` points into the vector
    watched.push_back ({ &knob, std::move (describe) });
    // Only events on the knob itself are wanted, not those of its child components.
    knob.addMouseListener (this, false);
    knob.addListener (this);
}

juce::String ValueReadout::describe (const juce::String& caption, const juce::String& hostText, double value, bool isLevel)
{
    auto text = caption + " " + hostText;
    if (isLevel)
        text << juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) << levelDecibels (value);
    return text;
}

juce::String ValueReadout::levelDecibels (double value)
{
    // The value maps to a gain of up to 2: value 0.3 gives gain 0.6 and 20·log10(0.6) ≈ -4.4 dB,
    // and value 0.5 gives exactly 0 dB.
    const double gain = 2.0 * value;
    if (gain <= 0.0)
        return "-inf dB";
    const double db = 20.0 * std::log10 (gain);
    // Results within 0.05 of zero print as "0.0 dB" without a sign, so -0.03 never shows as
    // "-0.0".
    return (db > 0.05 ? "+" : "") + juce::String (std::abs (db) < 0.05 ? 0.0 : db, 1) + " dB";
}

const ValueReadout::Watched* ValueReadout::find (juce::Component* c) const
{
    for (const auto& w : watched)
        if (w.knob == c)
            return &w;
    return nullptr;
}

void ValueReadout::show (const Watched& w)
{
    shown = &w;
    const auto newText = w.describe (w.knob->getValue());
    const auto font = readoutFont();
    const float width = font.getStringWidthFloat (newText) + 12.0f;
    const auto bounds = area.toFloat();
    // The knob's bounds are mapped from its parent into the panel's coordinates, so the plate
    // centres under the knob wherever it is nested.
    const float centre = (float) panel.getLocalArea (w.knob->getParentComponent(), w.knob->getBounds()).getCentreX();
    auto newPlate = juce::Rectangle<float> (width, bounds.getHeight() - 1.0f).withCentre ({ centre, bounds.getCentreY() });
    // The plate is pushed back inside the strip with a half-pixel margin: in a strip from x 10 to
    // 110, a 40 px plate centred at 20 would start at 0 and moves to 10.5.
    newPlate.setX (juce::jlimit (bounds.getX() + 0.5f, bounds.getRight() - width - 0.5f, newPlate.getX()));

    // Repeated drag events with an unchanged value and position cause no repaint.
    if (newText == text && newPlate == plate)
        return;
    // The old area is repainted before the plate moves, so its previous position is erased too.
    repaintPlate();
    text = newText;
    plate = newPlate;
    repaintPlate();
}

void ValueReadout::repaintPlate()
{
    // The area grows by one pixel to cover the outline's antialiasing and is clipped to the strip.
    // With no text the stored plate is stale and nothing is repainted.
    if (text.isNotEmpty())
        panel.repaint (plate.getSmallestIntegerContainer().expanded (1).getIntersection (area));
}

void ValueReadout::hide()
{
    shown = nullptr;
    dragging = false;
    if (text.isEmpty())
        return;
    // The repaint comes before clearing the text, because repaintPlate() does nothing once the
    // text is empty.
    repaintPlate();
    text.clear();
}

void ValueReadout::mouseEnter (const juce::MouseEvent& e)
{
    if (const auto* w = find (e.eventComponent))
        show (*w);
}

void ValueReadout::mouseExit (const juce::MouseEvent& e)
{
    // A drag keeps the readout even after the pointer leaves the knob. Exits from other knobs are
    // ignored.
    if (! dragging && shown != nullptr && shown->knob == e.eventComponent)
        hide();
}

void ValueReadout::mouseDown (const juce::MouseEvent& e)
{
    if (const auto* w = find (e.eventComponent))
    {
        dragging = true;
        show (*w);
    }
}

void ValueReadout::mouseDrag (const juce::MouseEvent& e)
{
    if (const auto* w = find (e.eventComponent))
        show (*w);
}

void ValueReadout::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    // After release the readout stays only while the pointer is still over the knob or one of its
    // children.
    if (e.eventComponent == nullptr || ! e.eventComponent->isMouseOver (true))
        hide();
}

void ValueReadout::refresh()
{
    // The SafePointer is null once the knob has been deleted, and then nothing is reworded.
    if (shown != nullptr && shown->knob != nullptr)
        show (*shown);
}

void ValueReadout::sliderValueChanged (juce::Slider* slider)
{
    if (shown != nullptr && shown->knob == slider)
        show (*shown);
}

void ValueReadout::paint (juce::Graphics& g) const
{
    if (text.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state (g);
    // The saved state keeps this clip, colour and font from leaking into the panel's later
    // drawing.
    g.reduceClipRegion (area);
    g.setColour (plateColour);
    g.fillRoundedRectangle (plate, 3.0f);
    g.setColour (edgeColour.withAlpha (0.7f));
    // The half-pixel inset keeps the 0.8 px stroke inside the filled plate.
    g.drawRoundedRectangle (plate.reduced (0.5f), 3.0f, 0.8f);
    g.setColour (textColour);
    g.setFont (readoutFont());
    g.drawText (text, plate, juce::Justification::centred, false);
}
