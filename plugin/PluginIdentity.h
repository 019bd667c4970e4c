// Names and addresses by which users and hosts know the product.
#pragma once

#include <juce_core/juce_core.h>

namespace PluginIdentity
{
inline constexpr const char* productName = "Ambrel HX2710";
inline constexpr const char* makerName = "Halvik";
inline constexpr const char* websiteAddress = "https://halvik.com";
inline constexpr const char* downloadPageAddress = "https://halvik.com/downloads";

// Warning for a preset written by a newer version of the product.
inline juce::String newerPresetMessage (const juce::String& presetPath)
{
    return "\"" + presetPath + "\"\nwas made using a newer version of " + juce::String (productName)
           + ".\nTo use this preset correctly, please install the newest version from: " + downloadPageAddress;
}
} // namespace PluginIdentity
