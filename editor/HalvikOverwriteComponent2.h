// The overwrite question asked from inside the save browser: OK overwrites as the
// plain question does and then closes the browser (its parent) as well; CANCEL returns
// to the browser. The browser creates it hidden with restoreParentModal set, so the
// browser is modal again while it stays open. Message thread only.
#pragma once

#include "HalvikOverwriteComponent.h"

class HalvikOverwriteComponent2 : public HalvikOverwriteComponent
{
public:
    HalvikOverwriteComponent2 (const juce::String& name, PresetService* presets, HalvikPresetMenu* presetMenu);
    ~HalvikOverwriteComponent2() override;

    void okClicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikOverwriteComponent2)
};
