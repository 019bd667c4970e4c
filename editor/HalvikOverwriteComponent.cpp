/*
 * Overwrites through the preset menu, then hides. The menu writes the service's document to
 * targetPath and becomes current on the written file. Its path is then handed to the service and
 * the host is told, in that order, so the service records the path the menu shows.
 */
#include "HalvikOverwriteComponent.h"
#include "HalvikPresetMenu.h"
#include "PresetService.h"

HalvikOverwriteComponent::HalvikOverwriteComponent (const juce::String& name, PresetService* presetsToUse,
                                                    HalvikPresetMenu* presetMenuToUse)
    : HalvikAlertComponent (name), presets (presetsToUse), presetMenu (presetMenuToUse)
{
    // The message starts empty; the save browser sets the question text before showing it.
    setMessage ({});
}

HalvikOverwriteComponent::~HalvikOverwriteComponent() = default;

void HalvikOverwriteComponent::setTargetPath (const juce::String& path) { targetPath = path; }

void HalvikOverwriteComponent::okClicked()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (presetMenu != nullptr && presets != nullptr)
    {
        presetMenu->savePreset (presets, targetPath);
        presets->setCurrentPresetPath (presetMenu->getCurrentPath());
        presets->notifyHostOfPresetChange();
    }
    hide();
}

void HalvikOverwriteComponent::cancelClicked() { hide(); }
