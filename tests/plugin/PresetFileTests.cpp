// Preset files: what a load returns and applies, the modified check, and saving,
// which never writes outside the preset folder tree. The preset folder lives in the
// temporary HOME set up by TestMain.
#include "StateTestSupport.h"
#include "PresetPaths.h"
#include "support/TestSandbox.h"
#include <gtest/gtest.h>

using namespace state_testing;
using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// Records each parameter-change notification as index and value, so tests can check whether a load
// told the host anything and in which order.
struct HostSpy final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    // Other change notices are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<std::pair<int, float>> changes;
};

// A preset document whose values differ from the defaults.
std::unique_ptr<juce::XmlElement> presetDocument (float reverb = 0.25f, float reverbType = 0.75f)
{
    Processor source;
    source.setParameter (Processor::reverbIndex, reverb);
    source.setParameter (Processor::reverbTypeIndex, reverbType);
    source.setParameter (Processor::stereoOnIndex, 1.0f);
    // Built by a fresh processor, so every value not set above keeps its default.
    return source.createPatch (true);
}

class PresetFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = Processor::getPresetFolder();
        // Together with the check below, this keeps the deletes that follow inside the temporary
        // home directory.
        ASSERT_TRUE (folder.getFullPathName().startsWith (
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()));
        ASSERT_TRUE (testing_support::documentsAreTemporary()) << "never the real user's folders";
        // Outside sits two levels above the preset folder, so it is not below the preset folder's
        // parent, which one test requires to stay empty.
        outside = folder.getParentDirectory().getParentDirectory().getChildFile ("Outside");
        // Leftovers from an earlier run are removed so each test starts from two empty folders.
        folder.deleteRecursively();
        outside.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (outside.createDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        outside.deleteRecursively();
    }

    // Every file below `dir`.
    static juce::Array<juce::File> filesBelow (const juce::File& dir)
    {
        // Links are not followed, so a link inside the tree never lists files from elsewhere.
        return dir.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    }

    juce::File folder, outside;
};
} // namespace

TEST (PresetLoad, VersionAboveOneReturnsFourAndStillApplies)
{
    struct Case
    {
        const char* version;
        int result;
    };
    // Any version above 1, even 1.01, returns 4, while 1, 1.0 and below return 1; in every case
    // the values are still applied, both live and to program 0, channel 0.
    for (const auto& c :
         { Case { "1.0", 1 }, Case { "0.9", 1 }, Case { "1", 1 }, Case { "1.5", 4 }, Case { "2", 4 }, Case { "1.01", 4 } })
    {
        auto doc = presetDocument();
        properties (*doc)->setAttribute ("presetVersion", c.version);
        Processor p;
        EXPECT_EQ ((int) p.loadPatch (std::move (doc), true), c.result) << c.version;
        EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.25f) << c.version;
        EXPECT_EQ (p.getProgram (0).getValue (0, Processor::reverbIndex), 0.25f) << c.version;
    }
}

TEST (PresetLoad, AnyDifferenceInTheProductIdReturnsTwoAndChangesNothing)
{
    // The product id must match exactly: a different digit, other case, a trailing space, an empty
    // id or a shortened id are all refused.
    for (const juce::String id :
         { "com.halvik.AmbrelHX2711", "COM.HALVIK.AMBRELHX2710", "com.halvik.AmbrelHX2710 ", "", "com.halvik.AmbrelHX271" })
    {
        auto doc = presetDocument();
        properties (*doc)->setAttribute ("deviceProductID", id);
        Processor p;
        p.presetChangedFlag = false;
        HostSpy spy;
        p.addListener (&spy);
        const Snapshot before (p);
        const auto typeChanges = p.getTypeChangeCount();
        EXPECT_EQ (p.loadPatch (std::move (doc), true), Processor::patchOtherProduct) << id;
        EXPECT_TRUE (Snapshot (p) == before) << id;
        EXPECT_TRUE (spy.changes.empty()) << id;
        // An unchanged type-change count means the refused load started no model switch.
        EXPECT_EQ (p.getTypeChangeCount(), typeChanges) << id;
        p.removeListener (&spy);
    }
}

