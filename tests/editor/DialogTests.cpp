// The editor's dialogs: the message alert (button layout, icons, the overlay protocol),
// the overwrite question, and the new-folder dialog of the save browser. Dialogs sit
// in a plain parent component standing for the editor or the browser; presses arrive
// as the framework's trigger-clicks. Files are written only in temporary folders and
// in the preset folder below the tests' temporary HOME.
#include "DialogOverlay.h"
#include "DialogTestSupport.h"
#include "EditorArt.h"
#include "HalvikAlertComponent.h"
#include "HalvikNewFolderComponent.h"
#include "HalvikOverwriteComponent.h"
#include "HalvikPresetMenu.h"
#include "PanelLayout.h"
#include "PluginProcessor.h"
#include <iterator>

using namespace editor_testing;
using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// With two buttons, OK sits left and CANCEL right; a lone OK takes the centre position. All three
// are 132 by 51 on the same row.
const juce::Rectangle<int> leftButton { 16, 307, 132, 51 };
const juce::Rectangle<int> rightButton { 179, 307, 132, 51 };
const juce::Rectangle<int> centreButton { 97, 307, 132, 51 };

// What the alert must show: the dialog panel, then the icon overlay at (1, 12).
juce::Image expectedAlertPicture (EditorArt::Id iconId)
{
    // A transparent ARGB image the size of the panel; the icon is drawn after the panel so that it
    // lies on top.
    juce::Image picture (juce::Image::ARGB, PanelLayout::width, PanelLayout::height, true);
    juce::Graphics g (picture);
    g.drawImageAt (EditorArt::get (EditorArt::Id::dialogPanel), 0, 0);
    g.drawImageAt (EditorArt::get (iconId), 1, 12);
    return picture;
}

// The part of the alert above the message and the buttons: panel and icon only.
const juce::Rectangle<int> iconArea { 0, 0, PanelLayout::width, 130 };
} // namespace

