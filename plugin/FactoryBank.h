// The factory presets of a system-wide installation (the Debian package puts them in
// <package prefix>/share/ambrel-hx2710/presets) and their first copy into the user's
// preset folder, where the preset menu finds them. A per-user installation copies the
// bank into the preset folder itself and needs none of this. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

namespace FactoryBank
{
// The installed bank's folder (it may not exist).
juce::File systemBankFolder();

// Copies the bank's .krvp files, keeping their sub-folders, into `presetFolder` when
// that folder does not exist or holds nothing at all (hidden files count), so the
// bank arrives once and presets the user has deleted are not brought back. Never
// replaces a file. True when at least one preset was copied; false when the bank is
// missing or empty, the folder is not empty, or nothing could be written.
bool copyIntoEmptyPresetFolder (const juce::File& bank, const juce::File& presetFolder);

// The same from systemBankFolder() into the user's preset folder (PresetPaths); the
// processor calls it the first time it is asked for the preset folder as the preset
// widgets' PresetService, before the window lists the presets.
bool copyIntoEmptyPresetFolder();
} // namespace FactoryBank
