/*
 * Paints the editor's main panel and the frame strips for each of its controls. drawPanel renders
 * the enclosure gradient, adds grain below the header, then prints every fixed element over it in
 * unit coordinates. drawAll keeps that panel as the background and cuts one strip per control from
 * it. Each frame copies the panel patch under the control, then draws the control in one state on
 * top, so that frame can stand in for the patch on screen. Knob and selector frames are posed by
 * knobAngle and selectorAngle, which also place the printed ticks, so pointers and scales agree.
 */
#include "PanelArt.h"
#include "HalvikAmbrelKnob.h"
#include "PanelLayout.h"
#include <array>
#include <cmath>

namespace PanelArt
{
namespace
{
using namespace ArtStyle;
using namespace ArtStyle::colours;
using juce::Point;
using juce::Rectangle;

// Converts degrees to radians. All angles here use JUCE's convention: 0 points straight up and
// angles grow clockwise.
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;
// Height of the black header in units. The coat's gradient, grain and left-edge highlight all
// begin here.
constexpr int headerBottom = 32;

// Selector: pointer angle per position, 20 degrees apart and facing the caption
// column at the upper right, so the leaders from the ticks to the captions run side
// by side without crossing.
constexpr std::array<float, 5> selectorDegrees { 20.0f, 40.0f, 60.0f, 80.0f, 100.0f };
// The radius where the leaders start, measured from the selector centre. It lies beyond the
// washer's radius of 28 and the pointer tip at about 44, so the dots stay clear of the knob at
// every position.
constexpr float selectorTickRadius = 47.0f;

// Indexed like knobBounds: caption k belongs to knob k.
const char* const knobCaptions[] = { "REVERB", "TONE", "WET LEVEL", "DRY LEVEL" };
// Indexed by selector position 0 to 4, matching selectorDegrees and the caption areas from
// typeCaptionArea.
const char* const typeCaptions[] = { "ROOM", "HALL", "PLATE", "SPRING", "SHIMMER" };

// Valid for 0 to 3; the order matches knobCaptions and the knob ids in drawAll.
Rectangle<float> knobBounds (int i)
{
    const Rectangle<int> all[] = { PanelLayout::reverbKnob, PanelLayout::toneKnob, PanelLayout::wetLevelKnob,
                                   PanelLayout::dryLevelKnob };
    return all[i].toFloat();
}

// The selector's knob centre and caption areas in panel pixels.
Point<float> selectorCentre()
{
    const auto selector = PanelLayout::typeSelector;
    // The centre of the knob image inside the selector's layout area: half the image width across,
    // and half the image height below imageTop.
    return { (float) selector.getX() + 0.5f * (float) HalvikAmbrelKnob::imageWidth,
             (float) (selector.getY() + HalvikAmbrelKnob::imageTop) + 0.5f * (float) HalvikAmbrelKnob::imageHeight };
}

Rectangle<float> typeCaptionArea (int i)
{
    const auto selector = PanelLayout::typeSelector;
    // Caption i sits typeCaptionStep lower than caption i - 1, at the same x offset and size.
    return Rectangle<int> (selector.getX() + HalvikAmbrelKnob::captionX, selector.getY() + PanelLayout::typeCaptionStep * i,
                           HalvikAmbrelKnob::captionWidth, HalvikAmbrelKnob::captionHeight)
        .toFloat();
}

// Wraps getPointOnCircumference: with angle 0 the point is radius units straight above centre.
Point<float> onCircle (Point<float> centre, float radius, float angle) { return centre.getPointOnCircumference (radius, angle); }

//==============================================================================
void drawEnclosure (juce::Graphics& g)
{
    const auto all = PanelLayout::wholePanel.toFloat();
    // The gradient starts at headerBottom, so enclosureTop is the colour just under the header,
    // not at the hidden top edge.
    g.setGradientFill (
        juce::ColourGradient (enclosureTop, 0.0f, (float) headerBottom, enclosureBottom, 0.0f, all.getBottom(), false));
    g.fillRect (all);

    // A soft light from the upper left across the coat.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), 0.0f, 40.0f,
                                             juce::Colours::white.withAlpha (0.0f), 260.0f, 300.0f, false));
    // Laid over the base fill: white at 7% alpha at (0, 40), fading to nothing by (260, 300),
    // which gives a diagonal sheen.
    g.fillRect (all);
}

void drawEdges (juce::Graphics& g)
{
    const auto all = PanelLayout::wholePanel.toFloat();
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // A one-unit lit left edge that starts below the header, so it never crosses the black bar.
    g.fillRect (all.withWidth (1.0f).withTrimmedTop ((float) headerBottom));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The right and bottom edges are one unit of dark shade, the sides facing away from the light.
    g.fillRect (all.withLeft (all.getRight() - 1.0f));
    g.fillRect (all.withTop (all.getBottom() - 1.0f));
}

