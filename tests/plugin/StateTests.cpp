// Host state and program state: the document a fresh processor writes, round trips
// through the binary container, and what a load picks as the current program.
#include "StateTestSupport.h"
#include "PresetPaths.h"
#include <gtest/gtest.h>

using namespace state_testing;

namespace
{
// Property ids in parameter index order; the documents list their Value elements in this same
// order.
const char* const ids[7] = { "onBypass", "reverbType", "stereoOn", "reverb", "tone", "wetLevel", "dryLevel" };

void expectAttributes (const juce::XmlElement& e, const std::vector<std::pair<const char*, juce::String>>& expected)
{
    // The count is asserted first so the loop never reads past the last attribute.
    ASSERT_EQ (e.getNumAttributes(), (int) expected.size()) << e.getTagName();
    for (int i = 0; i < (int) expected.size(); ++i)
    {
        EXPECT_EQ (e.getAttributeName (i), expected[(size_t) i].first) << e.getTagName() << " attribute " << i;
        EXPECT_EQ (e.getAttributeValue (i), expected[(size_t) i].second) << e.getTagName() << " attribute " << i;
    }
}

// Default text for each parameter: the booleans as true or false, reverbType as a whole number,
// and the rest with five decimals.
void expectDefaultValues (const juce::XmlElement& parent)
{
    const char* texts[7] = { "true", "0", "false", "0.50000", "0.50000", "0.50000", "0.50000" };
    const char* types[7] = { "boolean", "number", "boolean", "number", "number", "number", "number" };
    // Asserting the count first keeps getChildElement from returning null inside the loop.
    ASSERT_EQ (parent.getNumChildElements(), 7);
    for (int i = 0; i < 7; ++i)
    {
        const auto* value = parent.getChildElement (i);
        EXPECT_EQ (value->getTagName(), "Value");
        expectAttributes (*value, { { "property", ids[i] }, { "type", types[i] } });
        EXPECT_EQ (value->getAllSubText(), texts[i]);
    }
}

// The root header shared by every document kind: one version attribute, then DeviceName and
// Properties in that order.
void expectHeader (const juce::XmlElement& root)
{
    EXPECT_EQ (root.getTagName(), "halvikPatch");
    expectAttributes (root, { { "version", "1.0" } });
    ASSERT_EQ (root.getNumChildElements(), 2);
    EXPECT_EQ (root.getChildElement (0)->getTagName(), "DeviceName");
    EXPECT_EQ (root.getChildElement (0)->getAllSubText(), "Ambrel HX2710");
    EXPECT_EQ (root.getChildElement (1)->getTagName(), "Properties");
}

// Gives what a stored value becomes after one write and read through the text format. For example,
// index 1 at 0.3 writes "2" and reads back as 2 / 4.000001.
float readBack (int index, float stored)
{
    return PatchDocument::valueFromText (index, PatchDocument::valueText (index, stored));
}
} // namespace

TEST (State, FreshProcessorWritesTwelveInitProgramsWithDefaultTexts)
{
    // A fresh processor has program 0 current, so activePreset is written as 0.
    AmbrelHX2710AudioProcessor p;
    const auto root = p.createPatch (false);
    expectHeader (*root);
    const auto& props = *root->getChildElement (1);
    expectAttributes (props, { { "deviceProductID", "com.halvik.AmbrelHX2710" },
                               { "deviceVersion", "1.0.0" },
                               { "presetVersion", "1.0" },
                               { "activePreset", "0" } });
    ASSERT_EQ (props.getNumChildElements(), 12);
    for (int n = 0; n < 12; ++n)
    {
        const auto& preset = *props.getChildElement (n);
        EXPECT_EQ (preset.getTagName(), "Preset");
        // Presets are numbered 0..11 by position, and all start on channel A.
        expectAttributes (preset, { { "preset", juce::String (n) }, { "activeChannel", "0" } });
        ASSERT_EQ (preset.getNumChildElements(), 2);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& channel = *preset.getChildElement (ch);
            EXPECT_EQ (channel.getTagName(), "Channel");
            // Both channels start from the Init path with default values.
            expectAttributes (channel, { { "channel", juce::String (ch) }, { "presetPath", "Init.krvp" } });
            expectDefaultValues (channel);
        }
    }
}

