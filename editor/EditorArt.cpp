#include "EditorArt.h"
#include "AmbrelImages.h"

namespace EditorArt
{
juce::Image get (Id id)
{
    const juce::String fileName (info (id).fileName);
    for (int i = 0; i < AmbrelImages::namedResourceListSize; ++i)
    {
        const char* resource = AmbrelImages::namedResourceList[i];
        if (fileName != AmbrelImages::getNamedResourceOriginalFilename (resource))
            continue;

        int size = 0;
        if (const char* data = AmbrelImages::getNamedResource (resource, size))
            return juce::ImageCache::getFromMemory (data, size);
    }
    return {};
}
} // namespace EditorArt