//==============================================================================
TEST (HalvikAlertComponent, IsCreatedHiddenOnTheDialogPanelWithOkAndCancel)
{
    // A new alert is hidden, 325 by 454 at the origin, with an empty message, the warning icon
    // kind and modal restoring off.
    HalvikAlertComponent alert ("alert_");
    EXPECT_EQ (alert.getName(), "alert_");
    EXPECT_FALSE (alert.isVisible());
    EXPECT_EQ (alert.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    EXPECT_EQ (alert.getMessage(), "");
    EXPECT_EQ (alert.getIconKind(), HalvikAlertComponent::warningIcon);
    EXPECT_FALSE (alert.getRestoreParentModal());

    // ASSERT rather than EXPECT, so the dereferences below never run on a null button.
    ASSERT_NE (alert.getOkButton(), nullptr);
    ASSERT_NE (alert.getCancelButton(), nullptr);
    EXPECT_EQ (alert.getOkButton()->getName(), "OK");
    EXPECT_EQ (alert.getCancelButton()->getName(), "CANCEL");
    EXPECT_EQ (alert.getOkButton()->getParentComponent(), &alert);
    EXPECT_EQ (alert.getCancelButton()->getParentComponent(), &alert);

    // A second setMessage replaces the first instead of adding to it.
    alert.setMessage ("first");
    alert.setMessage ("second");
    EXPECT_EQ (alert.getMessage(), "second");
}

TEST (HalvikAlertComponent, ButtonCountPlacesOkAndCancel)
{
    struct Row
    {
        int buttons;
        juce::Rectangle<int> ok;
        bool cancelVisible;
    };
    // The third row repeats the first after a two-button show, checking that CANCEL is hidden
    // again rather than left over.
    const Row rows[] = {
        { 1, centreButton, false },
        { 2, leftButton, true },
        { 1, centreButton, false }, // after two buttons CANCEL goes away again
    };

    Parent parent;
    HalvikAlertComponent alert ("alert_");
    parent.component.addChildComponent (alert);
    for (const auto& row : rows)
    {
        alert.show (row.buttons, HalvikAlertComponent::warningIcon);
        EXPECT_TRUE (alert.isVisible()) << row.buttons;
        EXPECT_TRUE (isModal (alert)) << row.buttons;
        EXPECT_EQ (alert.getOkButton()->getBounds(), row.ok) << row.buttons;
        EXPECT_TRUE (alert.getOkButton()->isVisible()) << row.buttons;
        EXPECT_EQ (alert.getCancelButton()->isVisible(), row.cancelVisible) << row.buttons;
        if (row.cancelVisible)
        {
            EXPECT_EQ (alert.getCancelButton()->getBounds(), rightButton);
        }
    }
}

TEST (HalvikAlertComponent, OtherButtonCountsDoNothing)
{
    Parent parent;
    HalvikAlertComponent alert ("alert_");
    parent.component.addChildComponent (alert);
    // Counts outside 1 and 2, on either side, leave the alert as constructed: hidden, not modal,
    // still the warning kind although the error icon was asked for, and OK without bounds.
    for (const int buttons : { 0, 3, -1, 4 })
    {
        alert.show (buttons, HalvikAlertComponent::errorIcon);
        EXPECT_FALSE (alert.isVisible()) << buttons;
        EXPECT_FALSE (isModal (alert)) << buttons;
        EXPECT_EQ (alert.getIconKind(), HalvikAlertComponent::warningIcon) << buttons;
        EXPECT_TRUE (alert.getOkButton()->getBounds().isEmpty()) << buttons;
    }
    // None of the refused shows leaves a modal component behind.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (HalvikAlertComponent, IconKindPicksTheWarningOrErrorOverlay)
{
    const auto warning = expectedAlertPicture (EditorArt::Id::warningIcon);
    const auto error = expectedAlertPicture (EditorArt::Id::errorIcon);
    // A guard: if the two overlays differed in only a few pixels, the comparisons below could not
    // tell which icon was drawn.
    ASSERT_GT (differingPixels (warning, error, iconArea), 100) << "the two icons must be told apart";

    struct Row
    {
        int kind;
        const juce::Image* picture;
        const char* what;
    };
    // Raw kinds 1 and 4 are passed and read back, alternating and each shown twice, so a show that
    // kept the previous icon would fail.
    const Row rows[] = {
        { 1, &warning, "warning" },
        { 4, &error, "error" },
        { 1, &warning, "warning again" },
        { 4, &error, "error again" },
    };

    Parent parent;
    HalvikAlertComponent alert ("alert_");
    parent.component.addChildComponent (alert);
    alert.setMessage ("Something happened.");
    for (const auto& row : rows)
    {
        alert.show (1, row.kind);
        EXPECT_EQ (alert.getIconKind(), row.kind) << row.what;
        // Only iconArea is compared, because the message and buttons below it are not part of the
        // expected picture.
        EXPECT_EQ (differingPixels (snapshot (alert), *row.picture, iconArea), 0) << row.what;
        // Hiding between rows makes each show start from the hidden state.
        alert.hide();
    }
}

TEST (HalvikAlertComponent, OkAndCancelBothHide)
{
    Parent parent;
    HalvikAlertComponent alert ("alert_");
    parent.component.addChildComponent (alert);

    // Runs OK and then CANCEL on the same alert, each after a fresh two-button show.
    for (const bool useOk : { true, false })
    {
        alert.show (2, HalvikAlertComponent::warningIcon);
        ASSERT_TRUE (alert.isVisible());
        pressButton (useOk ? *alert.getOkButton() : *alert.getCancelButton());
        EXPECT_FALSE (alert.isVisible()) << useOk;
        EXPECT_FALSE (isModal (alert)) << useOk;
    }
}

// Showing takes the parent's modal state only when asked to; hiding gives it back to
// a parent that is not modal.
TEST (HalvikAlertComponent, RestoreParentModalHandsTheModalStateBack)
{
    struct Row
    {
        bool restore;
        bool parentModalBefore;
        bool parentModalWhileShown;
        bool parentModalAfter;
    };
    // The columns are the restore flag and the parent's modal state before the show, while the
    // alert is shown and after OK. With restoring on, the parent loses its modal state while the
    // alert is up and is modal afterwards, even if it was not modal before. With restoring off,
    // the parent keeps whatever state it had.
    const Row rows[] = {
        { true, true, false, true },
        { false, true, true, true },
        { true, false, false, true },
        { false, false, false, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String ("restore ") + (row.restore ? "on" : "off") + ", parent modal "
                      + (row.parentModalBefore ? "yes" : "no"));
        Parent parent;
        HalvikAlertComponent alert ("alert_");
        parent.component.addChildComponent (alert);
        alert.setRestoreParentModal (row.restore);
        if (row.parentModalBefore)
            parent.component.enterModalState (true);

        alert.show (1, HalvikAlertComponent::warningIcon);
        // Passing true asks whether the alert is the foremost modal component, not merely one in
        // the stack.
        EXPECT_TRUE (alert.isCurrentlyModal (true)); // in front
        EXPECT_EQ (isModal (parent.component), row.parentModalWhileShown);

        pressButton (*alert.getOkButton());
        EXPECT_FALSE (alert.isVisible());
        EXPECT_FALSE (isModal (alert));
        EXPECT_EQ (isModal (parent.component), row.parentModalAfter);
    }
}

TEST (DialogOverlay, ButtonImageKindsFollowOneTable)
{
    struct Row
    {
        int kind;
        EditorArt::Id image;
    };
    // Kinds 1, 3, 4, 5 and 8 map to their own images, with 3 and 4 sharing CANCEL; 0, 2, 6, 9 and
    // -1 fall back to the OK image.
    const Row rows[] = {
        { 1, EditorArt::Id::okButton },   { 3, EditorArt::Id::cancelButton },    { 4, EditorArt::Id::cancelButton },
        { 5, EditorArt::Id::saveButton }, { 8, EditorArt::Id::newFolderButton }, { 0, EditorArt::Id::okButton },
        { 2, EditorArt::Id::okButton },   { 6, EditorArt::Id::okButton },        { 9, EditorArt::Id::okButton },
        { -1, EditorArt::Id::okButton },
    };
    for (const auto& row : rows)
    {
        const auto image = DialogOverlay::buttonImage (row.kind);
        const auto expected = EditorArt::get (row.image);
        // Every kind, known or not, must yield a usable image before its pixels are compared.
        ASSERT_TRUE (image.isValid()) << row.kind;
        EXPECT_EQ (differingPixels (image, expected, expected.getBounds()), 0) << row.kind;
    }
    const auto ok = EditorArt::get (EditorArt::Id::okButton);
    // A guard: if these captions drew the same pixels as OK, a fallback to OK could not be told
    // apart from the correct image.
    for (const auto id : { EditorArt::Id::cancelButton, EditorArt::Id::saveButton, EditorArt::Id::newFolderButton })
        EXPECT_GT (differingPixels (ok, EditorArt::get (id), ok.getBounds()), 0) << "the captions must differ";
}

//==============================================================================
namespace
{
class OverwriteQuestion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A precondition checked before anything is written: the preset folder must lie below the
        // tests' HOME.
        ASSERT_TRUE (presetFolder.belowTestHome) << "never the real user's folders";
        Processor defaults;
        // A processor with default settings saves under "Sub/Old", which lands as Sub/Old.krvp in
        // the preset folder; this is the file the question overwrites.
        ASSERT_EQ (defaults.savePresetFile ("Sub/Old"), Processor::PresetSaveResult::saved);
        target = presetFolder.folder.getChildFile ("Sub").getChildFile ("Old.krvp");
        ASSERT_TRUE (target.existsAsFile());
        // Kept so the cancel tests can show that the file was not rewritten.
        oldSettings = settingsInFile (target);

        menu.setRootFolder (presetFolder.folder.getFullPathName());
        menu.setWildcard ("*.krvp");
        // The live processor gets other settings, and the check below makes sure an overwrite
        // would visibly change the file.
        giveUnusualSettings (processor);
        ASSERT_FALSE (holdsSettingsOf (target, processor)) << "the old file must differ";
        parent.component.addChildComponent (question);
    }

    void ask (HalvikOverwriteComponent& q)
    {
        q.setTargetPath (target.getFullPathName());
        q.setMessage ("Are you sure you want to overwrite this preset?\n\n\"Sub/Old.krvp\"");
        // Two buttons, so both OK and CANCEL are on screen; ASSERT stops the test if show refused.
        q.show (2, HalvikAlertComponent::warningIcon);
        ASSERT_TRUE (q.isVisible());
    }

    // Member order matters: question takes pointers to processor and menu and sits in parent, so
    // it is declared after all three, built after them and destroyed before them.
    ScratchFolder presetFolder { Processor::getPresetFolder() };
    juce::File target;
    juce::String oldSettings;
    Processor processor;
    HalvikPresetMenu menu { "presetMenu_" };
    Parent parent;
    HalvikOverwriteComponent question { "overwritePresetComponent_", &processor, &menu };
};
} // namespace

