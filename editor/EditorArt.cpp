/*
 * Finds, decodes and caches the embedded images, and draws them from the version that suits the
 * context's pixel scale. get() goes through a shared DecodedImages, which decodes each image at
 * each scale on first request by matching file names against the resource list. Drawing maps a 1x
 * image back to its id through its pixel data and puts the 2x version in its place, shrunk to
 * cover the same area.
 */
#include "EditorArt.h"
#include "AmbrelImages.h"

namespace EditorArt
{
namespace
{
juce::Image decode (Id id, int scale)
{
    const auto name = fileName (id, scale);
    // A linear search by original file name; a matching entry without data is skipped, and no
    // usable match yields an invalid image.
    for (int i = 0; i < AmbrelImages::namedResourceListSize; ++i)
    {
        const char* resource = AmbrelImages::namedResourceList[i];
        if (name != AmbrelImages::getNamedResourceOriginalFilename (resource))
            continue;

        int size = 0;
        if (const char* data = AmbrelImages::getNamedResource (resource, size))
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }
    return {};
}

std::size_t scaleIndex (int scale)
{
    for (std::size_t i = 0; i < scales.size(); ++i)
        if (scales[i] == scale)
            return i;
    // An unlisted scale falls back to index 0, the 1x images.
    return 0;
}
} // namespace

juce::String fileName (Id id, int scale)
{
    const juce::String name (info (id).fileName);
    if (scale == 1)
        return name;
    // For example, "button_ok.png" at scale 2 becomes "button_ok" + "@2x" + ".png".
    return name.upToLastOccurrenceOf (".", false, false) + "@" + juce::String (scale) + "x"
           + name.fromLastOccurrenceOf (".", true, false);
}

int scaleFor (float displayScale)
{
    for (const int scale : scales)
        if ((float) scale >= displayScale - 0.01f)
            return scale;
    return scales.back();
}

juce::Image DecodedImages::get (Id id, int scale)
{
    // The array is indexed [scale][id]. An image that is still invalid after decoding is decoded
    // again on the next call, and an unlisted scale decodes the 1x file.
    auto& image = decoded[scaleIndex (scale)][static_cast<std::size_t> (id)];
    if (! image.isValid())
        image = decode (id, scales[scaleIndex (scale)]);
    return image;
}

juce::Image DecodedImages::forScale (const juce::Image& image, float displayScale)
{
    const int scale = scaleFor (displayScale);
    if (scale == 1 || ! image.isValid())
        return image;

    // Only images whose pixel data is one of the cached 1x decodes match; when the sharper version
    // is missing, the 1x image is kept.
    for (const auto& entry : images)
        if (decoded[0][static_cast<std::size_t> (entry.id)].getPixelData() == image.getPixelData())
        {
            const auto sharp = get (entry.id, scale);
            return sharp.isValid() ? sharp : image;
        }
    return image;
}

juce::Image get (Id id, int scale)
{
    const juce::SharedResourcePointer<DecodedImages> shared;
    return shared->get (id, scale);
}

void drawImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> destination, juce::Rectangle<int> source)
{
    if (! image.isValid() || destination.isEmpty() || source.isEmpty())
        return;

    const juce::SharedResourcePointer<DecodedImages> shared;
    const auto version = shared->forScale (image, g.getInternalContext().getPhysicalPixelScaleFactor());
    // k is 2 for a 2x version and 1 when the image came back unchanged. For example, the source
    // (0, 51, 132, 51), the lower frame of button_ok, becomes (0, 102, 264, 102).
    const int k = version.getWidth() / image.getWidth();
    g.drawImage (version, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX() * k, source.getY() * k, source.getWidth() * k, source.getHeight() * k);
}

void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (! image.isValid())
        return;

    const juce::SharedResourcePointer<DecodedImages> shared;
    const auto version = shared->forScale (image, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The same pixel data means there is no sharper version, so the image is drawn unscaled.
    if (version.getPixelData() == image.getPixelData())
    {
        g.drawImageAt (image, x, y);
        return;
    }
    const float k = (float) version.getWidth() / (float) image.getWidth();
    // The version is scaled by 1/k before being moved, so it covers the 1x area at (x, y) while
    // the context uses its extra pixels.
    g.drawImageTransformed (version, juce::AffineTransform::scale (1.0f / k).translated ((float) x, (float) y));
}
} // namespace EditorArt
