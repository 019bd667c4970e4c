/*
 * Builds the documentation pictures from the rendered image map. assemble places the editor's own
 * control classes on a Backdrop at their PanelLayout bounds and takes a snapshot. captionAreas
 * zooms into the selector and outlines its hit areas, while stripRow and Sheet lay strips out
 * frame by frame under captions. overlay stacks dialog layers and first-frame buttons over an
 * optional picture, and sideBySide joins pictures into one row. writeAll calls these in turn,
 * writes four PNG files through writePng, collects every failure message in one string and returns
 * false if any step fails; images.at throws std::out_of_range for a missing id.
 */
#include "Previews.h"
#include "Halvik2StateButton.h"
#include "Halvik2StateKickButton.h"
#include "Halvik2msLog25Knob.h"
#include "Halvik4StateButton3PDT.h"
#include "HalvikAmbrelKnob.h"
#include "HalvikKnob.h"
#include "PanelLayout.h"

namespace Previews
{
namespace
{
using EditorArt::Id;
using Images = std::map<Id, juce::Image>;

const juce::Colour sheetColour (0xff3b3f44);
const juce::Colour noteColour (0xffe6e6e6);

// A component that paints one image at its own size: the editor's background.
struct Backdrop final : juce::Component
{
    // Sizing the component to its image makes getLocalBounds equal the image bounds, so children
    // set to PanelLayout rectangles land on panel pixels and the snapshot covers exactly the
    // panel.
    explicit Backdrop (juce::Image backgroundToUse) : background (std::move (backgroundToUse))
    {
        setSize (background.getWidth(), background.getHeight());
    }
    void paint (juce::Graphics& g) override { g.drawImageAt (background, 0, 0); }
    juce::Image background;
};

// Filled by position with brace lists in captionAreas and writeAll, so those lists must follow
// this field order: three switch states, five control values, then the preset label text.
struct Settings
{
    bool effectOn, stereoOn, channelB;
    double reverb, tone, wet, dry, type;
    const char* preset;
};

// The panel with every control the editor places on it, at the editor's bounds.
juce::Image assemble (const Images& images, const Settings& s)
{
    // panel is declared before the controls, so it is destroyed after them; each JUCE component
    // leaves its parent when destroyed, so no child outlives panel.
    Backdrop panel (images.at (Id::background));

    Halvik2StateKickButton fileButton ("fileButton_"), previous ("presetDecButton_"), next ("presetIncButton_"),
        copy ("abCopyButton_");
    Halvik2StateButton ab ("abButton_"), stereo ("stereoOnButton_");
    Halvik4StateButton3PDT bypass ("bypassButton_");
    Halvik2msLog25Knob reverb ("reverbKnob_");
    HalvikKnob tone ("toneKnob_"), wet ("wetLevelKnob_"), dry ("dryLevelKnob_");
    HalvikAmbrelKnob type ("reverbTypeKnob_");
    juce::Label preset ("presetMenu_", s.preset);

    // Bounds are set after the control is added, so they are taken in panel coordinates.
    const auto place = [&panel] (juce::Component& c, juce::Rectangle<int> bounds)
    {
        panel.addAndMakeVisible (c);
        c.setBounds (bounds);
    };
    fileButton.setImage (images.at (Id::fileButton));
    place (fileButton, PanelLayout::fileButton);
    previous.setImage (images.at (Id::presetPrevious));
    place (previous, PanelLayout::presetPrevious);
    next.setImage (images.at (Id::presetNext));
    place (next, PanelLayout::presetNext);
    place (preset, PanelLayout::presetMenu);
    preset.setJustificationType (juce::Justification::centred);
    preset.setColour (juce::Label::textColourId, juce::Colours::black);
    ab.setImage (images.at (Id::abSwitch));
    ab.setToggleState (s.channelB, juce::dontSendNotification);
    place (ab, PanelLayout::abSwitch);
    // The copy button shows the direction away from the selected channel: with channel B on it
    // uses the B-to-A strip.
    copy.setImage (images.at (s.channelB ? Id::copyBToA : Id::copyAToB));
    place (copy, PanelLayout::abCopy);
    bypass.setImage (images.at (Id::footswitch));
    bypass.setToggleState (s.effectOn, juce::dontSendNotification);
    place (bypass, PanelLayout::footswitch);
    stereo.setImage (images.at (Id::stereoSwitch));
    stereo.setToggleState (s.stereoOn, juce::dontSendNotification);
    place (stereo, PanelLayout::stereoSwitch);

    // The four arrays are walked with the same index, so their orders must match: entry i pairs
    // one knob with its strip, its bounds and its value. The reverb knob fits in a knob pointer
    // because its class derives from the plain knob class.
    HalvikKnob* knobs[] = { &reverb, &tone, &wet, &dry };
    const Id knobImages[] = { Id::reverbKnob, Id::toneKnob, Id::wetLevelKnob, Id::dryLevelKnob };
    const juce::Rectangle<int> knobBounds[] = { PanelLayout::reverbKnob, PanelLayout::toneKnob, PanelLayout::wetLevelKnob,
                                                PanelLayout::dryLevelKnob };
    const double values[] = { s.reverb, s.tone, s.wet, s.dry };
    for (int i = 0; i < 4; ++i)
    {
        knobs[i]->setImage (images.at (knobImages[i]));
        knobs[i]->setValue (values[i], juce::dontSendNotification);
        place (*knobs[i], knobBounds[i]);
    }

    // The range is set before the value so the value snaps to the 0.25 steps: five values 0, 0.25,
    // 0.5, 0.75 and 1.0, and for example s.type 0.5 gives the middle position. The caption loop
    // below must match the one in captionAreas, which outlines those same areas.
    type.setRange (0.0, 1.0, 0.25);
    type.setImage (images.at (Id::typeSelector));
    for (int i = 0; i < HalvikAmbrelKnob::selectorPositions; ++i)
        type.setLabelArea (i, PanelLayout::typeCaptionStep * i);
    type.setValue (s.type, juce::dontSendNotification);
    place (type, PanelLayout::typeSelector);

    // Including children and using scale 1 renders the panel and every placed control at one
    // device pixel per panel pixel.
    return panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
}

// The selector region with its caption hit areas and image area outlined.
juce::Image captionAreas (const Images& images)
{
    // Any settings would do here, because only the selector's areas are outlined on top.
    auto picture = assemble (images, { true, false, false, 0.5, 0.5, 0.5, 0.5, 0.0, "Init" });
    HalvikAmbrelKnob type ("reverbTypeKnob_");
    type.setImage (images.at (Id::typeSelector));
    for (int i = 0; i < HalvikAmbrelKnob::selectorPositions; ++i)
        type.setLabelArea (i, PanelLayout::typeCaptionStep * i);

    // Caption and image areas are relative to the selector component. toZoomed adds origin to
    // reach panel coordinates and subtracts the crop's top left, which lies 6 pixels up and left
    // of origin; so a local rectangle at (0, 0) lands at (6, 6) in the crop and at (18, 18) after
    // the threefold zoom.
    const auto origin = PanelLayout::typeSelector.getPosition();
    const auto region = PanelLayout::typeSelector.expanded (6);
    const int zoom = 3;
    juce::Image zoomed (juce::Image::ARGB, region.getWidth() * zoom, region.getHeight() * zoom, true);
    juce::Graphics g (zoomed);
    // Low resampling quality keeps each panel pixel a sharp 3 by 3 block, so the outlines can be
    // checked against exact pixel edges.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (picture, 0, 0, zoomed.getWidth(), zoomed.getHeight(), region.getX(), region.getY(), region.getWidth(),
                 region.getHeight());
    const auto toZoomed = [&] (juce::Rectangle<int> r)
    {
        // Hit tests include the right and bottom edges: outline one pixel more.
        return (r + origin - region.getPosition()).withSize (r.getWidth() + 1, r.getHeight() + 1).toFloat() * (float) zoom;
    };
    g.setColour (juce::Colour (0xff00e0ff));
    for (const auto& area : type.getLabelAreas())
        g.drawRect (toZoomed (area), 1.5f);
    g.setColour (juce::Colour (0xffffd000));
    g.drawRect (toZoomed (type.getImageArea()), 1.5f);
    return zoomed;
}

// One strip laid out frame by frame (at most `maxShown` frames, evenly picked).
juce::Image stripRow (const juce::Image& strip, int frames, int maxShown)
{
    // Frames are stacked vertically and fh uses integer division: the 6464-pixel knob strip over
    // 101 frames gives 64.
    const int fw = strip.getWidth(), fh = strip.getHeight() / frames;
    const int shown = juce::jmin (frames, maxShown);
    // Each cell is fw + 6 wide, which leaves a 6-pixel gap after every frame, the last one
    // included.
    juce::Image row (juce::Image::ARGB, shown * (fw + 6), fh, true);
    juce::Graphics g (row);
    for (int i = 0; i < shown; ++i)
    {
        // This spreads the shown frames evenly from first to last: 101 frames shown 11 times gives
        // i * 100 / 10, that is 0, 10, … 100. The shown == 1 case avoids dividing by zero.
        const int frame = shown == 1 ? 0 : juce::roundToInt ((double) i * (frames - 1) / (shown - 1));
        g.drawImage (strip, i * (fw + 6), 0, fw, fh, 0, frame * fh, fw, fh);
    }
    return row;
}

// image is declared before g, so it is built first and g has a valid image to draw on. fonts is a
// reference, so the Fonts must outlive the sheet. y is the next free row.
struct Sheet
{
    const ArtStyle::Fonts& fonts;
    juce::Image image;
    juce::Graphics g;
    int y = 12;

