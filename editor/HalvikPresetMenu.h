// The preset display: a HalvikOptionMenuTree over the preset folder that marks the
// shown name with a trailing "*" when the sound no longer matches the file, and
// reads and writes preset files for the processor. Message thread only.
#pragma once

#include "HalvikOptionMenuTree.h"
#include "PatchState.h"

class AmbrelHX2710AudioProcessor;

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
    // the processor's live values differ from.
    virtual void checkModified (AmbrelHX2710AudioProcessor* processor);
    // Reads the preset file at `path` (relative to the root folder, or a full path
    // inside it; either separator) and hands it to processor->loadPatch (document,
    // true), returning that result (notLoaded, loaded, otherProduct or newerVersion).
    // Returns notLoaded without calling the processor when there is none or the path
    // names no existing file (a folder, a missing file, an empty path).
    virtual PatchLoadResult loadPreset (AmbrelHX2710AudioProcessor* processor, const juce::String& path);
    // Writes the processor's current settings (createPatch (true)) as the preset file at
    // `path` (relative or full, as for loadPreset), creating missing folders, then shows
    // it as the current, unmodified preset. Only files inside the root folder tree are
    // written; any other target, or no processor, changes nothing. True when written.
    virtual bool savePreset (AmbrelHX2710AudioProcessor* processor, const juce::String& path);
    virtual void setModified (bool isModified);

    bool isModified() const noexcept { return modified; }

private:
    juce::File resolve (const juce::String& path) const;

    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikPresetMenu)
};
