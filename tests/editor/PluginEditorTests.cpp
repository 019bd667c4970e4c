// The plug-in window against the real processor: the panel's children and bounds,
// controls that reach the parameters and the host, the refresh ticks with the preset
// marker, A/B switching and copying, the FILE menu's actions, preset stepping, the
// about screen, and closing the window while an overlay is open. The timer is driven
// by hand so every tick is deterministic; the preset folder lives in the test HOME.
#include "EditorArt.h"
#include "EditorTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "plugin/StateTestSupport.h"

using namespace editor_testing;
using Processor = AmbrelHX2710AudioProcessor;
using Editor = AmbrelHX2710AudioProcessorEditor;

namespace
{
// Records each parameter change the processor reports to its listeners as an (index, value) pair,
// so a test can check that a control reached the host exactly once. It registers itself in the
// constructor and unregisters in the destructor, so it must not outlive the processor it watches.
struct ParameterSpy final : juce::AudioProcessorListener
{
    explicit ParameterSpy (Processor& p) : processor (p) { processor.addListener (this); }
    ~ParameterSpy() override { processor.removeListener (this); }
    // Called once per reported change; tests clear `changes` before each action so the count
    // belongs to that action alone.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    Processor& processor;
    std::vector<std::pair<int, float>> changes;
};

class PluginEditorTest : public ::testing::Test
{
protected:
    // Removes the preset folder and the manual file, so each test starts with no presets and no
    // manual. Tests that need either of them create it themselves.
    void SetUp() override
    {
        presetFolder().deleteRecursively();
        Editor::getUserManualFile().deleteFile();
    }

    // Destroys the editor first and then flushes the message queue, so any asynchronous work the
    // editor left behind runs while the processor still exists. The preset folder is removed only
    // after that.
    void TearDown() override
    {
        editor.reset();
        dispatchPendingMessages();
        presetFolder().deleteRecursively();
    }

    // The processor's own preset folder, which the surrounding test setup places under the test
    // HOME.
    static juce::File presetFolder() { return Processor::getPresetFolder(); }

    // Writes a preset with the given reverb value at `relativePath` in the preset folder.
    static void writePreset (const juce::String& relativePath, float reverb)
    {
        // Uses a separate processor, so writing a preset never changes the fixture's processor.
        // The file gets that processor's default values, except for the chosen reverb.
        Processor source;
        source.setParameter (Processor::reverbIndex, reverb);
        const auto file = presetFolder().getChildFile (relativePath);
        // Creates the missing subfolders, so a path such as "Rooms/Small.krvp" can be written into
        // an empty tree.
        file.getParentDirectory().createDirectory();
        // ASSERT_TRUE inside a void helper only returns from the helper; the calling test still
        // goes on after a failed write.
        ASSERT_TRUE (file.replaceWithText (source.createPatch (true)->toString()));
    }

    // The tests tick the editor by hand: its own 20 ms timer is stopped, so a tick never
    // lands in the middle of a test however slow the build is.
    Editor& open()
    {
        editor = std::make_unique<Editor> (processor);
        // Collects every (target, isWeb) request instead of opening a real folder, file or
        // browser, so the FILE menu tests can check what would have been opened.
        editor->openExternally = [this] (const juce::String& target, bool web) { opened.push_back ({ target, web }); };
        // The window's own timer ticks every 20 ms; here the ticks come from tick() only,
        // so that none lands between a step and its check.
        timerIntervalAtOpen = editor->isTimerRunning() ? editor->getTimerInterval() : 0;
        editor->stopTimer();
        return *editor;
    }

    // Runs the editor's refresh `n` times in a row, exactly as if its timer had fired.
    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->timerCallback();
    }

    // Declared before `editor`, so at destruction the editor goes first and the processor it
    // refers to outlives it.
    Processor processor;
    std::unique_ptr<Editor> editor;
    int timerIntervalAtOpen = 0;
    std::vector<std::pair<juce::String, bool>> opened;
};
} // namespace