void drawHeader (juce::Graphics& g)
{
    const Rectangle<float> bar (0.0f, 0.0f, (float) PanelLayout::width, (float) headerBottom);
    // The bar runs from near-black at the top to the header colour at its bottom edge, and a
    // one-unit headerEdge line caps it.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1f2226), 0.0f, 0.0f, header, 0.0f, bar.getBottom(), false));
    g.fillRect (bar);
    g.setColour (headerEdge);
    g.fillRect (bar.withTop (bar.getBottom() - 1.0f));
    // The header's shadow on the coat.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, bar.getBottom(),
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, bar.getBottom() + 7.0f, false));
    // A 7-unit band just below the bar, fading from 45% black to clear, so the header seems to
    // stand above the coat.
    g.fillRect (bar.withY (bar.getBottom()).withHeight (7.0f));

    // Preset display: an amber LCD behind glass in a black bezel.
    const auto display = PanelLayout::presetMenu.toFloat();
    juce::Path bezel;
    // The bezel is 1.5 larger across and 1.0 larger down than the display area, giving a thin
    // black frame around the glass.
    bezel.addRoundedRectangle (display.expanded (1.5f, 1.0f), 4.0f);
    g.setColour (juce::Colour (0xff050607));
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The same outline stroked 0.6 lower in faint white shows only as a lit lower lip.
    g.strokePath (bezel, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 0.6f));

    // The glass sits 1.5 inside the display area on every side.
    const auto glass = display.reduced (1.5f, 1.5f);
    juce::Path lcd;
    lcd.addRoundedRectangle (glass, 2.5f);
    g.setGradientFill (juce::ColourGradient (lcdLight, glass.getTopLeft(), lcdDark, glass.getBottomLeft(), false));
    g.fillPath (lcd);
    {
        // The clip is limited to the LCD only inside this scope, so the scanlines and glare cannot
        // spill onto the bezel, and later drawing is not clipped.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (lcd);
        g.setColour (juce::Colours::black.withAlpha (0.035f));
        // Faint one-unit lines every 2 units, starting 1 below the glass top.
        for (float y = glass.getY() + 1.0f; y < glass.getBottom(); y += 2.0f)
            g.fillRect (glass.getX(), y, glass.getWidth(), 1.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), glass.getTopLeft(),
                                                 juce::Colours::white.withAlpha (0.0f),
                                                 glass.getTopLeft().translated (0.0f, glass.getHeight() * 0.45f), false));
        // The glare covers the top 45% of the glass and fades to clear at its lower edge.
        g.fillRect (glass.withHeight (glass.getHeight() * 0.45f));
    }
    // Drawn after the scope closes, so the recess shadow sits over the glare as well as the LCD.
    innerShadow (g, lcd, juce::Colours::black.withAlpha (0.55f), 4, { 0, 1 });
}

void drawChannelRow (juce::Graphics& g, const Fonts& fonts)
{
    const auto ab = PanelLayout::abSwitch.toFloat();
    // A and B are 10 wide, one just left of the switch and one just right of it. CHANNEL's box
    // ends at ab.getX() - 16, so the word stops 3 units short of the A.
    printText (g, "A", fonts.caption (11.0f), { ab.getX() - 13.0f, ab.getY(), 10.0f, ab.getHeight() },
               juce::Justification::centred, print);
    printText (g, "B", fonts.caption (11.0f), { ab.getRight() + 3.0f, ab.getY(), 10.0f, ab.getHeight() },
               juce::Justification::centred, print);
    printText (g, "CHANNEL", fonts.caption (9.0f), { 14.0f, ab.getY(), ab.getX() - 30.0f, ab.getHeight() },
               juce::Justification::centredRight, printDim, 0.14f);

    // The switch slot.
    juce::Path slot;
    // The slot is half a unit narrower and 2.5 shorter on each side than the switch area. It is
    // dark, shadowed inside, and has a lit lower lip from the offset stroke.
    slot.addRoundedRectangle (ab.reduced (0.5f, 2.5f), 6.5f);
    g.setColour (juce::Colour (0xff0b0d0f));
    g.fillPath (slot);
    innerShadow (g, slot, juce::Colours::black, 3, { 0, 1 });
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (slot, juce::PathStrokeType (0.7f), juce::AffineTransform::translation (0.0f, 0.7f));

    const auto copy = PanelLayout::abCopy.toFloat();
    // COPY is printed left-aligned, 6 units right of the copy key.
    printText (g, "COPY", fonts.caption (9.0f), { copy.getRight() + 6.0f, copy.getY(), 60.0f, copy.getHeight() },
               juce::Justification::centredLeft, printDim, 0.14f);
}

void drawLogoRow (juce::Graphics& g, const Fonts& fonts)
{
    // The logo's ground is the coat colour a tenth of the way along its gradient, a shade close to
    // the coat near the top of the panel.
    drawHalvikLogo (g, fonts, { 17.0f, 74.0f }, 21.0f, print, enclosureTop.interpolatedWith (enclosureBottom, 0.1f));
}

