/*
 * Builds and runs the browser overlay. The constructor picks the framework flags from the mode and
 * calls buildContent, which recreates the filter, the framework browser with the retained
 * look-and-feel, the buttons and, in save mode only, the new-folder dialog wired to that browser.
 * show() enters the DialogOverlay modal protocol, roots the browser on an initial folder created
 * since construction, refreshes the listing and clears the name, then polls OK's state at once and
 * every 200 ms. hide() stops the timer before leaving the protocol.
 */
#include "HalvikFileBrowser.h"
#include "DialogOverlay.h"
#include "EditorArt.h"
#include "PanelLayout.h"

namespace
{
constexpr int pollIntervalMs = 200;
constexpr float disabledAlpha = 0.5f;

// Save mode: a file typed or picked, warn about overwriting (134).
constexpr int saveBrowserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int openBrowserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
// Pinning the combined value makes a change in the framework's flag constants fail the build
// instead of quietly changing the browser's behaviour.
static_assert (saveBrowserFlags == 134, "the save browser's flags");
} // namespace

// Only OK's image is chosen by the caller; CANCEL and NEW FOLDER replace the member defaults with
// DialogOverlay's kinds.
HalvikFileBrowser::HalvikFileBrowser (const juce::String& name, const juce::File& initialFolderToUse,
                                      const juce::String& wildcardToUse, int modeToUse, int titleKindToUse, int okImageKindToUse)
    : juce::Component (name), wildcard (wildcardToUse.trim().isEmpty() ? juce::String ("*") : wildcardToUse),
      initialFolder (initialFolderToUse), mode (modeToUse), titleKind (titleKindToUse), okImageKind (okImageKindToUse),
      cancelImageKind (DialogOverlay::cancelImageKind), newFolderImageKind (DialogOverlay::newFolderImageKind)
{
    buildContent (isSaveMode() ? saveBrowserFlags : openBrowserFlags);
}

// The timer is stopped first so no poll runs during teardown, and the look-and-feel is detached
// while both it and the browser still exist.
HalvikFileBrowser::~HalvikFileBrowser()
{
    stopTimer();
    if (fileBrowser != nullptr)
        fileBrowser->setLookAndFeel (nullptr);
}

void HalvikFileBrowser::buildContent (int browserFlags)
{
    // A second build replaces the children, the dialog before the browser it points at.
    newFolderComponent_.reset();
    fileBrowser.reset();

    // The filter is replaced only after the old browser is gone, since the browser holds the raw
    // filter pointer it was built with.
    filter = std::make_unique<juce::WildcardFileFilter> (wildcard, juce::String(), juce::String());

    background = EditorArt::get (EditorArt::Id::browserPanel);
    const auto& art = EditorArt::info (EditorArt::Id::browserPanel);
    setSize (art.width, art.height);
    title = titleKind == saveAsTitle ? EditorArt::get (EditorArt::Id::saveAsTitle) : juce::Image();

    titleText_ = std::make_unique<juce::Label> ("titleText_", juce::String());
    addAndMakeVisible (*titleText_);
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, DialogOverlay::textColour());

    // The framework takes a folder that does not exist for a file to save in its parent;
    // show() moves to the folder once it exists.
    initialFolderPending = ! initialFolder.isDirectory();
    fileBrowser = std::make_unique<juce::FileBrowserComponent> (browserFlags, initialFolder, filter.get(), nullptr);
    addAndMakeVisible (*fileBrowser);
    fileBrowser->setBounds (PanelLayout::browserList);
    fileBrowser->addListener (this);
    fileBrowser->setColour (juce::Label::textColourId, DialogOverlay::textColour());
    // The look-and-feel is created once and kept across rebuilds, so its folder naming stays
    // relative to the first initial folder.
    if (browserLook == nullptr)
        browserLook = std::make_unique<BrowserLookAndFeel> (initialFolder, "Presets");
    fileBrowser->setLookAndFeel (browserLook.get());
    fileBrowser->setFilenameBoxLabel ("Name");
    // Reaches into the framework browser's children for its file name box; every TextEditor child
    // found gets the panel font and indents.
    for (auto* child : fileBrowser->getChildren())
        if (auto* nameBox = dynamic_cast<juce::TextEditor*> (child))
        {
            nameBox->setFont (BrowserLookAndFeel::textFont());
            nameBox->setIndents (6, 4);
        }

    okButton = std::make_unique<Halvik2StateKickButton> ("OK");
    okButton->setImage (DialogOverlay::buttonImage (okImageKind));
    addAndMakeVisible (*okButton);
    okButton->setBounds (PanelLayout::browserSave);
    okButton->addListener (this);

    cancelButton = std::make_unique<Halvik2StateKickButton> ("CANCEL");
    cancelButton->setImage (DialogOverlay::buttonImage (cancelImageKind));
    addAndMakeVisible (*cancelButton);
    cancelButton->setBounds (PanelLayout::browserCancel);
    cancelButton->addListener (this);

    newFolderButton.reset();
    if (isSaveMode())
    {
        newFolderButton = std::make_unique<Halvik2StateKickButton> ("New Folder");
        newFolderButton->setImage (DialogOverlay::buttonImage (newFolderImageKind));
        addAndMakeVisible (*newFolderButton);
        newFolderButton->setBounds (PanelLayout::browserNewFolder);
        newFolderButton->addListener (this);

        newFolderComponent_ = std::make_unique<HalvikNewFolderComponent> ("newFolderComponent_", fileBrowser.get(),
                                                                          "Please enter the name of the new folder:");
        addChildComponent (*newFolderComponent_);
        newFolderComponent_->setRestoreParentModal (true);
    }
}

