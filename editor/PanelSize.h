// The panel size a user has chosen for the plug-in window (100, 150 or 200 % of the
// 325 x 454 panel), kept in the user's application properties so that every host and
// the Standalone open the window at that size. It multiplies whatever scale the host
// asks for. Message thread only.
#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>

namespace PanelSize
{
inline constexpr std::array<int, 3> choices { 100, 150, 200 };

// The user's choice, 100 when none was saved or the saved one is not a choice.
int load();

// Remembers `percent` (one of the choices; anything else is ignored).
void save (int percent);

// The properties file: $XDG_CONFIG_HOME (or ~/.config)/Halvik/AmbrelHX2710.settings
// on Linux, the application data folder elsewhere.
juce::File settingsFile();
} // namespace PanelSize
