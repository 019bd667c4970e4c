/*
 * Builds the label's pop-up menu tree from the folder tree with std::filesystem. rebuild clears
 * the item and menu lists, then calls buildMenu on the root. buildMenu recurses into the accepted
 * sub-folders before making its own menu, so each sub-menu lands in `menus` ahead of the menu that
 * holds it. listFolder reads one folder at a time. While files are added, the current path is
 * compared with each item's path to set currentIndex and the found flag. selectItem,
 * menuItemChosen and showCurrentPath then map an id k back to itemPaths and itemNames at index k -
 * 1.
 */
#include "HalvikOptionMenuTree.h"
#include "PresetPaths.h"
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

// Bounds on what one build walks, so a hostile or broken tree cannot stall the editor:
// folder depth, folders entered and directory entries looked at.
constexpr int maxFolderDepth = 16;
constexpr int maxFolders = 1024;
constexpr int maxEntries = 20000;

// Both conversions go through UTF-8, so non-ASCII names round-trip between juce::String and
// fs::path unchanged.
fs::path toPath (const juce::String& path) { return fs::u8path (path.toRawUTF8()); }
juce::String toString (const fs::path& path) { return juce::String (juce::CharPointer_UTF8 (path.u8string().c_str())); }

// The folder with every symbolic link and "." / ".." resolved; empty when it cannot be.
juce::String canonicalPath (const juce::File& folder)
{
    // The error_code overload does not throw: a missing folder or a dangling link gives an error
    // and so the empty result.
    std::error_code error;
    const auto path = fs::canonical (toPath (folder.getFullPathName()), error);
    return error ? juce::String() : toString (path);
}

bool isSameOrInside (const juce::String& canonical, const juce::String& canonicalRoot)
{
    if (canonical == canonicalRoot)
        return true;
    // With root "/u/Presets" the prefix is "/u/Presets/", so "/u/PresetsOld/x" is outside. A root
    // "/" already ends with the separator and stays "/".
    const auto prefix = canonicalRoot.endsWithChar (juce::File::getSeparatorChar())
                            ? canonicalRoot
                            : canonicalRoot + juce::File::getSeparatorString();
    return canonical.startsWith (prefix);
}

// Name order without regard to case, ties by exact name, so the menu reads the same
// on every file system.
bool comesBefore (const juce::String& a, const juce::String& b)
{
    const int folded = a.compareIgnoreCase (b);
    // "apple" sorts before "Banana" on the folded compare. "B" and "b" fold equal, so the exact
    // compare puts "B" (66) before "b" (98).
    return folded != 0 ? folded < 0 : a.compare (b) < 0;
}

} // namespace

HalvikOptionMenuTree::HalvikOptionMenuTree (const juce::String& name) : juce::Label (name, juce::String())
{
    // Default root until setRootFolder; nothing is read here.
    rootFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    // No text editing on any click, so a press only reaches mouseDown and drops the menu.
    setEditable (false, false, false);
    setWantsKeyboardFocus (false);
}

HalvikOptionMenuTree::~HalvikOptionMenuTree() = default;

//==============================================================================
void HalvikOptionMenuTree::setRootFolder (const juce::String& path) { rootFolder = PresetPaths::withPlatformSeparators (path); }

void HalvikOptionMenuTree::setWildcard (const juce::String& pattern) { wildcard = pattern; }
void HalvikOptionMenuTree::setShowSubFolders (bool shouldShow) { showSubFolders = shouldShow; }
juce::String HalvikOptionMenuTree::getCurrentPath() const { return currentPath; }
int HalvikOptionMenuTree::getCurrentIndex() const { return currentIndex; }
int HalvikOptionMenuTree::getNumItems() const { return nextItemId; }
juce::String HalvikOptionMenuTree::getItemPath (int index) const { return itemPaths[index]; }
juce::String HalvikOptionMenuTree::getItemName (int index) const { return itemNames[index]; }

// Menus are stored in post-order, so the root's menu is the last one pushed.
const juce::PopupMenu* HalvikOptionMenuTree::getRootMenu() const { return menus.empty() ? nullptr : menus.back().get(); }

juce::File HalvikOptionMenuTree::getRootFile() const
{
    // A relative root yields the empty File, which buildMenu treats as unlisted, so nothing is
    // read from a relative path.
    return juce::File::isAbsolutePath (rootFolder) ? juce::File (rootFolder) : juce::File();
}

