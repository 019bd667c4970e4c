// The typeface of the panel's print for text the editor draws at run time (readouts,
// the save browser): DejaVu Sans Condensed, as the art tool prints the captions, or
// the framework's sans where the DejaVu fonts are not installed. Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace PanelFont
{
juce::Font get (float height, bool bold = true);
} // namespace PanelFont