TEST_F (PluginEditorTest, PanelHoldsItsChildrenInStackingOrderWithTheirBounds)
{
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 325);
    EXPECT_EQ (e.getHeight(), 454);
    EXPECT_FALSE (e.isResizable());
    EXPECT_EQ (timerIntervalAtOpen, 20);

    struct Row
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool visible;
    };
    // Listed in child order, which is also the stacking order: the controls come first, then the
    // four full-panel overlays, hidden until needed. An overlay added earlier than a control would
    // sit under that control.
    const Row rows[] = {
        { "fileButton_", { 4, 3, 60, 29 }, true },
        { "presetDecButton_", { 262, 3, 29, 29 }, true },
        { "presetIncButton_", { 291, 3, 29, 29 }, true },
        { "presetMenu_", { 67, 3, 192, 26 }, true },
        { "abButton_", { 105, 37, 37, 19 }, true },
        { "abCopyButton_", { 165, 33, 70, 24 }, true },
        { "bypassButton_", { 238, 357, 55, 96 }, true },
        { "stereoOnButton_", { 265, 63, 53, 20 }, true },
        { "reverbKnob_", { 16, 122, 64, 64 }, true },
        { "toneKnob_", { 92, 122, 64, 64 }, true },
        { "wetLevelKnob_", { 169, 122, 64, 64 }, true },
        { "dryLevelKnob_", { 245, 122, 64, 64 }, true },
        { "reverbTypeKnob_", { 8, 229, 159, 136 }, true },
        { "aboutShowButton_", { 15, 379, 109, 58 }, true },
        { "aboutContainer_", { 0, 0, 325, 454 }, false },
        { "savePresetBrowser_", { 0, 0, 325, 454 }, false },
        { "overwritePresetComponent_", { 0, 0, 325, 454 }, false },
        { "alert_", { 0, 0, 325, 454 }, false },
    };
    // The count is checked first so the loop below never asks for a child index that does not
    // exist.
    ASSERT_EQ (e.getNumChildComponents(), (int) std::size (rows));
    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        const auto* child = e.getChildComponent (i);
        EXPECT_EQ (child->getName(), rows[i].name) << i;
        EXPECT_EQ (child->getBounds(), rows[i].bounds) << rows[i].name;
        EXPECT_EQ (child->isVisible(), rows[i].visible) << rows[i].name;
    }

    // The panel image is all the editor paints itself.
    const auto picture = e.createComponentSnapshot (e.getLocalBounds(), false);
    // Each sampled point lies outside every child's bounds, so a pixel there can come only from
    // the editor's own paint. For example, (160, 100) is above the knob row, which starts at y
    // 122.
    const auto panel = EditorArt::get (EditorArt::Id::background);
    for (const auto& p : { juce::Point<int> (2, 60), juce::Point<int> (160, 100), juce::Point<int> (200, 300) })
        EXPECT_EQ (picture.getPixelAt (p.x, p.y), panel.getPixelAt (p.x, p.y)) << p.toString();
}

