// The preset widgets against a preset service of the test's own, no processor: the
// menu hands the chosen file to the service and writes the service's settings, the
// save browser writes the typed name in the service's folder (and only there), and
// the overwrite question replaces a file with the service's settings. Each test works
// in its own temporary folder, which is outside the documents folder.
#include "DialogTestSupport.h"
#include "HalvikOverwriteComponent.h"
#include "HalvikPresetBrowser.h"
#include "HalvikPresetMenu.h"
#include "PresetService.h"

using namespace editor_testing;

namespace
{
// A preset document standing for one sound: the widgets only pass documents through.
std::unique_ptr<juce::XmlElement> soundDocument (const juce::String& sound)
{
    // Only the root tag and one attribute are set, which is all the fake service reads back.
    auto document = std::make_unique<juce::XmlElement> ("halvikPatch");
    document->setAttribute ("sound", sound);
    return document;
}

juce::String soundOf (const juce::XmlElement* document)
{
    // A null document maps to "(no document)", so `applied` records failed handovers too.
    return document != nullptr ? document->getStringAttribute ("sound") : juce::String ("(no document)");
}

juce::String soundInFile (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> document;
    // The result of the read is ignored; a failed read leaves `document` null, so the helper then
    // returns "(no document)".
    PatchDocument::readPresetFile (file, document);
    return soundOf (document.get());
}

// Plays the plug-in: its settings are one sound, and it records what it is handed.
struct FakePresets final : PresetService
{
    explicit FakePresets (const juce::File& f) : folder (f) {}

    juce::File presetFolder() override { return folder; }
    juce::String getCurrentPresetPath() const override { return currentPath; }
    void setCurrentPresetPath (const juce::String& path) override { currentPath = path; }
    std::unique_ptr<juce::XmlElement> createPresetDocument() override { return soundDocument (sound); }
    // Records every document it is given, including a null one, before deciding. It returns
    // notLoaded for null and otherwise takes the document's sound as its own.
    PatchLoadResult applyPresetDocument (std::unique_ptr<juce::XmlElement> document) override
    {
        applied.add (soundOf (document.get()));
        if (document == nullptr)
            return PatchLoadResult::notLoaded;
        sound = soundOf (document.get());
        return PatchLoadResult::loaded;
    }
    // Reports a difference when the document's sound is not the current one; a null document's
    // "(no document)" always differs.
    bool differsFromPatch (std::unique_ptr<juce::XmlElement> document) override { return soundOf (document.get()) != sound; }
    // Counts notifications, so the tests can check that a save tells the host exactly once.
    void notifyHostOfPresetChange() override { ++hostNotices; }

    juce::File folder;
    juce::String currentPath { "Init.krvp" };
    juce::String sound { "init" };
    juce::StringArray applied;
    int hostNotices = 0;
};

// Converts a path with "/" into the form the widgets store, using the platform separator.
juce::String local (const juce::String& path) { return path.replaceCharacter ('/', juce::File::getSeparatorChar()); }

class PresetWidgetsWithAService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Guards that the temporary tree lies outside the user's documents folder, so the tests
        // cannot touch real presets there.
        ASSERT_FALSE (tree.folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)));
        tree.file ("Bright.krvp", soundDocument ("bright")->toString());
        tree.file ("Sub/Dark.krvp", soundDocument ("dark")->toString());
        menu.setRootFolder (tree.folder.getFullPathName());
        menu.setWildcard ("*.krvp");
    }

    TemporaryFolder tree;
    FakePresets presets { tree.folder };
    HalvikPresetMenu menu { "presetMenu_" };
};
} // namespace

TEST_F (PresetWidgetsWithAService, TheMenuHandsTheChosenFileToTheServiceAndMarksWhatDiffers)
{
    menu.setCurrentPath ("Bright.krvp");
    menu.rebuild();
    // Item ids are 1-based while item names are read by 0-based index, hence `id - 1`. Zero means
    // Dark was not found.
    int dark = 0;
    for (int id = 1; id < menu.getNumItems(); ++id)
        if (menu.getItemName (id - 1) == "Dark")
            dark = id;
    ASSERT_NE (dark, 0);

    // Choosing an item only moves the current path; the preset is handed to the service by the
    // explicit loadPreset call below.
    menu.menuItemChosen (dark);
    ASSERT_EQ (menu.getCurrentPath(), local ("Sub/Dark.krvp"));
    EXPECT_EQ (menu.loadPreset (&presets, menu.getCurrentPath()), PatchLoadResult::loaded);
    // Exactly one document reached the service, and it was Dark's.
    EXPECT_EQ (presets.applied, juce::StringArray ("dark"));

    menu.checkModified (&presets);
    EXPECT_FALSE (menu.isModified()) << "the service holds the file's sound";
    presets.sound = "turned";
    // The file still holds "dark" while the service now holds "turned", so the name becomes
    // marked.
    menu.checkModified (&presets);
    EXPECT_TRUE (menu.isModified());
    EXPECT_EQ (menu.getText(), "Dark*");

    EXPECT_EQ (menu.loadPreset (&presets, "Missing.krvp"), PatchLoadResult::notLoaded);
    // A missing file is not passed on as a null document, because `applied` would then have grown.
    EXPECT_EQ (presets.applied.size(), 1) << "no file, nothing handed over";
}

