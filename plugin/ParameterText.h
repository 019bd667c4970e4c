// The texts hosts show for the seven host parameters and their reading back, by the
// kinds of the parameter table: a toggle reads "Off" or "On", the algorithm selector
// the algorithm's name ("Room" .. "Shimmer"), a level 0.00 .. 10.00. The processor,
// the host parameter objects and the window's value readout use them. Any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace ParameterText
{
// The text of `value` (0 .. 1) of the parameter at `index`; empty outside 0 .. 6.
juce::String textForValue (int index, float value);

// The value (0 .. 1) a text stands for: "on"/"off" or a number for the toggles, an
// algorithm's name (any case) or a number for the selector, 0 .. 10 for the levels;
// surrounding blanks are ignored. 0 outside 0 .. 6.
float valueForText (int index, const juce::String& text);
} // namespace ParameterText
