// The save browser: its layout and buttons, showing and hiding, and the preset
// browser's saving inside the preset folder tree only, with the overwrite question
// for existing files and the new-folder dialog. The preset folder is the processor's,
// below the tests' temporary HOME, emptied for every test.
#include "BrowserLookAndFeel.h"
#include "DialogOverlay.h"
#include "DialogTestSupport.h"
#include "EditorArt.h"
#include "HalvikFileBrowser.h"
#include "HalvikPresetBrowser.h"
#include "HalvikPresetMenu.h"
#include "PanelLayout.h"
#include "PluginProcessor.h"

using namespace editor_testing;
using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// Expected preset paths and messages use the native separator, so they match however the platform
// writes paths.
const juce::String sep = juce::File::getSeparatorString();

// Frame 0 of a dialog button image, as a button of that size draws it.
juce::Image buttonFrame (const juce::Image& strip) { return strip.getClippedImage ({ 0, 0, 132, 51 }); }

// What an OK button draws, compared with the image of `kind`.
int okButtonDifference (HalvikFileBrowser& browser, EditorArt::Id expected)
{
    // Compares the OK button's snapshot with frame 0 of the expected image over the 132 by 51
    // button area. A result of 0 means the button draws exactly that frame.
    return differingPixels (snapshot (*browser.getOkButton()), buttonFrame (EditorArt::get (expected)), { 0, 0, 132, 51 });
}

// No window of its own: nothing is put on the desktop, no alert window is opened.
int windowsOnTheDesktop()
{
    // Counts desktop components plus top-level windows, so any alert or file window the framework
    // opened would make this nonzero.
    return juce::Desktop::getInstance().getNumComponents() + juce::TopLevelWindow::getNumTopLevelWindows();
}

juce::Array<juce::File> filesBelow (const juce::File& folder)
{
    // Recursive and files only, with symlinks not followed. Folders are never counted, so a tree
    // holding only empty folders gives an empty array.
    return folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
}

// The file name box of the framework browser (its only text editor).
juce::TextEditor* fileNameBox (juce::FileBrowserComponent& browser)
{
    // Searches direct children only and returns the first text editor, or nullptr when there is
    // none.
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;
    return nullptr;
}
} // namespace