    Sheet (const ArtStyle::Fonts& f, int width, int height) : fonts (f), image (juce::Image::ARGB, width, height, true), g (image)
    {
        g.fillAll (sheetColour);
    }

    // Each call takes 18 pixels for the caption line, even when note is empty, then the picture's
    // height plus 14. The image keeps its construction size; add never enlarges it.
    void add (const juce::String& note, const juce::Image& picture, int x = 14)
    {
        g.setColour (noteColour);
        g.setFont (juce::Font (fonts.sans).withHeight (12.0f));
        g.drawText (note, x, y, image.getWidth() - x, 14, juce::Justification::centredLeft);
        y += 18;
        g.drawImageAt (picture, x, y);
        y += picture.getHeight() + 14;
    }
};

// Drawing order sets the stacking: under first, then layers at their offsets in list order, then
// buttons, then the message on top. The picture is always panel-sized whatever the layers.
juce::Image overlay (const Images& images, std::initializer_list<std::pair<Id, juce::Point<int>>> layers,
                     std::initializer_list<std::pair<Id, juce::Rectangle<int>>> buttons, const ArtStyle::Fonts& fonts,
                     const juce::String& message = {}, const juce::Image& under = {})
{
    juce::Image picture (juce::Image::ARGB, PanelLayout::width, PanelLayout::height, true);
    juce::Graphics g (picture);
    if (under.isValid())
        g.drawImageAt (under, 0, 0);
    for (const auto& [id, at] : layers)
        g.drawImageAt (images.at (id), at.x, at.y);
    for (const auto& [id, bounds] : buttons)
    {
        const auto& strip = images.at (id);
        // Only the top half of each strip is drawn, which is frame 0 of a two-frame button,
        // stretched to the button's bounds.
        g.drawImage (strip, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0, 0, strip.getWidth(),
                     strip.getHeight() / 2);
    }
    if (message.isNotEmpty())
    {
        g.setColour (ArtStyle::colours::dialogText);
        g.setFont (juce::Font (fonts.sans).withHeight (15.0f));
        // The message is fitted into a fixed box on up to six lines, wrapped and shrunk as
        // drawFittedText allows.
        g.drawFittedText (message, juce::Rectangle<int> (32, 136, 260, 182), juce::Justification::centred, 6);
    }
    return picture;
}

juce::Image aboutWithVersion (const Images& images)
{
    Backdrop about (images.at (Id::about));
    juce::Label version ("versionLabel_", "1.0.0 (64bit)");
    about.addAndMakeVisible (version);
    version.setBounds (PanelLayout::aboutVersionLabel);
    version.setJustificationType (juce::Justification::centredLeft);
    version.setColour (juce::Label::textColourId, juce::Colour (211, 211, 211));
    return about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
}

// width starts at -gap so n pictures get n - 1 gaps: two 100-wide pictures with gap 16 give -16 +
// 116 + 116 = 216. height is the tallest picture's, and shorter ones stay top-aligned with
// transparent space below.
juce::Image sideBySide (std::initializer_list<juce::Image> pictures, int gap = 16)
{
    int width = -gap, height = 0;
    for (const auto& p : pictures)
    {
        width += p.getWidth() + gap;
        height = juce::jmax (height, p.getHeight());
    }
    juce::Image row (juce::Image::ARGB, width, height, true);
    juce::Graphics g (row);
    int x = 0;
    for (const auto& p : pictures)
    {
        g.drawImageAt (p, x, 0);
        x += p.getWidth() + gap;
    }
    return row;
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    // A JUCE FileOutputStream opened on an existing file writes from its end, so the old file is
    // deleted first, or the PNG would be appended to stale bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // A stream that fails to open and an encoding failure produce the same message.
    if (out.openedOk() && png.writeImageToStream (image, out))
        return true;
    error << "cannot write " << file.getFullPathName() << "\n";
    return false;
}
} // namespace

