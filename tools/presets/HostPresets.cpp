/*
 * Turns the bank of .krvp files into host preset formats and reads the state back out of a VST3
 * preset. Both writers walk the same sorted list from bankFiles and collect problems as text
 * instead of stopping, so an empty list means everything was written. The LV2 writer loads each
 * file into a fresh processor and writes every parameter's current value to presets.ttl. The VST3
 * writer wraps each document's state blob in Steinberg's container, whose layout
 * readVst3PresetState walks back.
 */
#include "HostPresets.h"
#include "ParameterTable.h"
#include "PatchDocument.h"
#include "PluginProcessor.h"
#include <charconv>

namespace host_presets
{
namespace
{
// The shortest decimal text that reads back as the same float.
juce::String exactText (float value)
{
    char text[32] {};
    // With no format given, std::to_chars writes the shortest text that reads back as the same
    // float; one byte is held back so the zeroed buffer stays terminated.
    const auto end = std::to_chars (text, text + sizeof (text) - 1, value).ptr;
    juce::String result (text, (size_t) (end - text));
    // Turtle reads "1" as an integer, so text with neither a point nor an exponent gets ".0": 1.0f
    // becomes "1.0", while 0.25f stays "0.25".
    return result.containsAnyOf (".e") ? result : result + ".0";
}

// Backslashes are doubled before quotes are escaped; the other order would also double the
// backslash added for each quote. For example, a"b comes out as "a\"b" with its surrounding
// quotes.
juce::String ttlString (const juce::String& text) { return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\""; }

// An IRI path segment: letters, digits and '-' kept, anything else as '_'.
juce::String iriSegment (const juce::String& text)
{
    juce::String result;
    for (auto c : text)
        result << (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? juce::String::charToString (c) : juce::String ("_"));
    return result;
}

void writeLittleEndian (juce::MemoryOutputStream& out, juce::int64 value, int bytes)
{
    // Least significant byte first: 48 written in 8 bytes is 0x30 followed by seven zero bytes.
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xff));
}

juce::int64 readLittleEndian (const juce::uint8* data, int bytes)
{
    juce::int64 value = 0;
    // Starts at the last byte so that data[0] ends up lowest; 8 bytes with the top bit set give a
    // negative value, which the offset checks reject.
    for (int i = bytes; --i >= 0;)
        value = (value << 8) | data[i];
    return value;
}
} // namespace

juce::Array<juce::File> bankFiles (const juce::File& bankFolder)
{
    auto files = bankFolder.findChildFiles (juce::File::findFiles, true, "*.krvp", juce::File::FollowSymlinks::no);
    // Sorted so that each run writes presets and banks in the same order.
    files.sort();
    return files;
}

juce::StringArray writeLv2Presets (const juce::File& bankFolder, const juce::File& bundle, const juce::String& pluginUri)
{
    juce::StringArray problems;
    const auto files = bankFiles (bankFolder);
    // An empty bank yields this one problem and writes nothing, not even the manifest.
    if (files.isEmpty())
        return { "no presets below " + bankFolder.getFullPathName() };

    juce::String presets, manifestEntries;
    presets << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n\n";
    juce::StringArray banks;
    for (const auto& file : files)
    {
        AmbrelHX2710AudioProcessor processor;
        // A file that does not load is reported and skipped, so it appears in neither presets.ttl
        // nor the manifest.
        if (processor.loadPresetFile (file) != AmbrelHX2710AudioProcessor::patchLoaded)
        {
            problems.add ("cannot load " + file.getFullPathName());
            continue;
        }
        const auto bankName = file.getParentDirectory().getFileName();
        const auto name = file.getFileNameWithoutExtension();
        const auto bankUri = pluginUri + ":bank-" + iriSegment (bankName);
        // A file X/Vocal Plate.krvp under plugin URI U gives U:bank-X and U:factory-X-Vocal_Plate;
        // the bank part keeps same-named presets in different folders apart.
        const auto presetUri = pluginUri + ":factory-" + iriSegment (bankName) + "-" + iriSegment (name);
        if (! banks.contains (bankName))
        {
            banks.add (bankName);
            presets << "<" << bankUri << ">\n\ta pset:Bank ;\n\trdfs:label " << ttlString (bankName) << " .\n\n";
        }
        presets << "<" << presetUri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << pluginUri << "> ;\n\trdfs:label "
                << ttlString (name) << " ;\n\tpset:bank <" << bankUri << "> ;\n\tlv2:port ";
        // One port entry for each ParameterTable entry, keyed by its id, holding the value the
        // loaded preset set at that index.
        for (int i = 0; i < ParameterTable::count; ++i)
            presets << (i == 0 ? "" : " , ") << "[ lv2:symbol \"" << ParameterTable::entries[(size_t) i].id
                    << "\" ; pset:value " << exactText (processor.getCurrentValue (i)) << " ]";
        presets << " .\n\n";
        manifestEntries << "<" << presetUri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << pluginUri
                        << "> ;\n\trdfs:seeAlso <presets.ttl> .\n\n";
    }

    if (! bundle.getChildFile ("presets.ttl").replaceWithText (presets, false, false, "\n"))
        problems.add ("cannot write " + bundle.getChildFile ("presets.ttl").getFullPathName());

    const auto manifest = bundle.getChildFile ("manifest.ttl");
    const auto text = manifest.loadFileAsString();
    // An empty text counts as unreadable. A manifest that already names <presets.ttl> is left
    // alone, so a second run adds no duplicate entries.
    if (text.isEmpty())
        problems.add ("cannot read " + manifest.getFullPathName());
    else if (! text.contains ("<presets.ttl>")
             && ! manifest.replaceWithText (text + (text.endsWithChar ('\n') ? "" : "\n") + "\n" + manifestEntries, false, false, "\n"))
        problems.add ("cannot write " + manifest.getFullPathName());
    return problems;
}