TEST_F (PluginEditorTest, OpensShowingTheProcessorsValuesAndTheFirstTickBringsTheRest)
{
    writePreset ("Rooms/Small.krvp", 0.5f);
    // Channel B is made active on the processor before the window opens, so the test can see when
    // the A/B button picks this up.
    processor.getProgram (0).activeChannel.store (1);
    processor.setParameter (Processor::onBypassIndex, 1.0f);
    processor.setParameter (Processor::stereoOnIndex, 1.0f);
    processor.setParameter (Processor::reverbIndex, 0.3f);
    processor.setParameter (Processor::reverbTypeIndex, 0.75f);
    // The preset file holds reverb 0.5 while the live value is 0.3, which is what makes the first
    // tick mark the name.
    processor.setCurrentPresetPath ("Rooms/Small.krvp");

    auto& e = open();
    EXPECT_TRUE (e.getBypassButton().getToggleState());
    EXPECT_TRUE (e.getStereoOnButton().getToggleState());
    EXPECT_EQ (e.getKnob (Processor::reverbIndex).getValue(), 0.3f);
    EXPECT_EQ (e.getReverbTypeKnob().getValue(), 0.75);
    // A step of 0.25 gives the type knob five positions, 0, 0.25, 0.5, 0.75 and 1; the 0.75 set
    // above is one of them.
    EXPECT_EQ (e.getReverbTypeKnob().getInterval(), 0.25);
    EXPECT_EQ (e.getKnob (Processor::toneIndex).getDoubleClickReturnValue(), 0.5);
    // The constructor copies the parameter values only; the channel, the copy direction and the
    // preset name arrive with the first refresh.
    EXPECT_FALSE (e.getAbButton().getToggleState()); // not before the first tick

    tick();
    EXPECT_TRUE (e.getAbButton().getToggleState());
    EXPECT_TRUE (e.isCopyButtonShowingBToA());
    // The preset's reverb (0.5) differs from the live one (0.3): marked modified.
    EXPECT_EQ (e.getPresetMenu().getText(), "Small*");
    // One tick consumes all three processor flags, so a second tick would have nothing pending.
    EXPECT_FALSE (processor.refreshControlsFlag.load());
    EXPECT_FALSE (processor.refreshChannelFlag.load());
    EXPECT_FALSE (processor.presetChangedFlag.load());
}

TEST_F (PluginEditorTest, ControlsReachTheParametersAndTheHost)
{
    auto& e = open();
    // Created after the editor has opened, so changes made while the editor was being built are
    // not counted.
    ParameterSpy host (processor);

    struct Row
    {
        juce::Slider* slider;
        int index;
        double value;
    };
    const Row rows[] = {
        { &e.getKnob (Processor::reverbIndex), Processor::reverbIndex, 0.125 },
        { &e.getKnob (Processor::toneIndex), Processor::toneIndex, 0.875 },
        { &e.getKnob (Processor::wetLevelIndex), Processor::wetLevelIndex, 0.3 },
        { &e.getKnob (Processor::dryLevelIndex), Processor::dryLevelIndex, 0.9 },
        { &e.getReverbTypeKnob(), Processor::reverbTypeIndex, 0.5 },
    };
    for (const auto& r : rows)
    {
        host.changes.clear();
        // A synchronous notification makes the slider's listener run before setValue returns, so
        // the parameter can be checked immediately afterwards.
        r.slider->setValue (r.value, juce::sendNotificationSync);
        EXPECT_EQ (processor.getParameter (r.index), (float) r.value) << r.index;
        EXPECT_EQ (processor.getCurrentValue (r.index), (float) r.value) << r.index;
        // Each knob move must reach the host exactly once. A second notification for the same move
        // would fail here.
        ASSERT_EQ (host.changes.size(), 1u) << r.index;
        EXPECT_EQ (host.changes[0], std::make_pair (r.index, (float) r.value));
    }

    struct Switch
    {
        juce::Button* button;
        int index;
    };
    for (const auto& s : { Switch { &e.getBypassButton(), Processor::onBypassIndex },
                           Switch { &e.getStereoOnButton(), Processor::stereoOnIndex } })
    {
        const bool before = s.button->getToggleState();
        for (int click = 1; click <= 2; ++click)
        {
            host.changes.clear();
            // triggerClick delivers the click through the message queue, so the queue is drained
            // before the toggle is checked.
            s.button->triggerClick();
            dispatchPendingMessages();
            // The button flips on every click. For example, a switch that starts off reads 1.0
            // after click 1 and 0.0 after click 2.
            const float expected = (before ? (click == 1 ? 0.0f : 1.0f) : (click == 1 ? 1.0f : 0.0f));
            EXPECT_EQ (processor.getParameter (s.index), expected) << s.index << " click " << click;
            ASSERT_EQ (host.changes.size(), 1u);
            EXPECT_EQ (host.changes[0].first, s.index);
        }
    }
}

