#include "HalvikPresetMenu.h"
#include "PatchDocument.h"
#include "PluginProcessor.h"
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
        setText (getText() + modifiedMarker, juce::dontSendNotification);
        modified = true;
    }
}

void HalvikPresetMenu::selectItem (int itemId)
{
    const bool valid = itemId >= 1 && itemId <= getNumItems() - 1 && getItemPath (0).isNotEmpty();
    HalvikOptionMenuTree::selectItem (itemId);
    if (valid)
        modified = false;
}

void HalvikPresetMenu::menuItemChosen (int result)
{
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

void HalvikPresetMenu::checkModified (AmbrelHX2710AudioProcessor* processor)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (processor == nullptr || getCurrentPath().isEmpty() || getRootFile() == juce::File())
        return;

    const auto file = getRootFile().getChildFile (getCurrentPath());
    std::unique_ptr<juce::XmlElement> document;
    if (PatchDocument::readPresetFile (file, document) != PatchDocument::FileReadStatus::ok)
        return;
    if (processor->differsFromPatch (std::move (document)))
        markModified();
}

PatchLoadResult HalvikPresetMenu::loadPreset (AmbrelHX2710AudioProcessor* processor, const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (processor == nullptr || path.isEmpty())
        return PatchLoadResult::notLoaded;

    const auto file = resolve (path);
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return PatchLoadResult::notLoaded;

    // A file that is not a readable, well-formed document reaches the processor as no
    // document, which it answers with notLoaded (nothing applied).
    std::unique_ptr<juce::XmlElement> document;
    PatchDocument::readPresetFile (file, document);
    return processor->loadPatch (std::move (document), true);
}

bool HalvikPresetMenu::savePreset (AmbrelHX2710AudioProcessor* processor, const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto root = getRootFile();
    if (processor == nullptr || root == juce::File())
        return false;

    // Paths come from programs stored in host projects: never write outside the tree.
    const auto file = resolve (path);
    if (! PresetPaths::isInsideFolder (file, root) || file.isDirectory())
        return false;

    const bool written = PatchDocument::writePresetFile (*processor->createPatch (true), file);
    setCurrentPath (file.getRelativePathFrom (root));
    return written;
}
