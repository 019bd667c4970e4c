// The panel's colours, shared by the art tool (tools/art), which prints them into the
// images, and the editor, which draws its run-time text and marks (value readout,
// caption light, Save As browser) in them.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace PanelPalette
{
inline const juce::Colour print { 0xfff1e8d4 };    // cream captions
inline const juce::Colour printDim { 0xffb9c4c0 }; // secondary print
inline const juce::Colour brass { 0xffcfa463 };    // rules and accents
inline const juce::Colour header { 0xff141619 };   // the black header
inline const juce::Colour dialog { 0xff1b1e22 };   // dialog panels
inline const juce::Colour dialogEdge { 0xff3a4046 };
} // namespace PanelPalette
