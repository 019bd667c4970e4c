// The embedded art: every image decodes at the size its controls' arithmetic needs,
// the strips carry the panel behind them, their frames differ where the control
// moves, and the panel prints something where its hit areas are.
#include "EditorArt.h"
#include "HalvikAmbrelKnob.h"
#include "PanelLayout.h"
#include <gtest/gtest.h>

namespace
{
using EditorArt::Id;

// Cuts one frame out of a strip whose frames are stacked top to bottom. The frame height is an
// integer division, so a 256-pixel strip of 4 frames gives 64-pixel frames, and frame 2 starts at
// y 128.
juce::Image frameOf (const juce::Image& strip, int frames, int frame)
{
    const int h = strip.getHeight() / frames;
    return strip.getClippedImage ({ 0, frame * h, strip.getWidth(), h });
}

// Compares over a's size only, so b must be at least as large. The callers pass two frames of one
// strip, which share a size. Returns at the first differing pixel.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Mean perceived brightness of the area, with each pixel counting 0 to 1. The callers pass only
// fixed, non-empty rectangles.
float brightness (const juce::Image& image, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();
    return sum / (float) area.getWidth() / (float) area.getHeight();
}

// Pixels much lighter than the coat: printed captions.
int inkPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    // The result is a count of pixels brighter than 0.7, not a fraction, so the thresholds the
    // tests compare it with are pixel counts.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getPerceivedBrightness() > 0.7f ? 1 : 0;
    return count;
}

// Pairs an image with the panel rectangle under its first frame, so the strip's pixels can be
// checked against the background pixels at the same offsets.
struct Placement
{
    Id id;
    juce::Rectangle<int> bounds; // where frame 0 sits on the panel
};

// Most entries use the layout rectangle as it is. presetNext is narrowed to 30 pixels, both copy
// images share abCopy, and the type selector's image starts imageTop below the selector with the
// knob image's own size.
std::vector<Placement> placements()
{
    const auto selector = PanelLayout::typeSelector;
    return {
        { Id::fileButton, PanelLayout::fileButton },
        { Id::presetPrevious, PanelLayout::presetPrevious },
        { Id::presetNext, PanelLayout::presetNext.withWidth (30) },
        { Id::abSwitch, PanelLayout::abSwitch },
        { Id::copyAToB, PanelLayout::abCopy },
        { Id::copyBToA, PanelLayout::abCopy },
        { Id::footswitch, PanelLayout::footswitch },
        { Id::stereoSwitch, PanelLayout::stereoSwitch },
        { Id::reverbKnob, PanelLayout::reverbKnob },
        { Id::toneKnob, PanelLayout::toneKnob },
        { Id::wetLevelKnob, PanelLayout::wetLevelKnob },
        { Id::dryLevelKnob, PanelLayout::dryLevelKnob },
        { Id::typeSelector,
          { selector.getX(), selector.getY() + HalvikAmbrelKnob::imageTop, HalvikAmbrelKnob::imageWidth,
            HalvikAmbrelKnob::imageHeight } },
    };
}
} // namespace

// The ASSERT ends the test at the first image that fails to decode, before its size is compared.
// The last three checks pin frameHeight for three strips.
TEST (EditorArt, EveryImageDecodesAtItsSize)
{
    for (const auto& entry : EditorArt::images)
    {
        const auto image = EditorArt::get (entry.id);
        ASSERT_TRUE (image.isValid()) << entry.fileName;
        EXPECT_EQ (image.getWidth(), entry.width) << entry.fileName;
        EXPECT_EQ (image.getHeight(), entry.height) << entry.fileName;
    }
    EXPECT_EQ (EditorArt::info (Id::reverbKnob).frameHeight(), 64);
    EXPECT_EQ (EditorArt::info (Id::typeSelector).frameHeight(), 109);
    EXPECT_EQ (EditorArt::info (Id::footswitch).frameHeight(), 96);
}