bool writeAll (const Images& images, const ArtStyle::Fonts& fonts, const juce::File& folder, juce::String& error)
{
    // createDirectory also succeeds when the folder already exists, so this fails only when it
    // cannot be made.
    if (! folder.createDirectory())
    {
        error << "cannot create " << folder.getFullPathName() << "\n";
        return false;
    }

    // Two contrasting settings: on is also reused below as the picture under the warning and
    // failure dialogs.
    const auto on = assemble (images, { true, true, false, 0.62, 0.45, 0.38, 0.8, 0.5, "Cathedral Shimmer" });
    const auto off = assemble (images, { false, false, true, 0.07, 0.0, 1.0, 0.5, 1.0, "Spring Tank Short*" });
    bool ok = writePng (sideBySide ({ on, off }), folder.getChildFile ("editor-panel.png"), error);
    // writePng comes before && ok so every file is still attempted after an earlier failure; with
    // the operands swapped, a false ok would skip the later writes.
    ok = writePng (captionAreas (images), folder.getChildFile ("selector-hit-areas.png"), error) && ok;

    Sheet strips (fonts, 1180, 830);
    // 101 frames shown 11 at a time gives every tenth frame, matching the caption.
    strips.add ("Knob strips (64 x 6464, 101 frames): frames 0, 10, 20 ... 100 of REVERB, TONE, WET LEVEL, DRY LEVEL",
                stripRow (images.at (Id::reverbKnob), 101, 11));
    strips.add ("", stripRow (images.at (Id::toneKnob), 101, 11));
    strips.add ("", stripRow (images.at (Id::wetLevelKnob), 101, 11));
    strips.add ("", stripRow (images.at (Id::dryLevelKnob), 101, 11));
    strips.add ("Selector (101 x 545, 5 frames): ROOM, HALL, PLATE, SPRING, SHIMMER",
                stripRow (images.at (Id::typeSelector), 5, 5));
    strips.add ("Footswitch (55 x 384, 4 frames): off up, off pressed, on up, on pressed",
                stripRow (images.at (Id::footswitch), 4, 4));
    strips.add ("Two-frame buttons: FILE, previous, next, A/B switch, copy A to B, copy B to A, STEREO",
                sideBySide ({ stripRow (images.at (Id::fileButton), 2, 2), stripRow (images.at (Id::presetPrevious), 2, 2),
                              stripRow (images.at (Id::presetNext), 2, 2), stripRow (images.at (Id::abSwitch), 2, 2),
                              stripRow (images.at (Id::copyAToB), 2, 2), stripRow (images.at (Id::copyBToA), 2, 2),
                              stripRow (images.at (Id::stereoSwitch), 2, 2) },
                            24));
    strips.add ("Dialog buttons (132 x 102, 2 frames): caption bright, caption dark",
                sideBySide ({ stripRow (images.at (Id::okButton), 2, 2), stripRow (images.at (Id::cancelButton), 2, 2),
                              stripRow (images.at (Id::saveButton), 2, 2), stripRow (images.at (Id::newFolderButton), 2, 2) },
                            24));
    ok = writePng (strips.image, folder.getChildFile ("strips.png"), error) && ok;

    // The file browser has no picture underneath and no message, so it is drawn on a transparent
    // panel-sized image.
    const auto browser = overlay (images, { { Id::browserPanel, {} }, { Id::saveAsTitle, {} } },
                                  { { Id::saveButton, PanelLayout::browserSave },
                                    { Id::cancelButton, PanelLayout::browserCancel },
                                    { Id::newFolderButton, PanelLayout::browserNewFolder } },
                                  fonts);
    const auto warning =
        overlay (images, { { Id::dialogPanel, {} }, { Id::warningIcon, PanelLayout::alertIconOffset } },
                 { { Id::okButton, PanelLayout::dialogLeftButton }, { Id::cancelButton, PanelLayout::dialogRightButton } }, fonts,
                 "Are you sure you want to overwrite this preset?\n\n\"Halls/Big Hall.krvp\"", on);
    const auto failure =
        overlay (images, { { Id::dialogPanel, {} }, { Id::errorIcon, PanelLayout::alertIconOffset } },
                 { { Id::okButton, PanelLayout::dialogCentreButton } }, fonts,
                 "User manual on: \"~/Documents/Halvik/User Manuals/AmbrelHX2710 Manual.pdf\" is not available.", on);
    ok = writePng (sideBySide ({ aboutWithVersion (images), browser, warning, failure }), folder.getChildFile ("overlays.png"),
                   error)
         && ok;
    return ok;
}
} // namespace Previews