TEST (State, ProgramStateAndPresetDocumentsHaveTheirOwnProperties)
{
    AmbrelHX2710AudioProcessor p;
    // Channel B is made active on program 4, so the program document must report activeChannel 1.
    p.setCurrentProgram (4);
    p.switchChannel (1);

    const auto program = p.createProgramPatch();
    expectHeader (*program);
    const auto& props = *program->getChildElement (1);
    expectAttributes (props, { { "deviceProductID", "com.halvik.AmbrelHX2710" },
                               { "deviceVersion", "1.0.0" },
                               { "presetVersion", "1.0" },
                               { "activeChannel", "1" } });
    // A program document holds only the current program's two channels, directly under Properties.
    ASSERT_EQ (props.getNumChildElements(), 2);
    for (int ch = 0; ch < 2; ++ch)
    {
        expectAttributes (*props.getChildElement (ch), { { "channel", juce::String (ch) }, { "presetPath", "Init.krvp" } });
        expectDefaultValues (*props.getChildElement (ch));
    }

    // createPatch (true) writes a single-channel preset: no activePreset or activeChannel, and the
    // seven values sit straight under Properties.
    const auto preset = p.createPatch (true);
    expectHeader (*preset);
    const auto& presetProps = *preset->getChildElement (1);
    expectAttributes (
        presetProps,
        { { "deviceProductID", "com.halvik.AmbrelHX2710" }, { "deviceVersion", "1.0.0" }, { "presetVersion", "1.0" } });
    // Channel B of program 4 still holds defaults, so the preset carries the default texts.
    expectDefaultValues (presetProps);
}

TEST (State, HostBlobIsTheFrameworkContainerWithOneLineOfXml)
{
    AmbrelHX2710AudioProcessor p;
    const auto block = stateBlob (p);
    const auto* bytes = static_cast<const char*> (block.getData());
    // The 8 header bytes plus the trailing zero make 9, so a larger block holds some text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length field counts only the text and is read back as little-endian.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<halvikPatch version=\"1.0\">")) << text.substring (0, 80);
    // The XML is written on one line, with no carriage return or newline anywhere.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const auto read = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (read, nullptr);
    // Reading the blob back through the framework gives the same document createPatch (false)
    // writes.
    EXPECT_TRUE (read->isEquivalentTo (p.createPatch (false).get(), false));
}

TEST (State, ValueTextsFollowTheFormat)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    // Booleans write true for any nonzero value, even 0.01. reverbType 0.25 writes 1 but 0.2500001
    // writes 2. The continuous values round to five decimals, keep their sign and are not clamped
    // to 0..1.
    const Case cases[] = {
        { 0, 1.0f, "true" },        { 0, 0.0f, "false" },    { 0, 0.01f, "true" },        { 2, 0.0f, "false" },
        { 1, 0.0f, "0" },           { 1, 0.25f, "1" },       { 1, 0.2500001f, "2" },      { 1, 0.6f, "3" },
        { 1, 1.0f, "4" },           { 3, 0.5f, "0.50000" },  { 4, 0.123456f, "0.12346" }, { 5, 1.0f, "1.00000" },
        { 6, 0.0f, "0.00000" },     { 3, 7.25f, "7.25000" }, { 3, -0.25f, "-0.25000" },   { 3, 0.000004f, "0.00000" },
        { 3, 0.00002f, "0.00002" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PatchDocument::valueText (c.index, c.value), c.text) << c.index << " " << c.value;

    // reverbType comes back as n / 4.000001 and selects the same model.
    for (int n = 0; n <= 4; ++n)
    {
        // Text "4" reads back just under 1.0, and the model index still comes out as 4.
        const float back = PatchDocument::valueFromText (1, juce::String (n));
        EXPECT_EQ (back, (float) n / 4.000001f);
        EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (back), n);
    }
}

