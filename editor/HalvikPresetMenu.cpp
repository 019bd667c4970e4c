/*
 * Adds a modified flag and the preset file work to the option tree. Setting the flag appends "*"
 * to the label text once. Every successful selection sets the text back to the item name and
 * clears the flag. Loading and saving resolve paths against the root through PresetPaths.
 * savePreset then points the menu at the written file.
 */
#include "HalvikPresetMenu.h"
#include "PatchDocument.h"
#include "PresetPaths.h"

namespace
{
constexpr const char* modifiedMarker = "*";
} // namespace

HalvikPresetMenu::HalvikPresetMenu (const juce::String& name) : HalvikOptionMenuTree (name) {}

HalvikPresetMenu::~HalvikPresetMenu() = default;

void HalvikPresetMenu::setModified (bool isModified) { modified = isModified; }

void HalvikPresetMenu::setCurrentPath (const juce::String& relativePath)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (showCurrentPath (relativePath))
    {
        modified = false;
    }
    else
    {
        // showCurrentPath has just replaced the text, so the marker is added to a name without
        // one.
        setText (getText() + modifiedMarker, juce::dontSendNotification);
        modified = true;
    }
}

void HalvikPresetMenu::selectItem (int itemId)
{
    // Computed before the base call with the same test the base uses, so the flag clears only when
    // an item was really selected.
    const bool valid = itemId >= 1 && itemId <= getNumItems() - 1 && getItemPath (0).isNotEmpty();
    HalvikOptionMenuTree::selectItem (itemId);
    if (valid)
        modified = false;
}

void HalvikPresetMenu::menuItemChosen (int result)
{
    // Made before the base call, because listeners it notifies may delete this menu.
    juce::Component::BailOutChecker checker (this);
    HalvikOptionMenuTree::menuItemChosen (result);
    if (result > 0 && ! checker.shouldBailOut())
        modified = false;
}

void HalvikPresetMenu::markModified()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (modified)
        return;
    setText (getText() + modifiedMarker, juce::dontSendNotification);
    modified = true;
}

juce::File HalvikPresetMenu::resolve (const juce::String& path) const { return PresetPaths::resolve (path, getRootFile()); }

void HalvikPresetMenu::checkModified (PresetService* presets)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (presets == nullptr || getCurrentPath().isEmpty() || getRootFile() == juce::File())
        return;

    const auto file = getRootFile().getChildFile (getCurrentPath());
    std::unique_ptr<juce::XmlElement> document;
    // An unreadable current file leaves the flag as it is. This check can only set the flag, never
    // clear it.
    if (PatchDocument::readPresetFile (file, document) != PatchDocument::FileReadStatus::ok)
        return;
    if (presets->differsFromPatch (std::move (document)))
        markModified();
}

PatchLoadResult HalvikPresetMenu::loadPreset (PresetService* presets, const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (presets == nullptr || path.isEmpty())
        return PatchLoadResult::notLoaded;

    const auto file = resolve (path);
    // PresetPaths::resolve may give an empty File; such a path, or a missing file, loads nothing.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return PatchLoadResult::notLoaded;

    // A file that is not a readable, well-formed document reaches the service as no
    // document, which it answers with notLoaded (nothing applied).
    std::unique_ptr<juce::XmlElement> document;
    PatchDocument::readPresetFile (file, document);
    return presets->applyPresetDocument (std::move (document));
}

bool HalvikPresetMenu::savePreset (PresetService* presets, const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto root = getRootFile();
    if (presets == nullptr || root == juce::File())
        return false;

    // Paths come from programs stored in host projects: never write outside the tree.
    const auto file = resolve (path);
    // A resolved path outside the root, or an existing folder, is refused before any write.
    if (! PresetPaths::isInsideFolder (file, root) || file.isDirectory())
        return false;

    const bool written = PatchDocument::writePresetFile (*presets->createPresetDocument(), file);
    // Runs even when the write failed. If the file is not listed then, setCurrentPath shows its
    // name with the "*" marker.
    setCurrentPath (file.getRelativePathFrom (root));
    return written;
}