juce::String HalvikOptionMenuTree::relativeToRoot (const juce::String& fullPath) const
{
    // A full path outside the root comes back unchanged. With root "/u/P", "/u/P/Bass/a.krvp"
    // becomes "Bass/a.krvp".
    if (rootFolder.isEmpty() || ! fullPath.startsWith (rootFolder))
        return fullPath;

    auto relative = fullPath.substring (rootFolder.length());
    if (relative.startsWithChar (juce::File::getSeparatorChar()))
        relative = relative.substring (1);
    return relative;
}

//==============================================================================
bool HalvikOptionMenuTree::rebuild()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    itemPaths.clearQuick();
    itemNames.clearQuick();
    menus.clear();
    menuCount = 0;
    nextItemId = 1;
    // Before the build, so a current path that is no longer listed leaves id 0.
    currentIndex = 0; // set again when the current path is listed

    // Fresh per build: the visited set, the folder and entry budgets and found all start empty.
    BuildState state;
    buildMenu (getRootFile(), 0, state);
    return state.found;
}

void HalvikOptionMenuTree::listFolder (const juce::File& folder, BuildState& state, juce::Array<juce::File>& folders,
                                       std::vector<juce::String>& files) const
{
    juce::StringArray patterns;
    // "*.krvp; *.wav" gives the two trimmed patterns "*.krvp" and "*.wav".
    for (const auto& pattern : juce::StringArray::fromTokens (wildcard, ";", ""))
        patterns.add (pattern.trim());
    std::vector<juce::String> folderNames, fileNames;
    std::error_code error;
    // An unreadable folder sets the error and the loop never runs. A failed increment stops the
    // loop and keeps what was read so far.
    fs::directory_iterator it (toPath (folder.getFullPathName()), fs::directory_options::skip_permission_denied, error);
    for (; ! error && it != fs::directory_iterator(); it.increment (error))
    {
        // The entry count is shared by the whole build. Once it passes the bound, every later
        // folder also stops at its first entry.
        if (++state.entries > maxEntries)
            break;
        const auto name = toString (it->path().filename());
        if (name.isEmpty() || name.startsWithChar ('.'))
            continue; // hidden

        // The type of what a symbolic link points at; anything but folders and regular
        // files (devices, pipes, sockets, broken links) is left out.
        std::error_code typeError;
        const auto type = it->status (typeError).type();
        if (typeError)
            continue;
        if (type == fs::file_type::directory)
            folderNames.push_back (name);
        else if (type == fs::file_type::regular)
            for (const auto& pattern : patterns)
                if (name.matchesWildcard (pattern, true))
                {
                    fileNames.push_back (name);
                    break;
                }
    }

    // Sorted here so the menu and the item ids do not depend on the order the file system returns.
    std::sort (folderNames.begin(), folderNames.end(), comesBefore);
    std::sort (fileNames.begin(), fileNames.end(), comesBefore);
    for (const auto& name : folderNames)
        folders.add (folder.getChildFile (name));
    files = std::move (fileNames);
}

int HalvikOptionMenuTree::buildMenu (const juce::File& folder, int depth, BuildState& state)
{
    // An unlisted folder still gets an empty menu, so every rebuild leaves a root menu.
    bool listed = folder != juce::File() && folder.isDirectory();
    if (listed && depth == 0)
    {
        // Only the root's canonical path is taken here. Putting it in visited stops a link back to
        // the root from being entered. If canonicalising fails, nothing is listed.
        state.canonicalRoot = canonicalPath (folder);
        state.visited.insert (state.canonicalRoot);
        listed = state.canonicalRoot.isNotEmpty();
    }

    juce::Array<juce::File> candidates, subFolders;
    std::vector<juce::String> files;
    if (listed)
        listFolder (folder, state, candidates, files);

    // A sub-folder is entered once, and only when it lies inside the root folder once
    // symbolic links are resolved: links that lead out of the tree, loops and second
    // ways to the same folder are left out.
    if (showSubFolders && depth < maxFolderDepth)
        for (const auto& sub : candidates)
        {
            // Shared folder budget across the whole build; the candidates left over are not
            // entered.
            if (state.folders >= maxFolders)
                break;
            const auto canonical = canonicalPath (sub);
            if (canonical.isEmpty() || ! isSameOrInside (canonical, state.canonicalRoot)
                || ! state.visited.insert (canonical).second)
                continue;
            ++state.folders;
            subFolders.add (sub);
        }

    std::vector<int> subMenus;
    // Sub-folders are built first, so their files take the lower ids. The returned index points
    // into `menus`.
    for (const auto& sub : subFolders)
        subMenus.push_back (buildMenu (sub, depth + 1, state));

    auto menu = std::make_unique<juce::PopupMenu>();
    // The framework greys a sub-menu entry whose menu has no item that is not a
    // separator: a folder without presets and without sub-folders.
    for (int i = 0; i < subFolders.size(); ++i)
        menu->addSubMenu (subFolders.getReference (i).getFileName(), *menus[(size_t) subMenus[(size_t) i]]);

    if (listed)
    {
        // The current path is resolved against the root to the same full form the item paths take.
        // An empty current path gives the root itself, which no file path equals.
        const auto current = getRootFile().getChildFile (currentPath).getFullPathName();
        const auto folderPath = folder.getFullPathName();
        // Example: folder "/u/P/Bass" and name "a.krvp" give "/u/P/Bass/a.krvp".
        const auto prefix =
            folderPath.endsWithChar (juce::File::getSeparatorChar()) ? folderPath : folderPath + juce::File::getSeparatorString();
        for (const auto& name : files)
        {
            const auto path = prefix + name;
            // Exact, case-sensitive string equality with the resolved current path.
            const bool ticked = path == current;
            if (ticked)
            {
                state.found = true;
                currentIndex = nextItemId;
            }
            menu->addItem (nextItemId, name, true, ticked);
            itemPaths.add (path);
            const int dot = name.lastIndexOfChar ('.');
            // "a.b.krvp" becomes "a.b" and "Lead" stays "Lead". A dot at index 0 is not taken as
            // an extension.
            itemNames.add (dot > 0 ? name.substring (0, dot) : name);
            ++nextItemId;
        }
    }

    menus.push_back (std::move (menu));
    ++menuCount;
    // menus and menuCount grow together, so menuCount - 1 is the new menu's position in menus.
    return menuCount - 1;
}

