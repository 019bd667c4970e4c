// ambrel-art RESOURCES_DIR [DOCS_DIR]
// Draws every image of the editor and its dialogs into RESOURCES_DIR (the PNG files
// the plug-in embeds, each at 1x and at 2x from the same drawing code) and, with
// DOCS_DIR, pictures of the assembled panel, the strips and the overlays for the
// documentation. Sizes and frame counts come from EditorArt::images; a drawing of
// another size is an error.
#include "ArtStyle.h"
#include "DialogArt.h"
#include "EditorArt.h"
#include "PanelArt.h"
#include "Previews.h"
#include <iostream>
#include <map>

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

    if (! resources.createDirectory())
    {
        std::cerr << "cannot create " << resources.getFullPathName() << "\n";
        return 1;
    }

    int failures = 0;
    std::map<EditorArt::Id, juce::Image> images; // the 1x set, for the previews
    for (const int scale : EditorArt::scales)
    {
        auto drawn = PanelArt::drawAll (fonts, scale);
        drawn.merge (DialogArt::drawAll (fonts, scale));

        for (const auto& entry : EditorArt::images)
        {
            const auto name = EditorArt::fileName (entry.id, scale);
            const auto found = drawn.find (entry.id);
            if (found == drawn.end() || found->second.getWidth() != entry.width * scale
                || found->second.getHeight() != entry.height * scale)
            {
                std::cerr << name << ": not drawn at " << entry.width * scale << " x " << entry.height * scale << "\n";
                ++failures;
                continue;
            }
            const auto file = resources.getChildFile (name);
            if (! writePng (found->second, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                ++failures;
            }
        }
        if (scale == 1)
            images = std::move (drawn);
    }

    if (argc > 2 && ! Previews::writeAll (images, fonts, absolute (argv[2]), error))
    {
        std::cerr << error;
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