juce::StringArray writeVst3Presets (const juce::File& bankFolder, const juce::File& folder, const juce::String& classId)
{
    juce::StringArray problems;
    const auto files = bankFiles (bankFolder);
    if (files.isEmpty())
        return { "no presets below " + bankFolder.getFullPathName() };
    for (const auto& file : files)
    {
        std::unique_ptr<juce::XmlElement> document;
        if (PatchDocument::readPresetFile (file, document) != PatchDocument::FileReadStatus::ok || document == nullptr)
        {
            problems.add ("cannot read " + file.getFullPathName());
            continue;
        }
        juce::MemoryBlock state;
        PatchDocument::writeStateBlob (*document, state);

        // Steinberg's preset file: header ('VST3', version 1, the class id as 32 ASCII
        // digits, the chunk list's offset), the component state, the chunk list.
        juce::MemoryOutputStream out;
        out.write ("VST3", 4);
        writeLittleEndian (out, 1, 4);
        // classId must hold at least 32 bytes of text, and exactly 32 are copied.
        out.write (classId.toRawUTF8(), 32);
        const juce::int64 dataOffset = 4 + 4 + 32 + 8;
        // The chunk list follows the state: with a 1000-byte state it starts at 48 + 1000 = 1048.
        writeLittleEndian (out, dataOffset + (juce::int64) state.getSize(), 8);
        out.write (state.getData(), state.getSize());
        // One 20-byte entry: the id 'Comp', the state's offset 48 and the state's size.
        out.write ("List", 4);
        writeLittleEndian (out, 1, 4);
        out.write ("Comp", 4);
        writeLittleEndian (out, dataOffset, 8);
        writeLittleEndian (out, (juce::int64) state.getSize(), 8);

        const auto target = folder.getChildFile (file.getParentDirectory().getFileName())
                                .getChildFile (file.getFileNameWithoutExtension() + ".vstpreset");
        if (! target.getParentDirectory().createDirectory()
            || ! target.replaceWithData (out.getData(), out.getDataSize()))
            problems.add ("cannot write " + target.getFullPathName());
    }
    return problems;
}

juce::MemoryBlock readVst3PresetState (const juce::MemoryBlock& file, const juce::String& classId)
{
    const auto* data = static_cast<const juce::uint8*> (file.getData());
    const auto size = (juce::int64) file.getSize();
    // Any mismatch gives an empty block, so callers cannot tell a short file from a wrong class
    // id.
    if (size < 48 || std::memcmp (data, "VST3", 4) != 0 || std::memcmp (data + 8, classId.toRawUTF8(), 32) != 0)
        return {};
    const auto listOffset = readLittleEndian (data + 40, 8);
    // The list head, made of 'List' and a 4-byte count, must lie after the 48-byte header and
    // inside the file.
    if (listOffset < 48 || listOffset + 8 > size || std::memcmp (data + listOffset, "List", 4) != 0)
        return {};
    const auto entries = readLittleEndian (data + listOffset + 4, 4);
    // Stops at the first entry that would run past the end, however large the count. For the
    // 1000-byte example the only entry ends at 1048 + 8 + 20 = 1076.
    for (juce::int64 e = 0; e < entries && listOffset + 8 + 20 * (e + 1) <= size; ++e)
    {
        const auto* entry = data + listOffset + 8 + 20 * e;
        const auto offset = readLittleEndian (entry + 4, 8), length = readLittleEndian (entry + 12, 8);
        // Returns the first 'Comp' chunk that lies wholly inside the file; other chunk ids are
        // skipped.
        if (std::memcmp (entry, "Comp", 4) == 0 && offset >= 0 && length >= 0 && offset + length <= size)
            return juce::MemoryBlock (data + offset, (size_t) length);
    }
    return {};
}
} // namespace host_presets