TEST_F (OverwriteQuestion, StartsWithoutTargetOrMessage)
{
    EXPECT_EQ (question.getName(), "overwritePresetComponent_");
    EXPECT_EQ (question.getTargetPath(), "");
    EXPECT_EQ (question.getMessage(), "");
    EXPECT_FALSE (question.isVisible());
    question.setTargetPath ("/somewhere/A.krvp");
    EXPECT_EQ (question.getTargetPath(), "/somewhere/A.krvp");
}

TEST_F (OverwriteQuestion, OkWritesTheCurrentSettingsOverTheFileAndTellsTheHost)
{
    // HostSpy counts audioProcessorChanged calls from this point on.
    HostSpy host (processor);
    ask (question);
    pressButton (*question.getOkButton());

    EXPECT_TRUE (holdsSettingsOf (target, processor));
    // The current preset path is relative to the preset folder, joined with the platform's
    // separator.
    EXPECT_EQ (processor.getCurrentPresetPath(), juce::String ("Sub") + juce::File::getSeparatorString() + "Old.krvp");
    // The menu shows the file name without folder or extension and is no longer marked as
    // modified.
    EXPECT_EQ (menu.getText(), "Old");
    EXPECT_FALSE (menu.isModified());
    // Exactly one display update for the whole overwrite.
    EXPECT_EQ (host.displayUpdates, 1);
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (isModal (question));
}

