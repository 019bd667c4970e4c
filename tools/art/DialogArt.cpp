/*
 * Paints the artwork for the editor's overlays: the about screen, the save browser's panel and
 * title, the dimmed dialog panel, two alert icons and four dialog buttons. Each full-overlay image
 * is a transparent canvas the size of the panel, painted by one helper through ArtStyle::render,
 * so every image shares the same unit coordinates and scale. drawAll collects them into a map
 * keyed by EditorArt::Id. Positions come from PanelLayout, so the art lines up with where the
 * editor places its own labels, list and icons.
 */
#include "DialogArt.h"
#include "PanelLayout.h"
#include <cmath>

namespace DialogArt
{
namespace
{
using namespace ArtStyle;
using namespace ArtStyle::colours;
using juce::Point;
using juce::Rectangle;

// Starts at the origin and is exactly panel-sized, so every overlay image uses the same
// coordinates as the editor's layout.
const Rectangle<float> wholeOverlay (0.0f, 0.0f, (float) PanelLayout::width, (float) PanelLayout::height);
// The short dialog panel: from above the icon to below the buttons.
const Rectangle<float> dialogPanelArea (10.0f, 78.0f, 305.0f, 292.0f);

// Order matters: the shadow goes down first and the fill covers its inner part, so the shadow only
// shows outside the shape. The faint inner line sits 2 units in, with its corner 2 smaller (10
// becomes 8), so it runs parallel to the outer edge.
void drawDarkPanel (juce::Graphics& g, Rectangle<float> area, float corner)
{
    juce::Path panel;
    panel.addRoundedRectangle (area, corner);
    dropShadow (g, panel, juce::Colours::black.withAlpha (0.85f), 12, { 0, 4 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff262a2f), area.getTopLeft(), dialog, area.getBottomLeft(), false));
    g.fillPath (panel);
    g.setColour (dialogEdge);
    g.strokePath (panel, juce::PathStrokeType (1.2f));
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    juce::Path inner;
    inner.addRoundedRectangle (area.reduced (2.0f), corner - 2.0f);
    g.strokePath (inner, juce::PathStrokeType (1.0f));
}

void drawAbout (juce::Graphics& g, const Fonts& fonts)
{
    // An opaque vertical gradient over the whole overlay. Unlike the dialog images, the about
    // screen hides the editor completely.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20262b), 0.0f, 0.0f, juce::Colour (0xff0d1012), 0.0f,
                                             wholeOverlay.getBottom(), false));
    g.fillRect (wholeOverlay);

    // The ripples of the panel, large and faint behind the text.
    const Point<float> centre (wholeOverlay.getCentreX(), 300.0f);
    // Sixteen rings 15 units apart, with radii from 14 to 239. Each ring is fainter by a factor of
    // exp(-0.16): ring 0 has alpha 0.16 and ring 15 about 0.015.
    for (int i = 0; i < 16; ++i)
    {
        const float r = 14.0f + 15.0f * (float) i;
        g.setColour (enclosureTop.brighter (0.4f).withAlpha (0.16f * std::exp (-0.16f * (float) i)));
        g.drawEllipse (Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), 1.2f);
    }
    g.setColour (brass.withAlpha (0.8f));
    g.drawRect (wholeOverlay.reduced (6.0f), 1.0f);

    const float logoHeight = 26.0f;
    // Estimates the logo's width as 1.32 heights for the mark plus the outline width of the word
    // at 0.78 of the height. Half of that is subtracted from the centre so the logo sits roughly
    // centred; this relies on drawHalvikLogo laying the logo out with these proportions.
    const float logoWidth =
        logoHeight * 1.32f + textPath ("HALVIK", fonts.bold (logoHeight * 0.78f), 0.16f).getBounds().getWidth();
    drawHalvikLogo (g, fonts, { wholeOverlay.getCentreX() - logoWidth * 0.5f, 32.0f }, logoHeight, print,
                    juce::Colour (0xff1d2328));
    printText (g, "Ambrel HX2710", fonts.script (25.0f), { 0.0f, 56.0f, wholeOverlay.getWidth(), 30.0f },
               juce::Justification::centred, print, 0.0f);
    printText (g, "STEREO REVERB", fonts.caption (9.5f), { 0.0f, 88.0f, wholeOverlay.getWidth(), 11.0f },
               juce::Justification::centred, brass, 0.3f);

    // "Version:" in the label's own font and line, its colon ending at x 147, just before the label.
    const auto label = PanelLayout::aboutVersionLabel.toFloat();
    g.setFont (juce::Font (fonts.sans).withHeight (15.0f));
    g.setColour (juce::Colour (0xff9aa3a8));
    // The box is 100 wide and its right edge is the label's left edge. Right-justified text
    // therefore ends exactly where the label begins, and follows the label if the layout moves it.
    g.drawText ("Version:", Rectangle<float> (label.getX() - 100.0f, label.getY(), 100.0f, label.getHeight()),
                juce::Justification::centredRight, false);

    g.setColour (brass.withAlpha (0.6f));
    g.fillRect (40.0f, 142.0f, wholeOverlay.getWidth() - 80.0f, 1.0f);

    // Draws a titled paragraph: a brass caption across the full width at y, then the body in a
    // 34-high box starting 15 below, inset 30 on each side. drawFittedText keeps the body to at
    // most two lines.
    const auto block = [&] (float y, const char* title, const char* text)
    {
        printText (g, title, fonts.caption (10.0f), { 0.0f, y, wholeOverlay.getWidth(), 12.0f }, juce::Justification::centred,
                   brass, 0.22f);
        g.setFont (juce::Font (fonts.sans).withHeight (12.5f));
        g.setColour (dialogText);
        g.drawFittedText (text, Rectangle<int> (30, (int) y + 15, (int) wholeOverlay.getWidth() - 60, 34),
                          juce::Justification::centredTop, 2);
    };
    // The blocks sit 56 apart. The last body box ends at 326 + 15 + 34 = 375, which keeps it above
    // the rule at 392.
    block (158.0f, "ALGORITHMS", "Room, Hall, Plate, Spring and Shimmer,\nswitched without clicks.");
    block (214.0f, "PROGRAMS", "Twelve programs, each with two settings\nA and B for comparison.");
    block (270.0f, "PRESETS", "Stored as .krvp files in Documents/\nHalvik/Presets/AmbrelHX2710");
    block (326.0f, "DESIGNED AND BUILT BY", "Halvik audio instruments\nhalvik.com");

    g.setColour (brass.withAlpha (0.6f));
    g.fillRect (40.0f, 392.0f, wholeOverlay.getWidth() - 80.0f, 1.0f);
    g.setFont (juce::Font (fonts.sans).withHeight (11.0f));
    g.setColour (printDim.withAlpha (0.8f));
    g.drawText (juce::CharPointer_UTF8 ("\xc2\xa9 Halvik. All rights reserved."),
                Rectangle<float> (0.0f, 400.0f, wholeOverlay.getWidth(), 14.0f), juce::Justification::centred, false);
    g.drawText ("Click anywhere to close", Rectangle<float> (0.0f, 424.0f, wholeOverlay.getWidth(), 14.0f),
                juce::Justification::centred, false);
}

