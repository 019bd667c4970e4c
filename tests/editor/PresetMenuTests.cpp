// The preset menu: the "*" marker, loading and saving preset files through the
// processor, and a choice from the pop-up while the marker is shown. Every test
// works in its own temporary preset folder, never in the processor's.
#include "EditorTestSupport.h"
#include "HalvikPresetMenu.h"
#include "PluginProcessor.h"

using namespace editor_testing;
using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// Counts every parameter notification, so a test can tell whether a load reached the listeners at
// all.
struct HostSpy final : juce::AudioProcessorListener
{
    explicit HostSpy (Processor& p) : processor (p) { processor.addListener (this); }
    ~HostSpy() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    Processor& processor;
    int changes = 0;
};

// Counts labelTextChanged calls. The preset menu is a Label, and these calls are what listeners
// use to reload.
struct LabelSpy final : juce::Label::Listener
{
    explicit LabelSpy (juce::Label& l) : label (l) { label.addListener (this); }
    ~LabelSpy() override { label.removeListener (this); }
    void labelTextChanged (juce::Label*) override { ++calls; }
    juce::Label& label;
    int calls = 0;
};

// Snapshot of every host parameter's current value, in index order, so two states can be compared
// with ==.
std::vector<float> liveValues (Processor& p)
{
    std::vector<float> values;
    for (int i = 0; i < Processor::numHostParameters; ++i)
        values.push_back (p.getParameter (i));
    return values;
}

class HalvikPresetMenuTest : public ::testing::Test
{
protected:
    // The preset is written twice: once at the root and once one level down, in Sub, so tests
    // cover nested paths.
    void SetUp() override
    {
        // A preset that differs from the defaults in every continuous value.
        Processor source;
        source.setParameter (Processor::reverbIndex, 0.25f);
        source.setParameter (Processor::toneIndex, 0.75f);
        source.setParameter (Processor::reverbTypeIndex, 0.5f);
        // The same text is used for both files, so loading either one gives reverb 0.25 and tone
        // 0.75.
        presetText = source.createPatch (true)->toString();
        tree.file ("Alpha.krvp", presetText);
        tree.file ("Sub/Gamma.krvp", presetText);

        // The menu works in the temporary tree. The assertion below makes sure that tree is not
        // inside the processor's real preset folder.
        menu.setRootFolder (tree.folder.getFullPathName());
        menu.setWildcard ("*.krvp");
        ASSERT_FALSE (tree.folder.isAChildOf (Processor::getPresetFolder()));
    }

    TemporaryFolder tree;
    juce::String presetText;
    Processor processor;
    HalvikPresetMenu menu { "presetMenu_" };
};
} // namespace

TEST_F (HalvikPresetMenuTest, PathsNamingNoPresetCarryTheMarker)
{
    struct Row
    {
        const char* path;
        juce::String text;
        bool modified;
    };
    // Only an existing preset file shows without "*". An empty path shows the root folder's name
    // marked, and a folder path such as "Sub" is marked too.
    const Row rows[] = {
        { "Alpha.krvp", "Alpha", false },
        { "", tree.folder.getFileName() + "*", true },
        { "Sub/Gamma.krvp", "Gamma", false },
        { "Gone.krvp", "Gone*", true },
        { "Sub", "Sub*", true },
    };
    for (const auto& row : rows)
    {
        menu.setCurrentPath (row.path);
        EXPECT_EQ (menu.getText(), row.text) << row.path;
        EXPECT_EQ (menu.isModified(), row.modified) << row.path;
    }
}

TEST_F (HalvikPresetMenuTest, MarkModifiedAddsOneMarkerThatSteppingClears)
{
    menu.setCurrentPath ("Alpha.krvp");
    menu.markModified();
    // Calling it twice still adds only one "*".
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Alpha*");
    EXPECT_TRUE (menu.isModified());

    // Stepping leaves Alpha for Gamma, the next file in the tree, and the new name carries no
    // marker.
    menu.selectNext();
    EXPECT_EQ (menu.getText(), "Gamma");
    EXPECT_FALSE (menu.isModified());

    menu.setCurrentPath ("Gone.krvp");
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Gone*") << "a missing path already carries its marker";
}

