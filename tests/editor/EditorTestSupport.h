// Helpers for the editor tests: strips whose frames can be told apart by colour,
// snapshots, synthesised mouse presses, running pending messages, button presses as
// the framework delivers them, and temporary folders for preset trees. Everything
// runs headless on the test's message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace juce
{
// The framework's own message pump (juce_linux_Messaging.cpp): dispatches one pending
// message, false when none was waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace editor_testing
{
// Frame k of a strip is filled with an opaque colour whose red channel is k and whose
// blue channel marks "drawn" (0xA0), so a snapshot pixel names the frame shown.
inline juce::Colour frameColour (int frame)
{
    return juce::Colour ((juce::uint8) frame, (juce::uint8) (255 - frame), (juce::uint8) 0xa0);
}

inline juce::Image makeStrip (int width, int frameHeight, int frames)
{
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true);
    juce::Graphics g (strip);
    for (int f = 0; f < frames; ++f)
    {
        g.setColour (frameColour (f));
        g.fillRect (0, f * frameHeight, width, frameHeight);
    }
    return strip;
}

inline juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

// The frame a snapshot shows at (x, y); -1 where nothing was drawn.
inline int frameAt (const juce::Image& picture, int x, int y)
{
    const auto pixel = picture.getPixelAt (x, y);
    if (pixel.getAlpha() == 0)
        return -1;
    return pixel.getBlue() == 0xa0 ? (int) pixel.getRed() : -2;
}

inline bool isBlank (const juce::Image& picture)
{
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// A left-button press (or release) at `position` in `target`'s coordinates.
inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position,
                                 juce::Point<float> downAt = { -1.0f, -1.0f },
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = downAt.x < 0.0f ? position : downAt;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, down, now, 1, position != down);
}

// Runs every message already posted (asynchronous notifications), bounded.
inline int dispatchPendingMessages()
{
    int dispatched = 0;
    while (dispatched < 10000 && juce::dispatchNextMessageOnSystemQueue (true))
        ++dispatched;
    return dispatched;
}

// Presses a button the way Return, a double-click or a keyboard shortcut does: the
// framework's asynchronous trigger-click (ignored while the button is disabled), run
// to the end.
inline void pressButton (juce::Button& button)
{
    button.triggerClick();
    dispatchPendingMessages();
}

// Components keep their opacity in 8 bits: 0.5 reads back as 128 / 255.
inline constexpr float alphaStep = 1.0f / 255.0f;

// How many pixels of `area` differ between two pictures (0 when they agree).
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
    return count;
}

// Leaves no component in the modal state for the next test.
inline void endAllModalStates()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    while (auto* c = modal.getModalComponent (0))
        c->exitModalState (0);
    dispatchPendingMessages();
}

// Empties `folder` now and removes it with the object. Only for folders below the
// tests' temporary HOME (the processor's preset folder there, say).
struct ScratchFolder
{
    explicit ScratchFolder (const juce::File& f) : folder (f)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        belowTestHome =
            juce::SystemStats::getEnvironmentVariable ("HOME", {}).contains ("ambrel-test-home") && folder.isAChildOf (home);
        if (belowTestHome)
        {
            folder.deleteRecursively();
            folder.createDirectory();
        }
    }
    ~ScratchFolder()
    {
        if (belowTestHome)
            folder.deleteRecursively();
    }

    juce::File folder;
    bool belowTestHome = false; // checked by the tests before they write anything
};

// A fresh folder below the temporary folder, removed with the object.
struct TemporaryFolder
{
    TemporaryFolder()
        : folder (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ambrel-editor-test", "", false))
    {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    // Creates `relativePath` (with its folders) holding `text`.
    juce::File file (const juce::String& relativePath, const juce::String& text = "x") const
    {
        const auto f = folder.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    juce::File subFolder (const juce::String& relativePath) const
    {
        const auto f = folder.getChildFile (relativePath);
        f.createDirectory();
        return f;
    }

    juce::File folder;
};
} // namespace editor_testing
