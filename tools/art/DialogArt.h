// The overlays' images: about artwork, save browser panel and title, dialog panel,
// alert icons and the dialog buttons.
#pragma once

#include "ArtStyle.h"
#include "EditorArt.h"
#include <map>

namespace DialogArt
{
// At `scale` device pixels per unit (see ArtStyle::render).
std::map<EditorArt::Id, juce::Image> drawAll (const ArtStyle::Fonts& fonts, int scale = 1);
} // namespace DialogArt