TEST_F (OverwriteQuestion, CancelLeavesTheFileAsItWas)
{
    HostSpy host (processor);
    // Recorded before asking, so any change that CANCEL made would show.
    const auto pathBefore = processor.getCurrentPresetPath();
    ask (question);
    pressButton (*question.getCancelButton());

    EXPECT_EQ (settingsInFile (target), oldSettings);
    EXPECT_EQ (processor.getCurrentPresetPath(), pathBefore);
    EXPECT_EQ (host.displayUpdates, 0);
    EXPECT_FALSE (question.isVisible());
}

// With either pointer null, OK still hides the dialog but the file keeps its old settings.
TEST_F (OverwriteQuestion, WithoutProcessorOrMenuOkOnlyHides)
{
    HalvikOverwriteComponent noMenu ("overwritePresetComponent_", &processor, nullptr);
    HalvikOverwriteComponent noProcessor ("overwritePresetComponent_", nullptr, &menu);
    for (auto* q : { &noMenu, &noProcessor })
    {
        // Both dialogs join the same parent as the fixture's question.
        parent.component.addChildComponent (*q);
        ask (*q);
        pressButton (*q->getOkButton());
        EXPECT_FALSE (q->isVisible());
        EXPECT_EQ (settingsInFile (target), oldSettings);
    }
}

//==============================================================================
namespace
{
const juce::String prompt ("Please enter the name of the new folder:");

// The dialog as the save browser holds it: over a framework browser of a temporary
// folder, in a parent that is modal when the dialog is shown.
class NewFolderDialog : public ::testing::Test
{
protected:
    // This mirrors the save browser: the dialog restores its parent's modal state, and the parent
    // is modal before any show.
    void SetUp() override
    {
        parent.component.addChildComponent (dialog);
        dialog.setRestoreParentModal (true);
        parent.component.enterModalState (true);
    }

    // Calls timerCallback directly, so OK's enabled state follows the typed text without waiting
    // for the timer.
    void showAndType (const juce::String& text)
    {
        dialog.show();
        dialog.getTextEditor()->setText (text, true);
        dialog.timerCallback();
    }

    // Only direct children, files and folders alike, without following symlinks.
    juce::Array<juce::File> entries() const
    {
        return tree.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    }

    TemporaryFolder tree;
    // A framework browser rooted at the temporary folder; the dialog creates new folders under
    // this browser's root.
    juce::FileBrowserComponent browser { 134, tree.folder, nullptr, nullptr };
    Parent parent;
    // Declared after browser and parent, because it holds the browser's address and is a child of
    // the parent.
    HalvikNewFolderComponent dialog { "newFolderComponent_", &browser, prompt };
};
} // namespace

TEST_F (NewFolderDialog, IsLaidOutOnTheDialogPanel)
{
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    EXPECT_TRUE (dialog.getRestoreParentModal());

    auto* label = dialog.getPromptLabel();
    EXPECT_EQ (label->getText(), prompt);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (211, 211, 211));
    // The label fills the middle band: its y and height are both 0.3 × 454 = 136.2, rounded to
    // 136, across the full 325 width.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<float> (0.0f, 0.3f * 454.0f, 325.0f, 0.3f * 454.0f).toNearestInt());

    EXPECT_EQ (dialog.getTextEditor()->getBounds(), juce::Rectangle<int> (23, 229, 280, 24));
    // A password character of 0 means the typed text is shown as typed.
    EXPECT_EQ (dialog.getTextEditor()->getPasswordCharacter(), 0);
    EXPECT_EQ (dialog.getOkButton()->getName(), "OK");
    EXPECT_EQ (dialog.getOkButton()->getBounds(), leftButton);
    EXPECT_EQ (dialog.getCancelButton()->getName(), "CANCEL");
    EXPECT_EQ (dialog.getCancelButton()->getBounds(), rightButton);

    // A nested alert reports names that cannot be used; it restores the dialog's modal state when
    // it closes.
    auto* alert = dialog.getAlertComponent();
    EXPECT_EQ (alert->getName(), "alertComponent_");
    EXPECT_EQ (alert->getParentComponent(), &dialog);
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    EXPECT_TRUE (alert->getRestoreParentModal());
}

