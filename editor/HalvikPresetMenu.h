// The preset display: a HalvikOptionMenuTree over the preset folder that marks the
// shown name with a trailing "*" when the sound no longer matches the file, and
// reads and writes preset files for a PresetService (the processor). Message thread
// only.
#pragma once

#include "HalvikOptionMenuTree.h"
#include "PresetService.h"

class HalvikPresetMenu : public HalvikOptionMenuTree
{
public:
    explicit HalvikPresetMenu (const juce::String& name);
    ~HalvikPresetMenu() override;

    // As the tree's; a path that names no listed file shows its name followed by "*"
    // and counts as modified, a listed one clears the marker.
    void setCurrentPath (const juce::String& relativePath) override;
    // As the tree's, and clears the marker.
    void selectItem (int itemId) override;
    // As the tree's, and clears the marker.
    void menuItemChosen (int result) override;

    // Appends "*" to the shown name (no notification) unless it already carries one.
    virtual void markModified();
    // Marks the name modified when the current path names an existing preset file that
    // the service's live values differ from (differsFromPatch).
    virtual void checkModified (PresetService* presets);
    // Reads the preset file at `path` (relative to the root folder, or a full path
    // inside it; either separator) and hands it to presets->applyPresetDocument,
    // returning that result (notLoaded, loaded, otherProduct or newerVersion).
    // Returns notLoaded without calling the service when there is none or the path
    // names no existing file (a folder, a missing file, an empty path).
    virtual PatchLoadResult loadPreset (PresetService* presets, const juce::String& path);
    // Writes the service's current settings (createPresetDocument) as the preset file
    // at `path` (relative or full, as for loadPreset), creating missing folders, then
    // shows it as the current, unmodified preset. Only files inside the root folder
    // tree are written; any other target, or no service, changes nothing. True when
    // written.
    virtual bool savePreset (PresetService* presets, const juce::String& path);
    virtual void setModified (bool isModified);

    bool isModified() const noexcept { return modified; }

private:
    juce::File resolve (const juce::String& path) const;

    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikPresetMenu)
};