TEST (EditorArt, StripsCarryThePanelBehindTheirControl)
{
    // Every frame's corner is the panel at the control's place (soft shadows and glows
    // may shade it a little). Round controls leave their whole edge to the panel: a
    // patch cut from the wrong place would differ there by the coat's grain.
    const auto panel = EditorArt::get (Id::background);
    // Mean absolute difference of red, green and blue, from 0 to 255, with alpha ignored: (10, 20,
    // 30) against (13, 20, 27) gives (3 + 0 + 3) / 3 = 2.
    const auto level = [] (juce::Colour a, juce::Colour b)
    {
        return (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                + std::abs (a.getBlue() - b.getBlue()))
               / 3.0;
    };
    for (const auto& [id, bounds] : placements())
    {
        const auto& entry = EditorArt::info (id);
        const auto strip = EditorArt::get (id);
        // Strips of four or more frames count as round and get the whole-border check. Strips with
        // fewer frames only have their top-left pixel compared.
        const bool round = entry.frames >= 4;
        for (int f = 0; f < entry.frames; ++f)
        {
            const auto frame = frameOf (strip, entry.frames, f);
            EXPECT_EQ (frame.getPixelAt (0, 0).getAlpha(), 255) << entry.fileName;
            EXPECT_LE (level (frame.getPixelAt (0, 0), panel.getPixelAt (bounds.getX(), bounds.getY())), 3.0)
                << entry.fileName << " frame " << f;
            if (! round)
                continue;

            // Sums over the one-pixel ring at the frame's edge; a 64 by 64 frame has 64 + 64 + 62
            // + 62 = 252 such pixels.
            double difference = 0.0;
            int pixels = 0;
            for (int y = 0; y < frame.getHeight(); ++y)
                for (int x = 0; x < frame.getWidth(); ++x)
                    if (y == 0 || y == frame.getHeight() - 1 || x == 0 || x == frame.getWidth() - 1)
                    {
                        difference += level (frame.getPixelAt (x, y), panel.getPixelAt (bounds.getX() + x, bounds.getY() + y));
                        ++pixels;
                    }
            EXPECT_LT (difference / pixels, 1.0) << entry.fileName << " frame " << f;
        }
    }
}

// Single-frame images are skipped because the inner loop starts at 1. Each neighbouring pair of
// frames must differ in at least one pixel.
TEST (EditorArt, FramesDifferWhereTheControlMoves)
{
    for (const auto& entry : EditorArt::images)
        for (int f = 1; f < entry.frames; ++f)
        {
            const auto strip = EditorArt::get (entry.id);
            EXPECT_FALSE (samePixels (frameOf (strip, entry.frames, f - 1), frameOf (strip, entry.frames, f)))
                << entry.fileName << " frames " << f - 1 << " and " << f;
        }
}

// The footswitch strip is read as four frames, with frames 2 and 3 the lit forms of 0 and 1. The
// stereo strip is read as two, with frame 1 lit. A lit lens must average more than twice the unlit
// brightness.
TEST (EditorArt, LampsAreVisiblyOnOrOff)
{
    const auto footswitch = EditorArt::get (Id::footswitch);
    const juce::Rectangle<int> lamp (25, 9, 6, 5); // the lens
    for (const int up : { 0, 1 })
        EXPECT_GT (brightness (frameOf (footswitch, 4, 2 + up), lamp), 2.0f * brightness (frameOf (footswitch, 4, up), lamp));

    const auto stereo = EditorArt::get (Id::stereoSwitch);
    const juce::Rectangle<int> stereoLamp (6, 8, 4, 4);
    EXPECT_GT (brightness (frameOf (stereo, 2, 1), stereoLamp), 2.0f * brightness (frameOf (stereo, 2, 0), stereoLamp));
}

TEST (EditorArt, PanelPrintsWhereItsHitAreasAre)
{
    const auto panel = EditorArt::get (Id::background);
    const auto selector = PanelLayout::typeSelector.getPosition();
    for (int i = 0; i < HalvikAmbrelKnob::selectorPositions; ++i)
    {
        // Caption rectangles are in selector coordinates, typeCaptionStep apart, and are moved
        // onto the panel by the selector's top-left. getBottom is exclusive, so a caption at y 40
        // of height 12 ends at 52, and the gap check reads rows 53 and 54.
        const juce::Rectangle<int> caption (HalvikAmbrelKnob::captionX, PanelLayout::typeCaptionStep * i,
                                            HalvikAmbrelKnob::captionWidth, HalvikAmbrelKnob::captionHeight);
        const auto onPanel = caption + selector;
        EXPECT_GT (inkPixels (panel, onPanel), 25) << "caption " << i;
        // The gap below a caption (inside the hit area's inclusive edge) stays clear.
        EXPECT_LT (inkPixels (panel, onPanel.withY (onPanel.getBottom() + 1).withHeight (2)), 4) << "below caption " << i;
    }
    EXPECT_GT (inkPixels (panel, PanelLayout::aboutHotArea), 300) << "the product name";
}