TEST_F (PluginEditorTest, ParameterChangesReachTheControlsOnTheNextTickWithOneMarker)
{
    // The preset is written with reverb 0.5, the same value the fixture's processor holds in this
    // test, and the test asserts below that the name starts without a marker.
    writePreset ("Plain.krvp", 0.5f);
    processor.setCurrentPresetPath ("Plain.krvp");
    auto& e = open();
    // Several ticks let every pending flag settle before the test asserts the unmarked name
    // "Plain".
    tick (4);
    ASSERT_EQ (e.getPresetMenu().getText(), "Plain");

    // From the host's side.
    processor.getParameters()[Processor::toneIndex]->setValue (0.8f);
    processor.getParameters()[Processor::onBypassIndex]->setValue (0.0f);
    // The knob does not move yet: the host's change shows on the panel only at the next tick.
    EXPECT_NE (e.getKnob (Processor::toneIndex).getValue(), 0.8f);
    tick();
    EXPECT_EQ ((float) e.getKnob (Processor::toneIndex).getValue(), 0.8f);
    EXPECT_FALSE (e.getBypassButton().getToggleState());
    EXPECT_EQ (e.getPresetMenu().getText(), "Plain*");

    // A knob moved on the panel: still one marker.
    e.getKnob (Processor::reverbIndex).setValue (0.1, juce::sendNotificationSync);
    // Two more ticks still give a single "*", so marking an already marked name adds nothing.
    tick (2);
    EXPECT_EQ (e.getPresetMenu().getText(), "Plain*");
}

TEST_F (PluginEditorTest, AbSwitchActivatesTheOtherChannelAndCopyFollowsIt)
{
    auto& program = processor.getProgram (0);
    // Channel B gets reverb 0.9 and its own preset path, while A keeps the values set at
    // construction.
    program.setValue (1, Processor::reverbIndex, 0.9f);
    program.presetPath[1] = "B.krvp";
    writePreset ("B.krvp", 0.9f);
    auto& e = open();
    tick();
    // The spy is attached after the first tick, so it counts only what the A/B switch sends.
    ParameterSpy host (processor);

    // Whether the copy button shows (the up frame of) the given image.
    const auto copyButtonShows = [&e] (EditorArt::Id id)
    {
        auto& button = e.getAbCopyButton();
        button.setState (juce::Button::buttonNormal); // a click draws it pressed for a moment
        const auto picture = snapshot (button);
        const auto image = EditorArt::get (id);
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y) != image.getPixelAt (x, y))
                    return false;
        return true;
    };
    EXPECT_FALSE (e.isCopyButtonShowingBToA());
    EXPECT_TRUE (copyButtonShows (EditorArt::Id::copyAToB));

    e.getAbButton().triggerClick();
    dispatchPendingMessages();
    // Switching channels loads B's stored values into the live parameters, which is why reverb now
    // reads 0.9.
    EXPECT_EQ (program.getActiveChannel(), 1);
    EXPECT_EQ (processor.getCurrentValue (Processor::reverbIndex), 0.9f);
    // The switch sends as many parameter notifications as the host has parameters.
    EXPECT_EQ (host.changes.size(), (size_t) Processor::numHostParameters);
    EXPECT_TRUE (e.isCopyButtonShowingBToA());
    // The copy button's art is swapped at the click itself, without waiting for a tick.
    EXPECT_TRUE (copyButtonShows (EditorArt::Id::copyBToA));
    EXPECT_FALSE (copyButtonShows (EditorArt::Id::copyAToB));
    EXPECT_EQ (e.getPresetMenu().getText(), "B");
    tick();
    EXPECT_EQ ((float) e.getKnob (Processor::reverbIndex).getValue(), 0.9f);
    // The name switches to B's preset without a "*", because a channel change counts as a preset
    // change and not as an edit.
    EXPECT_EQ (e.getPresetMenu().getText(), "B"); // a preset change, not a modification

    // B is active: the copy button copies B into A.
    e.getAbCopyButton().triggerClick();
    dispatchPendingMessages();
    // Copying B into A writes B's reverb into channel 0's stored values.
    EXPECT_EQ (program.getValue (0, Processor::reverbIndex), 0.9f);

    // Back to A, change A, copy A into B.
    e.getAbButton().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (program.getActiveChannel(), 0);
    EXPECT_FALSE (e.isCopyButtonShowingBToA());
    EXPECT_TRUE (copyButtonShows (EditorArt::Id::copyAToB));
    // The live tone is set while A is active, so copying A into B must carry 0.05 into channel 1.
    processor.setParameter (Processor::toneIndex, 0.05f);
    e.getAbCopyButton().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (program.getValue (1, Processor::toneIndex), 0.05f);
}