//==============================================================================
TEST (HalvikFileBrowser, SaveModeBuildsTheBrowserPanelWithItsButtons)
{
    TemporaryFolder tree;
    Parent parent;
    // The last argument picks the OK button's image; OkImageKindPicksTheOkButtonImage maps 5 to
    // the save image.
    HalvikFileBrowser browser ("browser_", tree.folder, "*.krvp", 5, 1, 5);
    // addChildComponent adds the browser without making it visible, so it stays hidden until
    // show().
    parent.component.addChildComponent (browser);

    EXPECT_EQ (browser.getName(), "browser_");
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    EXPECT_TRUE (browser.isSaveMode());
    EXPECT_EQ (browser.getWildcard(), "*.krvp");
    EXPECT_FALSE (browser.getRestoreParentModal());

    auto* files = browser.getFileBrowser();
    ASSERT_NE (files, nullptr);
    EXPECT_TRUE (files->isSaveMode());
    EXPECT_EQ (files->getRoot(), tree.folder);
    // The framework browser starts just below the 58-pixel title band that
    // PaintsThePanelUnderTheSaveAsTitle compares.
    EXPECT_EQ (files->getBounds(), juce::Rectangle<int> (12, 59, 300, 275));
    EXPECT_EQ (files->findColour (juce::Label::textColourId), juce::Colour (211, 211, 211));
    EXPECT_EQ (files->getPreviewComponent(), nullptr);

    struct Row
    {
        Halvik2StateKickButton* button;
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // OK and CANCEL stack in the right column 50 pixels apart, and New Folder shares OK's row at
    // the left. Each must be a direct child of the browser.
    const Row rows[] = {
        { browser.getOkButton(), "OK", { 179, 336, 132, 51 } },
        { browser.getCancelButton(), "CANCEL", { 179, 386, 132, 51 } },
        { browser.getNewFolderButton(), "New Folder", { 16, 336, 132, 51 } },
    };
    for (const auto& row : rows)
    {
        ASSERT_NE (row.button, nullptr) << row.name;
        EXPECT_EQ (row.button->getName(), row.name);
        EXPECT_EQ (row.button->getBounds(), row.bounds) << row.name;
        EXPECT_EQ (row.button->getParentComponent(), &browser) << row.name;
    }
    // Both buttons must draw frame 0 of their images pixel for pixel.
    EXPECT_EQ (differingPixels (snapshot (*browser.getCancelButton()), buttonFrame (EditorArt::get (EditorArt::Id::cancelButton)),
                                { 0, 0, 132, 51 }),
               0);
    EXPECT_EQ (differingPixels (snapshot (*browser.getNewFolderButton()),
                                buttonFrame (EditorArt::get (EditorArt::Id::newFolderButton)), { 0, 0, 132, 51 }),
               0);

    // Unlike the browser, the new-folder dialog has restoreParentModal on. Hiding it therefore
    // hands the modal state back to the browser.
    auto* dialog = browser.getNewFolderComponent();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &browser);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (dialog->getRestoreParentModal());
    EXPECT_EQ (dialog->getPromptLabel()->getText(), "Please enter the name of the new folder:");

    // The label's text is empty; the visible title comes from the painted saveAsTitle image.
    auto* title = browser.getTitleLabel();
    EXPECT_EQ (title->getText(), "");
    EXPECT_EQ (title->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (title->findColour (juce::Label::textColourId), juce::Colour (211, 211, 211));
}

TEST (HalvikFileBrowser, PaintsThePanelUnderTheSaveAsTitle)
{
    TemporaryFolder tree;
    HalvikFileBrowser browser ("browser_", tree.folder, "*", 5, 1, 5);
    // The expected picture is the panel with the title image drawn over it, both at the origin.
    // Only the top 58 rows are compared, because the framework browser covers the rest.
    juce::Image expected (juce::Image::ARGB, 325, 454, true);
    {
        juce::Graphics g (expected);
        g.drawImageAt (EditorArt::get (EditorArt::Id::browserPanel), 0, 0);
        g.drawImageAt (EditorArt::get (EditorArt::Id::saveAsTitle), 0, 0);
    }
    const juce::Rectangle<int> titleArea { 0, 0, 325, 58 }; // above the framework browser
    EXPECT_EQ (differingPixels (snapshot (browser), expected, titleArea), 0);

    // Without this check, a title image that drew nothing would still pass the comparison above.
    juce::Image panelOnly (juce::Image::ARGB, 325, 454, true);
    juce::Graphics (panelOnly).drawImageAt (EditorArt::get (EditorArt::Id::browserPanel), 0, 0);
    EXPECT_GT (differingPixels (panelOnly, expected, titleArea), 0) << "the title must show";
}

TEST (HalvikFileBrowser, OkImageKindPicksTheOkButtonImage)
{
    struct Row
    {
        int kind;
        EditorArt::Id image;
    };
    // Several kinds share an image: 1 and 7 give OK, and 3 and 4 give CANCEL. A fresh browser is
    // built for each row.
    const Row rows[] = {
        { 5, EditorArt::Id::saveButton },   { 1, EditorArt::Id::okButton },        { 3, EditorArt::Id::cancelButton },
        { 4, EditorArt::Id::cancelButton }, { 8, EditorArt::Id::newFolderButton }, { 7, EditorArt::Id::okButton },
    };
    TemporaryFolder tree;
    for (const auto& row : rows)
    {
        HalvikFileBrowser browser ("browser_", tree.folder, "*", 5, 1, row.kind);
        EXPECT_EQ (okButtonDifference (browser, row.image), 0) << row.kind;
    }
}

TEST (HalvikFileBrowser, ABlankWildcardMeansEveryFile)
{
    TemporaryFolder tree;
    struct Row
    {
        const char* given;
        const char* used;
    };
    // Empty or whitespace-only wildcards become "*". Anything else, semicolon lists included, is
    // kept as given.
    const Row rows[] = {
        { "", "*" }, { "   ", "*" }, { "\t\n", "*" }, { "*.krvp", "*.krvp" }, { "*.txt;*.krvp", "*.txt;*.krvp" }
    };
    for (const auto& row : rows)
        EXPECT_EQ (HalvikFileBrowser ("browser_", tree.folder, row.given, 5, 1, 5).getWildcard(), row.used) << row.given;
}

TEST (HalvikFileBrowser, OtherModesOpenFilesWithoutNewFolder)
{
    TemporaryFolder tree;
    // With 1, 1, 1 in place of 5, 1, 5, neither browser is in save mode, and the NEW FOLDER button
    // and dialog are never created.
    HalvikFileBrowser browser ("browser_", tree.folder, "*", 1, 1, 1);
    EXPECT_FALSE (browser.isSaveMode());
    EXPECT_FALSE (browser.getFileBrowser()->isSaveMode());
    EXPECT_EQ (browser.getNewFolderButton(), nullptr);
    EXPECT_EQ (browser.getNewFolderComponent(), nullptr);
}

TEST (HalvikFileBrowser, ShowEmptiesTheNameButKeepsTheFolder)
{
    TemporaryFolder tree;
    const auto sub = tree.subFolder ("Sub");
    Parent parent;
    HalvikFileBrowser browser ("browser_", tree.folder, "*", 5, 1, 5);
    parent.component.addChildComponent (browser);

    browser.show();
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (isModal (browser));
    EXPECT_TRUE (browser.isTimerRunning());
    // The title label is placed by proportions of the 454-pixel height. y is 0.01 × 454 = 4.54 and
    // the height is 0.1 × 454 = 45.4, which toNearestInt rounds to 5 and 45.
    EXPECT_EQ (browser.getTitleLabel()->getBounds(),
               juce::Rectangle<float> (0.0f, 0.01f * 454.0f, 325.0f, 0.1f * 454.0f).toNearestInt());
    EXPECT_EQ (browser.getNewFolderComponent()->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

    browser.getFileBrowser()->setRoot (sub);
    browser.getFileBrowser()->setFileName ("Draft");
    // Hiding stops the timer and drops the modal state. With restoreParentModal off, the parent
    // does not become modal.
    browser.hide();
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (isModal (browser));
    EXPECT_FALSE (browser.isTimerRunning());
    EXPECT_FALSE (isModal (parent.component)) << "restoreParentModal is off";

    // Showing again keeps the folder the user went to but clears the typed name, so the selected
    // file is the folder itself.
    browser.show();
    EXPECT_EQ (browser.getFileBrowser()->getRoot(), sub);
    EXPECT_EQ (browser.getFileBrowser()->getSelectedFile (0), sub) << "no name typed";
}

// The preset folder may not exist yet when the editor builds the browser; the editor
// creates it before showing the browser, which then starts there.
TEST (HalvikFileBrowser, StartsInTheInitialFolderOnceItExists)
{
    TemporaryFolder tree;
    const auto later = tree.folder.getChildFile ("Later");
    Parent parent;
    HalvikFileBrowser browser ("browser_", later, "*", 5, 1, 5);
    parent.component.addChildComponent (browser);

    // The initial folder is created only after the browser is built, yet show() still roots the
    // browser there.
    ASSERT_TRUE (later.createDirectory());
    browser.show();
    EXPECT_EQ (browser.getFileBrowser()->getRoot(), later);
    EXPECT_EQ (browser.getFileBrowser()->getSelectedFile (0), later) << "the folder's name is not left in the name box";

    // Afterwards the folder the user went to is kept.
    browser.getFileBrowser()->setRoot (tree.folder);
    // Once the user has moved elsewhere, a later show() keeps that folder instead of returning to
    // the initial one.
    browser.hide();
    browser.show();
    EXPECT_EQ (browser.getFileBrowser()->getRoot(), tree.folder);
}

TEST (HalvikFileBrowser, OkNeedsAFileNameThatIsNoFolder)
{
    TemporaryFolder tree;
    tree.subFolder ("Sub");
    tree.file ("Existing.krvp");
    Parent parent;
    HalvikFileBrowser browser ("browser_", tree.folder, "*", 5, 1, 5);
    parent.component.addChildComponent (browser);
    browser.show();
    // The OK state is already set by show(), before any timer tick.
    EXPECT_FALSE (browser.getOkButton()->isEnabled()) << "checked at once on show";

    struct Row
    {
        const char* name;
        bool enabled;
    };
    // Each row types a name and runs one poll by hand. Empty turns OK off, a new name turns it on,
    // an existing folder's name turns it off, and an existing file's name turns it on, since the
    // base browser asks nothing. Off means half opacity within one 8-bit step, and NEW FOLDER
    // stays on throughout.
    const Row rows[] = { { "", false }, { "New", true }, { "Sub", false }, { "Existing.krvp", true }, { "", false } };
    for (const auto& row : rows)
    {
        browser.getFileBrowser()->setFileName (row.name);
        browser.timerCallback();
        EXPECT_EQ (browser.getOkButton()->isEnabled(), row.enabled) << row.name;
        EXPECT_NEAR (browser.getOkButton()->getAlpha(), row.enabled ? 1.0f : 0.5f, alphaStep) << row.name;
        EXPECT_EQ (browser.getNewFolderButton()->isEnabled(), true) << row.name;
    }
}

TEST (HalvikFileBrowser, OkAndCancelHideNewFolderOpensTheDialog)
{
    TemporaryFolder tree;
    Parent parent;
    HalvikFileBrowser browser ("browser_", tree.folder, "*", 5, 1, 5);
    parent.component.addChildComponent (browser);

    browser.show();
    browser.getFileBrowser()->setFileName ("Name");
    browser.timerCallback();
    // pressButton runs the asynchronous click to its end. The base browser's OK only hides.
    pressButton (*browser.getOkButton());
    EXPECT_FALSE (browser.isVisible());
    EXPECT_TRUE (filesBelow (tree.folder).isEmpty()) << "the base browser writes nothing";

    browser.show();
    pressButton (*browser.getCancelButton());
    EXPECT_FALSE (browser.isVisible());

    browser.show();
    pressButton (*browser.getNewFolderButton());
    EXPECT_TRUE (browser.getNewFolderComponent()->isVisible());
    EXPECT_TRUE (isModal (*browser.getNewFolderComponent()));
    EXPECT_FALSE (isModal (browser)) << "the dialog holds the modal state";
    browser.getNewFolderComponent()->hide();
    EXPECT_TRUE (isModal (browser)) << "and gives it back";

    // Not for a folder that has gone.
    const auto gone = tree.subFolder ("Gone");
    // The browsed folder is deleted after being set as root. NEW FOLDER must then neither open the
    // dialog nor let a framework window appear.
    browser.getFileBrowser()->setRoot (gone);
    gone.deleteRecursively();
    pressButton (*browser.getNewFolderButton());
    EXPECT_FALSE (browser.getNewFolderComponent()->isVisible());
    EXPECT_EQ (windowsOnTheDesktop(), 0);
}

//==============================================================================
namespace
{
class PresetBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERT in SetUp stops each test before anything is written when the preset folder is
        // not below the tests' temporary HOME.
        ASSERT_TRUE (presetFolder.belowTestHome) << "never the real user's folders";
        menu.setRootFolder (folder.getFullPathName());
        menu.setWildcard ("*.krvp");
        giveUnusualSettings (processor);
        parent.component.addChildComponent (browser);
        // With restoreParentModal off, closing the browser leaves nothing modal, which
        // AnExistingPresetIsOnlyOverwrittenAfterOk counts on when it expects zero modal
        // components.
        browser.setRestoreParentModal (false);
        browser.setBounds (PanelLayout::wholePanel);
    }

    // Shows the browser in `where` with `name` typed, and polls the buttons once.
    void showWithName (const juce::File& where, const juce::String& name)
    {
        // show() comes first because it clears the typed name. The root and name are set after it,
        // and one poll updates the buttons without waiting for the timer.
        browser.show();
        browser.getFileBrowser()->setRoot (where);
        browser.getFileBrowser()->setFileName (name);
        browser.timerCallback();
    }

    // Gives the path relative to the preset folder, with native separators, which is the form
    // getCurrentPresetPath is compared in.
    juce::String pathOf (const juce::File& file) const { return file.getRelativePathFrom (folder); }

    // Declared first, so it empties the preset folder before the processor and browser are built.
    // Destroyed last, it removes the folder after them. The browser is declared last because it
    // takes the processor's and menu's addresses.
    ScratchFolder presetFolder { Processor::getPresetFolder() };
    const juce::File folder { Processor::getPresetFolder() };
    Processor processor;
    HalvikPresetMenu menu { "presetMenu_" };
    Parent parent;
    HalvikPresetBrowser browser { "savePresetBrowser_", folder, "*.krvp", &processor, &menu };
};
} // namespace

