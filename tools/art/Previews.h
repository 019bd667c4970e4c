// Pictures for the documentation: the panel assembled from the real image-strip
// controls at their editor bounds (two settings side by side), every strip laid
// out frame by frame, the selector's caption hit areas, and the overlays.
#pragma once

#include "ArtStyle.h"
#include "EditorArt.h"
#include <map>

namespace Previews
{
// Writes the pictures into `folder`; false when one cannot be written.
bool writeAll (const std::map<EditorArt::Id, juce::Image>& images, const ArtStyle::Fonts& fonts, const juce::File& folder,
               juce::String& error);
} // namespace Previews