//==============================================================================
bool HalvikOptionMenuTree::showCurrentPath (const juce::String& relativePath)
{
    // Separators are normalised so a path given with '/' or '\' compares equal to the built item
    // paths.
    currentPath = PresetPaths::withPlatformSeparators (relativePath);
    if (rebuild())
    {
        // A found item has currentIndex of at least 1, so its name sits at index currentIndex - 1.
        setText (itemNames[currentIndex - 1], juce::dontSendNotification);
        return true;
    }

    const auto root = getRootFile();
    const auto named = root != juce::File() ? root.getChildFile (currentPath) : juce::File();
    setText (named.getFileNameWithoutExtension(), juce::dontSendNotification);
    return false;
}

void HalvikOptionMenuTree::setCurrentPath (const juce::String& relativePath)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    showCurrentPath (relativePath);
}

void HalvikOptionMenuTree::selectItem (int itemId)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (itemId < 1 || itemId > nextItemId - 1 || itemPaths[0].isEmpty())
        return;

    // lastPath is not touched, so choosing this item from the pop-up later still notifies
    // listeners.
    currentIndex = itemId;
    currentPath = relativeToRoot (itemPaths[itemId - 1]);
    setText (itemNames[itemId - 1], juce::dontSendNotification);
}

// With 5 items, current 5 goes to 1 and current 0 goes to 1. With no items both calls reach
// selectItem(0), which does nothing.
void HalvikOptionMenuTree::selectNext() { selectItem (currentIndex < nextItemId - 1 ? currentIndex + 1 : 1); }

void HalvikOptionMenuTree::selectPrevious() { selectItem (currentIndex > 1 ? currentIndex - 1 : nextItemId - 1); }

//==============================================================================
void HalvikOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    rebuild();
    const auto* root = getRootMenu();
    if (root == nullptr)
        return;

    // The menu answers later. The SafePointer drops the choice if the label was deleted while the
    // menu was open.
    juce::Component::SafePointer<HalvikOptionMenuTree> self (this);
    juce::PopupMenu (*root).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                           [self] (int result)
                                           {
                                               if (self != nullptr)
                                                   self->menuItemChosen (result);
                                           });
}

void HalvikOptionMenuTree::menuItemChosen (int result)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (result <= 0 || result > itemPaths.size())
        return;

    currentIndex = result;
    currentPath = relativeToRoot (itemPaths[result - 1]);
    const auto name = itemNames[result - 1];

    // Compared with the last path chosen from the pop-up, not with the path set by setCurrentPath
    // or selectItem.
    if (currentPath != lastPath)
    {
        juce::Component::BailOutChecker checker (this);
        // Listeners run before the text changes, so they see the new current path with the old
        // text. They may delete the label; the checker stops any use of it afterwards.
        callChangeListeners();
        if (checker.shouldBailOut())
            return;
        lastPath = currentPath;
        setText (name, juce::dontSendNotification);
    }
    else
    {
        setText (name, juce::sendNotification);
    }
}
