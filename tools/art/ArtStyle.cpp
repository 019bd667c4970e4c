/*
 * Shared drawing helpers for the art tool: typefaces loaded from the DejaVu files on disk, text
 * turned into glyph paths and placed by its ink, drop and inner shadows, pixel grain, and the
 * panel's small parts (lamp, screw, key, mark and logo). printText and drawHalvikLogo build on
 * textPath and placeText, and innerShadow builds on dropShadow, which drawScrew and drawKey also
 * call. render makes a transparent ARGB image of width*scale by height*scale and applies the scale
 * as a transform, so painters always draw in 1x units. addGrain works on finished pixels and must
 * be given the same scale the image was rendered at.
 */
#include "ArtStyle.h"

namespace ArtStyle
{
bool Fonts::load (juce::String& error)
{
    const juce::File folder ("/usr/share/fonts/truetype/dejavu");
    // Reads one file and makes a typeface from its bytes; an unreadable or empty file appends a
    // line to error and fails, while a null typeface fails without a message.
    const auto read = [&] (const char* name, juce::Typeface::Ptr& target)
    {
        juce::MemoryBlock data;
        if (! folder.getChildFile (name).loadFileAsData (data) || data.isEmpty())
        {
            error << "missing font " << folder.getChildFile (name).getFullPathName()
                  << " (Debian: fonts-dejavu-core, fonts-dejavu-extra)\n";
            return false;
        }
        target = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        return target != nullptr;
    };
    // The && chain stops at the first failure, so the later typefaces stay unset and error holds
    // at most one missing-font line.
    return read ("DejaVuSans.ttf", sans) && read ("DejaVuSans-Bold.ttf", sansBold)
           && read ("DejaVuSansCondensed-Bold.ttf", condensedBold) && read ("DejaVuSerif-BoldItalic.ttf", serifBoldItalic)
           && read ("DejaVuSerif-Italic.ttf", serifItalic);
}

// The line is laid out at the origin; only the path's shape matters, since placeText moves it
// afterwards by its ink bounds.
juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font.withExtraKerningFactor (tracking), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

// Aligns by the path's drawn ink rather than font metrics, so text centres on its visible shape.
// Example: area x 10..110, ink x 2..42, horizontally centred: x = 60 - 22 = 38, moving the ink to
// 40..80. Left alignment is the default.
juce::Rectangle<float> placeText (juce::Path& path, juce::Rectangle<float> area, juce::Justification justification)
{
    const auto ink = path.getBounds();
    float x = area.getX() - ink.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - ink.getCentreX();
    else if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - ink.getRight();

    // Vertical centring is the default; the top and bottom flags override it.
    float y = area.getCentreY() - ink.getCentreY();
    if (justification.testFlags (juce::Justification::top))
        y = area.getY() - ink.getY();
    else if (justification.testFlags (juce::Justification::bottom))
        y = area.getBottom() - ink.getBottom();

    path.applyTransform (juce::AffineTransform::translation (x, y));
    // The moved bounds are returned for layout; drawHalvikLogo takes its right edge.
    return path.getBounds();
}

juce::Rectangle<float> printText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                  juce::Rectangle<float> area, juce::Justification justification, juce::Colour ink,
                                  float tracking)
{
    auto path = textPath (text, font, tracking);
    const auto bounds = placeText (path, area, justification);
    // A black copy 0.7 units lower is filled first, so the ink covers it and leaves a thin shadow
    // below.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, 0.7f));
    g.setColour (ink);
    g.fillPath (path);
    return bounds;
}

void dropShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset)
{
    // Above 1 the context is magnified, as in render's 2x images.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale <= 1.0f)
    {
        juce::DropShadow (colour, radius, offset).drawForPath (g, shape);
        return;
    }

    // The framework blurs a mask in the context's units, which a scaled context would
    // then magnify: draw in device pixels instead.
    juce::Graphics::ScopedSaveState state (g);
    // Undoing the scale and multiplying path, radius and offset by it keeps the shadow where it
    // was but blurs in device pixels: radius 4 at scale 2 becomes 8 pixels, offset (0, 2) becomes
    // (0, 4).
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    juce::Path device (shape);
    device.applyTransform (juce::AffineTransform::scale (scale));
    juce::DropShadow (colour, juce::roundToInt ((float) radius * scale), (offset.toFloat() * scale).roundToInt())
        .drawForPath (g, device);
}

void innerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset)
{
    // Clipping to the shape keeps only the part of the shadow that falls inside it.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    juce::Path outside;
    // The frame grows by 3 * radius + 4 (13 units for radius 3) so blur from its outer edge cannot
    // reach the shape; with even-odd filling the shape becomes a hole, and the shadow cast by the
    // frame falls inward along the shape's edge.
    outside.addRectangle (shape.getBounds().expanded ((float) (radius * 3 + 4)));
    outside.addPath (shape);
    outside.setUsingNonZeroWinding (false);
    dropShadow (g, outside, colour, radius, offset);
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, int amplitude, juce::int64 seed, int scale)
{
    juce::Random random (seed);
    // area is in 1x units; clipping it to the image size divided by scale keeps every device pixel
    // touched inside the image.
    area = area.getIntersection ({ image.getWidth() / scale, image.getHeight() / scale });
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // One random offset in [-amplitude, amplitude] per 1x cell, applied to all its device
            // pixels, so one seed gives the same grain pattern at 1x and 2x.
            const int delta = random.nextInt (2 * amplitude + 1) - amplitude;
            // Red, green and blue move by the same delta and are clamped to 0..255.
            const auto shift = [delta] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + delta); };
            for (int py = y * scale; py < (y + 1) * scale; ++py)
                for (int px = x * scale; px < (x + 1) * scale; ++px)
                {
                    const auto c = pixels.getPixelColour (px, py);
                    // Only fully opaque pixels change, so transparent and antialiased edges keep
                    // their colour and alpha.
                    if (c.getAlpha() == 255)
                        pixels.setPixelColour (px, py,
                                               juce::Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue())));
                }
        }
}

void drawLamp (juce::Graphics& g, juce::Point<float> centre, float r, bool on)
{
    using namespace colours;
    // Chrome bezel.
    const auto bezel = juce::Rectangle<float> (2.0f * (r + 1.8f), 2.0f * (r + 1.8f)).withCentre (centre);
    // The bezel's radius is 1.8 units larger than the lens; a light-to-dark diagonal fill, then a
    // dark disc inset by 1.2, leaves a thin chrome ring.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e8e8), bezel.getTopLeft(), juce::Colour (0xff4a4d52),
                                             bezel.getBottomRight(), false));
    g.fillEllipse (bezel);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (bezel.reduced (1.2f));

    if (on)
    {
        // The glow fades to nothing at 3.2r, the radius of the 6.4r ellipse it fills.
        juce::ColourGradient glow (lampOn.withAlpha (0.55f), centre, lampOn.withAlpha (0.0f), centre.translated (r * 3.2f, 0.0f),
                                   true);
        g.setGradientFill (glow);
        g.fillEllipse (juce::Rectangle<float> (r * 6.4f, r * 6.4f).withCentre (centre));
    }

    const auto lens = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);
    // The radial centre sits up and left of the lens centre, with an extra stop at 0.35, so the
    // lens looks lit from the upper left.
    juce::ColourGradient glass (on ? juce::Colour (0xffffe3d6) : juce::Colour (0xff7a2a22),
                                centre.translated (-r * 0.25f, -r * 0.3f), on ? lampOn.darker (0.25f) : lampOff.darker (0.6f),
                                centre.translated (r, r), true);
    glass.addColour (0.35, on ? lampOn.brighter (0.3f) : lampOff);
    g.setGradientFill (glass);
    g.fillEllipse (lens);

    // Specular highlight.
    const auto spot = juce::Rectangle<float> (r * 0.9f, r * 0.6f).withCentre (centre.translated (-r * 0.3f, -r * 0.45f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (on ? 0.85f : 0.45f), spot.getCentre(),
                                             juce::Colours::white.withAlpha (0.0f), spot.getTopRight(), true));
    g.fillEllipse (spot);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float r, float angle)
{
    const auto head = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);
    juce::Path circle;
    circle.addEllipse (head);
    // The shadow goes down before the head so the head covers its inner part.
    dropShadow (g, circle, juce::Colours::black.withAlpha (0.6f), 3, { 0, 1 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd7d9db), head.getTopLeft(), juce::Colour (0xff5d6166),
                                             head.getBottomRight(), false));
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (head, 0.6f);

    juce::Path slot;
    slot.addRectangle (-r * 0.7f, -r * 0.14f, r * 1.4f, r * 0.28f);
    slot.addRectangle (-r * 0.14f, -r * 0.7f, r * 0.28f, r * 1.4f);
    // The cross is built around the origin, rotated by angle, then moved to centre.
    const auto t = juce::AffineTransform::rotation (angle).translated (centre);
    g.setColour (juce::Colour (0xff2a2c30));
    g.fillPath (slot, t);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // The slot, then a light copy offset down and right, then the slot again on top, leaving only
    // a thin light edge at its lower right.
    g.fillPath (slot, t.translated (0.4f, 0.5f).followedBy (juce::AffineTransform()));
    g.setColour (juce::Colour (0xff2a2c30));
    g.fillPath (slot, t);
}

