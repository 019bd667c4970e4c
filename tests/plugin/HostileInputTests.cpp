// Preset files, states and documents made by an attacker or a broken tool: things that
// are not files, values out of range or not numbers, attributes in another order.
// Each must be refused or clamped without a hang, a crash or a value the host cannot
// take. The preset folder lives in the temporary HOME set up by TestMain.
#include "HalvikPresetMenu.h"
#include "StateTestSupport.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace state_testing;
using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// What the host hears, in order.
struct HostSpy final : juce::AudioProcessorListener
{
    // Registers itself on construction and unregisters on destruction, so a spy must not outlive
    // the processor it holds by reference.
    explicit HostSpy (Processor& p) : processor (p) { processor.addListener (this); }
    ~HostSpy() override { processor.removeListener (this); }
    // Records every announced parameter change, in the order it arrives.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Searches from the newest entry backwards; -100 lies outside any normalised value and means
    // the index was never announced.
    float last (int index) const
    {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            if (it->first == index)
                return it->second;
        return -100.0f;
    }
    Processor& processor;
    std::vector<std::pair<int, float>> changes;
};

std::unique_ptr<juce::XmlElement> presetDocument()
{
    Processor source;
    source.setParameter (Processor::reverbIndex, 0.25f);
    return source.createPatch (true);
}

class HostilePresetFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp and TearDown delete the preset folder recursively, so this check stops the test
        // unless HOME is the temporary test home.
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("HOME", {}).contains ("ambrel-test-home"));
        folder = Processor::getPresetFolder();
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace

TEST_F (HostilePresetFiles, OnlyRegularFilesAreReadAndNothingElseHappens)
{
    const auto fifo = folder.getChildFile ("Pipe.krvp");
    // A named pipe: opening it for reading blocks until a writer appears, so any attempt to read
    // it would hang the test.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // The last argument lets createSymbolicLink overwrite an existing link of that name.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("Zero.krvp"), true));
    ASSERT_TRUE (fifo.createSymbolicLink (folder.getChildFile ("PipeLink.krvp"), true));
    // Exactly one byte over the limit, and a valid preset through a link.
    ASSERT_TRUE (folder.getChildFile ("Big.krvp")
                     .replaceWithText (juce::String::repeatedString (" ", PatchDocument::maxDocumentBytes - 1) + "<a/>"));
    // A valid preset, reached here directly and below through RealLink.krvp.
    ASSERT_TRUE (folder.getChildFile ("Real.krvp").replaceWithText (presetDocument()->toString()));
    ASSERT_TRUE (folder.getChildFile ("Real.krvp").createSymbolicLink (folder.getChildFile ("RealLink.krvp"), true));

    struct Case
    {
        juce::File file;
        Processor::LoadResult result;
    };
    // Devices, the pipe and links to either are unreadable; the oversized file is malformed rather
    // than unreadable; a link to a regular preset file loads.
    for (const auto& c :
         { Case { juce::File ("/dev/zero"), Processor::presetFileUnreadable },
           Case { juce::File ("/dev/null"), Processor::presetFileUnreadable }, Case { fifo, Processor::presetFileUnreadable },
           Case { folder.getChildFile ("Zero.krvp"), Processor::presetFileUnreadable },
           Case { folder.getChildFile ("PipeLink.krvp"), Processor::presetFileUnreadable },
           Case { folder.getChildFile ("Big.krvp"), Processor::presetFileMalformed },
           Case { folder.getChildFile ("RealLink.krvp"), Processor::patchLoaded } })
    {
        const auto name = c.file.getFullPathName();
        Processor p;
        p.setParameter (Processor::reverbIndex, 0.7f);
        EXPECT_EQ (p.loadPresetFile (c.file), c.result) << name;
        // Only a successful load may change reverb; every refused file must leave the 0.7 set just
        // before.
        EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), c.result == Processor::patchLoaded ? 0.25f : 0.7f) << name;

        // The window's menu: loading, and the modified check its timer makes on the
        // stored path (which a shared project can point anywhere).
        HalvikPresetMenu menu ("presetMenu_");
        menu.setRootFolder (folder.getFullPathName());
        // The menu reports loaded exactly for the case the processor itself loads.
        EXPECT_EQ (menu.loadPreset (&p, name) == PatchLoadResult::loaded, c.result == Processor::patchLoaded) << name;
        menu.setCurrentPath (c.file.getRelativePathFrom (folder));
        // No assertion follows: checkModified only has to return, for every kind of file the
        // stored path names.
        menu.checkModified (&p);
    }

    // A saved project whose preset path names a device: restoring it reads nothing.
    Processor source;
    // The device path is only stored in the state; the round trip must keep it as text.
    source.setCurrentPresetPath ("/dev/zero");
    const auto blob = stateBlob (source);
    Processor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (restored.getCurrentPresetPath(), "/dev/zero");
    HalvikPresetMenu menu ("presetMenu_");
    menu.setRootFolder (folder.getFullPathName());
    menu.setCurrentPath (restored.getCurrentPresetPath());
    menu.checkModified (&restored);
    // 0.5 is the value an untouched processor is expected to hold, so the modified check read
    // nothing from the device.
    EXPECT_EQ (restored.getCurrentValue (Processor::reverbIndex), 0.5f);
}