TEST_F (PluginEditorTest, SavePresetOpensTheBrowserOrAsksToOverwrite)
{
    auto& e = open();

    // No current preset: the browser, and the preset folder now exists.
    processor.setCurrentPresetPath ({});
    e.performFileMenuAction (Editor::savePresetItem);
    EXPECT_TRUE (e.getSavePresetBrowser().isVisible());
    EXPECT_TRUE (presetFolder().isDirectory());
    EXPECT_FALSE (e.getOverwriteComponent().isVisible());
    e.getSavePresetBrowser().hide();

    // A path naming no file: the browser too.
    processor.setCurrentPresetPath ("Gone.krvp");
    e.performFileMenuAction (Editor::savePresetItem);
    EXPECT_TRUE (e.getSavePresetBrowser().isVisible());
    e.getSavePresetBrowser().hide();

    // An existing file: the overwrite question with the path relative to the folder.
    writePreset ("Halls/Big Hall.krvp", 0.7f);
    // The current path uses a backslash, yet it resolves to the file written with "/". The message
    // below shows it with the platform separator.
    processor.setCurrentPresetPath ("Halls\\Big Hall.krvp");
    e.performFileMenuAction (Editor::savePresetItem);
    EXPECT_FALSE (e.getSavePresetBrowser().isVisible());
    auto& question = e.getOverwriteComponent();
    EXPECT_TRUE (question.isVisible());
    EXPECT_EQ (question.getMessage(), "Are you sure you want to overwrite this preset?\n\n\"Halls"
                                          + juce::String (juce::File::getSeparatorString()) + "Big Hall.krvp\"");
    // The target is the absolute path of the existing file, which is what OK overwrites.
    EXPECT_EQ (question.getTargetPath(), presetFolder().getChildFile ("Halls/Big Hall.krvp").getFullPathName());
    EXPECT_EQ (question.getIconKind(), 1);

    // OK writes the live values over the file.
    processor.setParameter (Processor::reverbIndex, 0.2f);
    question.okClicked();
    EXPECT_FALSE (question.isVisible());
    Processor reader;
    // A fresh processor reads the file back, so the check covers what was written to disk and not
    // the editor's state.
    EXPECT_EQ (reader.loadPresetFile (presetFolder().getChildFile ("Halls/Big Hall.krvp")), Processor::patchLoaded);
    EXPECT_EQ (reader.getParameter (Processor::reverbIndex), 0.2f);

    // Save Preset As... always opens the browser.
    e.performFileMenuAction (Editor::savePresetAsItem);
    EXPECT_TRUE (e.getSavePresetBrowser().isVisible());
}

