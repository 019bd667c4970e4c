// The save-preset browser: a HalvikFileBrowser in save mode under the SAVE AS title
// with a SAVE button, confined to the preset service's folder tree. SAVE writes the
// service's current settings as "<typed name>.krvp" in the browsed folder through the preset
// menu, makes it the current channel's preset and closes; when that file exists it
// asks first (HalvikOverwriteComponent2: OK overwrites and closes both, CANCEL returns
// to the browser). On Windows a name Windows cannot hold (PresetPaths::windowsNameProblem)
// is refused with the reason in an alert. Outside the preset folder tree SAVE and NEW FOLDER are drawn at
// half opacity and disabled. Message thread only.
#pragma once

#include "HalvikFileBrowser.h"
#include "HalvikAlertComponent.h"
#include "HalvikOverwriteComponent2.h"
#include <memory>

class HalvikPresetMenu;
class PresetService;

class HalvikPresetBrowser : public HalvikFileBrowser
{
public:
    // Neither the preset service nor the preset menu is owned; without either SAVE only
    // closes. Without a service the initial folder stands for the preset folder.
    HalvikPresetBrowser (const juce::String& name, const juce::File& initialFolder, const juce::String& wildcard,
                         PresetService* presets, HalvikPresetMenu* presetMenu);
    ~HalvikPresetBrowser() override;

    // SAVE: save(), then the host is told to refresh its display.
    void okClicked() override;
    // Writes the preset named in the browser, or asks before overwriting one. Does
    // nothing without a name, or for a target outside the preset folder tree.
    virtual void save();

    // Every 200 ms while shown: while the typed name lies inside the preset folder tree
    // (the folder itself included) SAVE is enabled when a file name is given, and NEW
    // FOLDER when the browsed folder is in the tree too; otherwise both are at half
    // opacity and disabled.
    void timerCallback() override;

    HalvikOverwriteComponent2* getOverwriteComponent() const noexcept { return overwriteComponent_.get(); }
    HalvikAlertComponent* getAlertComponent() const noexcept { return alertComponent_.get(); }

private:
    // The service's preset folder, or the initial folder without a service.
    juce::File presetFolder() const;

    HalvikPresetMenu* presetMenu = nullptr;
    PresetService* presets = nullptr;
    std::unique_ptr<HalvikOverwriteComponent2> overwriteComponent_;
    std::unique_ptr<HalvikAlertComponent> alertComponent_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikPresetBrowser)
};