TEST_F (PresetBrowser, IsASaveBrowserWithSaveButtonAndHiddenOverwriteQuestion)
{
    EXPECT_EQ (browser.getName(), "savePresetBrowser_");
    EXPECT_TRUE (browser.isSaveMode());
    EXPECT_EQ (browser.getWildcard(), "*.krvp");
    EXPECT_EQ (browser.getFileBrowser()->getRoot(), folder);
    EXPECT_EQ (okButtonDifference (browser, EditorArt::Id::saveButton), 0);

    auto* question = browser.getOverwriteComponent();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "overwriteComponent_");
    EXPECT_EQ (question->getParentComponent(), &browser);
    EXPECT_FALSE (question->isVisible());
    EXPECT_TRUE (question->getRestoreParentModal());
}

TEST_F (PresetBrowser, SaveWritesTheTypedNameWithTheExtensionAndCloses)
{
    folder.getChildFile ("Sub").createDirectory();
    struct Row
    {
        const char* where;
        const char* typed;
        const char* written;
    };
    // The extension is appended unless the name already ends in lower-case ".krvp", so "Lush.KRVP"
    // and "Dark.krvp.bak" both gain one. A root of "Sub" puts the file in that subfolder.
    const Row rows[] = {
        { "", "Lush", "Lush.krvp" },        { "", "Lush.KRVP", "Lush.KRVP.krvp" },
        { "", "Dark.krvp", "Dark.krvp" },   { "", "Dark.krvp.bak", "Dark.krvp.bak.krvp" },
        { "Sub", "Lush", "Sub/Lush.krvp" },
    };
    // Each row writes exactly one new file, so the number of files below the folder equals the
    // rows done so far.
    int written = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        // A fresh spy for each row, so the one display update expected belongs to this row's save.
        HostSpy host (processor);
        showWithName (folder.getChildFile (row.where), row.typed);
        ASSERT_TRUE (browser.getOkButton()->isEnabled());
        pressButton (*browser.getOkButton());

        const auto file = folder.getChildFile (row.written);
        ++written;
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (filesBelow (folder).size(), written);
        EXPECT_TRUE (holdsSettingsOf (file, processor));
        EXPECT_EQ (processor.getCurrentPresetPath(), pathOf (file));
        EXPECT_EQ (menu.getText(), file.getFileNameWithoutExtension());
        EXPECT_EQ (host.displayUpdates, 1);
        EXPECT_FALSE (browser.isVisible());
        EXPECT_FALSE (isModal (browser));
        EXPECT_FALSE (browser.isTimerRunning());
    }
    EXPECT_EQ (windowsOnTheDesktop(), 0);
}

