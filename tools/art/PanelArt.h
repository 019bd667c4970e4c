// The editor panel and the strips of its controls. Every strip carries the panel
// patch behind its control, cut from the panel at the control's bounds, so the
// controls sit on the panel without a seam.
#pragma once

#include "ArtStyle.h"
#include "EditorArt.h"
#include <map>

namespace PanelArt
{
// Pointer angle (radians, clockwise from 12 o'clock) of knob frame 0 .. 100 and of
// selector position 0 .. 4.
float knobAngle (int frame);
float selectorAngle (int position);

// The panel alone (no knobs, keys or switches on it), at `scale` device pixels per
// panel pixel (see ArtStyle::render).
juce::Image drawPanel (const ArtStyle::Fonts& fonts, int scale = 1);

// Every image that sits on the panel, keyed by id: background and control strips.
std::map<EditorArt::Id, juce::Image> drawAll (const ArtStyle::Fonts& fonts, int scale = 1);
} // namespace PanelArt