TEST (State, SaveAndRestoreBringsBackEveryProgramChannelPathAndTheCurrentProgram)
{
    AmbrelHX2710AudioProcessor source;
    fillDistinctly (source);
    source.getProgram (3).setValue (0, 1, 0.3f); // model 2, comes back as 2 / 4.000001
    const auto block = stateBlob (source);

    AmbrelHX2710AudioProcessor restored;
    // setStateInformation reads the full host document, including activePreset.
    restored.setStateInformation (block.getData(), (int) block.getSize());

    // fillDistinctly made program 7 current, and the blob's activePreset carries it across.
    EXPECT_EQ (restored.getCurrentProgram(), 7);
    for (int n = 0; n < 12; ++n)
    {
        auto& a = source.getProgram (n);
        auto& b = restored.getProgram (n);
        EXPECT_EQ (b.getActiveChannel(), a.getActiveChannel()) << n;
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (b.presetPath[ch], a.presetPath[ch]);
            // Values are compared with the text round trip rather than the raw value, because the
            // document keeps only five decimals.
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ (b.getValue (ch, i), readBack (i, a.getValue (ch, i))) << n << "/" << ch << "/" << i;
            // reverbType is also checked by model, since its stored number changes on the way
            // back.
            EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (b.getValue (ch, 1)),
                       AmbrelHX2710AudioProcessor::modelIndexForType (a.getValue (ch, 1)));
        }
    }
    // Program 3 channel A was set to 0.3, which writes as model 2.
    EXPECT_EQ (restored.getProgram (3).getValue (0, 1), 2.0f / 4.000001f);
    // The live values equal the current program's active channel, which is B for program 7.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (restored.getCurrentValue (i), restored.getProgram (7).getValue (1, i)) << "program 7, channel B is live";
    // The expected name matches the file name of program 7's channel B path, "Bank 7/Patch
    // B.krvp", without folder or extension.
    EXPECT_EQ (restored.getProgramName (7), "Patch B");

    // A second trip changes nothing more.
    const auto again = stateBlob (restored);
    AmbrelHX2710AudioProcessor third;
    third.setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_TRUE (Snapshot (third) == Snapshot (restored));
}

TEST (State, ActivePresetSevenWithChannelBMakesProgramSevenCurrentOnB)
{
    AmbrelHX2710AudioProcessor source;
    // Direct assignment sets channel B on program 7 without changing the current program.
    source.getProgram (7).activeChannel = 1;
    source.getProgram (7).setValue (1, 3, 0.875f);
    source.getProgram (7).setValue (1, 1, 1.0f);
    auto doc = source.createPatch (false);
    // Overwrites the activePreset 0 that the fresh source wrote.
    properties (*doc)->setAttribute ("activePreset", 7);

    AmbrelHX2710AudioProcessor p;
    // A full host document is reported as patchFullState.
    EXPECT_EQ (p.loadPatch (std::move (doc), false), AmbrelHX2710AudioProcessor::patchFullState);
    EXPECT_EQ (p.getCurrentProgram(), 7);
    EXPECT_EQ (p.getProgram (7).getActiveChannel(), 1);
    EXPECT_EQ (p.getCurrentValue (3), 0.875f);
    // reverbType 1.0 writes "4" and reads back as 4 / 4.000001.
    EXPECT_EQ (p.getCurrentValue (1), 4.0f / 4.000001f);
    EXPECT_GT (p.getTypeChangeCount(), 0u) << "the pushed reverbType starts the model switch";
    // All three flags are raised after the load.
    EXPECT_TRUE (p.presetChangedFlag && p.refreshControlsFlag && p.refreshChannelFlag);
}

TEST (State, ActivePresetThatNamesNoProgramMakesProgramZeroCurrentOnChannelA)
{
    // 12 is one past the last program, -1 is below the first, and 2147483647 is the largest int.
    for (const juce::String activePreset : { "12", "-1", "99", "2147483647" })
    {
        AmbrelHX2710AudioProcessor source;
        source.getProgram (0).activeChannel = 1;
        source.getProgram (0).setValue (0, 4, 0.125f);
        source.getProgram (0).setValue (1, 4, 0.75f);
        auto doc = source.createPatch (false);
        properties (*doc)->setAttribute ("activePreset", activePreset);

        AmbrelHX2710AudioProcessor p;
        // Starting on program 5 shows that the load moves to program 0 instead of leaving the
        // current program as it was.
        p.setCurrentProgram (5);
        p.loadPatch (std::move (doc), false);
        EXPECT_EQ (p.getCurrentProgram(), 0) << activePreset;
        // Channel A is used even though the document stores channel B for program 0.
        EXPECT_EQ (p.getProgram (0).getActiveChannel(), 0) << activePreset;
        // 0.125 is channel A's tone value, so the live values come from channel A.
        EXPECT_EQ (p.getCurrentValue (4), 0.125f) << activePreset;
        EXPECT_EQ (p.getProgram (0).getValue (1, 4), 0.75f) << "channel B is still loaded";
    }
}

