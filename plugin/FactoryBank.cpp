/*
 * Copies the installed factory bank into the user's preset folder, but only while that folder is
 * absent or empty. Files that already exist are never replaced.
 */
#include "FactoryBank.h"
#include "PatchDocument.h"
#include "PresetPaths.h"

#ifndef AMBREL_SYSTEM_BANK_FOLDER
// This is the fallback used when the build defines no other bank folder.
#define AMBREL_SYSTEM_BANK_FOLDER "/usr/share/ambrel-hx2710/presets"
#endif

namespace FactoryBank
{
juce::File systemBankFolder() { return juce::File (AMBREL_SYSTEM_BANK_FOLDER); }

bool copyIntoEmptyPresetFolder (const juce::File& bank, const juce::File& presetFolder)
{
    if (! bank.isDirectory())
        return false;
    // A dangling link does not exist yet counts as occupied; it is not a directory, so nothing is
    // copied.
    if (presetFolder.exists() || presetFolder.isSymbolicLink())
    {
        if (! presetFolder.isDirectory())
            return false;
        if (presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0)
            return false;
    }

    bool copied = false;
    const auto wildcard = juce::String ("*") + PatchDocument::presetFileExtension;
    // The search is recursive and finds only preset files, so sub-folders are kept in the relative
    // target paths.
    for (const auto& entry : juce::RangedDirectoryIterator (bank, true, wildcard, juce::File::findFiles))
    {
        const auto& source = entry.getFile();
        const auto target = presetFolder.getChildFile (source.getRelativePathFrom (bank));
        if (target.exists() || target.isSymbolicLink())
            continue;
        // Each target's folder is created first, and one successful copy is enough for a true
        // result.
        if (target.getParentDirectory().createDirectory().wasOk() && source.copyFileTo (target))
            copied = true;
    }
    return copied;
}

bool copyIntoEmptyPresetFolder() { return copyIntoEmptyPresetFolder (systemBankFolder(), PresetPaths::presetFolder()); }
} // namespace FactoryBank