// Inside the preset folder tree (the folder itself included) NEW FOLDER is on and SAVE
// follows the name; anywhere else both are at half opacity and off.
TEST_F (PresetBrowser, SaveAndNewFolderWorkOnlyInsideThePresetFolderTree)
{
    const auto presets = folder.getParentDirectory();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    folder.getChildFile ("Sub").createDirectory();
    struct Row
    {
        juce::File where;
        const char* typed;
        bool saveOn;
        bool newFolderOn;
    };
    // Inside the tree, SAVE needs a name that is not empty, not an existing folder and not "..". A
    // name climbing out with "../" turns both buttons off. The parent folder, the documents folder
    // and other folders beside the preset folder all count as outside.
    const Row rows[] = {
        { folder, "Lush", true, true },
        { folder, "", false, true },
        { folder, "Sub", false, true },
        { folder.getChildFile ("Sub"), "Lush", true, true },
        { folder.getChildFile ("Sub"), "", false, true },
        { folder.getChildFile ("Sub"), "..", false, true },
        { folder, "../Lush", false, false },
        { presets, "Lush", false, false },
        { presets, "AmbrelHX2710", false, false },
        { documents, "Lush", false, false },
        { presets.getChildFile ("AmbrelHX2710Other"), "Lush", false, false },
        { presets.getChildFile ("AmbrelHX2710 old"), "", false, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.where.getFullPathName() + " + \"" + row.typed + "\"");
        // Each folder is created so the browser can be rooted in it.
        row.where.createDirectory();
        showWithName (row.where, row.typed);
        EXPECT_EQ (browser.getOkButton()->isEnabled(), row.saveOn);
        EXPECT_NEAR (browser.getOkButton()->getAlpha(), row.saveOn ? 1.0f : 0.5f, alphaStep);
        EXPECT_EQ (browser.getNewFolderButton()->isEnabled(), row.newFolderOn);
        EXPECT_NEAR (browser.getNewFolderButton()->getAlpha(), row.newFolderOn ? 1.0f : 0.5f, alphaStep);
        // Hiding between rows lets the next show() start with a cleared name.
        browser.hide();
    }
}

