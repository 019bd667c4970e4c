// Where the editor's children sit on the 325 x 454 panel, in panel pixels. The panel
// art (tools/art) prints its captions and cuts each strip's background patch from
// these rectangles, and the editor places its children with them, so the two agree.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace PanelLayout
{
inline constexpr int width = 325;
inline constexpr int height = 454;

inline const juce::Rectangle<int> fileButton { 4, 3, 60, 29 };
inline const juce::Rectangle<int> presetPrevious { 262, 3, 29, 29 };
inline const juce::Rectangle<int> presetNext { 291, 3, 29, 29 };
inline const juce::Rectangle<int> presetMenu { 67, 3, 192, 26 };
inline const juce::Rectangle<int> abSwitch { 105, 37, 37, 19 };
inline const juce::Rectangle<int> abCopy { 165, 33, 70, 24 };
inline const juce::Rectangle<int> footswitch { 238, 357, 55, 96 };
inline const juce::Rectangle<int> stereoSwitch { 265, 63, 53, 20 };
inline const juce::Rectangle<int> reverbKnob { 16, 122, 64, 64 };
inline const juce::Rectangle<int> toneKnob { 92, 122, 64, 64 };
inline const juce::Rectangle<int> wetLevelKnob { 169, 122, 64, 64 };
inline const juce::Rectangle<int> dryLevelKnob { 245, 122, 64, 64 };
inline const juce::Rectangle<int> typeSelector { 8, 229, 159, 136 };
inline const juce::Rectangle<int> aboutHotArea { 15, 379, 109, 58 };
inline const juce::Rectangle<int> wholePanel { 0, 0, width, height };

// The knob value readout: the free strip between the knobs and the rule below them.
inline const juce::Rectangle<int> valueReadout { 14, 188, 297, 16 };

// The selector's caption areas are set with setLabelArea (i, typeCaptionStep * i),
// i = 0 .. 4 for ROOM, HALL, PLATE, SPRING, SHIMMER.
inline constexpr int typeCaptionStep = 16;

// Dialog children, in dialog pixels (325 x 454 overlays).
inline const juce::Rectangle<int> browserList { 12, 59, 300, 275 };
inline const juce::Rectangle<int> browserSave { 179, 336, 132, 51 };
inline const juce::Rectangle<int> browserCancel { 179, 386, 132, 51 };
inline const juce::Rectangle<int> browserNewFolder { 16, 336, 132, 51 };
inline const juce::Rectangle<int> dialogLeftButton { 16, 307, 132, 51 };
inline const juce::Rectangle<int> dialogRightButton { 179, 307, 132, 51 };
inline const juce::Rectangle<int> dialogCentreButton { 97, 307, 132, 51 };
inline const juce::Rectangle<int> newFolderText { 23, 229, 280, 24 };
// Alert icons are drawn at (round (width / 2) - 325 / 2, 12) = (1, 12).
inline constexpr juce::Point<int> alertIconOffset { 1, 12 };

// About screen: the version label's bounds; the artwork's "Version:" ends just left of it.
inline const juce::Rectangle<int> aboutVersionLabel { 150, 112, 100, 16 };
} // namespace PanelLayout