TEST (PresetLoad, NotAPatchReturnsZeroAndChangesNothing)
{
    Processor p;
    const Snapshot before (p);
    // A null document, a different root, a patch without its properties child and a near-miss root
    // name are all refused, and none of them changes a value.
    EXPECT_EQ (p.loadPatch (nullptr, true), Processor::patchNotLoaded);
    EXPECT_EQ (p.loadPatch (std::make_unique<juce::XmlElement> ("otherPatch"), true), Processor::patchNotLoaded);
    auto noProperties = presetDocument();
    noProperties->removeChildElement (properties (*noProperties), true);
    EXPECT_EQ (p.loadPatch (std::move (noProperties), true), Processor::patchNotLoaded);
    auto wrongRoot = presetDocument();
    // Only the extra letter makes this root wrong; the next test loads a root and properties tag
    // written in other cases.
    wrongRoot->setTagName ("halvikPatches");
    EXPECT_EQ (p.loadPatch (std::move (wrongRoot), true), Processor::patchNotLoaded);
    EXPECT_TRUE (Snapshot (p) == before);
}

TEST (PresetLoad, ValuesGoLiveIntoTheActiveChannelAndTheHostHearsOfThem)
{
    Processor p;
    // Program 6 with channel 1 active shows the load writes into the active channel and not into
    // channel 0.
    p.setCurrentProgram (6);
    p.switchChannel (1);
    HostSpy spy;
    p.addListener (&spy);
    auto doc = presetDocument (0.25f, 0.75f);
    doc->setTagName ("HalvikPatch");
    properties (*doc)->setTagName ("PROPERTIES");
    EXPECT_EQ (p.loadPatch (std::move (doc), true), Processor::patchLoaded);
    p.removeListener (&spy);

    EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.25f);
    // reverbType is written as a step number and read back as n / 4.000001, so 0.75 becomes 3 and
    // then 3 / 4.000001.
    EXPECT_EQ (p.getCurrentValue (Processor::reverbTypeIndex), 3.0f / 4.000001f);
    EXPECT_EQ (p.getCurrentValue (Processor::stereoOnIndex), 1.0f);
    EXPECT_EQ (p.getProgram (6).getValue (1, Processor::reverbIndex), 0.25f);
    // 0.5 is the default, so channel 0 of the same program was left as it was.
    EXPECT_EQ (p.getProgram (6).getValue (0, Processor::reverbIndex), 0.5f) << "channel A untouched";
    EXPECT_EQ (p.getProgram (6).presetPath[1], "Init.krvp") << "the caller sets the path";
    EXPECT_GT (p.getTypeChangeCount(), 0u) << "the reverbType push starts the model switch";
    // One notice per parameter, indices 0 to 6, in the order the document lists them.
    ASSERT_EQ (spy.changes.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (spy.changes[(size_t) i].first, i) << "document order";
}

TEST (PresetLoad, BooleanTextMustBeExactlyTrue)
{
    struct Case
    {
        const char* text;
        float value;
    };
    // Only "true", after surrounding whitespace is trimmed, reads as on; other cases, "1" and
    // "yes" read as off.
    for (const auto& c : { Case { "true", 1.0f }, Case { "  true\n", 1.0f }, Case { "TRUE", 0.0f }, Case { "True", 0.0f },
                           Case { "1", 0.0f }, Case { "yes", 0.0f } })
    {
        auto doc = presetDocument();
        setValueText (*properties (*doc), "onBypass", c.text);
        setValueText (*properties (*doc), "stereoOn", c.text);
        Processor p;
        p.loadPatch (std::move (doc), true);
        EXPECT_EQ (p.getCurrentValue (Processor::onBypassIndex), c.value) << c.text;
        EXPECT_EQ (p.getCurrentValue (Processor::stereoOnIndex), c.value) << c.text;
    }
}

