/*
 * Runs the new-folder prompt over the file browser: a label, a text box, OK and CANCEL on the
 * dialog panel, plus a hidden alert for errors. show() enters the DialogOverlay protocol, clears
 * the text and polls every 200 ms so OK is enabled only while text is present. OK, or Return,
 * calls createFolder, which cleans the name, refuses an existing entry and creates the directory
 * in the browsed folder. On success it refreshes the browser and closes, and on failure it shows
 * the alert over this dialog. CANCEL and Escape only close.
 */
#include "HalvikNewFolderComponent.h"
#include "DialogOverlay.h"
#include "EditorArt.h"
#include "PanelLayout.h"

namespace
{
constexpr int pollIntervalMs = 200;
constexpr float disabledAlpha = 0.5f;
} // namespace

// The browser is not owned and may be null, in which case OK does nothing.
HalvikNewFolderComponent::HalvikNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* browser,
                                                    const juce::String& prompt)
    : juce::Component (name), background (EditorArt::get (EditorArt::Id::dialogPanel)), fileBrowser (browser)
{
    const auto& art = EditorArt::info (EditorArt::Id::dialogPanel);
    setSize (background.isValid() ? background.getWidth() : art.width,
             background.isValid() ? background.getHeight() : art.height);

    titleText_ = std::make_unique<juce::Label> ("titleText_", prompt);
    addAndMakeVisible (*titleText_);
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, DialogOverlay::textColour());
    titleText_->setBoundsRelative (0.0f, 0.3f, 1.0f, 0.3f);

    textEditor_ = std::make_unique<juce::TextEditor> ("textEditor_");
    addAndMakeVisible (*textEditor_);
    textEditor_->setBounds (PanelLayout::newFolderText);
    textEditor_->addListener (this);

    okButton = std::make_unique<Halvik2StateKickButton> ("OK");
    okButton->setImage (DialogOverlay::buttonImage (DialogOverlay::okImageKind));
    addAndMakeVisible (*okButton);
    okButton->setBounds (PanelLayout::dialogLeftButton);
    okButton->addListener (this);

    cancelButton = std::make_unique<Halvik2StateKickButton> ("CANCEL");
    cancelButton->setImage (DialogOverlay::buttonImage (DialogOverlay::cancelImageKind));
    addAndMakeVisible (*cancelButton);
    cancelButton->setBounds (PanelLayout::dialogRightButton);
    cancelButton->addListener (this);

    alertComponent_ = std::make_unique<HalvikAlertComponent> ("alertComponent_");
    addChildComponent (*alertComponent_);
    alertComponent_->setBounds (PanelLayout::wholePanel);
    // The alert covers this whole panel and gives the modal state back to this dialog when it
    // hides.
    alertComponent_->setRestoreParentModal (true);
}

HalvikNewFolderComponent::~HalvikNewFolderComponent() { stopTimer(); }

void HalvikNewFolderComponent::setRestoreParentModal (bool shouldRestore) { restoreParentModal = shouldRestore; }

void HalvikNewFolderComponent::show()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    DialogOverlay::enter (*this, restoreParentModal);
    textEditor_->clear();
    setVisible (true);
    timerCallback();
    startTimer (pollIntervalMs);
}

void HalvikNewFolderComponent::hide()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    stopTimer();
    DialogOverlay::leave (*this, restoreParentModal);
}

void HalvikNewFolderComponent::close()
{
    // A modal component that stops showing leaves its modal state in a window; end it
    // here too, so the outcome does not depend on being on the screen.
    stopTimer();
    // The result is 1 both after a cancel and after a created folder, so the modal result does not
    // tell them apart.
    exitModalState (1);
    setVisible (false);
}

void HalvikNewFolderComponent::timerCallback()
{
    // Only emptiness is checked, so a name made only of illegal characters enables OK, but
    // createFolder then ignores it.
    const bool hasName = textEditor_->getText().isNotEmpty();
    okButton->setAlpha (hasName ? 1.0f : disabledAlpha);
    okButton->setEnabled (hasName);
}

void HalvikNewFolderComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        EditorArt::drawImageAt (g, background, 0, 0);
}

void HalvikNewFolderComponent::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        createFolder();
    else if (button == cancelButton.get())
        close();
}

// Return and Escape reuse the buttons' click paths, so the keys behave like the buttons.
void HalvikNewFolderComponent::textEditorReturnKeyPressed (juce::TextEditor&) { okButton->triggerClick(); }

void HalvikNewFolderComponent::textEditorEscapeKeyPressed (juce::TextEditor&) { cancelButton->triggerClick(); }

void HalvikNewFolderComponent::showAlert (const juce::String& message)
{
    alertComponent_->setMessage (message);
    alertComponent_->show (1, HalvikAlertComponent::warningIcon);
}

void HalvikNewFolderComponent::createFolder()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    // Drops the characters file names may not hold and shortens names over 128 characters.
    const auto name = juce::File::createLegalFileName (textEditor_->getText());
    if (name.isEmpty() || fileBrowser == nullptr)
        return;

    // The name is resolved against the browser's current root, so the folder lands where the user
    // has navigated: root Presets and name Pads give Presets/Pads.
    const auto candidate = fileBrowser->getRoot().getChildFile (name);
    // exists() is also true for a file, so a file with the same name blocks creation too.
    if (candidate.exists())
    {
        showAlert ("The folder name already exist! Try different name.");
        return;
    }

    if (candidate.createDirectory().wasOk())
    {
        // The browser is refreshed before closing so it lists the new folder when it is visible
        // again.
        fileBrowser->refresh();
        close();
    }
    else
    {
        // The dialog stays open after a failure so the name can be edited and tried again.
        showAlert ("Couldn't create the folder! Try different name.");
    }
}
