// The save browser's base: an overlay of the editor's size (325 x 454) holding the
// framework's file browser on the browser panel under a title, with OK and CANCEL
// buttons and, in save mode, NEW FOLDER, which opens a HalvikNewFolderComponent for
// the folder being browsed. Every button image is chosen by its image kind
// (DialogOverlay::buttonImage).
//
// Created hidden; show() makes it modal within the window (the overlay protocol of
// DialogOverlay.h), empties the file name box and polls the buttons' state every
// 200 ms until hide(). The folder the user navigated to is kept between shows. Here OK
// and CANCEL only hide the browser; HalvikPresetBrowser saves presets with it.
//
// The framework's warn-about-overwriting flag is set in save mode, as the browser's
// users expect, but only the framework's own chooser windows act on it: the framework
// browser itself never opens a window. Asking before overwriting is the subclass's
// business. The framework browser wears BrowserLookAndFeel: the panel's colours and
// typeface, and its folder box names the browsed folder relative to the initial
// folder ("Presets/Pads"). Message thread only.
#pragma once

#include "BrowserLookAndFeel.h"
#include "Halvik2StateKickButton.h"
#include "HalvikNewFolderComponent.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class HalvikFileBrowser : public juce::Component,
                          public juce::Button::Listener,
                          public juce::TextEditor::Listener,
                          public juce::FileBrowserListener,
                          public juce::Timer
{
public:
    // The only mode in use: save files, the file name typed or picked.
    static constexpr int saveMode = 5;
    static constexpr int saveAsTitle = 1;

    // mode 5 = save mode, anything else opens files; titleKind 1 = the SAVE AS title;
    // okImageKind picks the OK button's image (5 = SAVE). An empty or blank wildcard
    // means "*".
    HalvikFileBrowser (const juce::String& name, const juce::File& initialFolder, const juce::String& wildcard, int mode,
                       int titleKind, int okImageKind);
    ~HalvikFileBrowser() override;

    virtual void show();
    virtual void hide();
    // Creates the children: the framework browser with these flags, the buttons and,
    // in save mode, the new-folder dialog. Called by the constructor.
    virtual void buildContent (int browserFlags);
    // OK and CANCEL hide the browser here; NEW FOLDER shows the new-folder dialog when
    // the browsed folder exists.
    virtual void okClicked();
    virtual void cancelClicked();
    virtual void newFolderClicked();
    // Whether showing takes the modal state from the parent and hiding gives it back.
    virtual void setRestoreParentModal (bool shouldRestore);

    bool isSaveMode() const noexcept { return mode == saveMode; }
    int getMode() const noexcept { return mode; }
    juce::String getWildcard() const { return wildcard; }
    bool getRestoreParentModal() const noexcept { return restoreParentModal; }
    juce::FileBrowserComponent* getFileBrowser() const noexcept { return fileBrowser.get(); }
    Halvik2StateKickButton* getOkButton() const noexcept { return okButton.get(); }
    Halvik2StateKickButton* getCancelButton() const noexcept { return cancelButton.get(); }
    // Null unless in save mode.
    Halvik2StateKickButton* getNewFolderButton() const noexcept { return newFolderButton.get(); }
    HalvikNewFolderComponent* getNewFolderComponent() const noexcept { return newFolderComponent_.get(); }
    juce::Label* getTitleLabel() const noexcept { return titleText_.get(); }

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    // In save mode: OK at half opacity and disabled while the framework browser has no
    // valid file to save to (no name typed, or the name of a folder).
    void timerCallback() override;

    // A double-click on a file (or Return in the file name box) presses OK.
    void fileDoubleClicked (const juce::File& file) override;
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void browserRootChanged (const juce::File&) override {}

protected:
    static void setButtonActive (juce::Button* button, bool active);

    juce::String wildcard;
    juce::File initialFolder;
    juce::Array<juce::File> fileList; // cleared on every show
    int mode = saveMode;
    int titleKind = saveAsTitle;
    int okImageKind = 1;
    int cancelImageKind = 3;
    int newFolderImageKind = 8;
    bool restoreParentModal = false;
    juce::Image background;
    juce::Image title;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<Halvik2StateKickButton> okButton;
    std::unique_ptr<Halvik2StateKickButton> cancelButton;
    std::unique_ptr<Halvik2StateKickButton> newFolderButton;
    // The framework browser reads the filter and its look until it is gone, and the
    // new-folder dialog points at the browser: declared in that order, they go in reverse.
    std::unique_ptr<BrowserLookAndFeel> browserLook;
    std::unique_ptr<juce::WildcardFileFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> fileBrowser;
    std::unique_ptr<HalvikNewFolderComponent> newFolderComponent_;

private:
    // True while the browser was built on an initial folder that did not exist yet.
    bool initialFolderPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikFileBrowser)
};
