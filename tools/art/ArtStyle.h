// The look shared by every image of the editor: palette, typefaces, printed text,
// shadows and surface textures. Everything is drawn with the framework's software
// renderer and seeded randomness, so one source gives one set of pictures.
#pragma once

#include "PanelPalette.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace ArtStyle
{
// Palette: a teal powder-coated enclosure with cream print and brass rules, a black
// anodised header with an amber LCD, black knobs with white pointers.
namespace colours
{
inline const juce::Colour enclosureTop { 0xff2f5d68 };
inline const juce::Colour enclosureBottom { 0xff1b3a43 };
inline const juce::Colour header { PanelPalette::header };
inline const juce::Colour headerEdge { 0xff2a2e33 };
inline const juce::Colour print { PanelPalette::print };
inline const juce::Colour printDim { PanelPalette::printDim };
inline const juce::Colour brass { PanelPalette::brass };
inline const juce::Colour lcdLight { 0xffd9c98a };
inline const juce::Colour lcdDark { 0xffb9a560 };
inline const juce::Colour knobBody { 0xff16171a };
inline const juce::Colour pointer { 0xfff6f1e6 };
inline const juce::Colour lampOn { 0xffff3b2f };
inline const juce::Colour lampOff { 0xff4a1512 };
inline const juce::Colour dialog { PanelPalette::dialog };
inline const juce::Colour dialogEdge { PanelPalette::dialogEdge };
inline const juce::Colour dialogText { 0xffd3d3d3 };
} // namespace colours

// Typefaces read from Debian's DejaVu fonts (fonts-dejavu-core, fonts-dejavu-extra).
struct Fonts
{
    juce::Typeface::Ptr sans, sansBold, condensedBold, serifBoldItalic, serifItalic;

    // False (with a message) when a font file is missing.
    bool load (juce::String& error);

    juce::Font caption (float height) const { return juce::Font (condensedBold).withHeight (height); }
    juce::Font bold (float height) const { return juce::Font (sansBold).withHeight (height); }
    juce::Font regular (float height) const { return juce::Font (sans).withHeight (height); }
    juce::Font script (float height) const { return juce::Font (serifBoldItalic).withHeight (height); }
    juce::Font italic (float height) const { return juce::Font (serifItalic).withHeight (height); }
};

// Text as a filled outline, centred on `centre` (or placed by `justification` in
// `area`), with letter spacing in units of the font height.
juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking = 0.0f);
juce::Rectangle<float> placeText (juce::Path& path, juce::Rectangle<float> area, juce::Justification justification);

// Screen-printed text: the ink, with a faint dark edge below it so it reads on any
// background. Returns the bounds of the ink.
juce::Rectangle<float> printText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                  juce::Rectangle<float> area, juce::Justification justification, juce::Colour ink,
                                  float tracking = 0.08f);

// A soft shadow of `shape`, offset by `offset` and blurred by `radius` pixels. Radius
// and offset are in the drawing's units: under a scaled context (the 2x images) the
// shadow is rendered at the device's resolution with both scaled to match.
void dropShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset);

// A shadow inside `shape` (recessed displays and slots).
void innerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset);

// Adds seeded grain (+-amplitude levels, same on all channels) inside `area` of an
// ARGB image: the powder coat's speckle. `area` is in units of `scale` pixels and every
// grain is a scale x scale block, so an image drawn at 2x has the same speckle as at 1x.
void addGrain (juce::Image& image, juce::Rectangle<int> area, int amplitude, juce::int64 seed, int scale = 1);

// A glowing lamp lens of radius r at `centre`.
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float r, bool on);

// A Phillips-head panel screw.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float r, float angle);

// A rounded key (FILE, arrows, dialog buttons): raised when up, sunk when pressed.
void drawKey (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed);

// The maker's mark: a rounded square holding an "H" whose crossbar is a decaying
// wave. `size` is the square's side.
void drawHalvikMark (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour ink, juce::Colour ground);
// The mark followed by the word HALVIK; returns the drawn bounds.
juce::Rectangle<float> drawHalvikLogo (juce::Graphics& g, const Fonts& fonts, juce::Point<float> leftCentre, float height,
                                       juce::Colour ink, juce::Colour ground);

// Draws `painter` into a new transparent ARGB image of width x height units at `scale`
// device pixels per unit (1: the editor's images, 2: their sharp versions for HiDPI
// screens). The painter always draws in units.
juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& painter, int scale = 1);
} // namespace ArtStyle