TEST (State, TagNamesAnyCaseAttributesByPositionAndOnlyTwelveProgramsAndTwoChannels)
{
    AmbrelHX2710AudioProcessor source;
    fillDistinctly (source);
    auto doc = source.createPatch (false);
    // Tag names in other letter case must still be found.
    doc->setTagName ("HALVIKPATCH");
    auto* props = properties (*doc);
    props->setTagName ("properties");

    // Positional reading: rename every attribute of one program and its channels.
    auto* preset3 = props->getChildElement (3);
    // Every tag and attribute name differs from the written ones; only the positions and values
    // are kept.
    auto renamed = std::make_unique<juce::XmlElement> ("Whatever");
    // Attribute 0 carries the program number and attribute 1 the active channel.
    renamed->setAttribute ("a", preset3->getAttributeValue (0));
    renamed->setAttribute ("b", preset3->getAttributeValue (1));
    for (auto* channel : preset3->getChildIterator())
    {
        auto* c = renamed->createNewChildElement ("Ch");
        // Channel number first, then the preset path.
        c->setAttribute ("x", channel->getAttributeValue (0));
        c->setAttribute ("y", channel->getAttributeValue (1));
        for (auto* value : channel->getChildIterator())
        {
            auto* v = c->createNewChildElement ("V");
            // The property id is kept as the first attribute, followed by the value text.
            v->setAttribute ("id", value->getAttributeValue (0));
            v->addTextElement (value->getAllSubText());
        }
    }
    // A third channel and a thirteenth program are ignored.
    auto* extraChannel = new juce::XmlElement (*renamed->getChildElement (0));
    // A distinct path would show up if this third channel were read.
    extraChannel->setAttribute ("y", "Ignored.krvp");
    renamed->addChildElement (extraChannel);
    // replaceChildElement deletes the old element, so preset3 is not used after this; the new
    // element now belongs to props.
    props->replaceChildElement (preset3, renamed.release());
    // A copy of program 0 with a different channel A path, so program 0 must keep its own Bank 0
    // path.
    auto* thirteenth = new juce::XmlElement (*props->getChildElement (0));
    thirteenth->getChildElement (0)->setAttribute ("presetPath", "Thirteen.krvp");
    props->addChildElement (thirteenth);

    AmbrelHX2710AudioProcessor p;
    p.loadPatch (std::move (doc), false);
    const Snapshot expected (source);
    for (int n = 0; n < 12; ++n)
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (p.getProgram (n).presetPath[ch], expected.programs[(size_t) n].paths[ch]);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ (p.getProgram (n).getValue (ch, i), readBack (i, expected.programs[(size_t) n].values[ch][i]));
        }
    // activePreset 7 from fillDistinctly still selects the current program.
    EXPECT_EQ (p.getCurrentProgram(), 7);
}

TEST (State, ProgramStateRoundTripReplacesOnlyTheCurrentProgram)
{
    AmbrelHX2710AudioProcessor source;
    fillDistinctly (source);
    source.setCurrentProgram (3); // channel B active on odd programs
    juce::MemoryBlock block;
    // Program state holds only the current program's two channels and its active channel.
    source.getCurrentProgramStateInformation (block);

    AmbrelHX2710AudioProcessor p;
    // A changed value in another program that the load must keep.
    p.getProgram (2).setValue (0, 5, 0.33f);
    p.setCurrentProgram (5);
    const Snapshot before (p);
    p.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());

    // The load writes into the current slot, 5, rather than moving to the program the data came
    // from.
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_EQ (p.getProgram (5).getActiveChannel(), 1);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (p.getProgram (5).presetPath[ch], source.getProgram (3).presetPath[ch]);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (p.getProgram (5).getValue (ch, i), readBack (i, source.getProgram (3).getValue (ch, i)));
    }
    // The live values follow the loaded program's channel B.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (p.getCurrentValue (i), p.getProgram (5).getValue (1, i));
    const Snapshot after (p);
    for (int n = 0; n < 12; ++n)
    {
        if (n != 5)
        {
            // The 14 floats are both channels' seven values.
            EXPECT_EQ (std::memcmp (&after.programs[(size_t) n].values, &before.programs[(size_t) n].values, sizeof (float) * 14),
                       0)
                << n;
        }
    }
}

