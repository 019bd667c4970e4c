/*
 * Picks the panel font, using DejaVu Sans Condensed when it is installed and the framework's
 * default font otherwise.
 */
#include "PanelFont.h"

namespace PanelFont
{
juce::Font get (float height, bool bold)
{
    // The font list is read only on the first call.
    static const auto styles = juce::Font::findAllTypefaceStyles ("DejaVu Sans");
    const juce::String style (bold ? "Condensed Bold" : "Condensed");
    if (styles.contains (style))
        return juce::Font ("DejaVu Sans", style, height);
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace PanelFont
