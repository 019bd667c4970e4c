// The new-folder dialog of the save browser: the dialog panel with a prompt, a text
// field and OK / CANCEL. OK creates a folder of the typed name (made a legal file name)
// in the browser's current folder; a name that is taken, or a folder that cannot be
// created, is reported in its own alert and the dialog stays open. OK is disabled
// while the field is empty (checked every 200 ms while shown). Return presses OK,
// Escape presses CANCEL.
//
// Created hidden by the browser with restoreParentModal set: showing it takes the
// browser's modal state. OK after a created folder and CANCEL only make it invisible,
// which ends its modal state without giving it back to the browser (the browser covers
// the window either way). Message thread only.
#pragma once

#include "HalvikAlertComponent.h"
#include "Halvik2StateKickButton.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class HalvikNewFolderComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::TextEditor::Listener,
                                 public juce::Timer
{
public:
    // The browser is not owned and must outlive the dialog.
    HalvikNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* browser, const juce::String& prompt);
    ~HalvikNewFolderComponent() override;

    // Whether showing takes the modal state from the parent and hiding gives it back.
    virtual void setRestoreParentModal (bool shouldRestore);
    // Empties the text field (text and undo history), then shows the dialog modally.
    virtual void show();
    virtual void hide();

    bool getRestoreParentModal() const noexcept { return restoreParentModal; }
    juce::Label* getPromptLabel() const noexcept { return titleText_.get(); }
    juce::TextEditor* getTextEditor() const noexcept { return textEditor_.get(); }
    Halvik2StateKickButton* getOkButton() const noexcept { return okButton.get(); }
    Halvik2StateKickButton* getCancelButton() const noexcept { return cancelButton.get(); }
    HalvikAlertComponent* getAlertComponent() const noexcept { return alertComponent_.get(); }

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    // OK at half opacity and disabled while the text field is empty.
    void timerCallback() override;

private:
    void createFolder();
    void showAlert (const juce::String& message);
    // Invisible, its modal state ended, the parent's not restored.
    void close();

    juce::Image background;
    bool restoreParentModal = false;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<juce::TextEditor> textEditor_;
    std::unique_ptr<Halvik2StateKickButton> okButton;
    std::unique_ptr<Halvik2StateKickButton> cancelButton;
    std::unique_ptr<HalvikAlertComponent> alertComponent_;
    juce::FileBrowserComponent* fileBrowser = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikNewFolderComponent)
};