TEST_F (PresetBrowser, OutsideThePresetFolderNothingIsWrittenOrCreated)
{
    const auto presets = folder.getParentDirectory();
    const auto sibling = presets.getChildFile ("AmbrelHX2710Other");
    // The sibling folder is also a scratch folder, so it exists empty during the test and is
    // removed afterwards.
    ScratchFolder siblingScratch (sibling);
    ASSERT_TRUE (siblingScratch.belowTestHome);
    for (const auto& where : { sibling, presets })
    {
        SCOPED_TRACE (where.getFullPathName());
        // Every route to writing is tried in turn: OK and NEW FOLDER presses, a double-click, and
        // direct save() and okClicked() calls. None may write, open a dialog or close the browser.
        showWithName (where, "Lush");
        pressButton (*browser.getOkButton());
        pressButton (*browser.getNewFolderButton());
        browser.fileDoubleClicked (where.getChildFile ("Lush"));
        dispatchPendingMessages();
        // Even called directly.
        browser.save();
        browser.okClicked();

        EXPECT_TRUE (browser.isVisible());
        EXPECT_FALSE (browser.getNewFolderComponent()->isVisible());
        EXPECT_FALSE (browser.getOverwriteComponent()->isVisible());
        EXPECT_FALSE (where.getChildFile ("Lush.krvp").exists());
        EXPECT_FALSE (where.getChildFile ("Lush").exists());
        browser.hide();
    }
    EXPECT_TRUE (filesBelow (presets).isEmpty());
    // Since nothing was saved, the current preset path stays "Init.krvp".
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.krvp");
}

