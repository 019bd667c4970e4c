#include "HalvikOverwriteComponent.h"
#include "HalvikPresetMenu.h"
#include "PluginProcessor.h"

HalvikOverwriteComponent::HalvikOverwriteComponent (const juce::String& name, AmbrelHX2710AudioProcessor* processorToUse,
                                                    HalvikPresetMenu* presetMenuToUse)
    : HalvikAlertComponent (name), processor (processorToUse), presetMenu (presetMenuToUse)
{
    setMessage ({});
}

HalvikOverwriteComponent::~HalvikOverwriteComponent() = default;

void HalvikOverwriteComponent::setTargetPath (const juce::String& path) { targetPath = path; }

void HalvikOverwriteComponent::okClicked()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (presetMenu != nullptr && processor != nullptr)
    {
        presetMenu->savePreset (processor, targetPath);
        processor->setCurrentPresetPath (presetMenu->getCurrentPath());
        processor->updateHostDisplay();
    }
    hide();
}

void HalvikOverwriteComponent::cancelClicked() { hide(); }