//==============================================================================
// Host data is outside input.

TEST (StateRobustness, BrokenForeignOrOversizedBlobsChangeNothing)
{
    AmbrelHX2710AudioProcessor source;
    fillDistinctly (source);
    source.setCurrentProgram (2);
    const auto valid = stateBlob (source);
    // The text between the 8-byte header and the trailing zero.
    const auto validText = juce::String::fromUTF8 (static_cast<const char*> (valid.getData()) + 8, (int) valid.getSize() - 9);

    std::vector<std::pair<std::string, juce::MemoryBlock>> blobs;
    // The cuts fall inside the magic, just past the header, inside the text, at the middle and
    // near the end.
    for (size_t cut : { (size_t) 3, (size_t) 9, (size_t) 100, valid.getSize() / 2, valid.getSize() - 20 })
        blobs.emplace_back ("truncated at " + std::to_string (cut), juce::MemoryBlock (valid.getData(), cut));
    {
        auto b = valid;
        static_cast<char*> (b.getData())[0] = 'W';
        blobs.emplace_back ("wrong magic", b);
    }
    {
        auto b = valid;
        // The length field claims 100 bytes more than the block holds.
        static_cast<juce::uint32*> (b.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) b.getSize() + 100);
        blobs.emplace_back ("length past the data", b);
    }
    // Dropping the first closing Preset tag leaves XML that no longer parses.
    blobs.emplace_back ("a missing close tag", blobFromText (validText.replaceFirstOccurrenceOf ("</Preset>", "")));
    // The same document with a foreign deviceProductID.
    auto other = validText.replace ("com.halvik.AmbrelHX2710", "com.halvik.OtherProduct");
    blobs.emplace_back ("another product", blobFromText (other));
    blobs.emplace_back ("another root", blobFromText (validText.replace ("halvikPatch", "otherPatch")));
    blobs.emplace_back ("no Properties",
                        blobFromText ("<halvikPatch version=\"1.0\"><DeviceName>Ambrel HX2710</DeviceName></halvikPatch>"));
    // Prepends a DOCTYPE that declares an entity.
    blobs.emplace_back ("a document type", blobFromText ("<!DOCTYPE halvikPatch [<!ENTITY x \"0.9\">]>" + validText));
    // The path alone is maxDocumentBytes characters long, so the whole document is larger than
    // that.
    blobs.emplace_back ("oversized",
                        blobFromText (validText.replace ("Bank 0/Patch A.krvp",
                                                         juce::String::repeatedString ("x", PatchDocument::maxDocumentBytes))));
    blobs.emplace_back ("empty", juce::MemoryBlock());

    AmbrelHX2710AudioProcessor p;
    fillDistinctly (p);
    // 0.99 differs from what any blob holds for that slot (0.608), so any write into program 9
    // would show.
    p.getProgram (9).setValue (1, 6, 0.99f);
    p.setCurrentProgram (9);
    // Cleared so the final check can show that no blob counted as a load.
    p.presetChangedFlag = false;
    // Taken once: every blob, read both as full state and as program state, must leave exactly
    // this state.
    const Snapshot before (p);
    for (const auto& [name, blob] : blobs)
    {
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (Snapshot (p) == before) << name;
        p.setCurrentProgramStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (Snapshot (p) == before) << name << " (program state)";
    }
    // A null pointer with zero size is refused as well.
    p.setStateInformation (nullptr, 0);
    EXPECT_TRUE (Snapshot (p) == before);
    EXPECT_FALSE (p.presetChangedFlag) << "nothing was loaded";

    // The untouched blob does load: the cases above failed for their fault alone.
    p.setStateInformation (valid.getData(), (int) valid.getSize());
    EXPECT_EQ (p.getCurrentProgram(), 2);
}

