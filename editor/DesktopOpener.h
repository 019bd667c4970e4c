// Hands a document, a folder or a web address to the desktop's own opener, the way a
// file manager would: the target is one argument of a program started directly, never
// a command line for a shell, and a document is never run even when it carries the
// execute bit. On Linux and the BSDs the opener is "xdg-open" from the PATH, started
// in a process of its own that the host does not have to wait for or reap; on Windows
// and macOS the system's document handler.
#pragma once

#include <juce_core/juce_core.h>

namespace DesktopOpener
{
// True when the opener was started (not whether it found an application). Targets are
// full paths or web addresses; anything that could read as an option is refused.
bool open (const juce::String& target);

// The program that open() starts with the target as its only argument: a full path,
// or a name looked up on the PATH. Tests point it at a stand-in that records what it
// was given.
void setOpenerProgram (const juce::String& program);
juce::String getOpenerProgram();
} // namespace DesktopOpener