void drawRule (juce::Graphics& g, float y)
{
    // The dark line is drawn first, one unit below the brass line, and both run from x 14 to 14
    // short of the right edge.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (14.0f, y + 1.0f, (float) PanelLayout::width - 28.0f, 1.0f);
    g.setColour (brass.withAlpha (0.75f));
    g.fillRect (14.0f, y, (float) PanelLayout::width - 28.0f, 1.0f);
}

void drawKnobScales (juce::Graphics& g, const Fonts& fonts)
{
    // For each of the four knobs, prints the caption at y 102, 10 units wider than the knob on
    // each side, then eleven ticks.
    for (int k = 0; k < 4; ++k)
    {
        const auto bounds = knobBounds (k);
        const auto centre = bounds.getCentre();
        printText (g, knobCaptions[k], fonts.caption (10.5f), { bounds.getX() - 10.0f, 102.0f, bounds.getWidth() + 20.0f, 14.0f },
                   juce::Justification::centred, print, 0.1f);

        // Eleven ticks at frames 0, 10 ... 100. Through knobAngle these fall 30 degrees apart,
        // from -150 to +150.
        for (int t = 0; t <= 10; ++t)
        {
            // knobAngle maps frame 0 to 100 linearly onto -150 to +150 degrees. For example, t = 3
            // gives frame 30, which is -150 + 300 * 0.3 = -60 degrees.
            const float angle = knobAngle (t * 10);
            // The majors are the two end stops and the top centre (frame 50, 0 degrees).
            const bool major = t == 0 || t == 5 || t == 10;
            juce::Path tick;
            // Minor ticks run from radius 27.5 to 30.5 (3 long), majors from 26.5 (4 long). Both
            // stay outside the 22.5 skirt drawn in each frame.
            tick.startNewSubPath (onCircle (centre, major ? 26.5f : 27.5f, angle));
            tick.lineTo (onCircle (centre, 30.5f, angle));
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            // A dark copy 0.7 lower goes down first, then the ink on top, the same printed-shadow
            // effect printText gives the text.
            g.strokePath (tick, juce::PathStrokeType (major ? 1.8f : 1.3f), juce::AffineTransform::translation (0.0f, 0.7f));
            g.setColour (print.withAlpha (major ? 1.0f : 0.8f));
            g.strokePath (tick, juce::PathStrokeType (major ? 1.8f : 1.3f));
        }
    }
}

void drawSelectorPrint (juce::Graphics& g, const Fonts& fonts)
{
    const auto centre = selectorCentre();
    for (int i = 0; i < 5; ++i)
    {
        const auto area = typeCaptionArea (i);
        // printText returns the ink's actual bounds. The leader uses them to meet the text's real
        // vertical centre rather than the box's.
        const auto ink = printText (g, typeCaptions[i], fonts.caption (10.5f), area.withTrimmedLeft (3.0f),
                                    juce::Justification::centredLeft, print, 0.08f);

        // Leader from the pointer's tick to its caption.
        const auto tick = onCircle (centre, selectorTickRadius, selectorAngle (i));
        // The leader ends 1.5 left of the caption box, at the ink's centre height.
        const Point<float> end (area.getX() - 1.5f, ink.getCentreY());
        juce::Path leader;
        leader.startNewSubPath (tick);
        leader.lineTo (end);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (leader, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 0.7f));
        g.setColour (print.withAlpha (0.75f));
        g.strokePath (leader, juce::PathStrokeType (1.0f));
        g.setColour (print);
        // A 4.2 dot marks the tick on the dial and a 2.4 dot marks the caption end.
        g.fillEllipse (Rectangle<float> (4.2f, 4.2f).withCentre (tick));
        g.fillEllipse (Rectangle<float> (2.4f, 2.4f).withCentre (end));
    }

    // The TYPE heading is left-aligned at x 14, y 233, below the rule at 205.
    printText (g, "TYPE", fonts.caption (10.5f), { 14.0f, 233.0f, 60.0f, 12.0f }, juce::Justification::centredLeft, print, 0.12f);
}

// Concentric ripples dying away: the reverb's tail, printed faintly in the free field.
void drawRipples (juce::Graphics& g)
{
    // The ripple centre is fixed in panel units.
    const Point<float> centre (262.0f, 282.0f);
    juce::Graphics::ScopedSaveState state (g);
    // The clip spans x 176 to 322 and y 210 to 350, so the outer rings (radius up to 80) are cut
    // off at the right and bottom. The saved state restores the clip when the function returns.
    g.reduceClipRegion (Rectangle<int> (176, 210, 146, 140));
    for (int i = 0; i < 9; ++i)
    {
        // Radii run 8, 17 ... 80. Alpha falls from 0.34 at ring 0 to 0.34 * exp(-2.24), about
        // 0.036, at ring 8.
        const float r = 8.0f + 9.0f * (float) i;
        const float alpha = 0.34f * std::exp (-0.28f * (float) i);
        g.setColour (print.withAlpha (alpha));
        g.drawEllipse (Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), 1.1f);
    }
    g.setColour (print.withAlpha (0.5f));
    // A small solid dot marks the source of the rings.
    g.fillEllipse (Rectangle<float> (5.0f, 5.0f).withCentre (centre));
}