void drawKey (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed)
{
    juce::Path key;
    key.addRoundedRectangle (area, corner);
    // A raised key casts a shadow outward; a pressed key gets an inner shadow below instead.
    if (! pressed)
        dropShadow (g, key, juce::Colours::black.withAlpha (0.75f), 4, { 0, 2 });

    const auto top = pressed ? juce::Colour (0xff1d2024) : juce::Colour (0xff454b52);
    const auto bottom = pressed ? juce::Colour (0xff2a2e33) : juce::Colour (0xff24282d);
    g.setGradientFill (juce::ColourGradient (top, area.getTopLeft(), bottom, area.getBottomLeft(), false));
    g.fillPath (key);

    if (pressed)
    {
        innerShadow (g, key, juce::Colours::black.withAlpha (0.8f), 3, { 0, 1 });
    }
    else
    {
        // Bevel: a light upper edge.
        juce::Graphics::ScopedSaveState state (g);
        // The rim is clipped to the key, and its gradient fades out within 5 units of the top, so
        // only the upper edge lights.
        g.reduceClipRegion (key);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.28f), area.getTopLeft(),
                                                 juce::Colours::white.withAlpha (0.0f), area.getTopLeft().translated (0.0f, 5.0f),
                                                 false));
        juce::Path rim;
        rim.addRoundedRectangle (area.reduced (0.6f), corner);
        g.strokePath (rim, juce::PathStrokeType (1.2f));
    }
    // The outline is drawn last, over the fill, bevel and shadows.
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.strokePath (key, juce::PathStrokeType (0.8f));
}

void drawHalvikMark (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour ink, juce::Colour ground)
{
    const auto box = juce::Rectangle<float> (size, size).withCentre (centre);
    g.setColour (ink);
    g.fillRoundedRectangle (box, size * 0.24f);

    // The "H": two uprights joined by a wave that dies away to the right.
    const float barW = size * 0.13f, barH = size * 0.58f;
    // The uprights stand 0.24 size either side of the centre.
    const float left = centre.x - size * 0.24f, right = centre.x + size * 0.24f;
    g.setColour (ground);
    g.fillRoundedRectangle (juce::Rectangle<float> (barW, barH).withCentre ({ left, centre.y }), barW * 0.3f);
    g.fillRoundedRectangle (juce::Rectangle<float> (barW, barH).withCentre ({ right, centre.y }), barW * 0.3f);

    juce::Path wave;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        const float x = left + (right - left) * t;
        // At t = 0 and t = 1 (sin of 3 pi) y equals centre.y, so the wave joins both uprights at
        // mid-height; its height decays to exp(-2.2), about 0.11, by the right upright.
        const float y = centre.y - size * 0.15f * std::exp (-2.2f * t) * std::sin (juce::MathConstants<float>::twoPi * 1.5f * t);
        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    // Curved joins and round caps keep the 40-segment polyline smooth.
    g.strokePath (wave, juce::PathStrokeType (size * 0.085f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Rectangle<float> drawHalvikLogo (juce::Graphics& g, const Fonts& fonts, juce::Point<float> leftCentre, float height,
                                       juce::Colour ink, juce::Colour ground)
{
    // The mark is a square height wide whose left edge is at leftCentre.x.
    drawHalvikMark (g, leftCentre.translated (height * 0.5f, 0.0f), height, ink, ground);
    auto word = textPath ("HALVIK", fonts.bold (height * 0.78f), 0.16f);
    // The word area starts 1.32 heights right, 0.32 past the mark; its 400-unit width only gives
    // left alignment room.
    const auto area = juce::Rectangle<float> (leftCentre.x + height * 1.32f, leftCentre.y - height * 0.5f, 400.0f, height);
    const auto wordBounds = placeText (word, area, juce::Justification::centredLeft);
    g.setColour (ink);
    g.fillPath (word);
    // Returns the box from the mark's left edge to the word's right ink edge, one height tall.
    return juce::Rectangle<float> (leftCentre.x, leftCentre.y - height * 0.5f, wordBounds.getRight() - leftCentre.x, height);
}

juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& painter, int scale)
{
    // The image starts fully transparent.
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    {
        juce::Graphics g (image);
        // With the scale applied here, painters draw the same code in 1x units at any scale.
        if (scale != 1)
            g.addTransform (juce::AffineTransform::scale ((float) scale));
        painter (g);
    }
    return image;
}
} // namespace ArtStyle
