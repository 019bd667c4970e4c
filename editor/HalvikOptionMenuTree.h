// A label that, when pressed, drops down a pop-up menu of every file matching a
// wildcard below a root folder, one sub-menu per sub-folder at any depth, and shows
// the name of the current item. Stepping to the next or previous item follows the
// item ids and wraps around.
//
// Ids are handed out depth-first in post-order: the files of a sub-folder (and of
// its own sub-folders first) get their ids before those of the folder containing it.
// Inside one menu the sub-folder entries come first, then the files; both are sorted
// by name without regard to case (ties by exact name), so the menu reads the same on
// every file system. Hidden entries and anything that is not a folder or a regular
// file are not listed; a folder is entered once, only when it lies inside the root
// once symbolic links are resolved, and the walk is bounded in depth, folders and
// entries.
//
// Paths are kept with the platform's separator; paths given with '/' or '\' both
// match. Message thread only. The menu is shown asynchronously; what a choice does
// happens in menuItemChosen, in the order the listeners rely on.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <set>
#include <vector>

class HalvikOptionMenuTree : public juce::Label
{
public:
    explicit HalvikOptionMenuTree (const juce::String& name);
    ~HalvikOptionMenuTree() override;

    // Full path of the folder to list (either separator). Does not rebuild.
    virtual void setRootFolder (const juce::String& path);
    // Rebuilds the tree and shows the item at `relativePath` (below the root folder,
    // either separator). When no listed item matches, shows the name without extension
    // of the root folder's child at that path (the root's own name for an empty path).
    virtual void setCurrentPath (const juce::String& relativePath);
    // Makes item `itemId` (1 .. getNumItems() - 1) current without rebuilding and
    // without notifying listeners; other ids are ignored.
    virtual void selectItem (int itemId);
    virtual void setShowSubFolders (bool shouldShow);
    // File pattern of the items, e.g. "*.krvp"; "*" by default.
    virtual void setWildcard (const juce::String& pattern);
    // Relative path of the current item (platform separators), its id (0 = none).
    virtual juce::String getCurrentPath() const;
    virtual int getCurrentIndex() const;
    // Full path / name without extension of item i, counted from 0; empty out of range.
    virtual juce::String getItemPath (int index) const;
    virtual juce::String getItemName (int index) const;
    // One more than the number of items of the last build (the next id to hand out).
    virtual int getNumItems() const;
    // Next id, wrapping from the last to the first; previous id, wrapping from the
    // first (or from no current item) to the last.
    virtual void selectNext();
    virtual void selectPrevious();

    juce::String getRootFolder() const { return rootFolder; }

    // Re-reads the folder tree; true when the current path names a listed item.
    bool rebuild();
    // The root menu of the last build (the one the pop-up shows), null before one.
    const juce::PopupMenu* getRootMenu() const;
    int getNumMenus() const noexcept { return menuCount; }

    // Rebuilds and drops the pop-up down from the label (any mouse button). A choice
    // arrives in menuItemChosen; dismissing it changes nothing.
    void mouseDown (const juce::MouseEvent& e) override;

    // What choosing item `result` from the pop-up does (0 or less: dismissed, nothing).
    // The item becomes current. When its path differs from the last chosen one the
    // listeners hear of it first (labelTextChanged) and the label then shows its name;
    // when it is the same, the name is set with notification, so listeners hear of it
    // only if the text changes (a modified marker goes away).
    virtual void menuItemChosen (int result);

protected:
    // setCurrentPath's work: true when an item was found (and is shown).
    bool showCurrentPath (const juce::String& relativePath);
    // `fullPath` relative to the root folder, without the leading separator.
    juce::String relativeToRoot (const juce::String& fullPath) const;
    juce::File getRootFile() const;

private:
    struct BuildState
    {
        juce::String canonicalRoot;
        std::set<juce::String> visited; // canonical paths of the folders entered
        int folders = 0;
        int entries = 0;
        bool found = false;
    };
    // Builds the menu of `folder` after those of its sub-folders; returns its index.
    int buildMenu (const juce::File& folder, int depth, BuildState& state);
    // The visible sub-folders and the names of the matching regular files of `folder`,
    // each sorted.
    void listFolder (const juce::File& folder, BuildState& state, juce::Array<juce::File>& folders,
                     std::vector<juce::String>& files) const;

    std::vector<std::unique_ptr<juce::PopupMenu>> menus; // post-order; the root's is last
    int menuCount = 0;
    int nextItemId = 1;
    juce::StringArray itemPaths; // item id k at index k - 1
    juce::StringArray itemNames;
    juce::String rootFolder;
    juce::String lastPath;
    juce::String currentPath;
    int currentIndex = 0;
    juce::String wildcard { "*" };
    bool showSubFolders = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikOptionMenuTree)
};
