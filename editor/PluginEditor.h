// The plug-in window: a fixed 325 x 454 panel drawn from one image, the image-strip
// controls bound one-to-one to the seven parameters, the FILE menu, the preset menu
// with its step buttons, the A/B switch and copy button, and four full-window
// overlays (save browser, overwrite question, alert, about screen).
//
// The processor never calls the editor. Everything it has to tell the editor travels
// through its three refresh flags, which a 20 ms timer polls here, and what the
// window shows is read through the processor's EditorView, taken after the flags;
// everything the editor does runs on the message thread. All bounds are set once in
// the constructor, in panel pixels: the window's size on screen is the host's scale
// times the panel size the user chose (right-click on the panel), applied as one
// transform of the whole editor, and the images are drawn from their version for the
// resulting number of device pixels.
#pragma once

#include "EmbeddedKeyboard.h"
#include "EditorArt.h"
#include "Halvik2StateButton.h"
#include "Halvik2StateKickButton.h"
#include "Halvik2msLog25Knob.h"
#include "Halvik4StateButton3PDT.h"
#include "HalvikAlertComponent.h"
#include "HalvikAmbrelKnob.h"
#include "HalvikKnob.h"
#include "HalvikOverwriteComponent.h"
#include "HalvikPresetBrowser.h"
#include "HalvikPresetMenu.h"
#include "HalvikSplashScreen.h"
#include "PanelLayout.h"
#include "ValueReadout.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <memory>

class AmbrelHX2710AudioProcessor;

