// The overwrite question: an alert whose OK writes the preset service's current
// settings over an existing preset file (through the preset menu, which then shows it
// as the current preset), makes it the current channel's preset and tells the host.
// CANCEL only hides it. The editor uses it for Save Preset on the current preset file.
// Message thread only.
#pragma once

#include "HalvikAlertComponent.h"

class HalvikPresetMenu;
class PresetService;

class HalvikOverwriteComponent : public HalvikAlertComponent
{
public:
    // Neither the preset service nor the preset menu is owned; without either OK only hides.
    HalvikOverwriteComponent (const juce::String& name, PresetService* presets, HalvikPresetMenu* presetMenu);
    ~HalvikOverwriteComponent() override;

    // Full path of the preset file OK overwrites.
    void setTargetPath (const juce::String& path);
    juce::String getTargetPath() const { return targetPath; }

    void okClicked() override;
    void cancelClicked() override;

protected:
    juce::String targetPath;
    PresetService* presets = nullptr;
    HalvikPresetMenu* presetMenu = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikOverwriteComponent)
};