TEST (PresetLoad, NonFiniteNumbersApplyTheDefault)
{
    // 1e39 overflows a float, so it reads like inf.
    for (const juce::String text : { "nan", "inf", "-inf", "1e39" })
    {
        auto doc = presetDocument (0.25f, 0.75f);
        for (const char* id : { "reverbType", "reverb", "tone", "wetLevel", "dryLevel" })
            setValueText (*properties (*doc), id, text);
        Processor p;
        // Non-default live values are set first, so matching the default proves it was applied and
        // not merely kept.
        p.setParameter (Processor::toneIndex, 0.9f);
        p.setParameter (Processor::reverbTypeIndex, 1.0f);
        p.loadPatch (std::move (doc), true);
        // 1, 3, 4, 5 and 6 are reverbType, reverb, tone, wetLevel and dryLevel, the ids written
        // above.
        for (int i : { 1, 3, 4, 5, 6 })
        {
            EXPECT_EQ (p.getCurrentValue (i), Processor::defaultParameterValue (i)) << text << " " << i;
            EXPECT_EQ (p.getProgram (0).getValue (0, i), Processor::defaultParameterValue (i)) << text << " " << i;
        }
    }
}

TEST (PresetLoad, DiffersFromPatchUsesATolerance)
{
    struct Case
    {
        float live;
        bool differs;
    };
    // Differences of 4e-6 from the saved 0.5 count as equal and 2e-5 as different, so the
    // tolerance lies between the two.
    for (const auto& c : { Case { 0.5f, false }, Case { 0.500004f, false }, Case { 0.499996f, false }, Case { 0.50002f, true },
                           Case { 0.49998f, true } })
    {
        Processor p;
        auto doc = p.createPatch (true); // reverb 0.50000
        p.setParameter (Processor::reverbIndex, c.live);
        EXPECT_EQ (p.differsFromPatch (std::move (doc)), c.differs) << c.live;
    }

    // Booleans compare as on/off; reverbType by its n / 4.000001 reading (0.5 is
    // written as 2 and read as 0.49999988).
    struct Change
    {
        int index;
        float live;
        bool differs;
    };
    // onBypass 0.3 and the saved 1 are both on, so they match; stereoOn 0.01 is on against a saved
    // off. A live 0.45 reads as model 2 against the saved step 2, but it still differs, so
    // reverbType compares by value rather than by model.
    for (const auto& c :
         { Change { Processor::onBypassIndex, 0.3f, false }, Change { Processor::stereoOnIndex, 0.01f, true },
           Change { Processor::reverbTypeIndex, 0.5f, false }, Change { Processor::reverbTypeIndex, 0.45f, true } })
    {
        Processor p;
        p.setParameter (Processor::reverbTypeIndex, 0.5f);
        auto doc = p.createPatch (true);
        p.setParameter (c.index, c.live);
        EXPECT_EQ (p.differsFromPatch (std::move (doc)), c.differs) << c.index << " " << c.live;
    }
    Processor p;
    // A document that is not a patch never counts as differing.
    EXPECT_FALSE (p.differsFromPatch (std::make_unique<juce::XmlElement> ("otherPatch")));
}