void drawProductName (juce::Graphics& g, const Fonts& fonts)
{
    // All three lines sit inside the about hot area's rectangle: the script name at +2, the model
    // at +31 and the descriptor at +46 from its top.
    const auto area = PanelLayout::aboutHotArea.toFloat();
    printText (g, "Ambrel", fonts.script (27.0f), { area.getX() + 2.0f, area.getY() + 2.0f, area.getWidth(), 26.0f },
               juce::Justification::centredLeft, print, 0.0f);
    printText (g, "HX2710", fonts.caption (13.0f), { area.getX() + 3.0f, area.getY() + 31.0f, area.getWidth(), 12.0f },
               juce::Justification::centredLeft, brass, 0.32f);
    printText (g, "STEREO REVERB", fonts.caption (7.5f), { area.getX() + 3.0f, area.getY() + 46.0f, area.getWidth(), 8.0f },
               juce::Justification::centredLeft, printDim, 0.26f);
}

void drawFootswitchPrint (juce::Graphics& g, const Fonts& fonts)
{
    const auto foot = PanelLayout::footswitch.toFloat();
    // ON is right-aligned and ends 8 units into the footswitch area, 5 below its top.
    printText (g, "ON", fonts.caption (9.0f), { foot.getX() - 30.0f, foot.getY() + 5.0f, 38.0f, 12.0f },
               juce::Justification::centredRight, printDim, 0.14f);
}

//==============================================================================
// Controls, each in its own frame's coordinates.

