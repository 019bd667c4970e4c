// The folder-tree menu: ids in post-order with sub-folders first, ticks, greyed
// empty folders, name order, stepping with wrap-around, path separators, and what a
// choice from the pop-up tells the listeners. Every tree lives in its own temporary
// folder.
#include "EditorTestSupport.h"
#include "HalvikOptionMenuTree.h"
#include <sys/stat.h>

using namespace editor_testing;

namespace
{
// A plain copy of one pop-up item, so tests can compare menu contents as ordinary values.
struct Entry
{
    juce::String text;
    int id;
    bool enabled, ticked;
    std::vector<Entry> children; // a sub-menu's entries
};

// Walks one menu level and recurses into each sub-menu, keeping the entries in the order the
// pop-up shows them.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked,
                             item.subMenu != nullptr ? entriesOf (*item.subMenu) : std::vector<Entry>() });
    }
    return entries;
}

// Records the label's text and the menu's current path at the moment a listener is called, which
// shows what had already been updated when the call came.
struct LabelSpy final : juce::Label::Listener
{
    // The spy holds a reference, so it must be destroyed before the menu it listens to; its
    // destructor removes it.
    explicit LabelSpy (HalvikOptionMenuTree& m) : menu (m) { menu.addListener (this); }
    ~LabelSpy() override { menu.removeListener (this); }
    void labelTextChanged (juce::Label*) override
    {
        ++calls;
        textSeen = menu.getText();
        pathSeen = menu.getCurrentPath();
    }
    HalvikOptionMenuTree& menu;
    int calls = 0;
    juce::String textSeen, pathSeen;
};

// Expected paths are built with the platform separator, since the menu reports paths with it
// whatever separator they were given in.
const juce::String sep = juce::File::getSeparatorString();

// Alpha.krvp, Beta.krvp and Sub/Gamma.krvp.
class HalvikOptionMenuTreeTest : public ::testing::Test
{
protected:
    // Two presets at the top and one in the sub-folder Sub, so folder order and name order give
    // different ids.
    void SetUp() override
    {
        tree.file ("Alpha.krvp");
        tree.file ("Beta.krvp");
        tree.file ("Sub/Gamma.krvp");
        menu.setRootFolder (tree.folder.getFullPathName());
        menu.setWildcard ("*.krvp");
    }

    TemporaryFolder tree;
    HalvikOptionMenuTree menu { "presetMenu_" };
};
} // namespace

