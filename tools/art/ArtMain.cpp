// ambrel-art RESOURCES_DIR [DOCS_DIR]
// Draws every image of the editor and its dialogs into RESOURCES_DIR (the PNG files
// the plug-in embeds) and, with DOCS_DIR, pictures of the assembled panel, the strips
// and the overlays for the documentation. Sizes and frame counts come from
// EditorArt::images; a drawing of another size is an error.
#include "ArtStyle.h"
#include "DialogArt.h"
#include "EditorArt.h"
#include "PanelArt.h"
#include "Previews.h"
#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: ambrel-art RESOURCES_DIR [DOCS_DIR]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto absolute = [] (const char* path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };
    const auto resources = absolute (argv[1]);

    ArtStyle::Fonts fonts;
    juce::String error;
    if (! fonts.load (error))
    {
        std::cerr << error;
        return 1;
    }

    auto images = PanelArt::drawAll (fonts);
    images.merge (DialogArt::drawAll (fonts));

    if (! resources.createDirectory())
    {
        std::cerr << "cannot create " << resources.getFullPathName() << "\n";
        return 1;
    }

    int failures = 0;
    for (const auto& entry : EditorArt::images)
    {
        const auto found = images.find (entry.id);
        if (found == images.end() || found->second.getWidth() != entry.width || found->second.getHeight() != entry.height)
        {
            std::cerr << entry.fileName << ": not drawn at " << entry.width << " x " << entry.height << "\n";
            ++failures;
            continue;
        }
        const auto file = resources.getChildFile (entry.fileName);
        if (! writePng (found->second, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ++failures;
        }
    }

    if (argc > 2 && ! Previews::writeAll (images, fonts, absolute (argv[2]), error))
    {
        std::cerr << error;
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