void drawKnob (juce::Graphics& g, Rectangle<float> frame, float angle)
{
    // The skirt has radius 22.5 and the cap 15.5. A 45-unit knob therefore fits inside the
    // 30.5-radius tick ring.
    const auto centre = frame.getCentre();
    const float skirt = 22.5f, cap = 15.5f;

    juce::Path body;
    body.addEllipse (Rectangle<float> (2.0f * skirt, 2.0f * skirt).withCentre (centre));
    // The shadow goes first, then the fill over it, so only the part offset by (1, 3) and blurred
    // shows.
    dropShadow (g, body, juce::Colours::black.withAlpha (0.75f), 6, { 1, 3 });

    // Knurled black skirt.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34373c), centre.translated (-skirt, -skirt),
                                             juce::Colour (0xff08090a), centre.translated (skirt, skirt), false));
    g.fillPath (body);
    // 48 ridges starting at the pointer angle, so the knurl turns with the knob from frame to
    // frame.
    for (int i = 0; i < 48; ++i)
    {
        const float a = angle + (float) i * juce::MathConstants<float>::twoPi / 48.0f;
        juce::Path ridge;
        ridge.startNewSubPath (onCircle (centre, skirt - 3.5f, a));
        ridge.lineTo (onCircle (centre, skirt - 0.4f, a));
        // The lighting uses the absolute angle, so the light stays fixed while the knob turns.
        // Ridges near -45 degrees (upper left) get light = 1 and alpha 0.18; those opposite get
        // 0.04.
        const float light = 0.5f + 0.5f * std::cos (a + juce::MathConstants<float>::pi * 0.25f);
        g.setColour (juce::Colours::white.withAlpha (0.04f + 0.14f * light));
        g.strokePath (ridge, juce::PathStrokeType (0.9f));
    }
    g.setColour (juce::Colours::black);
    g.drawEllipse (Rectangle<float> (2.0f * skirt, 2.0f * skirt).withCentre (centre), 0.8f);

    // Cap: dark satin metal lit from the upper left.
    const auto capBounds = Rectangle<float> (2.0f * cap, 2.0f * cap).withCentre (centre);
    juce::Path capPath;
    capPath.addEllipse (capBounds);
    dropShadow (g, capPath, juce::Colours::black.withAlpha (0.6f), 3, { 0, 1 });
    // A radial gradient with its bright centre up and left of the middle, plus a mid stop at 0.45,
    // for a satin cap.
    juce::ColourGradient satin (juce::Colour (0xff5a5f66), centre.translated (-cap * 0.5f, -cap * 0.6f),
                                juce::Colour (0xff15171a), centre.translated (cap * 0.8f, cap * 0.9f), true);
    satin.addColour (0.45, juce::Colour (0xff2c2f34));
    g.setGradientFill (satin);
    g.fillPath (capPath);
    // Strokes the cap rim with white that fades out toward the centre, so only the upper-left part
    // of the rim catches light.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), capBounds.getTopLeft(),
                                             juce::Colours::white.withAlpha (0.0f), capBounds.getCentre(), false));
    g.drawEllipse (capBounds.reduced (0.5f), 0.9f);

    // Pointer: a white line across cap and skirt.
    juce::Path pointerLine;
    // The pointer runs from radius 5 to 21 (skirt - 1.5), across both cap and skirt.
    pointerLine.startNewSubPath (onCircle (centre, 5.0f, angle));
    pointerLine.lineTo (onCircle (centre, skirt - 1.5f, angle));
    // A wider dark stroke 0.6 lower shows as a shadow around the white pointer drawn next.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (pointerLine, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.0f, 0.6f));
    g.setColour (pointer);
    g.strokePath (pointerLine, juce::PathStrokeType (2.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawSelectorKnob (juce::Graphics& g, Point<float> centre, float angle)
{
    // A chicken-head pointer knob in black bakelite.
    juce::Path shape;
    // Built around the origin with the long blade pointing up (negative y), which is JUCE's angle
    // 0. Rotating by angle then aims the blade the same way as onCircle does.
    shape.addEllipse (-17.0f, -17.0f, 34.0f, 34.0f);
    shape.startNewSubPath (-11.0f, -6.0f);
    shape.lineTo (-4.0f, -34.0f);
    shape.quadraticTo (0.0f, -38.5f, 4.0f, -34.0f);
    shape.lineTo (11.0f, -6.0f);
    shape.closeSubPath();
    shape.startNewSubPath (-9.0f, 6.0f);
    shape.lineTo (-5.0f, 23.0f);
    shape.quadraticTo (0.0f, 27.0f, 5.0f, 23.0f);
    shape.lineTo (9.0f, 6.0f);
    shape.closeSubPath();
    // Non-zero winding makes the disc and the two blades, which overlap, fill as one solid shape.
    shape.setUsingNonZeroWinding (true);
    // Scaled by 1.15, so the blade tip at -38.5 reaches about 44 units from centre. Then rotated
    // and moved onto centre.
    shape.applyTransform (juce::AffineTransform::scale (1.15f).rotated (angle).translated (centre));

    // Knurled base ring under the pointer.
    const auto washer = Rectangle<float> (56.0f, 56.0f).withCentre (centre);
    juce::Path washerPath;
    washerPath.addEllipse (washer);
    // The washer (radius 28) is drawn before the knob so the knob's shadow falls on it.
    dropShadow (g, washerPath, juce::Colours::black.withAlpha (0.7f), 5, { 1, 3 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a8f96), washer.getTopLeft(), juce::Colour (0xff25282c),
                                             washer.getBottomRight(), false));
    g.fillPath (washerPath);
    // 40 ridges in the outer band from 24 to 27.6, lit by the same fixed upper-left rule as the
    // round knobs.
    for (int i = 0; i < 40; ++i)
    {
        const float a = angle + (float) i * juce::MathConstants<float>::twoPi / 40.0f;
        juce::Path ridge;
        ridge.startNewSubPath (onCircle (centre, 24.0f, a));
        ridge.lineTo (onCircle (centre, 27.6f, a));
        const float light = 0.5f + 0.5f * std::cos (a + juce::MathConstants<float>::pi * 0.25f);
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.15f * light));
        g.strokePath (ridge, juce::PathStrokeType (0.9f));
    }
    g.setColour (juce::Colours::black);
    g.drawEllipse (washer, 0.8f);

    // The larger offset (2, 4) makes the pointer knob seem to stand higher above the washer than
    // the washer above the panel.
    dropShadow (g, shape, juce::Colours::black.withAlpha (0.8f), 6, { 2, 4 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff46494f), centre.translated (-22.0f, -26.0f),
                                             juce::Colour (0xff060708), centre.translated (20.0f, 24.0f), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    g.setColour (juce::Colours::black);
    g.strokePath (shape, juce::PathStrokeType (0.5f), juce::AffineTransform::translation (0.3f, 0.5f));

    // Domed centre.
    const auto dome = Rectangle<float> (21.0f, 21.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff50545a), dome.getTopLeft(), juce::Colour (0xff0b0c0e),
                                             dome.getBottomRight(), false));
    // A 21-unit dome covers the hub where blade and tail meet.
    g.fillEllipse (dome);

    juce::Path inlay;
    // The white inlay runs from 13 to 37.5, which stays inside the blade tip at about 44.
    inlay.startNewSubPath (onCircle (centre, 13.0f, angle));
    inlay.lineTo (onCircle (centre, 37.5f, angle));
    g.setColour (pointer);
    g.strokePath (inlay, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawFootswitch (juce::Graphics& g, Rectangle<float> frame, bool on, bool pressed)
{
    // The lamp sits 11 units below the frame top, above the switch whose centre is 60 below.
    drawLamp (g, { frame.getCentreX(), frame.getY() + 11.0f }, 4.8f, on);

    const Point<float> centre (frame.getCentreX(), frame.getY() + 60.0f);
    // Hex nut.
    juce::Path nut;
    // Six vertices at radius 22, starting at 30 degrees and spaced 60 apart. This puts vertices at
    // left and right, so the nut's flats face up and down.
    for (int i = 0; i < 6; ++i)
    {
        const auto p =
            onCircle (centre, 22.0f, juce::MathConstants<float>::pi / 6.0f + (float) i * juce::MathConstants<float>::pi / 3.0f);
        if (i == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    nut = nut.createPathWithRoundedCorners (2.0f);
    dropShadow (g, nut, juce::Colours::black.withAlpha (0.8f), 6, { 1, 4 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeef0f2), centre.translated (-20.0f, -20.0f),
                                             juce::Colour (0xff4e5257), centre.translated (18.0f, 22.0f), false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (nut, juce::PathStrokeType (0.8f));

    // Threaded bushing ring.
    const auto ring = Rectangle<float> (32.0f, 32.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5c6066), ring.getTopLeft(), juce::Colour (0xffd9dcdf),
                                             ring.getBottomRight(), false));
    g.fillEllipse (ring);

    // Plunger cap: a chrome dome that sinks when pressed.
    const auto capCentre = centre.translated (0.0f, pressed ? 1.2f : 0.0f);
    // When pressed, the cap drops 1.2 units and shrinks from radius 13 to 12.4, so it seems to
    // sink into the bushing.
    const float r = pressed ? 12.4f : 13.0f;
    const auto cap = Rectangle<float> (2.0f * r, 2.0f * r).withCentre (capCentre);
    juce::Path capPath;
    capPath.addEllipse (cap);
    // A pressed cap gets no shadow, since it sits flush.
    if (! pressed)
        dropShadow (g, capPath, juce::Colours::black.withAlpha (0.6f), 3, { 0, 2 });
    // The pressed cap uses darker highlight and mid stops, so it reads as less lit.
    juce::ColourGradient chrome (pressed ? juce::Colour (0xffcfd2d5) : juce::Colour (0xfffbfcfd),
                                 capCentre.translated (-r * 0.35f, -r * 0.45f), juce::Colour (0xff3d4146),
                                 capCentre.translated (r * 0.9f, r * 0.9f), true);
    chrome.addColour (0.55, pressed ? juce::Colour (0xff7d8187) : juce::Colour (0xffa4a8ad));
    g.setGradientFill (chrome);
    g.fillPath (capPath);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (capPath, juce::PathStrokeType (0.8f));
}

void drawStereoSwitch (juce::Graphics& g, const Fonts& fonts, Rectangle<float> frame, bool on)
{
    // The lamp sits 7.5 in from the left edge, and the caption starts at 14.5, clear of it.
    drawLamp (g, { frame.getX() + 7.5f, frame.getCentreY() }, 3.8f, on);
    // When off, the ink is 85% alpha, a small change against the lamp's state.
    printText (g, "STEREO", fonts.caption (10.0f), frame.withTrimmedLeft (14.5f), juce::Justification::centredLeft,
               on ? print : print.withAlpha (0.85f), 0.02f);
}

void drawAbSwitch (juce::Graphics& g, Rectangle<float> frame, bool atB)
{
    // The lever is 17 by 15, centred 10 units in from whichever end is selected: the left for A,
    // the right for B.
    const auto lever = Rectangle<float> (17.0f, 15.0f)
                           .withCentre ({ atB ? frame.getRight() - 10.0f : frame.getX() + 10.0f, frame.getCentreY() });
    juce::Path leverPath;
    leverPath.addRoundedRectangle (lever, 3.5f);
    dropShadow (g, leverPath, juce::Colours::black.withAlpha (0.8f), 3, { 0, 2 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9ebed), lever.getTopLeft(), juce::Colour (0xff6a6e74),
                                             lever.getBottomLeft(), false));
    g.fillPath (leverPath);
    // Five grip grooves 2.6 apart, each a dark one-unit line with a thin light line to its right,
    // inset 3.5 from top and bottom.
    for (int i = -2; i <= 2; ++i)
    {
        const float x = lever.getCentreX() + 2.6f * (float) i;
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (x - 0.5f, lever.getY() + 3.5f, 1.0f, lever.getHeight() - 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (x + 0.5f, lever.getY() + 3.5f, 0.7f, lever.getHeight() - 7.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (leverPath, juce::PathStrokeType (0.7f));
}

void drawArrowHead (juce::Graphics& g, Point<float> centre, float size, bool pointsLeft, juce::Colour colour)
{
    juce::Path arrow;
    // d flips the triangle. Example: size 10 pointing right puts the tip at x + 5.5 and the base
    // at x - 4.5, from y - 6 to y + 6.
    const float d = pointsLeft ? -1.0f : 1.0f;
    arrow.addTriangle (centre.x + d * size * 0.55f, centre.y, centre.x - d * size * 0.45f, centre.y - size * 0.6f,
                       centre.x - d * size * 0.45f, centre.y + size * 0.6f);
    g.setColour (colour);
    g.fillPath (arrow.createPathWithRoundedCorners (1.0f));
}

void drawCopyKey (juce::Graphics& g, const Fonts& fonts, Rectangle<float> frame, bool fromA, bool pressed)
{
    // The key is inset 2 across and 2.5 down, then raised half a unit. drawFileKey and drawStepKey
    // use the same inset, so the three key shapes match.
    const auto key = frame.reduced (2.0f, 2.5f).translated (0.0f, -0.5f);
    drawKey (g, key, 4.0f, pressed);
    const auto ink = pressed ? printDim.withAlpha (0.8f) : print;
    const auto face = key.translated (0.0f, pressed ? 1.0f : 0.0f);
    // The source letter fills the left 40% and the target the right 40%, each inset 4 from its
    // end. The arrow sits in the middle 20%.
    printText (g, fromA ? "A" : "B", fonts.caption (11.5f), face.withWidth (face.getWidth() * 0.4f).withTrimmedLeft (4.0f),
               juce::Justification::centred, ink, 0.0f);
    printText (g, fromA ? "B" : "A", fonts.caption (11.5f), face.withTrimmedLeft (face.getWidth() * 0.6f).withTrimmedRight (4.0f),
               juce::Justification::centred, ink, 0.0f);
    // The brass arrow always points right, from source to target. The pressed face moves down 1
    // unit with the letters.
    drawArrowHead (g, face.getCentre(), 8.0f, false, brass.withAlpha (pressed ? 0.7f : 1.0f));
}

void drawFileKey (juce::Graphics& g, const Fonts& fonts, Rectangle<float> frame, bool pressed)
{
    const auto key = frame.reduced (2.0f, 2.5f).translated (0.0f, -0.5f);
    drawKey (g, key, 4.0f, pressed);
    printText (g, "FILE", fonts.caption (12.0f), key.translated (0.0f, pressed ? 1.0f : 0.0f), juce::Justification::centred,
               pressed ? printDim.withAlpha (0.8f) : print, 0.16f);
}

void drawStepKey (juce::Graphics& g, Rectangle<float> frame, bool left, bool pressed)
{
    const auto key = frame.reduced (2.0f, 2.5f).translated (0.0f, -0.5f);
    drawKey (g, key, 4.0f, pressed);
    // The arrow moves down 1 with the pressed key and dims with it.
    drawArrowHead (g, key.getCentre().translated (0.0f, pressed ? 1.0f : 0.0f), 10.0f, left,
                   pressed ? printDim.withAlpha (0.8f) : print);
}

// A strip of `frames` frames of `frameSize`, each the panel patch at `bounds`
// followed by `control` drawn in frame coordinates. `panel` is drawn at `scale`.
juce::Image cutStrip (const juce::Image& panel, int scale, Rectangle<int> bounds, int frames,
                      const std::function<void (juce::Graphics&, int frame, Rectangle<float> area)>& control)
{
    // The strip is one patch wide and `frames` patches tall, frame f occupying rows f * height to
    // (f + 1) * height.
    return render (
        bounds.getWidth(), bounds.getHeight() * frames,
        [&] (juce::Graphics& g)
        {
            for (int f = 0; f < frames; ++f)
            {
                const Rectangle<int> area (0, f * bounds.getHeight(), bounds.getWidth(), bounds.getHeight());
                // Each frame's clip is restored after it is drawn, so the next frame's patch can
                // be placed.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (area);
                // Pixel for pixel at any scale: whole device pixels, then back to units.
                g.drawImageTransformed (panel,
                                        juce::AffineTransform::translation ((float) (-bounds.getX() * scale),
                                                                            (float) ((area.getY() - bounds.getY()) * scale))
                                            .scaled (1.0f / (float) scale));
                // The control is drawn after the patch, in frame coordinates, so every frame shows
                // the control over the same panel background.
                control (g, f, area.toFloat());
            }
        },
        scale);
}
} // namespace

//==============================================================================
float knobAngle (int frame) { return (-150.0f + 300.0f * (float) frame / 100.0f) * degrees; }

// Positions outside 0 to 4 are clamped: -1 gives 20 degrees and 7 gives 100.
float selectorAngle (int position) { return selectorDegrees[(size_t) juce::jlimit (0, 4, position)] * degrees; }

// The enclosure is rendered alone first, so the grain goes onto the bare coat before any print
// covers it.
juce::Image drawPanel (const Fonts& fonts, int scale)
{
    auto panel = render (
        PanelLayout::width, PanelLayout::height, [] (juce::Graphics& g) { drawEnclosure (g); }, scale);
    // Grain covers everything below the header, amplitude 3, with fixed seed 2710, so every run
    // gives the same speckle. The area is in units and addGrain scales it.
    addGrain (panel, { 0, headerBottom, PanelLayout::width, PanelLayout::height - headerBottom }, 3, 2710, scale);

    juce::Graphics g (panel);
    // After this transform all drawing is in units, like the painters handed to render.
    if (scale != 1)
        g.addTransform (juce::AffineTransform::scale ((float) scale));
    // The order sets the layering: edges and header first, then print and rules, with screws last
    // on top.
    drawEdges (g);
    drawHeader (g);
    drawChannelRow (g, fonts);
    drawLogoRow (g, fonts);
    drawRule (g, 95.0f);
    drawKnobScales (g, fonts);
    drawRule (g, 205.0f);
    drawSelectorPrint (g, fonts);
    drawRipples (g);
    drawProductName (g, fonts);
    drawFootswitchPrint (g, fonts);
    // Four screws near the corners of the lower section, each turned to a different angle.
    drawScrew (g, { 11.0f, 443.0f }, 4.2f, 0.35f);
    drawScrew (g, { 314.0f, 443.0f }, 4.2f, 1.1f);
    drawScrew (g, { 314.0f, 216.0f }, 4.2f, 0.8f);
    drawScrew (g, { 11.0f, 216.0f }, 4.2f, 0.2f);
    return panel;
}

std::map<EditorArt::Id, juce::Image> drawAll (const Fonts& fonts, int scale)
{
    using EditorArt::Id;
    std::map<Id, juce::Image> images;
    // The finished panel is both the background image and the source every strip copies its
    // patches from.
    const auto panel = drawPanel (fonts, scale);
    images[Id::background] = panel;

    // Two-frame strips: frame 0 is up, frame 1 is pressed (or, for the switches, at B or on).
    images[Id::fileButton] = cutStrip (panel, scale, PanelLayout::fileButton, 2,
                                       [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawFileKey (g, fonts, a, f == 1); });
    images[Id::presetPrevious] =
        cutStrip (panel, scale, PanelLayout::presetPrevious, 2,
                  [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawStepKey (g, a, true, f == 1); });
    // 30 pixels wide: the editor shows it scaled into its 29-pixel button.
    images[Id::presetNext] = cutStrip (panel, scale, PanelLayout::presetNext.withWidth (30), 2,
                                       [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawStepKey (g, a, false, f == 1); });
    images[Id::abSwitch] = cutStrip (panel, scale, PanelLayout::abSwitch, 2,
                                     [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawAbSwitch (g, a, f == 1); });
    // Both copy images are cut from the same abCopy patch and differ only in which letter is on
    // each side.
    images[Id::copyAToB] =
        cutStrip (panel, scale, PanelLayout::abCopy, 2,
                  [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawCopyKey (g, fonts, a, true, f == 1); });
    images[Id::copyBToA] =
        cutStrip (panel, scale, PanelLayout::abCopy, 2,
                  [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawCopyKey (g, fonts, a, false, f == 1); });
    // Four frames: 0 off and up, 1 off and pressed, 2 on and up, 3 on and pressed.
    images[Id::footswitch] =
        cutStrip (panel, scale, PanelLayout::footswitch, 4,
                  [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawFootswitch (g, a, f >= 2, f % 2 == 1); });
    images[Id::stereoSwitch] =
        cutStrip (panel, scale, PanelLayout::stereoSwitch, 2,
                  [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawStereoSwitch (g, fonts, a, f == 1); });

    const Id knobIds[] = { Id::reverbKnob, Id::toneKnob, Id::wetLevelKnob, Id::dryLevelKnob };
    // 101 frames, one per knobAngle step from 0 to 100. Bounds are rounded to whole units before
    // cutting.
    for (int k = 0; k < 4; ++k)
        images[knobIds[k]] = cutStrip (panel, scale, knobBounds (k).toNearestInt(), 101,
                                       [&] (juce::Graphics& g, int f, Rectangle<float> a) { drawKnob (g, a, knobAngle (f)); });

    // The selector's strip covers its image area only.
    const auto selector = PanelLayout::typeSelector;
    // The selector strip covers only its image area, not the caption column, which stays on the
    // background.
    const Rectangle<int> imageArea (selector.getX(), selector.getY() + HalvikAmbrelKnob::imageTop, HalvikAmbrelKnob::imageWidth,
                                    HalvikAmbrelKnob::imageHeight);
    // selectorCentre minus the image area's position is half the image size, so each frame's knob
    // is drawn at its frame's centre, posed for position f.
    images[Id::typeSelector] = cutStrip (
        panel, scale, imageArea, 5,
        [&] (juce::Graphics& g, int f, Rectangle<float> a)
        { drawSelectorKnob (g, a.getTopLeft() + (selectorCentre() - imageArea.getPosition().toFloat()), selectorAngle (f)); });
    return images;
}
} // namespace PanelArt
