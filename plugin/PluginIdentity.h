// Names and addresses by which users and hosts know the product. They are set once,
// in the build (cmake/Plugin.cmake), which hands them to the code as the framework's
// JucePlugin_* definitions.
#pragma once

#include <juce_core/juce_core.h>

namespace PluginIdentity
{
inline constexpr const char* productName = JucePlugin_Name;
inline constexpr const char* makerName = JucePlugin_Manufacturer;
inline constexpr const char* websiteAddress = JucePlugin_ManufacturerWebsite;
inline constexpr const char* downloadPageAddress = JucePlugin_ManufacturerWebsite "/downloads";
inline constexpr const char* version = JucePlugin_VersionString;

// Warning for a preset written by a newer version of the product.
inline juce::String newerPresetMessage (const juce::String& presetPath)
{
    return "\"" + presetPath + "\"\nwas made using a newer version of " + juce::String (productName)
           + ".\nTo use this preset correctly, please install the newest version from: " + downloadPageAddress;
}
} // namespace PluginIdentity