TEST_F (PresetWidgetsWithAService, TheMenuWritesTheServicesSettingsInsideItsTreeOnly)
{
    presets.sound = "lush";
    ASSERT_TRUE (menu.savePreset (&presets, "Sub/Lush.krvp"));
    EXPECT_EQ (soundInFile (tree.folder.getChildFile ("Sub/Lush.krvp")), "lush");
    EXPECT_EQ (menu.getCurrentPath(), local ("Sub/Lush.krvp"));
    EXPECT_FALSE (menu.isModified());

    // A path leading out of the tree is refused, and no file appears beside the tree.
    EXPECT_FALSE (menu.savePreset (&presets, "../Outside.krvp"));
    EXPECT_FALSE (tree.folder.getSiblingFile ("Outside.krvp").exists());
}

TEST_F (PresetWidgetsWithAService, TheSaveBrowserWritesTheTypedNameInTheServicesFolder)
{
    Parent parent;
    HalvikPresetBrowser browser { "savePresetBrowser_", tree.folder, "*.krvp", &presets, &menu };
    parent.component.addChildComponent (browser);
    browser.setBounds (PanelLayout::wholePanel);
    presets.sound = "lush";

    browser.show();
    // The folder and the typed name are set directly on the file browser. timerCallback is then
    // run by hand to refresh the SAVE button's enabled state.
    browser.getFileBrowser()->setRoot (tree.folder.getChildFile ("Sub"));
    browser.getFileBrowser()->setFileName ("Lush");
    browser.timerCallback();
    ASSERT_TRUE (browser.getOkButton()->isEnabled()) << "the service's folder is the tree SAVE works in";
    pressButton (*browser.getOkButton());

    EXPECT_EQ (soundInFile (tree.folder.getChildFile ("Sub/Lush.krvp")), "lush");
    EXPECT_EQ (presets.currentPath, local ("Sub/Lush.krvp"));
    EXPECT_EQ (menu.getText(), "Lush");
    // One save tells the host once, and the browser closes itself.
    EXPECT_EQ (presets.hostNotices, 1);
    EXPECT_FALSE (browser.isVisible());

    // Beside the service's folder SAVE is off and nothing is written.
    const TemporaryFolder beside;
    browser.show();
    browser.getFileBrowser()->setRoot (beside.folder);
    browser.getFileBrowser()->setFileName ("Lush");
    browser.timerCallback();
    EXPECT_FALSE (browser.getOkButton()->isEnabled());
    // save() is called directly to show that even without the button nothing is written outside
    // the service's folder.
    browser.save();
    EXPECT_FALSE (beside.folder.getChildFile ("Lush.krvp").exists());
    EXPECT_EQ (presets.currentPath, local ("Sub/Lush.krvp"));
    browser.hide();
}

TEST_F (PresetWidgetsWithAService, TheOverwriteQuestionReplacesTheFileWithTheServicesSettingsOnOkOnly)
{
    Parent parent;
    HalvikOverwriteComponent question { "overwritePresetComponent_", &presets, &menu };
    parent.component.addChildComponent (question);
    question.setBounds (PanelLayout::wholePanel);
    const auto target = tree.folder.getChildFile ("Sub/Dark.krvp");
    presets.sound = "lush";

    // The target is an absolute path, and the service's current path becomes relative to the tree
    // only after OK.
    question.setTargetPath (target.getFullPathName());
    question.show (2, HalvikAlertComponent::warningIcon);
    // Cancel leaves the file, the service's path and the host count as they were.
    pressButton (*question.getCancelButton());
    EXPECT_EQ (soundInFile (target), "dark");
    EXPECT_EQ (presets.currentPath, "Init.krvp");
    EXPECT_EQ (presets.hostNotices, 0);

    question.show (2, HalvikAlertComponent::warningIcon);
    pressButton (*question.getOkButton());
    // OK writes the service's current sound over the old one, sets the path, tells the host once
    // and closes the question.
    EXPECT_EQ (soundInFile (target), "lush");
    EXPECT_EQ (presets.currentPath, local ("Sub/Dark.krvp"));
    EXPECT_EQ (presets.hostNotices, 1);
    EXPECT_FALSE (question.isVisible());
}
