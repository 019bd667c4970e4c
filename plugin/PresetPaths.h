// The preset folder, and preset paths as programs store them: relative to the preset
// folder or absolute, written with either separator (projects move between
// platforms). Reading may go anywhere the user points; writing is confined to the
// preset folder tree, because stored paths come from host projects and are outside
// input. The one place that knows where the preset folder is. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

namespace PresetPaths
{
// The user's preset folder: <documents>/Halvik/Presets/AmbrelHX2710 (it may not exist).
juce::File presetFolder();

// Both '\' and '/' turned into the platform's separator.
juce::String withPlatformSeparators (const juce::String& path);

// The file a stored path names: the folder's child at `path`, unless `path` already
// contains the folder's full path, in which case it is the file itself.
juce::File resolve (const juce::String& path, const juce::File& folder);

// True when `file` lies strictly inside `folder` (at any depth) once "..", "." and
// symbolic links of the existing part of both paths are resolved.
bool isInsideFolder (const juce::File& file, const juce::File& folder);

// Where a preset save of `path` writes: the resolved file, with ".krvp" appended
// unless the path already ends with exactly that. An empty File when the target is
// not inside the folder tree or names an existing folder: such a save is refused.
juce::File resolveSaveTarget (const juce::String& path, const juce::File& folder);

// Why `name` (one file or folder name) cannot name a file on Windows, or an empty
// string when it can: a reserved device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,
// with or without an extension, in any case), a name ending in a dot or a space
// (Windows drops them, so the file would get another name), or a character Windows
// forbids in names (< > : " / \ | ? * and control characters). The message is the
// one the save dialog shows.
juce::String windowsNameProblem (const juce::String& name);

// The path a program stores for `file`: relative to the folder (platform separators)
// when inside it, else the full path.
juce::String storedPathFor (const juce::File& file, const juce::File& folder);
} // namespace PresetPaths
