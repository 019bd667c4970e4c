// What the preset widgets (the preset menu, the save browser, the overwrite question)
// need of the plug-in: the preset folder, the current channel's preset path, the
// current settings as a preset document, applying one, and telling the host. The
// processor implements it; the widgets' tests drive them with a service of their own.
// Message thread only.
#pragma once

#include "PatchState.h"
#include <juce_core/juce_core.h>
#include <memory>

class PresetService
{
public:
    virtual ~PresetService() = default;

    // The folder tree presets are listed from and saved into. Ready for use when it
    // returns (the processor's first call hands a system-wide installation's factory
    // bank to an empty preset folder, FactoryBank).
    virtual juce::File presetFolder() = 0;

    // The current program's active channel's preset path: relative to the preset
    // folder, or absolute; either separator.
    virtual juce::String getCurrentPresetPath() const = 0;
    virtual void setCurrentPresetPath (const juce::String& path) = 0;

    // The current program's active channel as a preset document.
    virtual std::unique_ptr<juce::XmlElement> createPresetDocument() = 0;
    // Applies a preset document as knob moves, told to the host. Returns notLoaded
    // (also for no document), loaded, otherProduct, missingProductId or newerVersion.
    virtual PatchLoadResult applyPresetDocument (std::unique_ptr<juce::XmlElement> document) = 0;
    // Whether the live settings differ from a preset document by 0.00001 or more.
    virtual bool differsFromPatch (std::unique_ptr<juce::XmlElement> document) = 0;

    // Tells the host that what it shows of the programs (their names) may have changed.
    virtual void notifyHostOfPresetChange() = 0;
};