TEST_F (HalvikOptionMenuTreeTest, StartsOnTheDocumentsFolderWithEverythingListed)
{
    HalvikOptionMenuTree fresh ("optionMenu_");
    // Without setRootFolder the root is the user's documents folder.
    EXPECT_EQ (fresh.getRootFolder(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName());
    // The count is one more than the number of presets, because index 0 stands for no current
    // item; with no presets the count is 1.
    EXPECT_EQ (fresh.getNumItems(), 1);
    EXPECT_EQ (fresh.getCurrentIndex(), 0);
    EXPECT_EQ (fresh.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (fresh.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_FALSE (fresh.isEditableOnSingleClick() || fresh.isEditableOnDoubleClick());
    EXPECT_FALSE (fresh.getWantsKeyboardFocus());
}

TEST_F (HalvikOptionMenuTreeTest, SubFolderPresetsGetTheFirstIdsAndTheirEntryComesFirst)
{
    menu.setCurrentPath ("Beta.krvp");
    // Three presets plus the no-item slot make 4 items; the root menu and Sub make 2 menus.
    ASSERT_EQ (menu.getNumItems(), 4);
    EXPECT_EQ (menu.getNumMenus(), 2);

    const juce::String names[] = { "Gamma", "Alpha", "Beta" };
    const juce::String paths[] = { "Sub" + sep + "Gamma.krvp", "Alpha.krvp", "Beta.krvp" };
    // getItemName and getItemPath take a zero-based index equal to the menu id minus one, so index
    // 0 is Gamma, whose id is 1.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (menu.getItemName (i), names[i]);
        EXPECT_EQ (menu.getItemPath (i), tree.folder.getFullPathName() + sep + paths[i]);
    }
    // An index outside 0 to 2 gives an empty string.
    EXPECT_EQ (menu.getItemName (3), "");
    EXPECT_EQ (menu.getItemPath (-1), "");

    ASSERT_NE (menu.getRootMenu(), nullptr);
    const auto root = entriesOf (*menu.getRootMenu());
    // Ids run in post-order with sub-folders first: Sub's Gamma takes id 1, before the top-level
    // Alpha (2) and Beta (3), and the Sub entry comes first in the root menu.
    ASSERT_EQ (root.size(), 3u);
    EXPECT_EQ (root[0].text, "Sub");
    ASSERT_EQ (root[0].children.size(), 1u);
    EXPECT_EQ (root[0].children[0].text, "Gamma.krvp");
    EXPECT_EQ (root[0].children[0].id, 1);
    EXPECT_EQ (root[1].text, "Alpha.krvp");
    EXPECT_EQ (root[1].id, 2);
    EXPECT_EQ (root[2].text, "Beta.krvp");
    EXPECT_EQ (root[2].id, 3);
    // Only the current preset, Beta, is ticked.
    EXPECT_TRUE (root[2].ticked);
    EXPECT_FALSE (root[1].ticked || root[0].children[0].ticked);
    EXPECT_EQ (menu.getText(), "Beta") << "shown without the extension";
}

TEST_F (HalvikOptionMenuTreeTest, NextAndPreviousFollowTheIdsAndWrap)
{
    menu.setCurrentPath ("Beta.krvp");
    // The current index equals the id, which is 3 for Beta.
    ASSERT_EQ (menu.getCurrentIndex(), 3);

    struct Step
    {
        bool next;
        int index;
        const char* name;
        juce::String path;
    };
    // Next adds one to the id and previous subtracts one, wrapping between 3 and 1. The current
    // path stays relative to the root.
    const Step steps[] = {
        { true, 1, "Gamma", "Sub" + sep + "Gamma.krvp" }, // wraps from the last
        { true, 2, "Alpha", "Alpha.krvp" },
        { false, 1, "Gamma", "Sub" + sep + "Gamma.krvp" },
        { false, 3, "Beta", "Beta.krvp" }, // wraps from the first
        { false, 2, "Alpha", "Alpha.krvp" },
    };
    for (const auto& step : steps)
    {
        step.next ? menu.selectNext() : menu.selectPrevious();
        EXPECT_EQ (menu.getCurrentIndex(), step.index);
        EXPECT_EQ (menu.getText(), step.name);
        EXPECT_EQ (menu.getCurrentPath(), step.path);
    }
}

TEST_F (HalvikOptionMenuTreeTest, PreviousWithoutACurrentItemSelectsTheLast)
{
    menu.setCurrentPath (""); // builds the lists, names no item
    // Index 0 means there is no current item.
    ASSERT_EQ (menu.getCurrentIndex(), 0);
    menu.selectPrevious();
    // From no current item, previous lands on the last id (3), and next, further down, lands on
    // the first (1).
    EXPECT_EQ (menu.getCurrentIndex(), 3);
    EXPECT_EQ (menu.getText(), "Beta");

    menu.setCurrentPath ("Sub/Missing.krvp");
    EXPECT_EQ (menu.getCurrentIndex(), 0) << "a path naming no item leaves no current item";
    menu.selectNext();
    EXPECT_EQ (menu.getCurrentIndex(), 1);
}

TEST_F (HalvikOptionMenuTreeTest, SelectItemIgnoresIdsOutsideTheList)
{
    menu.setCurrentPath ("Alpha.krvp");
    // 0 and -1 lie below the first id, and 4 and 100 above the last (3); each leaves Alpha
    // current.
    for (const int id : { 0, -1, 4, 100 })
    {
        menu.selectItem (id);
        EXPECT_EQ (menu.getCurrentIndex(), 2) << id;
        EXPECT_EQ (menu.getText(), "Alpha") << id;
    }
}

TEST_F (HalvikOptionMenuTreeTest, PathsMatchWhicheverSeparatorTheyUse)
{
    for (const auto* path : { "Sub/Gamma.krvp", "Sub\\Gamma.krvp" })
    {
        // Clears the current item first, so each path is looked up from the same start rather than
        // left over from the previous pass.
        menu.setCurrentPath ({});
        menu.setCurrentPath (path);
        EXPECT_EQ (menu.getCurrentIndex(), 1) << path;
        EXPECT_EQ (menu.getText(), "Gamma") << path;
        EXPECT_EQ (menu.getCurrentPath(), "Sub" + sep + "Gamma.krvp") << path;
    }

    HalvikOptionMenuTree other ("presetMenu_");
    // The root path with every slash turned into a backslash must still find Alpha as id 2.
    other.setRootFolder (tree.folder.getFullPathName().replaceCharacter ('/', '\\'));
    other.setWildcard ("*.krvp");
    other.setCurrentPath ("Alpha.krvp");
    EXPECT_EQ (other.getCurrentIndex(), 2) << "a root folder written with the other separator";
}

TEST_F (HalvikOptionMenuTreeTest, EmptyPathShowsTheFolderNameAndMissingPathsTheirOwnName)
{
    struct Row
    {
        const char* path;
        juce::String text;
    };
    // An empty path shows the root folder's own name, and a path naming no preset shows its last
    // part without the extension. None of these leaves a current item.
    const Row rows[] = { { "", tree.folder.getFileName() }, { "Sub/Missing.krvp", "Missing" }, { "Sub", "Sub" } };
    for (const auto& row : rows)
    {
        menu.setCurrentPath (row.path);
        EXPECT_EQ (menu.getText(), row.text) << row.path;
        EXPECT_EQ (menu.getCurrentIndex(), 0) << row.path;
    }
}

TEST_F (HalvikOptionMenuTreeTest, EmptyFoldersAreGreyedSubMenus)
{
    // Empty holds nothing, and Nested holds only the empty Deeper.
    tree.subFolder ("Empty");
    tree.subFolder ("Nested/Deeper");
    menu.setCurrentPath ("");

    const auto root = entriesOf (*menu.getRootMenu());
    // The three folders come first (Empty, Nested, Sub), then Alpha and Beta.
    ASSERT_EQ (root.size(), 5u);
    struct Row
    {
        const char* text;
        bool enabled;
    };
    const Row rows[] = { { "Empty", false }, { "Nested", true }, { "Sub", true } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (root[i].text, rows[i].text);
        EXPECT_EQ (root[i].enabled, rows[i].enabled) << rows[i].text;
    }
    ASSERT_EQ (root[1].children.size(), 1u);
    EXPECT_EQ (root[1].children[0].text, "Deeper");
    // Nested is enabled even though it leads to no preset, because it holds the greyed Deeper;
    // here only folders with no entries at all are greyed.
    EXPECT_FALSE (root[1].children[0].enabled);
    // The root menu, Empty, Nested, Deeper and Sub each count as a menu.
    EXPECT_EQ (menu.getNumMenus(), 5);
    EXPECT_EQ (menu.getNumItems(), 4) << "folders hold no items";
}

TEST_F (HalvikOptionMenuTreeTest, NamesAreSortedWithoutRegardToCase)
{
    TemporaryFolder mixed;
    // notes.txt does not match the wildcard and the dot names are hidden, so only the four
    // mixed-case presets are listed.
    for (const auto* name : { "beta.krvp", "Delta.krvp", "alpha.krvp", "Charlie.krvp", "notes.txt", ".hidden.krvp" })
        mixed.file (name);
    for (const auto* name : { "zeta/z.krvp", "Echo/e.krvp", ".cache/c.krvp" })
        mixed.file (name);
    // The wildcard set in SetUp still applies to the new root.
    menu.setRootFolder (mixed.folder.getFullPathName());
    menu.setCurrentPath ("");

    std::vector<juce::String> texts;
    for (const auto& entry : entriesOf (*menu.getRootMenu()))
        texts.push_back (entry.text);
    const std::vector<juce::String> expected { "Echo", "zeta", "alpha.krvp", "beta.krvp", "Charlie.krvp", "Delta.krvp" };
    EXPECT_EQ (texts, expected) << "sub-folders first; other patterns and hidden entries left out";
    // Presets in sub-folders take the first indices in folder order, Echo before zeta, so e is
    // index 0 and z is index 1.
    EXPECT_EQ (menu.getItemName (0), "e");
    EXPECT_EQ (menu.getItemName (1), "z");
}

TEST_F (HalvikOptionMenuTreeTest, SymbolicLinkLoopsAreNotFollowed)
{
    // Sub/Back points at the tree's root, which would form a cycle if it were followed.
    ASSERT_TRUE (tree.folder.createSymbolicLink (tree.folder.getChildFile ("Sub/Back"), true));
    menu.setCurrentPath ("Alpha.krvp");
    // There are still three presets plus the no-item slot, and Alpha keeps id 2, so nothing was
    // listed twice.
    EXPECT_EQ (menu.getNumItems(), 4);
    EXPECT_EQ (menu.getCurrentIndex(), 2);
}

TEST_F (HalvikOptionMenuTreeTest, LinksOutOfTheTreeSecondWaysAndNonFilesAreLeftOut)
{
    // A link to the file system's root and one to a folder beside the tree are not
    // entered; a second link to Sub lists it once; a pipe and a link to a device that
    // match the wildcard are not items.
    TemporaryFolder beside;
    beside.file ("Elsewhere.krvp");
    ASSERT_TRUE (juce::File ("/").createSymbolicLink (tree.folder.getChildFile ("Root"), true));
    ASSERT_TRUE (beside.folder.createSymbolicLink (tree.folder.getChildFile ("Beside"), true));
    ASSERT_TRUE (tree.folder.getChildFile ("Sub").createSymbolicLink (tree.folder.getChildFile ("Again"), true));
    // mkfifo comes from sys/stat.h and returns 0 on success. The pipe's name matches the wildcard,
    // but it is not a regular file.
    ASSERT_EQ (mkfifo (tree.folder.getChildFile ("Pipe.krvp").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (tree.folder.getChildFile ("Zero.krvp"), true));

    menu.setCurrentPath ("Alpha.krvp");
    EXPECT_EQ (menu.getNumItems(), 4);
    juce::StringArray listed;
    // Reads every preset index, stopping one short of the count because of the no-item slot.
    for (int i = 0; i < menu.getNumItems() - 1; ++i)
        listed.add (menu.getItemName (i));
    EXPECT_EQ (listed, juce::StringArray ("Gamma", "Alpha", "Beta"));
    const auto top = entriesOf (*menu.getRootMenu());
    ASSERT_EQ (top.size(), 3u);
    // Again and Sub lead to the same folder. Again sorts first and is the one listed, so Sub
    // itself is not.
    EXPECT_EQ (top[0].text, "Again") << "the first way to Sub in name order";
}

TEST_F (HalvikOptionMenuTreeTest, MissingRootFolderGivesAnEmptyMenu)
{
    // The root now names a folder that does not exist.
    menu.setRootFolder (tree.folder.getChildFile ("Nowhere").getFullPathName());
    menu.setCurrentPath ("Alpha.krvp");
    EXPECT_EQ (menu.getNumItems(), 1);
    ASSERT_NE (menu.getRootMenu(), nullptr);
    // The root menu exists but has no entries.
    EXPECT_EQ (menu.getRootMenu()->getNumItems(), 0);

    LabelSpy spy (menu);
    const auto text = menu.getText();
    menu.selectNext();
    menu.selectPrevious();
    // Id 1 is past every item here, so, like stepping, it changes nothing and tells no listener.
    menu.menuItemChosen (1);
    EXPECT_EQ (menu.getText(), text);
    EXPECT_EQ (menu.getCurrentIndex(), 0);
    EXPECT_EQ (spy.calls, 0);
}

TEST_F (HalvikOptionMenuTreeTest, ChoosingANewPathTellsListenersBeforeTheNameChanges)
{
    menu.setCurrentPath ("Beta.krvp");
    // Registered after setCurrentPath, so only the choices below are counted.
    LabelSpy spy (menu);

    // Id 2 is Alpha. The listener sees the new path together with the old text, Beta.
    menu.menuItemChosen (2);
    EXPECT_EQ (spy.calls, 1);
    EXPECT_EQ (spy.pathSeen, "Alpha.krvp") << "the choice is current when listeners hear of it";
    EXPECT_EQ (spy.textSeen, "Beta") << "the label shows the new name only afterwards";
    EXPECT_EQ (menu.getText(), "Alpha");
    EXPECT_EQ (menu.getCurrentIndex(), 2);

    // Same id and unchanged text, so no listener is called.
    menu.menuItemChosen (2);
    EXPECT_EQ (spy.calls, 1) << "the same preset with the same text: nothing to tell";

    // Changing only the text, without notification, makes the next choice of the same id differ
    // from what is shown.
    menu.setText ("Alpha (edited)", juce::dontSendNotification);
    menu.menuItemChosen (2);
    EXPECT_EQ (spy.calls, 2) << "the same preset, but the text changes back";
    // This time the spy sees Alpha, the text already restored, unlike at the first choice.
    EXPECT_EQ (spy.textSeen, "Alpha");

    // 0 and -1 are what a dismissed pop-up gives; neither changes anything.
    for (const int dismissed : { 0, -1 })
    {
        menu.menuItemChosen (dismissed);
        EXPECT_EQ (spy.calls, 2);
        EXPECT_EQ (menu.getCurrentIndex(), 2);
    }

    // Id 1 is Gamma, whose path comes back with the platform separator.
    menu.menuItemChosen (1);
    EXPECT_EQ (spy.calls, 3);
    EXPECT_EQ (spy.pathSeen, "Sub" + sep + "Gamma.krvp");
    EXPECT_EQ (menu.getText(), "Gamma");
}