TEST_F (HalvikPresetMenuTest, CheckModifiedComparesTheFileWithTheLiveValues)
{
    menu.setCurrentPath ("Alpha.krvp");
    // Alpha is loaded first so the live values match the file, and the check finds nothing to
    // mark.
    ASSERT_EQ (menu.loadPreset (&processor, "Alpha.krvp"), Processor::patchLoaded);
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Alpha");

    processor.setParameter (Processor::toneIndex, 0.7f);
    // With a null processor the call changes nothing, even though the live tone now differs.
    menu.checkModified (nullptr);
    EXPECT_EQ (menu.getText(), "Alpha") << "no processor, no comparison";
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Alpha*");
    EXPECT_TRUE (menu.isModified());

    menu.setCurrentPath ("Sub");
    // setCurrentPath("Sub") already marked the name, so the marker and the text are cleared by
    // hand. This way the check below can prove that checkModified does not mark it again.
    menu.setModified (false);
    menu.setText ("Sub", juce::dontSendNotification);
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Sub") << "a folder is no preset to compare with";
}

TEST_F (HalvikPresetMenuTest, LoadingNothingLoadableReturnsZeroWithoutTouchingTheProcessor)
{
    // A truncated document that does not parse, written into the tree beside the good presets.
    tree.file ("Broken.krvp", "<halvikPatch");
    const auto before = liveValues (processor);
    struct Row
    {
        bool withProcessor;
        juce::String path;
        Processor::LoadResult result;
        bool applied;
    };
    // Every row fails except the last: empty paths, folders, missing files, a null processor and
    // an unparsable file all return patchNotLoaded and leave the values as they were.
    const Row rows[] = {
        { true, "", Processor::patchNotLoaded, false },
        { true, "Sub", Processor::patchNotLoaded, false },
        { true, "Sub/", Processor::patchNotLoaded, false },
        { true, "Missing.krvp", Processor::patchNotLoaded, false },
        { true, tree.folder.getChildFile ("Missing.krvp").getFullPathName(), Processor::patchNotLoaded, false },
        { false, "Alpha.krvp", Processor::patchNotLoaded, false },
        { true, "Broken.krvp", Processor::patchNotLoaded, false }, // reaches the processor as no document
        { true, "Alpha.krvp", Processor::patchLoaded, true },      // the spy does see a real load
    };
    for (const auto& row : rows)
    {
        // A fresh processor and spy for each row, so one row's load cannot hide another's.
        Processor fresh;
        HostSpy spy (fresh);
        const auto values = liveValues (fresh);
        EXPECT_EQ (menu.loadPreset (row.withProcessor ? &fresh : nullptr, row.path), row.result) << row.path;
        EXPECT_EQ (spy.changes > 0, row.applied) << row.path;
        // The values change exactly when the spy saw notifications, so a load never changes
        // parameters without telling the host.
        EXPECT_EQ (liveValues (fresh) == values, ! row.applied) << row.path;
    }
    // The fixture's processor was never passed in, so its values must still be the ones recorded
    // at the start.
    EXPECT_EQ (liveValues (processor), before);
}

TEST_F (HalvikPresetMenuTest, LoadingAppliesThePresetWhicheverWayItsPathIsWritten)
{
    const auto full = tree.folder.getChildFile ("Sub/Gamma.krvp").getFullPathName();
    // A forward slash, a backslash and the absolute path all name the same file, and each one
    // loads its values.
    for (const auto& path : { juce::String ("Sub/Gamma.krvp"), juce::String ("Sub\\Gamma.krvp"), full })
    {
        Processor fresh;
        EXPECT_EQ (menu.loadPreset (&fresh, path), Processor::patchLoaded) << path;
        EXPECT_FLOAT_EQ (fresh.getParameter (Processor::reverbIndex), 0.25f) << path;
        EXPECT_FLOAT_EQ (fresh.getParameter (Processor::toneIndex), 0.75f) << path;
    }

    // Only the product identifier is swapped, so the document is otherwise a valid preset.
    auto foreign = presetText.replace ("com.halvik.AmbrelHX2710", "com.halvik.Other");
    tree.file ("Foreign.krvp", foreign);
    Processor fresh;
    EXPECT_EQ (menu.loadPreset (&fresh, "Foreign.krvp"), Processor::patchOtherProduct);
    // A preset for another product is refused: reverb stays at 0.5 and does not take the file's
    // 0.25.
    EXPECT_FLOAT_EQ (fresh.getParameter (Processor::reverbIndex), 0.5f);
}