TEST_F (PluginEditorTest, FileMenuOpensFolderManualAndWebSiteOrExplains)
{
    auto& e = open();

    // Item 0 matches no action: nothing is opened and no alert appears.
    e.performFileMenuAction (0);
    EXPECT_TRUE (opened.empty());
    EXPECT_FALSE (e.getAlert().isVisible());

    e.performFileMenuAction (Editor::goToPresetFolderItem);
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], std::make_pair (presetFolder().getFullPathName(), false));
    // SetUp removed the folder; opening it must not create it.
    EXPECT_FALSE (presetFolder().exists()); // the folder is not created for this

    e.performFileMenuAction (Editor::userManualItem);
    // The manual file is missing, so nothing new is opened and an alert names the full path
    // instead.
    EXPECT_EQ (opened.size(), 1u);
    auto& alert = e.getAlert();
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.getMessage(), "User manual on: \"" + Editor::getUserManualFile().getFullPathName() + "\" is not available.");
    EXPECT_EQ (alert.getIconKind(), 4);
    EXPECT_TRUE (Editor::getUserManualFile().getFullPathName().endsWith ("Halvik" + juce::File::getSeparatorString()
                                                                         + "User Manuals" + juce::File::getSeparatorString()
                                                                         + "AmbrelHX2710 Manual.pdf"));
    alert.hide();

    const auto manual = Editor::getUserManualFile();
    manual.getParentDirectory().createDirectory();
    // Any existing file at the manual path is enough; the content is never read.
    manual.replaceWithText ("%PDF-1.4");
    e.performFileMenuAction (Editor::userManualItem);
    ASSERT_EQ (opened.size(), 2u);
    EXPECT_EQ (opened[1], std::make_pair (manual.getFullPathName(), false));
    EXPECT_FALSE (alert.isVisible());
    manual.deleteFile();

    e.performFileMenuAction (Editor::websiteItem);
    ASSERT_EQ (opened.size(), 3u);
    // The third flag is true, marking the site as a web target rather than a local path.
    EXPECT_EQ (opened[2], std::make_pair (juce::String ("https://halvik.com"), true));
}

TEST_F (PluginEditorTest, StepButtonsWalkThePresetsAndWrap)
{
    writePreset ("A.krvp", 0.1f);
    writePreset ("B.krvp", 0.2f);
    writePreset ("C.krvp", 0.3f);
    auto& e = open();
    tick();
    ParameterSpy host (processor);

    struct Step
    {
        bool next;
        const char* name;
        float reverb;
    };
    // A, B and C sort in that order. With no current preset the first step lands on A; stepping on
    // from C wraps to A, and stepping back from A wraps to C.
    for (const auto& s : { Step { true, "A", 0.1f }, Step { true, "B", 0.2f }, Step { true, "C", 0.3f }, Step { true, "A", 0.1f },
                           Step { false, "C", 0.3f }, Step { false, "B", 0.2f } })
    {
        // Cleared before every step, so each step has to set the flag again on its own.
        processor.presetChangedFlag.store (false);
        (s.next ? e.getPresetIncButton() : e.getPresetDecButton()).triggerClick();
        dispatchPendingMessages();
        EXPECT_EQ (processor.getCurrentPresetPath(), juce::String (s.name) + ".krvp");
        EXPECT_EQ (processor.getCurrentValue (Processor::reverbIndex), s.reverb) << s.name;
        EXPECT_TRUE (processor.presetChangedFlag.load());
        // The preset is applied at the click, but the name and the knob follow only through the
        // refresh ticks.
        tick (3);
        EXPECT_EQ (e.getPresetMenu().getText(), s.name);
        EXPECT_EQ ((float) e.getKnob (Processor::reverbIndex).getValue(), s.reverb);
    }
    // Loading each preset reached the host as parameter changes.
    EXPECT_FALSE (host.changes.empty());
}

TEST_F (PluginEditorTest, PresetFromANewerVersionLoadsAndWarns)
{
    Processor source;
    source.setParameter (Processor::reverbIndex, 0.6f);
    auto document = source.createPatch (true);
    // The version attribute is raised in the document's properties. The load still applies the
    // values, as the check below shows, and then shows a warning.
    state_testing::properties (*document)->setAttribute ("presetVersion", "2.0");
    presetFolder().createDirectory();
    presetFolder().getChildFile ("Future.krvp").replaceWithText (document->toString());

    auto& e = open();
    // The folder holds only Future.krvp, so the first step from no preset picks it.
    e.getPresetIncButton().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (processor.getCurrentValue (Processor::reverbIndex), 0.6f);
    ASSERT_TRUE (e.getAlert().isVisible());
    EXPECT_EQ (e.getAlert().getMessage(),
               "\"Future.krvp\"\nwas made using a newer version of Ambrel HX2710.\nTo use this preset correctly, "
               "please install the newest version from: https://halvik.com/downloads");
    EXPECT_EQ (e.getAlert().getIconKind(), 1);
}

