/*
 * Stores and loads the panel size percent in a user properties file, accepting only values listed
 * in choices.
 */
#include "PanelSize.h"
#include <algorithm>

namespace PanelSize
{
namespace
{
constexpr const char* panelSizeKey = "panelSizePercent";

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "AmbrelHX2710";
    o.filenameSuffix = ".settings";
    o.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // The framework would write ~/Halvik; settings belong in the XDG config folder.
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // An unset or relative XDG_CONFIG_HOME falls back to ~/.config.
    const auto base = juce::File::isAbsolutePath (config) ? juce::File (config) : juce::File ("~").getChildFile (".config");
    o.folderName = base.getChildFile ("Halvik").getFullPathName();
#else
    o.folderName = "Halvik";
#endif
    return o;
}

bool isChoice (int percent) { return std::find (choices.begin(), choices.end(), percent) != choices.end(); }
} // namespace

juce::File settingsFile() { return options().getDefaultFile(); }

int load()
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters (options());
    // A missing key reads 100, and a saved value outside choices, such as 125, also reads 100.
    const int percent = properties.getUserSettings()->getIntValue (panelSizeKey, 100);
    return isChoice (percent) ? percent : 100;
}

void save (int percent)
{
    if (! isChoice (percent))
        return;
    // Each call builds fresh properties, so the file is read again and a later load sees this
    // value.
    juce::ApplicationProperties properties;
    properties.setStorageParameters (options());
    properties.getUserSettings()->setValue (panelSizeKey, percent);
    properties.saveIfNeeded();
}
} // namespace PanelSize