TEST (StateRobustness, NonFiniteNumbersReadAsTheParameterDefault)
{
    // NaN spellings, infinities, values beyond float range and padded text.
    for (const juce::String text : { "nan", "NaN", "inf", "-inf", "1e39", "-1e400", "  inf " })
    {
        AmbrelHX2710AudioProcessor source;
        fillDistinctly (source);
        auto doc = source.createPatch (false);
        // After the load, program 7 channel B is the live channel, while program 2 channel A is
        // only stored.
        auto* live = presetElement (*doc, 7)->getChildElement (1); // program 7, channel B
        auto* other = presetElement (*doc, 2)->getChildElement (0);
        // The booleans onBypass and stereoOn are left out; each numeric id gets the bad text.
        for (auto* channel : { live, other })
            for (const char* id : { "reverbType", "reverb", "tone", "wetLevel", "dryLevel" })
                setValueText (*channel, id, text);

        AmbrelHX2710AudioProcessor p;
        p.loadPatch (std::move (doc), false);
        // Each bad number falls back to that parameter's default rather than being stored.
        for (auto [program, channel] : { std::pair { 7, 1 }, std::pair { 2, 0 } })
            for (int i : { 1, 3, 4, 5, 6 })
                EXPECT_EQ (p.getProgram (program).getValue (channel, i), AmbrelHX2710AudioProcessor::defaultParameterValue (i))
                    << text << " program " << program << " parameter " << i;
        // The live copy gets the defaults too.
        for (int i : { 1, 3, 4, 5, 6 })
            EXPECT_EQ (p.getCurrentValue (i), AmbrelHX2710AudioProcessor::defaultParameterValue (i)) << text;
    }
}

TEST (StateRobustness, ActiveChannelOtherThanZeroOrOneReadsAsChannelA)
{
    // Out-of-range numbers and a non-numeric letter.
    for (const juce::String channel : { "2", "-1", "7", "2147483647", "B" })
    {
        AmbrelHX2710AudioProcessor source;
        // Different tone values per channel show which channel became live.
        source.getProgram (4).setValue (0, 3, 0.25f);
        source.getProgram (4).setValue (1, 3, 0.75f);
        auto doc = source.createPatch (false);
        properties (*doc)->setAttribute ("activePreset", 4);
        presetElement (*doc, 4)->setAttribute ("activeChannel", channel);

        AmbrelHX2710AudioProcessor p;
        p.loadPatch (std::move (doc), false);
        EXPECT_EQ (p.getCurrentProgram(), 4) << channel;
        EXPECT_EQ (p.getProgram (4).getActiveChannel(), 0) << channel;
        // 0.25 is channel A's tone value.
        EXPECT_EQ (p.getCurrentValue (3), 0.25f) << channel;

        // The same check for program documents, whose Properties element carries activeChannel.
        auto programDoc = source.createProgramPatch();
        properties (*programDoc)->setAttribute ("activeChannel", channel);
        AmbrelHX2710AudioProcessor q;
        // q starts on channel B, so finding channel A shows the load reset it.
        q.switchChannel (1);
        // A bad channel value alone does not get the document refused.
        EXPECT_TRUE (q.loadProgramPatch (std::move (programDoc)));
        EXPECT_EQ (q.getProgram (0).getActiveChannel(), 0) << channel;
    }
}

TEST (StateRobustness, ProgramStateOfAnotherProductIsRefused)
{
    AmbrelHX2710AudioProcessor source;
    source.getProgram (0).setValue (0, 3, 0.9f);
    auto doc = source.createProgramPatch();
    // Only the product id differs from a valid program document.
    properties (*doc)->setAttribute ("deviceProductID", "com.halvik.OtherProduct");

    AmbrelHX2710AudioProcessor p;
    const Snapshot before (p);
    // The document is refused with false, and the whole state is left as before.
    EXPECT_FALSE (p.loadProgramPatch (std::move (doc)));
    EXPECT_TRUE (Snapshot (p) == before);
}