void drawBrowserPanel (juce::Graphics& g)
{
    // Inset by 3 on every side so the dark panel's drop shadow still falls inside the image.
    drawDarkPanel (g, wholeOverlay.reduced (3.0f), 10.0f);
    // Title area and its rule.
    g.setColour (brass.withAlpha (0.8f));
    // A brass line with a dark line directly under it, so the rule reads as engraved below the
    // title area.
    g.fillRect (14.0f, 50.0f, wholeOverlay.getWidth() - 28.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (14.0f, 51.0f, wholeOverlay.getWidth() - 28.0f, 1.0f);

    // A recess behind the file list.
    const auto list = PanelLayout::browserList.toFloat().expanded (2.0f);
    // The recess is 2 units larger than the browser list on each side, so the list's own drawing
    // sits inside this dark well.
    juce::Path recess;
    recess.addRoundedRectangle (list, 4.0f);
    g.setColour (juce::Colour (0xff111316));
    g.fillPath (recess);
    innerShadow (g, recess, juce::Colours::black, 4, { 0, 1 });
}

void drawSaveAsTitle (juce::Graphics& g, const Fonts& fonts)
{
    // The mark sits at the left of the title row, printed in brass on the dialog colour, with the
    // caption centred across the full width.
    drawHalvikMark (g, { 30.0f, 26.0f }, 18.0f, brass, dialog);
    printText (g, "SAVE AS", fonts.caption (17.0f), { 0.0f, 12.0f, wholeOverlay.getWidth(), 28.0f }, juce::Justification::centred,
               print, 0.22f);
}

void drawDialogPanel (juce::Graphics& g)
{
    // The editor stays visible, dimmed, around the dialog.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // Dims the whole overlay first and draws the panel on top, so only the panel itself is opaque.
    g.fillRect (wholeOverlay);
    drawDarkPanel (g, dialogPanelArea, 10.0f);
}

// Icons sit centred above the message area; the alert draws the overlay at (1, 12).
Point<float> iconCentre()
{
    // Subtracting the offset cancels the shift the alert applies when it draws this image. The
    // icon therefore lands on screen at the overlay's centre x and at y 112.
    return { wholeOverlay.getCentreX() - (float) PanelLayout::alertIconOffset.x,
             112.0f - (float) PanelLayout::alertIconOffset.y };
}

void drawWarningIcon (juce::Graphics& g)
{
    const auto c = iconCentre();
    juce::Path triangle;
    // Apex 19 above the centre, base 17 below, 44 wide. The corners are rounded before the shadow
    // so the shadow follows the rounded outline.
    triangle.addTriangle (c.x, c.y - 19.0f, c.x - 22.0f, c.y + 17.0f, c.x + 22.0f, c.y + 17.0f);
    triangle = triangle.createPathWithRoundedCorners (4.0f);
    dropShadow (g, triangle, juce::Colours::black.withAlpha (0.8f), 5, { 0, 2 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffd54a), c.translated (0.0f, -18.0f), juce::Colour (0xffe8a010),
                                             c.translated (0.0f, 17.0f), false));
    g.fillPath (triangle);
    g.setColour (juce::Colour (0xff1b1e22));
    // The exclamation mark's bar is 16 tall and centred on c, and its dot is 11.5 below, on the
    // triangle's dark ink.
    g.fillRoundedRectangle (Rectangle<float> (4.6f, 16.0f).withCentre (c.translated (0.0f, 0.0f)), 2.0f);
    g.fillEllipse (Rectangle<float> (5.2f, 5.2f).withCentre (c.translated (0.0f, 11.5f)));
}