//==============================================================================
TEST_F (PresetFiles, SavedFileLoadsBackAsTheEditorDoes)
{
    Processor p;
    p.setParameter (Processor::toneIndex, 0.125f);
    p.setParameter (Processor::reverbTypeIndex, 0.5f);
    // The slash makes a subfolder and the extension is added.
    ASSERT_EQ (p.savePresetFile ("Rooms/Lush"), Processor::PresetSaveResult::saved);

    const auto file = folder.getChildFile ("Rooms").getChildFile ("Lush.krvp");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // The file starts with the standard XML declaration and carries no DOCTYPE.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring (0, 60);
    EXPECT_FALSE (text.contains ("DOCTYPE"));
    // The stored path is relative to the preset folder and uses the platform separator.
    EXPECT_EQ (p.getCurrentPresetPath(), "Rooms" + juce::File::getSeparatorString() + "Lush.krvp");
    // The program takes the file's name without its extension.
    EXPECT_EQ (p.getProgramName (0), "Lush");
    auto parsed = juce::parseXML (file);
    ASSERT_NE (parsed, nullptr);
    // The file holds exactly the document createPatch(true) builds from the same values.
    EXPECT_TRUE (p.createPatch (true)->isEquivalentTo (parsed.get(), false));

    Processor q;
    // q loads into program 2, not into the program that was saved.
    q.setCurrentProgram (2);
    EXPECT_EQ (q.loadPresetFile (file), Processor::patchLoaded);
    EXPECT_EQ (q.getCurrentValue (Processor::toneIndex), 0.125f);
    EXPECT_EQ (q.getCurrentValue (Processor::reverbTypeIndex), 2.0f / 4.000001f);
    EXPECT_EQ (q.getCurrentPresetPath(), p.getCurrentPresetPath());
    // A file load sets both flags, so the editor refreshes.
    EXPECT_TRUE (q.presetChangedFlag && q.refreshControlsFlag);
    // The file just loaded matches q's live values.
    EXPECT_FALSE (q.differsFromPatch (std::move (parsed)));

    // Names of any case and either separator are accepted; ".krvp" is appended
    // unless the name ends with exactly that.
    EXPECT_EQ (p.savePresetFile ("Rooms\\Deep\\Big Hall.krvp"), Processor::PresetSaveResult::saved);
    EXPECT_TRUE (folder.getChildFile ("Rooms/Deep/Big Hall.krvp").existsAsFile());
    EXPECT_EQ (p.savePresetFile ("Lush.KRVP"), Processor::PresetSaveResult::saved);
    // ".KRVP" is not the exact extension, so ".krvp" is added after it.
    EXPECT_TRUE (folder.getChildFile ("Lush.KRVP.krvp").existsAsFile());
    // An absolute path that lies inside the preset folder is accepted too.
    EXPECT_EQ (p.savePresetFile (folder.getChildFile ("Abs").getFullPathName()), Processor::PresetSaveResult::saved);
    EXPECT_TRUE (folder.getChildFile ("Abs.krvp").existsAsFile());
}

TEST_F (PresetFiles, UnreadableAndMalformedFilesAreToldApartAndChangeNoValue)
{
    // Each file fails in its own way: not XML, cut short, 100000 levels deep, longer than
    // maxDocumentBytes, or a folder in place of a file.
    folder.getChildFile ("Garbage.krvp").replaceWithText ("this is not xml");
    folder.getChildFile ("Truncated.krvp").replaceWithText (presetDocument()->toString().dropLastCharacters (30));
    folder.getChildFile ("Deep.krvp").replaceWithText (juce::String::repeatedString ("<a>", 100000));
    folder.getChildFile ("Huge.krvp")
        .replaceWithText (presetDocument()->toString() + juce::String::repeatedString (" ", PatchDocument::maxDocumentBytes));
    folder.getChildFile ("Folder.krvp").createDirectory();

    struct Case
    {
        const char* name;
        Processor::LoadResult result;
    };
    // A missing file and a folder cannot be read; everything that reads but does not parse as a
    // patch is malformed.
    for (const auto& c :
         { Case { "Missing.krvp", Processor::presetFileUnreadable }, Case { "Folder.krvp", Processor::presetFileUnreadable },
           Case { "Garbage.krvp", Processor::presetFileMalformed }, Case { "Truncated.krvp", Processor::presetFileMalformed },
           Case { "Deep.krvp", Processor::presetFileMalformed }, Case { "Huge.krvp", Processor::presetFileMalformed } })
    {
        Processor p;
        // A non-default live value shows that a failed load leaves both the live value and program
        // 0 as they were.
        p.setParameter (Processor::reverbIndex, 0.7f);
        EXPECT_EQ (p.loadPresetFile (folder.getChildFile (c.name)), c.result) << c.name;
        EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.7f) << c.name;
        EXPECT_EQ (p.getProgram (0).getValue (0, Processor::reverbIndex), 0.7f) << c.name;
    }

    // A file outside the preset folder may be read; its full path is stored.
    const auto elsewhere = outside.getChildFile ("Shared.krvp");
    // The document's reverb is 0.375, so the check below shows this load was applied.
    ASSERT_TRUE (elsewhere.replaceWithText (presetDocument (0.375f)->toString()));
    Processor p;
    EXPECT_EQ (p.loadPresetFile (elsewhere), Processor::patchLoaded);
    EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.375f);
    EXPECT_EQ (p.getCurrentPresetPath(), elsewhere.getFullPathName());
}

