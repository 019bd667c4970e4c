#include "EditorArt.h"
#include "AmbrelImages.h"

namespace EditorArt
{
namespace
{
juce::Image decode (Id id)
{
    const juce::String fileName (info (id).fileName);
    for (int i = 0; i < AmbrelImages::namedResourceListSize; ++i)
    {
        const char* resource = AmbrelImages::namedResourceList[i];
        if (fileName != AmbrelImages::getNamedResourceOriginalFilename (resource))
            continue;

        int size = 0;
        if (const char* data = AmbrelImages::getNamedResource (resource, size))
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }
    return {};
}
} // namespace

juce::Image DecodedImages::get (Id id)
{
    auto& image = decoded[static_cast<std::size_t> (id)];
    if (! image.isValid())
        image = decode (id);
    return image;
}

juce::Image get (Id id)
{
    const juce::SharedResourcePointer<DecodedImages> shared;
    return shared->get (id);
}
} // namespace EditorArt