TEST_F (PresetBrowser, NoNameOrTheFolderItselfSavesNothing)
{
    folder.getChildFile ("Sub").createDirectory();
    struct Row
    {
        juce::File where;
        const char* typed;
    };
    // Each row resolves to the browsed folder or its parent rather than to a file. save() must
    // then leave the browser open and ask nothing.
    const Row rows[] = {
        { folder, "" }, { folder.getChildFile ("Sub"), "" }, { folder.getChildFile ("Sub"), ".." }, { folder, "." }
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.where.getFullPathName() + " + \"" + row.typed + "\"");
        showWithName (row.where, row.typed);
        browser.save();
        EXPECT_TRUE (browser.isVisible());
        EXPECT_FALSE (browser.getOverwriteComponent()->isVisible());
        browser.hide();
    }
    // Checked from the preset folder's parent, so a file that ".." placed one level up would also
    // be found.
    EXPECT_TRUE (filesBelow (folder.getParentDirectory()).isEmpty());
}

TEST_F (PresetBrowser, WithoutProcessorOrMenuSaveWritesNothing)
{
    // One browser lacks the menu and the other lacks the processor. With either missing, save()
    // and okClicked() write nothing and the browser stays open.
    HalvikPresetBrowser noMenu ("savePresetBrowser_", folder, "*.krvp", &processor, nullptr);
    HalvikPresetBrowser noProcessor ("savePresetBrowser_", folder, "*.krvp", nullptr, &menu);
    for (auto* b : { &noMenu, &noProcessor })
    {
        parent.component.addChildComponent (*b);
        b->show();
        b->getFileBrowser()->setFileName ("Lush");
        b->save();
        b->okClicked();
        EXPECT_TRUE (b->isVisible());
        b->hide();
    }
    EXPECT_TRUE (filesBelow (folder).isEmpty());
}

