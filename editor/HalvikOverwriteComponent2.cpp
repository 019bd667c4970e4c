/*
 * Adds one step after the base OK: when the parent is a HalvikFileBrowser, that browser hides too.
 */
#include "HalvikOverwriteComponent2.h"
#include "HalvikFileBrowser.h"

HalvikOverwriteComponent2::HalvikOverwriteComponent2 (const juce::String& name, PresetService* presetsToUse,
                                                      HalvikPresetMenu* presetMenuToUse)
    : HalvikOverwriteComponent (name, presetsToUse, presetMenuToUse)
{}

HalvikOverwriteComponent2::~HalvikOverwriteComponent2() = default;

void HalvikOverwriteComponent2::okClicked()
{
    HalvikOverwriteComponent::okClicked();

    // With any other parent, or none, only the alert itself hides.
    if (auto* browser = dynamic_cast<HalvikFileBrowser*> (getParentComponent()))
        browser->hide();
}