TEST_F (HalvikPresetMenuTest, SavingWritesTheLiveValuesAndShowsTheSavedPreset)
{
    processor.setParameter (Processor::wetLevelIndex, 0.125f);
    // The menu starts on a missing path, so the name would carry a marker before the save.
    menu.setCurrentPath ("Gone.krvp");

    // The missing folders New and Deep are created by the save.
    ASSERT_TRUE (menu.savePreset (&processor, "New/Deep/Saved.krvp"));
    const auto saved = tree.folder.getChildFile ("New/Deep/Saved.krvp");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_TRUE (saved.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ (menu.getText(), "Saved");
    EXPECT_FALSE (menu.isModified());
    // The stored path is relative to the tree and uses the platform separator.
    EXPECT_EQ (menu.getCurrentPath(),
               "New" + juce::File::getSeparatorString() + "Deep" + juce::File::getSeparatorString() + "Saved.krvp");

    Processor reader;
    EXPECT_EQ (menu.loadPreset (&reader, saved.getFullPathName()), Processor::patchLoaded);
    EXPECT_FLOAT_EQ (reader.getParameter (Processor::wetLevelIndex), 0.125f);

    // A full path inside the tree overwrites in place.
    processor.setParameter (Processor::wetLevelIndex, 0.875f);
    // An absolute path that lies inside the tree is accepted and then stored relative to the tree,
    // as "Alpha.krvp".
    ASSERT_TRUE (menu.savePreset (&processor, tree.folder.getChildFile ("Alpha.krvp").getFullPathName()));
    EXPECT_EQ (menu.getText(), "Alpha");
    EXPECT_EQ (menu.getCurrentPath(), "Alpha.krvp");
    EXPECT_EQ (menu.loadPreset (&reader, "Alpha.krvp"), Processor::patchLoaded);
    EXPECT_FLOAT_EQ (reader.getParameter (Processor::wetLevelIndex), 0.875f);
}

TEST_F (HalvikPresetMenuTest, SavingNeverWritesOutsideTheTree)
{
    TemporaryFolder elsewhere;
    menu.setCurrentPath ("Alpha.krvp");
    // Each target would end up outside the tree, or on a folder, so none may be written.
    const juce::String targets[] = {
        "../Escaped.krvp", "Sub/../../Escaped.krvp", elsewhere.folder.getChildFile ("Escaped.krvp").getFullPathName(),
        "Sub", // an existing folder
    };
    for (const auto& target : targets)
    {
        EXPECT_FALSE (menu.savePreset (&processor, target)) << target;
        // A refused save leaves the shown name as it was.
        EXPECT_EQ (menu.getText(), "Alpha") << target;
    }
    // Without a processor there are no values to write, so the save fails and no file appears.
    EXPECT_FALSE (menu.savePreset (nullptr, "Fine.krvp"));
    EXPECT_FALSE (tree.folder.getChildFile ("Fine.krvp").exists());
    EXPECT_FALSE (tree.folder.getParentDirectory().getChildFile ("Escaped.krvp").exists());
    // The other temporary folder stays empty: not even a subfolder was created there.
    EXPECT_EQ (elsewhere.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (HalvikPresetMenuTest, ChoosingTheShownPresetReloadsItOnlyWhileMarked)
{
    menu.setCurrentPath ("Alpha.krvp");
    LabelSpy spy (menu);
    const int alpha = menu.getCurrentIndex();

    // The first choice of the shown item still counts as a new path for the pop-up, so listeners
    // hear one change.
    menu.menuItemChosen (alpha); // first choice: a new path for the pop-up
    EXPECT_EQ (spy.calls, 1);
    menu.menuItemChosen (alpha);
    EXPECT_EQ (spy.calls, 1) << "unmarked: nothing to reload";

    menu.markModified();
    menu.menuItemChosen (alpha);
    // While marked, choosing the same preset clears the "*" and notifies listeners, so they can
    // reload the file.
    EXPECT_EQ (spy.calls, 2) << "marked: the marker goes away and listeners reload";
    EXPECT_EQ (menu.getText(), "Alpha");
    EXPECT_FALSE (menu.isModified());
}