TEST_F (PluginEditorTest, AboutAreaOpensTheAboutScreen)
{
    auto& e = open();
    // Runs twice to show that the about screen can be reopened after it is hidden.
    for (int i = 0; i < 2; ++i)
    {
        e.getAboutShowButton().triggerClick();
        dispatchPendingMessages();
        EXPECT_TRUE (e.getAboutScreen().isVisible());
        EXPECT_EQ (e.getAboutScreen().getVersionText(), "1.0.0 (64bit)");
        e.getAboutScreen().hide();
    }
    // A press on the product name lands on the about area.
    e.setVisible (true);
    // (20, 400) lies inside the about button's bounds (x 15 to 124, y 379 to 437).
    EXPECT_EQ (e.getComponentAt (20, 400), &e.getAboutShowButton());
}

TEST_F (PluginEditorTest, ClosingWithAnOverlayOpenLosesNothing)
{
    processor.setParameter (Processor::reverbIndex, 0.42f);
    processor.setParameter (Processor::onBypassIndex, 0.0f);
    {
        auto& e = open();
        e.performFileMenuAction (Editor::savePresetAsItem);
        // The save browser runs modally; the alert opens on top of it, so two overlays are open
        // when the window closes.
        ASSERT_TRUE (e.getSavePresetBrowser().isCurrentlyModal (false));
        e.performFileMenuAction (Editor::userManualItem);
        ASSERT_TRUE (e.getAlert().isVisible());
        // The editor is destroyed while both overlays are open; the queue is then drained so that
        // any deferred modal cleanup can run.
        editor.reset();
        dispatchPendingMessages();
    }
    // No modal component may outlive the editor, and the processor keeps its values.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (processor.getParameter (Processor::reverbIndex), 0.42f);

    auto& reopened = open();
    // A new editor reads the processor's values in its constructor, so no tick is needed before
    // these checks.
    EXPECT_EQ ((float) reopened.getKnob (Processor::reverbIndex).getValue(), 0.42f);
    EXPECT_FALSE (reopened.getBypassButton().getToggleState());
    EXPECT_FALSE (reopened.getSavePresetBrowser().isVisible());
}

TEST_F (PluginEditorTest, TheProcessorCreatesThisEditor)
{
    // The caller owns the editor that createEditor returns, so it goes straight into a unique_ptr.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    EXPECT_NE (dynamic_cast<Editor*> (created.get()), nullptr);
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (PluginEditorTest, UnderDisplayScalingPressesStillLandOnTheirControls)
{
    auto& e = open();
    juce::Component host;
    // The 1000 × 1000 parent fits the panel at every tested scale, up to 650 × 908 at 2.0.
    host.setBounds (0, 0, 1000, 1000);
    host.setVisible (true);
    host.addAndMakeVisible (e);

    for (const float scale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        // setScaleFactor scales the editor inside the host. The panel points below are multiplied
        // by the same factor to get host coordinates.
        e.setScaleFactor (scale);
        struct Row
        {
            juce::Point<int> panelPoint;
            juce::Component* expected;
        };
        const Row rows[] = {
            { { 34, 17 }, &e.getFileButton() },
            { { 48, 154 }, &e.getKnob (Processor::reverbIndex) },
            { { 277, 154 }, &e.getKnob (Processor::dryLevelIndex) },
            { { 140, 251 }, &e.getReverbTypeKnob() }, // the HALL caption
            { { 265, 405 }, &e.getBypassButton() },
            { { 290, 73 }, &e.getStereoOnButton() },
            { { 60, 400 }, &e.getAboutShowButton() },
        };
        for (const auto& r : rows)
        {
            // For example, at scale 2.0 the FILE button point (34, 17) is looked up at (68, 34) in
            // the host.
            const auto onScreen = (r.panelPoint.toFloat() * scale).toInt();
            EXPECT_EQ (host.getComponentAt (onScreen), r.expected) << "scale " << scale << " at " << r.panelPoint.toString();
        }
    }
}