TEST (HostileValues, EveryValueIsClampedBeforeItIsStoredOrAnnounced)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Each case gives a parameter id, the text written for it and the stored value expected; the
    // wetLevel case shows that a small in-range value is kept as it is, not snapped.
    for (const auto& c : { Case { "tone", "-1", 0.0f }, Case { "tone", "1e30", 1.0f }, Case { "reverb", "7", 1.0f },
                           Case { "reverbType", "99", 1.0f }, Case { "reverbType", "-3", 0.0f },
                           Case { "reverbType", "4294966272", 1.0f }, Case { "wetLevel", "0.00001", 0.00001f } })
    {
        const auto label = juce::String (c.id) + "=" + c.text;
        int index = 0;
        // Looks up the parameter index by its id.
        while (Processor::parameterId (index) != c.id)
            ++index;

        // A preset file: the host hears the clamped value.
        {
            auto doc = presetDocument();
            setValueText (*properties (*doc), c.id, c.text);
            Processor p;
            // The spy is attached before loadPatch, so announcements made during the load are
            // recorded.
            HostSpy spy (p);
            p.loadPatch (std::move (doc), true);
            EXPECT_EQ (p.getCurrentValue (index), c.expected) << label;
            EXPECT_EQ (spy.last (index), c.expected) << label;
        }

        // A full state with the value in channel A of program 3 and channel B of
        // program 5: stored clamped, announced clamped by a program change and by the
        // A/B switch, and a save and load round trip is exact.
        {
            Processor source;
            // A full state with default values, into which the text is written for program 3
            // channel 0 and program 5 channel 1.
            auto doc = source.createPatch (false);
            for (auto [program, channel] : { std::pair { 3, 0 }, std::pair { 5, 1 } })
                setValueText (*presetElement (*doc, program)->getChildElement (channel), c.id, c.text);
            Processor p;
            p.setStateInformation (blobFromXml (*doc).getData(), (int) blobFromXml (*doc).getSize());
            EXPECT_EQ (p.getProgram (3).getValue (0, index), c.expected) << label;
            EXPECT_EQ (p.getProgram (5).getValue (1, index), c.expected) << label;

            HostSpy spy (p);
            // Program 3 holds the value in channel A; program 5 holds it in channel B, reached by
            // switchChannel (1).
            p.setCurrentProgram (3);
            EXPECT_EQ (spy.last (index), c.expected) << label;
            p.setCurrentProgram (5);
            p.switchChannel (1);
            EXPECT_EQ (spy.last (index), c.expected) << label;

            // A state saved after clamping must reload to the same bytes, so clamping a clamped
            // value changes nothing.
            const auto once = stateBlob (p);
            Processor again;
            again.setStateInformation (once.getData(), (int) once.getSize());
            EXPECT_EQ (stateBlob (again), once) << label;
        }
    }

    // A host's own out-of-range and non-finite values.
    Processor p;
    HostSpy spy (p);
    // The host's 5.0 is announced clamped to 1.0.
    p.setParameterNotifyingHost (Processor::toneIndex, 5.0f);
    EXPECT_EQ (spy.last (Processor::toneIndex), 1.0f);
    // A NaN leaves both the last announcement and the stored value at 1.0.
    p.setParameterNotifyingHost (Processor::toneIndex, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (spy.last (Processor::toneIndex), 1.0f) << "a NaN is never announced";
    EXPECT_EQ (p.getCurrentValue (Processor::toneIndex), 1.0f);
}

TEST (HostileValues, TextsThatAreNotNumbersTakeTheDefaultAndAreReported)
{
    // Every text here fails to parse as a number, including the empty one.
    for (const juce::String text : { "abc", "", ".", "e", "1-2", "0.5.5", "++0.7", "0x10", "0.5abc", "1e", "- 1" })
    {
        auto doc = presetDocument();
        setValueText (*properties (*doc), "wetLevel", text);
        setValueText (*properties (*doc), "reverbType", text);
        Processor p;
        // Setting wetLevel to 0.9 first shows that an unreadable text brings the default 0.5, not
        // the value held before the load.
        p.setParameter (Processor::wetLevelIndex, 0.9f);
        const auto file = Processor::getPresetFolder().getChildFile ("Broken.krvp");
        // Written into the preset folder through writePresetFile, so loadPresetFile reads it like
        // any other preset.
        ASSERT_TRUE (PatchDocument::writePresetFile (*doc, file));
        // Unreadable texts do not refuse the load; they are reported through
        // getUnreadablePresetValues.
        EXPECT_EQ (p.loadPresetFile (file), Processor::patchLoaded) << text;
        EXPECT_EQ (p.getCurrentValue (Processor::wetLevelIndex), 0.5f) << "'" << text << "' is not a number: the default";
        EXPECT_EQ (p.getCurrentValue (Processor::reverbTypeIndex), 0.0f) << text;
        EXPECT_EQ (p.getUnreadablePresetValues(), juce::StringArray ("reverbType", "wetLevel")) << text;
        file.deleteFile();
    }

    // Numbers as people and other tools write them still read.
    for (const auto& [text, value] : { std::pair { " 0.25 ", 0.25f }, std::pair { "+0.25", 0.25f }, std::pair { "2.5e-1", 0.25f },
                                       std::pair { ".25", 0.25f }, std::pair { "1.", 1.0f } })
    {
        // Surrounding spaces, a leading plus sign, an exponent and a missing leading or trailing
        // digit all still parse.
        EXPECT_EQ (PatchDocument::valueFromText (Processor::toneIndex, text), value) << text;
        EXPECT_TRUE (PatchDocument::isValidValueText (Processor::toneIndex, text)) << text;
    }
}

