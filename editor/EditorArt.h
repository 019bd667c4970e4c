// The embedded images of the editor and its dialogs: one table of file names, sizes
// and frame counts, read by the controls, the editor, the dialogs, the art generator
// (tools/art) and the tests. Frames are stacked vertically, frame 0 at the top.
// Bounds and frame arithmetic depend on these sizes: they are fixed, the art is not.
// Every image also exists drawn at 2x its size for HiDPI screens ("<name>@2x.png"):
// the editor keeps working in the 1x sizes and the drawing picks the sharper version
// when the screen (or the chosen panel size) has more pixels than that.
#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>
#include <cstddef>

namespace EditorArt
{
enum class Id
{
    background,     // the whole panel, 325 x 454
    fileButton,     // FILE up, pressed
    presetPrevious, // left arrow up, pressed
    presetNext,     // right arrow up, pressed (30 wide, shown in a 29-wide button)
    abSwitch,       // lever at A, lever at B
    copyAToB,       // A > B up, pressed
    copyBToA,       // B > A up, pressed
    footswitch,     // lamp off up, off pressed, on up, on pressed
    stereoSwitch,   // STEREO with lamp off, lamp on
    reverbKnob,     // 101 pointer positions each, 7 o'clock .. 5 o'clock
    toneKnob,
    wetLevelKnob,
    dryLevelKnob,
    typeSelector, // pointer at ROOM .. SHIMMER
    about,        // about artwork with its Version caption
    browserPanel, // save browser background
    saveAsTitle,  // transparent overlay: SAVE AS
    dialogPanel,  // new-folder dialog and alert background
    warningIcon,  // transparent overlay: warning triangle (alert icon kind 1)
    errorIcon,    // transparent overlay: red circle with a cross (alert icon kind 4)
    okButton,     // dialog buttons: caption bright, caption dark
    cancelButton,
    saveButton,
    newFolderButton
};

struct ImageInfo
{
    Id id;
    const char* fileName; // in resources/
    int width;
    int height; // all frames
    int frames;

    constexpr int frameHeight() const noexcept { return height / frames; }
};

inline constexpr std::array<ImageInfo, 24> images { {
    { Id::background, "panel.png", 325, 454, 1 },
    { Id::fileButton, "button_file.png", 60, 58, 2 },
    { Id::presetPrevious, "button_preset_prev.png", 29, 58, 2 },
    { Id::presetNext, "button_preset_next.png", 30, 58, 2 },
    { Id::abSwitch, "switch_ab.png", 37, 38, 2 },
    { Id::copyAToB, "button_copy_a_to_b.png", 70, 48, 2 },
    { Id::copyBToA, "button_copy_b_to_a.png", 70, 48, 2 },
    { Id::footswitch, "footswitch.png", 55, 384, 4 },
    { Id::stereoSwitch, "switch_stereo.png", 53, 40, 2 },
    { Id::reverbKnob, "knob_reverb.png", 64, 6464, 101 },
    { Id::toneKnob, "knob_tone.png", 64, 6464, 101 },
    { Id::wetLevelKnob, "knob_wet_level.png", 64, 6464, 101 },
    { Id::dryLevelKnob, "knob_dry_level.png", 64, 6464, 101 },
    { Id::typeSelector, "selector_type.png", 101, 545, 5 },
    { Id::about, "about.png", 325, 454, 1 },
    { Id::browserPanel, "dialog_browser.png", 325, 454, 1 },
    { Id::saveAsTitle, "title_save_as.png", 325, 454, 1 },
    { Id::dialogPanel, "dialog_panel.png", 325, 454, 1 },
    { Id::warningIcon, "icon_warning.png", 325, 454, 1 },
    { Id::errorIcon, "icon_error.png", 325, 454, 1 },
    { Id::okButton, "button_ok.png", 132, 102, 2 },
    { Id::cancelButton, "button_cancel.png", 132, 102, 2 },
    { Id::saveButton, "button_save.png", 132, 102, 2 },
    { Id::newFolderButton, "button_new_folder.png", 132, 102, 2 },
} };

constexpr bool tableIsConsistent()
{
    for (std::size_t i = 0; i < images.size(); ++i)
        if (static_cast<std::size_t> (images[i].id) != i || images[i].frames < 1 || images[i].height % images[i].frames != 0)
            return false;
    return true;
}
static_assert (tableIsConsistent(), "entries in Id order; every strip holds whole frames");

constexpr const ImageInfo& info (Id id) { return images[static_cast<std::size_t> (id)]; }

// Device pixels per panel pixel of the drawn versions, 1x first.
inline constexpr std::array<int, 2> scales { 1, 2 };

// The resource's file name at a scale: "panel.png", "panel@2x.png".
juce::String fileName (Id id, int scale);

// The version to draw on a context of `displayScale` device pixels per panel pixel:
// the smallest drawn scale that is at least as fine, else the finest.
int scaleFor (float displayScale);

// The embedded images, each decoded on first use and kept while any DecodedImages
// object lives: every plug-in window holds one, so open windows share one decoding,
// freed with the last window. (Not the framework's image cache: that is freed at
// framework shutdown, which plug-in wrappers start on the host's thread while the
// cache's timer runs on the framework's message thread.)
class DecodedImages
{
public:
    juce::Image get (Id id, int scale = 1);

    // The version of `image` for `displayScale` when it is one of the 1x images handed
    // out here; `image` itself otherwise (pictures drawn by tools and tests).
    juce::Image forScale (const juce::Image& image, float displayScale);

private:
    std::array<std::array<juce::Image, images.size()>, scales.size()> decoded;
};

// The embedded image, decoded once while a DecodedImages object lives. An invalid
// image when it is missing or does not decode (controls then draw nothing).
// Message thread only.
juce::Image get (Id id, int scale = 1);

// Draws `image` (a 1x image from get(), or any other) with its top left at (x, y) in
// its 1x size, from the version that suits the context's scale. Message thread only.
void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y);

// Draws `source` (in 1x pixels of `image`) into `destination`, as drawImageAt does.
void drawImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> destination, juce::Rectangle<int> source);
} // namespace EditorArt
