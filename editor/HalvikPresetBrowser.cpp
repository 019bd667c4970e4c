#include "HalvikPresetBrowser.h"
#include "DialogOverlay.h"
#include "HalvikPresetMenu.h"
#include "PanelLayout.h"
#include "PresetPaths.h"
#include "PresetService.h"

namespace
{
constexpr const char* presetExtension = ".krvp"; // appended unless the name ends with exactly this

// Inside the tree or the preset folder itself, by path: a sibling whose name merely
// starts with the folder's name is outside.
bool isInPresetTree (const juce::File& file, const juce::File& presetFolder)
{
    return file == presetFolder || file.isAChildOf (presetFolder);
}
} // namespace

HalvikPresetBrowser::HalvikPresetBrowser (const juce::String& name, const juce::File& initialFolderToUse,
                                          const juce::String& wildcardToUse, PresetService* presetsToUse,
                                          HalvikPresetMenu* presetMenuToUse)
    : HalvikFileBrowser (name, initialFolderToUse, wildcardToUse, saveMode, saveAsTitle, DialogOverlay::saveImageKind),
      presetMenu (presetMenuToUse), presets (presetsToUse)
{
    overwriteComponent_ = std::make_unique<HalvikOverwriteComponent2> ("overwriteComponent_", presets, presetMenu);
    addChildComponent (*overwriteComponent_);
    overwriteComponent_->setRestoreParentModal (true);
    alertComponent_ = std::make_unique<HalvikAlertComponent> ("alertComponent_");
    addChildComponent (*alertComponent_);
    alertComponent_->setRestoreParentModal (true);
}

HalvikPresetBrowser::~HalvikPresetBrowser() { stopTimer(); }

juce::File HalvikPresetBrowser::presetFolder() const { return presets != nullptr ? presets->presetFolder() : initialFolder; }

void HalvikPresetBrowser::timerCallback()
{
    if (! isSaveMode())
        return;

    const auto folder = presetFolder();
    if (! isInPresetTree (fileBrowser->getSelectedFile (0), folder))
    {
        setButtonActive (okButton.get(), false);
        setButtonActive (newFolderButton.get(), false);
        return;
    }

    // Valid: a name is typed that does not name an existing folder.
    setButtonActive (okButton.get(), fileBrowser->currentFileIsValid());
    // New folders go into the browsed folder, which the typed name does not move: the
    // preset folder's own name typed in its parent selects the folder, yet the parent
    // is outside.
    setButtonActive (newFolderButton.get(), isInPresetTree (fileBrowser->getRoot(), folder));
}

void HalvikPresetBrowser::okClicked()
{
    if (isSaveMode())
        save();
    if (presets != nullptr)
        presets->notifyHostOfPresetChange();
}

void HalvikPresetBrowser::save()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (presetMenu == nullptr || presets == nullptr)
        return;

    const auto folder = presets->presetFolder();
    auto selected = fileBrowser->getSelectedFile (0);
    // Strictly inside: the folder itself is the empty name, or ".." typed in a
    // sub-folder, whose target would land beside the folder.
    if (! selected.isAChildOf (folder) || selected.getFullPathName().isEmpty() || selected == fileBrowser->getRoot())
        return;

#if JUCE_WINDOWS
    // A name Windows would refuse or silently change is refused here, with the reason.
    if (const auto problem = PresetPaths::windowsNameProblem (selected.getFileName()); problem.isNotEmpty())
    {
        alertComponent_->setBounds (PanelLayout::wholePanel);
        alertComponent_->setMessage (problem);
        alertComponent_->show (1, HalvikAlertComponent::warningIcon);
        return;
    }
#endif

    auto path = selected.getFullPathName();
    if (! path.endsWith (presetExtension))
        path << presetExtension;
    selected = juce::File (path);

    if (! selected.existsAsFile())
    {
        presetMenu->savePreset (presets, path);
        presets->setCurrentPresetPath (presetMenu->getCurrentPath());
        fileBrowser->refresh();
        hide();
        return;
    }

    overwriteComponent_->setBounds (PanelLayout::wholePanel);
    overwriteComponent_->setTargetPath (path);
    overwriteComponent_->setMessage ("Are you sure you want to overwrite this preset?\n\n\""
                                     + selected.getRelativePathFrom (folder) + "\"");
    overwriteComponent_->show (2, HalvikAlertComponent::warningIcon);
}