TEST_F (NewFolderDialog, ShowTakesTheParentsModalStateAndEmptiesTheField)
{
    // A first show and hide with text typed, checking that the next show starts empty and that the
    // parent is modal again after hide.
    dialog.show();
    dialog.getTextEditor()->setText ("left over", true);
    dialog.hide();
    EXPECT_TRUE (isModal (parent.component));

    dialog.show();
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (isModal (dialog));
    // While shown, the dialog holds the modal state and the parent does not.
    EXPECT_FALSE (isModal (parent.component));
    EXPECT_TRUE (dialog.isTimerRunning());
    EXPECT_EQ (dialog.getTextEditor()->getText(), "");
    // undo() returning false shows that clearing the text also left nothing to undo.
    EXPECT_FALSE (dialog.getTextEditor()->undo()) << "the undo history is emptied too";

    dialog.hide();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isTimerRunning());
    EXPECT_TRUE (isModal (parent.component));
}

TEST_F (NewFolderDialog, OkIsDisabledWhileTheNameIsEmpty)
{
    struct Row
    {
        const char* text;
        bool enabled;
    };
    // Only an empty name disables OK; ":" enables it even though it is not a legal folder
    // character.
    const Row rows[] = { { "", false }, { "a", true }, { "", false }, { ":", true }, { "Drums", true } };

    dialog.show();
    EXPECT_FALSE (dialog.getOkButton()->isEnabled()) << "checked at once on show";
    // A disabled OK is drawn at half alpha and an enabled one at full alpha, within alphaStep.
    EXPECT_NEAR (dialog.getOkButton()->getAlpha(), 0.5f, alphaStep);
    for (const auto& row : rows)
    {
        dialog.getTextEditor()->setText (row.text, true);
        dialog.timerCallback();
        EXPECT_EQ (dialog.getOkButton()->isEnabled(), row.enabled) << row.text;
        EXPECT_NEAR (dialog.getOkButton()->getAlpha(), row.enabled ? 1.0f : 0.5f, alphaStep) << row.text;
    }

    // A disabled OK does nothing when pressed.
    dialog.getTextEditor()->setText ("", true);
    dialog.timerCallback();
    pressButton (*dialog.getOkButton());
    // The dialog stays open and no alert appears.
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_FALSE (dialog.getAlertComponent()->isVisible());
}

TEST_F (NewFolderDialog, OkCreatesTheFolderUnderItsLegalNameAndCloses)
{
    struct Row
    {
        const char* typed;
        const char* created;
    };
    // Illegal characters are dropped and spaces are kept: "Vocal: lead?" loses ':' and '?' to
    // become "Vocal lead", and a/b\c loses the slash and the backslash to become "abc".
    const Row rows[] = {
        { "Drums", "Drums" },
        { "Vocal: lead?", "Vocal lead" },
        { "a/b\\c", "abc" },
        { "Room <big> \"hall\"", "Room big hall" },
    };
    for (const auto& row : rows)
    {
        // The parent is made modal again for each row, since a successful OK closes the dialog
        // without handing the modal state back.
        parent.component.enterModalState (true);
        showAndType (row.typed);
        pressButton (*dialog.getOkButton());

        EXPECT_TRUE (tree.folder.getChildFile (row.created).isDirectory()) << row.typed;
        EXPECT_FALSE (dialog.isVisible()) << row.typed;
        EXPECT_FALSE (isModal (dialog)) << row.typed;
        EXPECT_FALSE (dialog.isTimerRunning()) << row.typed;
        EXPECT_FALSE (dialog.getAlertComponent()->isVisible()) << row.typed;
        // Closed without hide(): the browser does not become modal again.
        EXPECT_FALSE (isModal (parent.component)) << row.typed;
    }
    // One new folder per row and nothing else.
    EXPECT_EQ (entries().size(), (int) std::size (rows));
}