TEST_F (PresetFiles, SavesOutsideThePresetFolderTreeAreRefusedAndWriteNothing)
{
    ASSERT_TRUE (folder.getChildFile ("Sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Taken.krvp").createDirectory()); // a folder is never overwritten

    // Escapes by either separator, through a subfolder, into a sibling whose name starts with the
    // folder's name, by absolute path and by absolute path with "..", plus an empty name, the name
    // of an existing folder and the root.
    const juce::String paths[] = {
        "../Escape",
        "..\\..\\Escape.krvp",
        "Sub/../../Escape",
        "Sub/../../AmbrelHX2710Escape/x",
        outside.getChildFile ("Escape.krvp").getFullPathName(),
        folder.getFullPathName() + "/../Outside/Escape",
        "",
        "Taken",
        "/",
    };

    Processor p;
    // A stored path set beforehand shows that a refused save keeps it.
    p.setCurrentPresetPath ("Kept.krvp");
    for (const auto& path : paths)
    {
        EXPECT_EQ (p.savePresetFile (path), Processor::PresetSaveResult::refused) << path;
        EXPECT_EQ (p.getCurrentPresetPath(), "Kept.krvp") << path;
    }
    EXPECT_TRUE (filesBelow (outside).isEmpty());
    // Nothing at all was written anywhere under the preset folder's parent; the message names the
    // first file found.
    EXPECT_TRUE (filesBelow (folder.getParentDirectory()).isEmpty())
        << filesBelow (folder.getParentDirectory())[0].getFullPathName();
    // The folder's own name with the extension is never written beside it.
    EXPECT_FALSE (folder.getSiblingFile ("AmbrelHX2710.krvp").exists());

    // A stored path from a host project goes through the same check.
    p.setCurrentPresetPath ("../../../../.profile");
    // A stored path from a host project goes through the same check as a typed one.
    EXPECT_EQ (p.savePresetFile (p.getCurrentPresetPath()), Processor::PresetSaveResult::refused);
    // An inside path resolves to its subfolder, with the extension added.
    EXPECT_EQ (PresetPaths::resolveSaveTarget ("Sub/Inside", folder), folder.getChildFile ("Sub").getChildFile ("Inside.krvp"));
}

TEST_F (PresetFiles, SavesThroughALinkOutOfTheTreeAreRefused)
{
    // LinkOut is made inside the preset folder and points to Outside, replacing any existing
    // LinkOut.
    if (! outside.createSymbolicLink (folder.getChildFile ("LinkOut"), true))
    {
#if JUCE_WINDOWS
        GTEST_SKIP() << "no symbolic link could be made: Windows makes them only with a privilege, and Wine not at all";
#else
        FAIL() << "no symbolic link could be made";
#endif
    }
    Processor p;
    p.setCurrentPresetPath ("Kept.krvp");
    // The name lies inside the tree, but the link leads outside, so it is refused.
    EXPECT_EQ (p.savePresetFile ("LinkOut/Escape"), Processor::PresetSaveResult::refused);
    EXPECT_EQ (p.getCurrentPresetPath(), "Kept.krvp");
    EXPECT_TRUE (filesBelow (outside).isEmpty());
}

TEST (PresetPaths, StoredPathsResolveWithEitherSeparator)
{
    const auto folder = Processor::getPresetFolder();
    // Both separators resolve to the same file below the folder.
    EXPECT_EQ (PresetPaths::resolve ("Sub\\Big Hall.krvp", folder), folder.getChildFile ("Sub").getChildFile ("Big Hall.krvp"));
    EXPECT_EQ (PresetPaths::resolve ("Sub/Big Hall.krvp", folder), folder.getChildFile ("Sub").getChildFile ("Big Hall.krvp"));
    const auto absolute = folder.getChildFile ("A").getChildFile ("B.krvp");
    EXPECT_EQ (PresetPaths::resolve (absolute.getFullPathName(), folder), absolute);
    // storedPathFor turns an inside absolute path back into a folder-relative one with the
    // platform separator.
    EXPECT_EQ (PresetPaths::storedPathFor (absolute, folder), "A" + juce::File::getSeparatorString() + "B.krvp");
    EXPECT_TRUE (PresetPaths::isInsideFolder (absolute, folder));
    // The folder is not counted as inside itself.
    EXPECT_FALSE (PresetPaths::isInsideFolder (folder, folder));
    // A sibling folder whose name starts with the folder's name is not inside it.
    EXPECT_FALSE (PresetPaths::isInsideFolder (folder.getSiblingFile ("AmbrelHX2710 Extra").getChildFile ("x.krvp"), folder));
}

