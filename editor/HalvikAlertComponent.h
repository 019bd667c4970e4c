// The message alert: an overlay of the editor's size (325 x 454) drawing the dialog
// panel, a warning or error icon above the message, and either one OK button in the
// middle or OK and CANCEL side by side. Both buttons hide it here; the overwrite
// question (HalvikOverwriteComponent) gives OK its meaning.
//
// Created hidden by its owner; show() makes it modal within the window (the overlay
// protocol of DialogOverlay.h), hide() ends that. Message thread only.
#pragma once

#include "Halvik2StateKickButton.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class HalvikAlertComponent : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int warningIcon = 1;
    static constexpr int errorIcon = 4;

    explicit HalvikAlertComponent (const juce::String& componentName);
    ~HalvikAlertComponent() override;

    // The message shown below the icon (no notification).
    virtual void setMessage (const juce::String& text);
    // numButtons 1: OK alone in the middle; 2: OK on the left, CANCEL on the right; any
    // other count is ignored. iconKind 4 draws the error icon, 1 (and any other kind)
    // the warning icon.
    virtual void show (int numButtons, int iconKind);
    virtual void hide();
    // The buttons' actions; both hide the alert here.
    virtual void okClicked();
    virtual void cancelClicked();
    // Whether showing takes the modal state from the parent and hiding gives it back.
    virtual void setRestoreParentModal (bool shouldRestore);

    juce::String getMessage() const;
    int getIconKind() const noexcept { return iconKind; }
    bool getRestoreParentModal() const noexcept { return restoreParentModal; }
    Halvik2StateKickButton* getOkButton() const noexcept { return okButton.get(); }
    Halvik2StateKickButton* getCancelButton() const noexcept { return cancelButton.get(); }

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

private:
    juce::Image background;
    juce::Image icon;
    bool restoreParentModal = false;
    int iconKind = warningIcon;
    int okImageKind = 1;
    int cancelImageKind = 3;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<Halvik2StateKickButton> okButton;
    std::unique_ptr<Halvik2StateKickButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikAlertComponent)
};