TEST_F (PresetBrowser, AnExistingPresetIsOnlyOverwrittenAfterOk)
{
    Processor defaults;
    // A second, separate processor writes Sub/Lush.krvp first, so the target exists before the
    // tested processor saves.
    ASSERT_EQ (defaults.savePresetFile ("Sub/Lush"), Processor::PresetSaveResult::saved);
    const auto target = folder.getChildFile ("Sub").getChildFile ("Lush.krvp");
    const auto oldSettings = settingsInFile (target);
    ASSERT_FALSE (holdsSettingsOf (target, processor)) << "the old file must differ";

    // Typing the name with or without the extension must reach the same file and raise the same
    // question.
    for (const auto* typed : { "Lush", "Lush.krvp" })
    {
        SCOPED_TRACE (typed);
        showWithName (folder.getChildFile ("Sub"), typed);
        pressButton (*browser.getOkButton());

        auto* question = browser.getOverwriteComponent();
        EXPECT_TRUE (question->isVisible());
        EXPECT_EQ (question->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
        // The message names the path relative to the preset folder with the native separator.
        // getTargetPath gives the full path.
        EXPECT_EQ (question->getMessage(), "Are you sure you want to overwrite this preset?\n\n\"Sub" + sep + "Lush.krvp\"");
        EXPECT_EQ (question->getTargetPath(), target.getFullPathName());
        EXPECT_EQ (question->getIconKind(), HalvikAlertComponent::warningIcon);
        EXPECT_TRUE (question->getCancelButton()->isVisible()) << "two buttons";
        EXPECT_TRUE (question->isCurrentlyModal (true));
        EXPECT_FALSE (isModal (browser));
        EXPECT_TRUE (browser.isVisible());
        EXPECT_EQ (settingsInFile (target), oldSettings) << "not written yet";
        EXPECT_EQ (windowsOnTheDesktop(), 0) << "our question, no window of the framework's";

        // CANCEL returns to the browser, modal again and still polling.
        pressButton (*question->getCancelButton());
        EXPECT_FALSE (question->isVisible());
        EXPECT_TRUE (browser.isVisible());
        EXPECT_TRUE (isModal (browser));
        EXPECT_TRUE (browser.isTimerRunning());
        EXPECT_EQ (settingsInFile (target), oldSettings);
        browser.hide();
    }

    // OK overwrites and closes both.
    showWithName (folder.getChildFile ("Sub"), "Lush");
    pressButton (*browser.getOkButton());
    ASSERT_TRUE (browser.getOverwriteComponent()->isVisible());
    // Confirming writes the processor's settings and sets the current preset path. It closes both
    // the question and the browser, leaving no modal component and still one file.
    pressButton (*browser.getOverwriteComponent()->getOkButton());

    EXPECT_TRUE (holdsSettingsOf (target, processor));
    EXPECT_EQ (processor.getCurrentPresetPath(), "Sub" + sep + "Lush.krvp");
    EXPECT_FALSE (browser.getOverwriteComponent()->isVisible());
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (browser.isTimerRunning());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (filesBelow (folder).size(), 1);
}

TEST_F (PresetBrowser, ADoubleClickOrReturnPressesSave)
{
    // A double-click on a listed file picks it and presses SAVE: here the overwrite question.
    Processor defaults;
    ASSERT_EQ (defaults.savePresetFile ("Old"), Processor::PresetSaveResult::saved);
    showWithName (folder, "Old.krvp");
    browser.fileDoubleClicked (folder.getChildFile ("Old.krvp"));
    EXPECT_FALSE (browser.getOverwriteComponent()->isVisible()) << "the press arrives asynchronously";
    dispatchPendingMessages();
    EXPECT_TRUE (browser.getOverwriteComponent()->isVisible());
    pressButton (*browser.getOverwriteComponent()->getCancelButton());
    browser.hide();

    // Return in the framework browser's name box.
    showWithName (folder, "Typed");
    auto* box = fileNameBox (*browser.getFileBrowser());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "Typed");
    // The return key goes straight to the name box. The save it starts is posted and runs only
    // when pending messages are dispatched.
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_TRUE (folder.getChildFile ("Typed.krvp").existsAsFile());
    EXPECT_FALSE (browser.isVisible());
}

TEST_F (PresetBrowser, NewFolderCreatesAFolderInTheBrowsedFolder)
{
    showWithName (folder, "");
    ASSERT_TRUE (browser.getNewFolderButton()->isEnabled());
    pressButton (*browser.getNewFolderButton());

    auto* dialog = browser.getNewFolderComponent();
    ASSERT_TRUE (dialog->isVisible());
    dialog->getTextEditor()->setText ("Pads", true);
    // Runs the dialog's poll once before OK is pressed, as showWithName does for the browser.
    dialog->timerCallback();
    pressButton (*dialog->getOkButton());

    EXPECT_TRUE (folder.getChildFile ("Pads").isDirectory());
    EXPECT_FALSE (dialog->isVisible());
    // Creating the folder closes only the dialog; the browser stays open for the save that
    // follows.
    EXPECT_TRUE (browser.isVisible());

    // Then a preset goes into the new folder.
    browser.getFileBrowser()->setRoot (folder.getChildFile ("Pads"));
    browser.getFileBrowser()->setFileName ("Warm");
    browser.timerCallback();
    pressButton (*browser.getOkButton());
    EXPECT_TRUE (folder.getChildFile ("Pads").getChildFile ("Warm.krvp").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetPath(), "Pads" + sep + "Warm.krvp");
}