class AmbrelHX2710AudioProcessorEditor : public juce::AudioProcessorEditor,
                                         public juce::Timer,
                                         public juce::Button::Listener,
                                         public juce::Slider::Listener,
                                         public juce::Label::Listener
{
public:
    // FILE menu item ids.
    enum FileMenuItem
    {
        savePresetItem = 1,
        savePresetAsItem,
        goToPresetFolderItem,
        userManualItem,
        websiteItem
    };

    static constexpr int refreshIntervalMs = 20;
    // How many ticks re-read the preset label after a preset change.
    static constexpr int labelRefreshTicks = 3;

    explicit AmbrelHX2710AudioProcessorEditor (AmbrelHX2710AudioProcessor& processor);
    ~AmbrelHX2710AudioProcessorEditor() override;
    void parentHierarchyChanged() override;

    // Draws the panel image and the light behind the selected algorithm's caption; the
    // children draw the rest.
    void paint (juce::Graphics& g) override;
    // A right-click on the panel (where no control is) offers the panel sizes.
    void mouseDown (const juce::MouseEvent& event) override;
    // The host's scale (VST3 content scale, LV2 ui:scaleFactor); the panel size
    // multiplies it.
    void setScaleFactor (float newScale) override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    // A knob drag is one gesture for the host's automation.
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;

    // Shows the panel at `percent` (one of PanelSize::choices; anything else is
    // ignored) and remembers it for this user.
    void setPanelSize (int percent);
    int getPanelSize() const noexcept { return panelSizePercent; }
    // Carries out a panel size menu choice: the item id is the percentage (0 does nothing).
    void performPanelSizeMenuAction (int itemId) { setPanelSize (itemId); }

    // Carries out a FILE menu choice (0, nothing chosen, does nothing).
    void performFileMenuAction (int itemId);
    // Creates the preset folder (and its parents) unless it is a directory already.
    void ensurePresetFolderExists();

    // <documents>/Halvik/Presets/AmbrelHX2710 and the manual the FILE menu opens.
    static juce::File getPresetFolder();
    static juce::File getUserManualFile();
    static juce::String getVersionText();

    // Hands a folder, document or web address to the operating system. Replaceable so
    // that tests can see what would be opened without starting anything.
    std::function<void (const juce::String& target, bool isWebAddress)> openExternally;

    // The children, for tests and the window test's reporting.
    Halvik2StateKickButton& getFileButton() { return *fileButton_; }
    Halvik2StateKickButton& getPresetDecButton() { return *presetDecButton_; }
    Halvik2StateKickButton& getPresetIncButton() { return *presetIncButton_; }
    HalvikPresetMenu& getPresetMenu() { return *presetMenu_; }
    Halvik2StateButton& getAbButton() { return *abButton_; }
    Halvik2StateKickButton& getAbCopyButton() { return *abCopyButton_; }
    Halvik4StateButton3PDT& getBypassButton() { return *bypassButton_; }
    Halvik2StateButton& getStereoOnButton() { return *stereoOnButton_; }
    HalvikKnob& getKnob (int parameterIndex);
    HalvikAmbrelKnob& getReverbTypeKnob() { return *reverbTypeKnob_; }
    HalvikPresetBrowser& getSavePresetBrowser() { return *savePresetBrowser_; }
    HalvikOverwriteComponent& getOverwriteComponent() { return *overwritePresetComponent_; }
    HalvikAlertComponent& getAlert() { return *alert_; }
    Halvik2StateKickButton& getAboutShowButton() { return *aboutShowButton_; }
    HalvikSplashScreen& getAboutScreen() { return *aboutContainer_; }
    ValueReadout& getValueReadout() { return valueReadout; }
    bool isCopyButtonShowingBToA() const noexcept { return copyShowsBToA; }

private:
    void showFileMenu();
    void showPanelSizeMenu();
    void applyScale();
    void presetChosen();
    void switchChannel (int channel);
    void setCopyButtonImage (bool bToA);
    void refreshControls();
    int parameterForSlider (juce::Slider* slider) const;
    void showAlert (const juce::String& message, int iconKind);
    // The caption area of selector position `position` on the panel.
    static juce::Rectangle<int> captionArea (int position);
    // Repaints the caption lights when the selected algorithm has changed.
    void updateCaptionLight();

    AmbrelHX2710AudioProcessor& ambrelProcessor;
    const juce::SharedResourcePointer<EditorArt::DecodedImages> decodedArt; // decoded once for every open window
    juce::LookAndFeel_V3 lookAndFeel;
    juce::Image background;

    std::unique_ptr<Halvik2StateKickButton> fileButton_;
    std::unique_ptr<Halvik2StateKickButton> presetDecButton_;
    std::unique_ptr<Halvik2StateKickButton> presetIncButton_;
    std::unique_ptr<HalvikPresetMenu> presetMenu_;
    std::unique_ptr<Halvik2StateButton> abButton_;
    std::unique_ptr<Halvik2StateKickButton> abCopyButton_;
    std::unique_ptr<Halvik4StateButton3PDT> bypassButton_;
    std::unique_ptr<Halvik2StateButton> stereoOnButton_;
    std::unique_ptr<Halvik2msLog25Knob> reverbKnob_;
    std::unique_ptr<HalvikKnob> toneKnob_;
    std::unique_ptr<HalvikKnob> wetLevelKnob_;
    std::unique_ptr<HalvikKnob> dryLevelKnob_;
    std::unique_ptr<HalvikAmbrelKnob> reverbTypeKnob_;
    std::unique_ptr<HalvikPresetBrowser> savePresetBrowser_;
    std::unique_ptr<HalvikOverwriteComponent> overwritePresetComponent_;
    std::unique_ptr<HalvikAlertComponent> alert_;
    std::unique_ptr<Halvik2StateKickButton> aboutShowButton_;
    std::unique_ptr<HalvikSplashScreen> aboutContainer_;
    ValueReadout valueReadout { *this, PanelLayout::valueReadout };
    int litCaption = -1;

    float hostScale = 1.0f;
    int panelSizePercent = 100;
    EmbeddedKeyboard embeddedKeyboard { *this };

    bool labelRefreshPending = false;
    int labelRefreshCount = 0;
    bool copyShowsBToA = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmbrelHX2710AudioProcessorEditor)
};