TEST (HostileDocuments, AttributesAreReadByNameAndTheResultSaysWhatIsWrong)
{
    // Copies every attribute of the properties element into a map, optionally replaces one, then
    // writes back only the names in order; names left out are dropped, which is how the "no
    // version" and "missing id" cases remove attributes.
    const auto reordered = [] (const juce::StringArray& order, const char* replacedName = "", const char* replacement = "")
    {
        auto doc = presetDocument();
        auto* props = properties (*doc);
        juce::StringPairArray values;
        for (int i = 0; i < props->getNumAttributes(); ++i)
            values.set (props->getAttributeName (i), props->getAttributeValue (i));
        // The empty default name means no replacement.
        if (*replacedName != 0)
            values.set (replacedName, replacement);
        props->removeAllAttributes();
        for (const auto& name : order)
            props->setAttribute (name, values[name]);
        return doc;
    };

    struct Case
    {
        const char* label;
        std::unique_ptr<juce::XmlElement> doc;
        Processor::LoadResult result;
    };
    // A newer presetVersion still loads but says so; a missing or different product id is refused.
    Case cases[] = {
        { "reordered", reordered ({ "presetVersion", "deviceVersion", "deviceProductID" }), Processor::patchLoaded },
        { "newer, last", reordered ({ "deviceVersion", "deviceProductID", "presetVersion" }, "presetVersion", "2.0"),
          Processor::patchNewerVersion },
        { "no version", reordered ({ "deviceProductID" }), Processor::patchLoaded },
        { "missing id", reordered ({ "deviceVersion", "presetVersion" }), Processor::patchMissingProductId },
        { "other product, second",
          reordered ({ "deviceVersion", "deviceProductID", "presetVersion" }, "deviceProductID", "com.other.Reverb"),
          Processor::patchOtherProduct },
    };
    for (auto& c : cases)
    {
        Processor p;
        p.setParameter (Processor::reverbIndex, 0.7f);
        // Both a plain load and a newer-version load apply the values.
        const bool applies = c.result == Processor::patchLoaded || c.result == Processor::patchNewerVersion;
        EXPECT_EQ (p.loadPatch (std::move (c.doc), true), c.result) << c.label;
        EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), applies ? 0.25f : 0.7f) << c.label;
    }

    // Value elements with their attributes swapped, and a full state whose program
    // and channel attributes are reordered, read the same.
    {
        auto doc = presetDocument();
        // Removing and re-adding "property" moves it after the other attributes of each value
        // element.
        for (auto* value : properties (*doc)->getChildIterator())
        {
            const auto property = value->getStringAttribute ("property");
            value->removeAttribute ("property");
            value->setAttribute ("property", property);
        }
        Processor p;
        p.loadPatch (std::move (doc), true);
        EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 0.25f);
    }
    {
        Processor source;
        fillDistinctly (source);
        Processor asWritten;
        // The reference: the same full patch loaded with its attributes in their written order.
        asWritten.loadPatch (source.createPatch (false), false);
        auto doc = source.createPatch (false);
        auto* props = properties (*doc);
        const auto active = props->getStringAttribute ("activePreset");
        props->removeAttribute ("activePreset");
        // An unknown attribute is put before activePreset; the load has to skip it and still find
        // activePreset by name.
        props->setAttribute ("aaa", "9");
        props->setAttribute ("activePreset", active);
        for (auto* preset : props->getChildIterator())
        {
            const auto channel = preset->getStringAttribute ("activeChannel");
            preset->removeAttribute ("activeChannel");
            preset->setAttribute ("activeChannel", channel);
            for (auto* ch : preset->getChildIterator())
            {
                const auto path = ch->getStringAttribute ("presetPath");
                ch->removeAttribute ("presetPath");
                ch->setAttribute ("note", "x");
                ch->setAttribute ("presetPath", path);
            }
        }
        Processor p;
        p.loadPatch (std::move (doc), false);
        // Compares the whole state through Snapshot, not just one parameter.
        EXPECT_TRUE (Snapshot (p) == Snapshot (asWritten));
    }

    // An element that repeats an attribute is not well-formed: nothing is read.
    const auto text = presetDocument()->toString().replace ("deviceProductID=", "deviceProductID=\"com.other\" deviceProductID=");
    EXPECT_EQ (PatchDocument::parseText (text), nullptr);
    EXPECT_NE (PatchDocument::parseText (presetDocument()->toString()), nullptr);
}