//==============================================================================
TEST (HalvikFileBrowser, FolderBoxNamesTheFolderRelativeToTheInitialFolder)
{
    TemporaryFolder tree;
    const auto pads = tree.subFolder ("Pads");
    const auto warm = tree.subFolder ("Pads" + sep + "Warm");
    Parent parent;
    HalvikFileBrowser browser ("browser_", tree.folder, "*.krvp", 5, 1, 5);
    parent.component.addChildComponent (browser);
    auto* look = dynamic_cast<BrowserLookAndFeel*> (&browser.getFileBrowser()->getLookAndFeel());
    ASSERT_NE (look, nullptr);

    // The initial folder shows as "Presets" whatever its real name. Folders below it show
    // "Presets/" plus their relative path with forward slashes, and a folder outside the tree
    // shows in full.
    const std::pair<juce::File, juce::String> rows[] = {
        { tree.folder, "Presets" },
        { pads, "Presets/Pads" },
        { warm, "Presets/Pads/Warm" },
        { tree.folder.getParentDirectory(), tree.folder.getParentDirectory().getFullPathName() }, // outside: in full
    };
    browser.show();
    for (const auto& [folder, shown] : rows)
    {
        browser.getFileBrowser()->setRoot (folder);
        // Calls the look and feel's folderText directly on the framework browser's current root.
        EXPECT_EQ (look->folderText (browser.getFileBrowser()->getRoot()), shown);
    }
    browser.hide();
}

TEST (HalvikFileBrowser, ListAndNameLabelReadCreamOnDark)
{
    TemporaryFolder tree;
    tree.subFolder ("Pads");
    // The files' content is a placeholder; only their names matter to the list.
    for (const char* name : { "Lush.krvp", "Small Room.krvp", "Vocal Plate.krvp" })
        ASSERT_TRUE (tree.folder.getChildFile (name).replaceWithText ("<x/>"));
    Parent parent;
    HalvikFileBrowser browser ("browser_", tree.folder, "*.krvp", 5, 1, 5);
    parent.component.addChildComponent (browser);
    browser.show();
    // The framework reads the folder on a thread of its own: wait for the four rows.
    auto* rows = dynamic_cast<juce::ListBox*> (browser.getFileBrowser()->getDisplayComponent());
    ASSERT_NE (rows, nullptr);
    // Waits at most 300 × 10 ms, about three seconds, for the Pads folder and the three presets.
    // Each pass also runs posted messages so the list model can update.
    for (int i = 0; i < 300 && rows->getModel()->getNumRows() < 4; ++i)
    {
        juce::Thread::sleep (10);
        dispatchPendingMessages();
    }
    ASSERT_EQ (rows->getModel()->getNumRows(), 4);
    // updateContent makes the list box take up the rows it now has before the snapshot is drawn.
    rows->updateContent();
    const auto picture = browser.createComponentSnapshot (browser.getLocalBounds(), true, 1.0f);

    const auto count = [&picture] (juce::Rectangle<int> area, auto predicate)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += predicate (picture.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    const auto dark = [] (juce::Colour c) { return c.getPerceivedBrightness() < 0.12f; };
    // Dark means a perceived brightness under 0.12. Cream means over 0.75 with red at least as
    // strong as blue, so a warm light rather than a bluish one.
    const auto cream = [] (juce::Colour c) { return c.getPerceivedBrightness() > 0.75f && c.getRed() >= c.getBlue(); };

    // The list: mostly dark, with the four rows' names in light print at the top.
    const auto list = PanelLayout::browserList.withTrimmedTop (30).withTrimmedBottom (30).reduced (2);
    // The list area is the layout rectangle less 30 pixels at top and bottom and 2 all round. More
    // than 80% of it must be dark, its first 90 rows must hold over 150 cream pixels, and there
    // must be none from row 100 down.
    EXPECT_GT (count (list, dark), list.getWidth() * list.getHeight() * 8 / 10);
    EXPECT_GT (count (list.withHeight (90), cream), 150);
    EXPECT_EQ (count (list.withTrimmedTop (100), cream), 0) << "only four rows";

    // The name box's label, left of the box along the list's bottom, can be read.
    const juce::Rectangle<int> label (PanelLayout::browserList.getX(), PanelLayout::browserList.getBottom() - 24, 46, 24);
    // A 46 by 24 area at the list's bottom-left, where the label sits, needs more than 30 cream
    // pixels.
    EXPECT_GT (count (label, cream), 30);
    browser.hide();
}