void HalvikFileBrowser::setRestoreParentModal (bool shouldRestore) { restoreParentModal = shouldRestore; }

void HalvikFileBrowser::show()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    DialogOverlay::enter (*this, restoreParentModal);

    fileList.clear();
    titleText_->setBoundsRelative (0.0f, 0.01f, 1.0f, 0.1f);
    // The browser is rooted on the initial folder only once that folder exists, and the pending
    // flag keeps this check running on later shows until it does.
    if (initialFolderPending && initialFolder.isDirectory())
    {
        fileBrowser->setRoot (initialFolder);
        initialFolderPending = false;
    }
    fileBrowser->refresh();
    fileBrowser->setFileName ({});
    if (isSaveMode())
        newFolderComponent_->setBounds (PanelLayout::wholePanel);

    setVisible (true);
    // Polling once immediately makes OK's state correct as soon as the browser appears, not 200 ms
    // later.
    timerCallback();
    startTimer (pollIntervalMs);
}

void HalvikFileBrowser::hide()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    stopTimer();
    DialogOverlay::leave (*this, restoreParentModal);
}

void HalvikFileBrowser::okClicked() { hide(); }

void HalvikFileBrowser::cancelClicked() { hide(); }

void HalvikFileBrowser::newFolderClicked()
{
    // Nothing happens in open mode, where the dialog is null, or when the browsed folder has been
    // removed.
    if (newFolderComponent_ != nullptr && fileBrowser->getRoot().isDirectory())
        newFolderComponent_->show();
}

void HalvikFileBrowser::setButtonActive (juce::Button* button, bool active)
{
    if (button == nullptr)
        return;
    // Alpha and enabled change together, so a dimmed button never takes clicks.
    button->setAlpha (active ? 1.0f : disabledAlpha);
    button->setEnabled (active);
}

void HalvikFileBrowser::timerCallback()
{
    // Outside save mode nothing is polled, so OK keeps the state it was built with.
    if (isSaveMode())
        setButtonActive (okButton.get(), fileBrowser->currentFileIsValid());
}

void HalvikFileBrowser::paint (juce::Graphics& g)
{
    if (background.isValid())
        EditorArt::drawImageAt (g, background, 0, 0);
    if (title.isValid())
        EditorArt::drawImageAt (g, title, 0, 0);
}

void HalvikFileBrowser::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        okClicked();
    else if (button == cancelButton.get())
        cancelClicked();
    else if (button != nullptr && button == newFolderButton.get())
        newFolderClicked();
}

// The click goes through the OK button, which delivers it asynchronously, so any subclass override
// of okClicked runs.
void HalvikFileBrowser::fileDoubleClicked (const juce::File&) { okButton->triggerClick(); }