TEST (PresetPaths, NamesWindowsCannotHoldAreRefusedWithTheReason)
{
    struct NameCase
    {
        const char* name;
        const char* reason; // a word of the message, or nullptr when the name is fine
    };
    // Reserved device names are refused in any case, with or without an extension and even with a
    // space before it, while Console, COM0 and LPT10 pass; a trailing dot or space, a forbidden
    // character, a control character such as tab, and an empty name each give their own reason.
    const NameCase cases[] = {
        { "Big Hall", nullptr },        { "Big Hall.krvp", nullptr },   { "Console", nullptr },       { "COM0", nullptr },
        { "LPT10", nullptr },           { ".hidden", nullptr },         { "CON", "reserved" },        { "con.krvp", "reserved" },
        { "Nul", "reserved" },          { "AUX .txt", "reserved" },     { "COM1", "reserved" },       { "lpt9.krvp", "reserved" },
        { "Hall.", "ends with a dot" }, { "Hall ", "ends with a dot" }, { "A<B", "character" },       { "A:B", "character" },
        { "A?", "character" },          { "A|B", "character" },         { "Tab\tName", "character" }, { "", "type a name" },
    };
    for (const auto& c : cases)
    {
        const auto problem = PresetPaths::windowsNameProblem (juce::String::fromUTF8 (c.name));
        if (c.reason == nullptr)
            EXPECT_TRUE (problem.isEmpty()) << c.name << ": " << problem;
        else
            EXPECT_TRUE (problem.contains (c.reason)) << c.name << ": " << problem;
    }
}

#if JUCE_WINDOWS
TEST (PresetPaths, WindowsFoldersAreBelowTheDocumentsFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // On Windows the folder is Halvik\Presets\AmbrelHX2710 under Documents.
    EXPECT_EQ (Processor::getPresetFolder().getFullPathName(), documents.getFullPathName() + "\\Halvik\\Presets\\AmbrelHX2710");
}

TEST (PresetPaths, WindowsReadsDriveLetterUncAndEitherSeparator)
{
    const auto folder = Processor::getPresetFolder();
    const auto inFolder = folder.getChildFile ("Sub").getChildFile ("Big Hall.krvp");
    // The folder's own full path written with forward slashes.
    const auto forward = folder.getFullPathName().replaceCharacter ('\\', '/') + "/Sub/Big Hall.krvp";
    EXPECT_EQ (PresetPaths::resolve (forward, folder), inFolder);
    EXPECT_EQ (PresetPaths::resolve ("D:\\Presets\\Big Hall.krvp", folder), juce::File ("D:\\Presets\\Big Hall.krvp"));
    EXPECT_EQ (PresetPaths::resolve ("D:/Presets/Big Hall.krvp", folder), juce::File ("D:\\Presets\\Big Hall.krvp"));
    // UNC paths keep their two leading backslashes, and forward slashes are turned into
    // backslashes.
    EXPECT_EQ (PresetPaths::resolve ("\\\\studio\\share\\Big Hall.krvp", folder).getFullPathName(),
               "\\\\studio\\share\\Big Hall.krvp");
    EXPECT_EQ (PresetPaths::resolve ("//studio/share/Big Hall.krvp", folder).getFullPathName(),
               "\\\\studio\\share\\Big Hall.krvp");
}
#endif

TEST (LiveParameterLines, OneIdValueLinePerParameterInIndexOrder)
{
    Processor p;
    p.setParameter (Processor::reverbIndex, 0.25f);
    p.setParameter (Processor::reverbTypeIndex, 0.3f);
    // One "id value" line per parameter in index order, each value in its shortest form.
    const juce::StringArray expected { "onBypass 1", "reverbType 0.3", "stereoOn 0",  "reverb 0.25",
                                       "tone 0.5",   "wetLevel 0.5",   "dryLevel 0.5" };
    EXPECT_EQ (p.getLiveParameterLines(), expected);
}
