// The about screen: a full-window overlay showing the about artwork with the version
// written after its "Version:" caption. show() makes it modal within the editor and
// visible; any press on it hides it again. Created hidden. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class HalvikSplashScreen : public juce::Component
{
public:
    // Decodes the embedded artwork and takes its size (325 x 454).
    explicit HalvikSplashScreen (const juce::String& name);
    ~HalvikSplashScreen() override;

    // Replaces the version text (no notification); the editor passes "1.0.0 (64bit)".
    void setVersionText (const juce::String& text);
    juce::String getVersionText() const;

    // Enters the modal state with keyboard focus unless already modal, then visible.
    virtual void show();
    // Leaves the modal state (exit value 1), then invisible.
    virtual void hide();

    void paint (juce::Graphics& g) override;
    // Any button, anywhere on the screen (the version label lets presses through).
    void mouseDown (const juce::MouseEvent& e) override;

private:
    juce::Image image;
    std::unique_ptr<juce::Label> versionLabel_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikSplashScreen)
};
