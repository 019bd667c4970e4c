// The factory bank in hosts' own preset lists, made at build time from the bank's
// .krvp files, each loaded through the processor exactly as the preset menu loads it:
//  - LV2: presets.ttl in the bundle, one pset:Preset per file carrying the loaded
//    values as port values, banked by algorithm, and the manifest entries naming them;
//  - VST3: <Algorithm>/<Name>.vstpreset files whose component state is the preset
//    document, which the processor applies to the current program as the menu does.
#pragma once

#include <juce_core/juce_core.h>

namespace host_presets
{
// The bank's preset files below `bankFolder` (<Algorithm>/<Name>.krvp), sorted.
juce::Array<juce::File> bankFiles (const juce::File& bankFolder);

// Writes presets.ttl into `bundle` and adds its presets to the bundle's manifest.ttl
// (once: a manifest that already names them is left alone). Returns what went wrong.
juce::StringArray writeLv2Presets (const juce::File& bankFolder, const juce::File& bundle, const juce::String& pluginUri);

// Writes <Algorithm>/<Name>.vstpreset below `folder` for the VST3 component with the
// 32-digit class id `classId`. Returns what went wrong.
juce::StringArray writeVst3Presets (const juce::File& bankFolder, const juce::File& folder, const juce::String& classId);

// The component state a .vstpreset file carries ('Comp' chunk), or empty when the
// file is not a VST3 preset of `classId`.
juce::MemoryBlock readVst3PresetState (const juce::MemoryBlock& file, const juce::String& classId);
} // namespace host_presets