TEST_F (NewFolderDialog, ANameOfOnlyIllegalCharactersDoesNothing)
{
    // Every character here is illegal; the name is not empty, so OK is enabled, but stripping
    // leaves nothing to create.
    showAndType ("\"#@,;:<>*^|?\\/");
    ASSERT_TRUE (dialog.getOkButton()->isEnabled());
    pressButton (*dialog.getOkButton());

    // No folder is made, the dialog stays open and modal, and no alert is raised.
    EXPECT_EQ (entries().size(), 0);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (isModal (dialog));
    EXPECT_FALSE (dialog.getAlertComponent()->isVisible());
}

TEST_F (NewFolderDialog, ATakenNameIsReportedAndTheDialogStaysOpen)
{
    tree.subFolder ("Taken");
    tree.file ("Note.txt");
    // An existing folder, an existing file, and "Tak:en", which becomes "Taken" once the colon is
    // stripped; all three names count as taken.
    for (const auto* name : { "Taken", "Note.txt", "Tak:en" })
    {
        showAndType (name);
        pressButton (*dialog.getOkButton());

        auto* alert = dialog.getAlertComponent();
        EXPECT_TRUE (alert->isVisible()) << name;
        EXPECT_EQ (alert->getMessage(), "The folder name already exist! Try different name.") << name;
        EXPECT_EQ (alert->getIconKind(), HalvikAlertComponent::warningIcon) << name;
        // A single-button alert: OK at the centre position and CANCEL hidden.
        EXPECT_EQ (alert->getOkButton()->getBounds(), centreButton) << name;
        EXPECT_FALSE (alert->getCancelButton()->isVisible()) << name;
        EXPECT_TRUE (isModal (*alert)) << name;
        // The alert is in front, and the dialog gives up its modal state while the alert is up.
        EXPECT_FALSE (isModal (dialog)) << name;
        EXPECT_TRUE (dialog.isVisible()) << name;

        // Its OK returns to the dialog, which is modal again and keeps the name.
        pressButton (*alert->getOkButton());
        EXPECT_FALSE (alert->isVisible()) << name;
        EXPECT_TRUE (dialog.isVisible()) << name;
        EXPECT_TRUE (isModal (dialog)) << name;
        EXPECT_EQ (dialog.getTextEditor()->getText(), name);
        // hide() so the next row starts with a fresh show.
        dialog.hide();
    }
    // Only the two prepared entries exist; no duplicate was created.
    EXPECT_EQ (entries().size(), 2);
    EXPECT_TRUE (tree.folder.getChildFile ("Note.txt").existsAsFile());
}

TEST_F (NewFolderDialog, AFolderThatCannotBeCreatedIsReported)
{
    // Below a plain file no folder can be made, whoever runs the tests.
    browser.setRoot (tree.file ("plain.txt").getChildFile ("below"));
    // The typed name is legal, so the failure comes from the browser's root alone.
    showAndType ("Drums");
    pressButton (*dialog.getOkButton());

    EXPECT_TRUE (dialog.getAlertComponent()->isVisible());
    EXPECT_EQ (dialog.getAlertComponent()->getMessage(), "Couldn't create the folder! Try different name.");
    EXPECT_EQ (dialog.getAlertComponent()->getIconKind(), HalvikAlertComponent::warningIcon);
    EXPECT_TRUE (dialog.isVisible());
    // The only entry is plain.txt itself.
    EXPECT_EQ (entries().size(), 1);
}

TEST_F (NewFolderDialog, CancelClosesWithoutCreating)
{
    showAndType ("Drums");
    pressButton (*dialog.getCancelButton());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (isModal (dialog));
    EXPECT_FALSE (dialog.isTimerRunning());
    // CANCEL creates nothing, even with a valid name typed.
    EXPECT_EQ (entries().size(), 0);
}

TEST_F (NewFolderDialog, ReturnPressesOkAndEscapePressesCancel)
{
    showAndType ("Drums");
    // The key goes straight to the text editor; dispatchPendingMessages then runs any queued
    // messages before the result is checked.
    dialog.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_TRUE (tree.folder.getChildFile ("Drums").isDirectory());
    EXPECT_FALSE (dialog.isVisible());

    showAndType ("Bass");
    // Escape closes the dialog the way CANCEL does, so "Bass" is never created.
    dialog.getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();
    EXPECT_FALSE (tree.folder.getChildFile ("Bass").exists());
    EXPECT_FALSE (dialog.isVisible());
}