void drawErrorIcon (juce::Graphics& g)
{
    // Sits 1 unit lower than the warning icon's centre.
    const auto c = iconCentre().translated (0.0f, 1.0f);
    juce::Path circle;
    circle.addEllipse (Rectangle<float> (40.0f, 40.0f).withCentre (c));
    dropShadow (g, circle, juce::Colours::black.withAlpha (0.8f), 5, { 0, 2 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0554a), c.translated (-10.0f, -14.0f), juce::Colour (0xffa81e18),
                                             c.translated (12.0f, 18.0f), true));
    g.fillPath (circle);
    juce::Path cross;
    // Both bars are built around the origin so the 45-degree rotation pivots on their crossing,
    // then the whole cross is moved to c.
    cross.addRoundedRectangle (-11.0f, -2.6f, 22.0f, 5.2f, 2.0f);
    cross.addRoundedRectangle (-2.6f, -11.0f, 5.2f, 22.0f, 2.0f);
    cross.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f).translated (c));
    g.setColour (juce::Colours::white);
    g.fillPath (cross);
}

juce::Image drawDialogButton (const Fonts& fonts, const juce::String& caption, int scale)
{
    // Every caption uses the OK button's width and frame height, so all four buttons share one
    // size whatever the caption's length.
    const int w = EditorArt::info (EditorArt::Id::okButton).width;
    const int h = EditorArt::info (EditorArt::Id::okButton).frameHeight();
    return render (
        w, 2 * h,
        [&] (juce::Graphics& g)
        {
            // A two-frame vertical strip. Frame 0 has a stronger brass ring and cream caption,
            // frame 1 a fainter ring and grey caption. Both draw the key raised.
            for (int f = 0; f < 2; ++f)
            {
                const Rectangle<float> frame (0.0f, (float) (f * h), (float) w, (float) h);
                // Inset 6 across and 7 down, leaving room inside the frame for the key's shading.
                const auto key = frame.reduced (6.0f, 7.0f);
                drawKey (g, key, 6.0f, false);
                g.setColour (brass.withAlpha (f == 0 ? 0.55f : 0.3f));
                g.drawRoundedRectangle (key.reduced (2.5f), 4.0f, 0.8f);
                printText (g, caption, fonts.caption (14.0f), key, juce::Justification::centred,
                           f == 0 ? print : juce::Colour (0xff6c7177), 0.16f);
            }
        },
        scale);
}
} // namespace

std::map<EditorArt::Id, juce::Image> drawAll (const Fonts& fonts, int scale)
{
    using EditorArt::Id;
    const int w = PanelLayout::width, h = PanelLayout::height;
    std::map<Id, juce::Image> images;
    images[Id::about] = render (
        w, h, [&] (juce::Graphics& g) { drawAbout (g, fonts); }, scale);
    images[Id::browserPanel] = render (
        w, h, [&] (juce::Graphics& g) { drawBrowserPanel (g); }, scale);
    images[Id::saveAsTitle] = render (
        w, h, [&] (juce::Graphics& g) { drawSaveAsTitle (g, fonts); }, scale);
    images[Id::dialogPanel] = render (
        w, h, [&] (juce::Graphics& g) { drawDialogPanel (g); }, scale);
    images[Id::warningIcon] = render (
        w, h, [&] (juce::Graphics& g) { drawWarningIcon (g); }, scale);
    images[Id::errorIcon] = render (
        w, h, [&] (juce::Graphics& g) { drawErrorIcon (g); }, scale);
    // Each button is its own two-frame strip, unlike the full-overlay images above.
    images[Id::okButton] = drawDialogButton (fonts, "OK", scale);
    images[Id::cancelButton] = drawDialogButton (fonts, "CANCEL", scale);
    images[Id::saveButton] = drawDialogButton (fonts, "SAVE", scale);
    images[Id::newFolderButton] = drawDialogButton (fonts, "NEW FOLDER", scale);
    return images;
}
} // namespace DialogArt
