/*
 * Maps stored preset paths to files and back, and checks save targets and names. resolve turns a
 * stored path, written with either separator, into a file below the preset folder or into an
 * absolute file. resolveSaveTarget builds on resolve, adds the preset extension and accepts only
 * targets that isInsideFolder places strictly below the folder, comparing canonical paths
 * component by component. storedPathFor goes the other way, and windowsNameProblem checks one name
 * before a save.
 */
#include "PresetPaths.h"
#include "PatchDocument.h"
#include <filesystem>
#include <system_error>

namespace PresetPaths
{
namespace
{
namespace fs = std::filesystem;

// Resolves "..", "." and links in the part of the path that exists and keeps the rest as written.
// Returns false when the call fails or yields an empty path, so the caller compares only complete
// paths.
bool canonicalPath (const juce::File& file, fs::path& result)
{
    std::error_code error;
    result = fs::weakly_canonical (fs::u8path (file.getFullPathName().toRawUTF8()), error);
    return ! error && ! result.empty();
}
} // namespace

// Only builds the path; nothing here creates the folder.
juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Halvik")
        .getChildFile ("Presets")
        .getChildFile ("AmbrelHX2710");
}

// On Windows "a/b" becomes "a\b", and elsewhere "a\b" becomes "a/b", so a path saved on one
// platform resolves on the other.
juce::String withPlatformSeparators (const juce::String& path)
{
    const auto separator = juce::File::getSeparatorChar();
    return path.replaceCharacter ('\\', separator).replaceCharacter ('/', separator);
}

juce::File resolve (const juce::String& path, const juce::File& folder)
{
    const auto local = withPlatformSeparators (path);
    const auto folderPath = folder.getFullPathName();
    // A folder with no path falls back to the working directory instead of joining the stored path
    // onto an empty root.
    if (folderPath.isEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (local);
    // Both tests are needed: a relative path that merely contains the folder's text still goes
    // under the folder. Example: folder /home/u/P and path /home/u/P/x.krvp give that file itself.
    if (local.contains (folderPath) && juce::File::isAbsolutePath (local))
        return juce::File (local);
    return folder.getChildFile (local);
}

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    fs::path target, root;
    if (! canonicalPath (file, target) || ! canonicalPath (folder, root))
        return false;

    // Walks both paths component by component, and every root component must match the target's at
    // the same place. Example: root /a/b accepts /a/b/c but rejects /a/bc, because "bc" differs
    // from "b".
    auto t = target.begin();
    for (const auto& part : root)
    {
        if (part.empty())
            continue; // a trailing separator
        if (t == target.end() || *t != part)
            return false;
        ++t;
    }
    // A target with no non-empty component left over is the folder itself, which does not count as
    // inside.
    for (; t != target.end(); ++t)
        if (! t->empty())
            return true;
    return false;
}

juce::File resolveSaveTarget (const juce::String& path, const juce::File& folder)
{
    // The check below runs on the path after the extension is appended, so the file that gets
    // written is the one that was checked.
    auto full = resolve (path, folder).getFullPathName();
    // endsWith is case-sensitive, so a name ending in the extension with different letter case
    // still gets the extension appended.
    if (! full.endsWith (PatchDocument::presetFileExtension))
        full << PatchDocument::presetFileExtension;

    const juce::File target (full);
    // An empty File tells the caller to refuse the save; an existing folder at the target is
    // refused as well.
    if (! isInsideFolder (target, folder) || target.isDirectory())
        return {};
    return target;
}

juce::String windowsNameProblem (const juce::String& name)
{
    const auto quoted = "\"" + name + "\"";
    // The checks run in order, so an empty name reports only that it is empty.
    if (name.isEmpty())
        return "Please type a name for the preset.";
    if (name.endsWithChar ('.') || name.endsWithChar (' '))
        return "The name " + quoted
               + " ends with a dot or a space, which Windows does not keep in file names. "
                 "Please remove it.";
    // Characters below 32 are the control characters.
    for (const auto c : name)
        if (c < 32 || juce::String ("<>:\"/\\|?*").containsChar (c))
            return "The name " + quoted
                   + " contains a character Windows does not allow in file names (< > : \" / \\ | ? *). "
                     "Try a different name.";

    // Windows treats the device name before the first dot as the device itself.
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    // The stem drops everything from the first dot, drops trailing spaces and ignores case: "nul
    // .krvp" gives "NUL", and "com3.txt" gives "COM3".
    static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL" };
    // COM and LPT count only with a single digit from 1 to 9 as the fourth character: "LPT1" is
    // reserved, "COM0" and "COM10" are not.
    const bool numberedDevice = (stem.startsWith ("COM") || stem.startsWith ("LPT")) && stem.length() == 4
                                && stem.getLastCharacter() >= '1' && stem.getLastCharacter() <= '9';
    if (devices.contains (stem) || numberedDevice)
        return "The name " + quoted + " is reserved by Windows for a device. Try a different name.";
    return {};
}

juce::String storedPathFor (const juce::File& file, const juce::File& folder)
{
    // isAChildOf holds at any depth, so the relative path may contain separators, for example
    // "Bass/Deep.krvp".
    if (file.isAChildOf (folder))
        return file.getRelativePathFrom (folder);
    return file.getFullPathName();
}
} // namespace PresetPaths
