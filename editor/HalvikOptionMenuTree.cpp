#include "HalvikOptionMenuTree.h"
#include "PresetPaths.h"
#include <filesystem>
#include <system_error>

namespace
{
// Bounds on what one build walks, so a hostile or broken tree cannot stall the editor.
constexpr int maxFolderDepth = 32;
constexpr int maxFolders = 4096;

// The folder with every symbolic link and "." / ".." resolved, for loop detection.
juce::String canonicalPath (const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toRawUTF8()), error);
    return error ? folder.getFullPathName() : juce::String (juce::CharPointer_UTF8 (path.u8string().c_str()));
}
} // namespace

HalvikOptionMenuTree::HalvikOptionMenuTree (const juce::String& name) : juce::Label (name, juce::String())
{
    rootFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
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

const juce::PopupMenu* HalvikOptionMenuTree::getRootMenu() const { return menus.empty() ? nullptr : menus.back().get(); }

juce::File HalvikOptionMenuTree::getRootFile() const
{
    return juce::File::isAbsolutePath (rootFolder) ? juce::File (rootFolder) : juce::File();
}

juce::String HalvikOptionMenuTree::relativeToRoot (const juce::String& fullPath) const
{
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
    currentIndex = 0; // set again when the current path is listed

    BuildState state;
    buildMenu (getRootFile(), 0, state);
    return state.found;
}

juce::Array<juce::File> HalvikOptionMenuTree::sortedChildren (const juce::File& folder, int whatToLookFor,
                                                              const juce::String& pattern) const
{
    auto children =
        folder.findChildFiles (whatToLookFor | juce::File::ignoreHiddenFiles, false, pattern, juce::File::FollowSymlinks::yes);
    struct ByName
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            const int folded = a.getFileName().compareIgnoreCase (b.getFileName());
            return folded != 0 ? folded : a.getFileName().compare (b.getFileName());
        }
    } byName;
    children.sort (byName);
    return children;
}

int HalvikOptionMenuTree::buildMenu (const juce::File& folder, int depth, BuildState& state)
{
    const bool listed = folder != juce::File() && folder.isDirectory();

    juce::Array<juce::File> subFolders;
    juce::String canonicalFolder;
    if (listed && showSubFolders && depth < maxFolderDepth)
    {
        canonicalFolder = canonicalPath (folder);
        state.foldersOnTheWay.add (canonicalFolder);
        for (const auto& sub : sortedChildren (folder, juce::File::findDirectories, "*"))
        {
            if (state.folders >= maxFolders || state.foldersOnTheWay.contains (canonicalPath (sub)))
                continue;
            ++state.folders;
            subFolders.add (sub);
        }
    }

    std::vector<int> subMenus;
    for (const auto& sub : subFolders)
        subMenus.push_back (buildMenu (sub, depth + 1, state));
    if (canonicalFolder.isNotEmpty())
        state.foldersOnTheWay.removeString (canonicalFolder);

    auto menu = std::make_unique<juce::PopupMenu>();
    // The framework greys a sub-menu entry whose menu has no item that is not a
    // separator: a folder without presets and without sub-folders.
    for (int i = 0; i < subFolders.size(); ++i)
        menu->addSubMenu (subFolders.getReference (i).getFileName(), *menus[(size_t) subMenus[(size_t) i]]);

    if (listed)
    {
        const auto current = getRootFile().getChildFile (currentPath).getFullPathName();
        for (const auto& file : sortedChildren (folder, juce::File::findFiles, wildcard))
        {
            const auto path = file.getFullPathName();
            const bool ticked = path == current;
            if (ticked)
            {
                state.found = true;
                currentIndex = nextItemId;
            }
            menu->addItem (nextItemId, file.getFileName(), true, ticked);
            itemPaths.add (path);
            itemNames.add (file.getFileNameWithoutExtension());
            ++nextItemId;
        }
    }

    menus.push_back (std::move (menu));
    ++menuCount;
    return menuCount - 1;
}

//==============================================================================
bool HalvikOptionMenuTree::showCurrentPath (const juce::String& relativePath)
{
    currentPath = PresetPaths::withPlatformSeparators (relativePath);
    if (rebuild())
    {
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

    currentIndex = itemId;
    currentPath = relativeToRoot (itemPaths[itemId - 1]);
    setText (itemNames[itemId - 1], juce::dontSendNotification);
}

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

    if (currentPath != lastPath)
    {
        juce::Component::BailOutChecker checker (this);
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
