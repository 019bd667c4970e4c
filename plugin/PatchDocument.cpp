#include "PatchDocument.h"
#include "ParameterTable.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <cmath>
#include <cstdint>

namespace PatchDocument
{
namespace
{
bool isBooleanParameter (int index) noexcept
{
    return ParameterTable::isValid (index) && ParameterTable::kindOf (index) == ParameterTable::Kind::toggle;
}

bool isAlgorithmParameter (int index) noexcept
{
    return ParameterTable::isValid (index) && ParameterTable::kindOf (index) == ParameterTable::Kind::algorithm;
}

juce::String parameterId (int index)
{
    return ParameterTable::isValid (index) ? juce::String (ParameterTable::entries[(size_t) index].id) : juce::String();
}

// Magic of the framework's binary XML container, "VC2!" read little-endian.
constexpr juce::uint32 xmlBlobMagic = 0x21324356;
} // namespace

bool hasTag (const juce::XmlElement& element, const char* tag) { return element.getTagName().equalsIgnoreCase (tag); }

juce::String attribute (const juce::XmlElement& element, int index)
{
    return index < element.getNumAttributes() ? element.getAttributeValue (index) : juce::String();
}

int intAttribute (const juce::XmlElement& element, int index) { return attribute (element, index).getIntValue(); }

bool isPatchOfThisProduct (const juce::XmlElement& root)
{
    if (! hasTag (root, rootTag))
        return false;

    int numProperties = 0;
    for (auto* child : root.getChildIterator())
    {
        if (! hasTag (*child, propertiesTag))
            continue;
        if (attribute (*child, 0) != productId)
            return false;
        ++numProperties;
    }
    return numProperties > 0;
}

int valueIndex (const juce::XmlElement& value)
{
    const auto id = attribute (value, 0);
    for (int i = 0; i < ParameterTable::count; ++i)
        if (id == parameterId (i))
            return i;
    return -1;
}

std::unique_ptr<juce::XmlElement> createValueElement (int index, float v)
{
    auto element = std::make_unique<juce::XmlElement> (valueTag);
    element->setAttribute ("property", parameterId (index));
    element->setAttribute ("type", isBooleanParameter (index) ? "boolean" : "number");
    element->addTextElement (valueText (index, v));
    return element;
}

juce::String fixedDecimalText (double v, int decimals)
{
    const double magnitude = std::abs (v);
    if (! (magnitude < 1.0e13)) // beyond int64 after scaling: only from unclamped state loads
        return juce::String (v, decimals);

    const double scale = std::pow (10.0, decimals);
    const auto divisor = (std::int64_t) scale;
    const auto scaled = (std::int64_t) (magnitude * scale + 0.5);
    const auto fraction = juce::String ((int) (scaled % divisor)).paddedLeft ('0', decimals);
    return (v < 0.0 ? "-" : "") + juce::String (scaled / divisor) + "." + fraction;
}

juce::String fiveDecimalText (float v) { return fixedDecimalText ((double) v, 5); }

juce::String valueText (int index, float v)
{
    if (isBooleanParameter (index))
        return v > 0.0f ? "true" : "false";
    if (isAlgorithmParameter (index))
    {
        const float model = std::ceil (4.0f * v);
        return std::abs (model) < 1.0e15f ? juce::String ((std::int64_t) model) : juce::String ((double) model);
    }
    return fiveDecimalText (v);
}

float valueFromText (int index, const juce::String& text)
{
    if (isBooleanParameter (index))
        return text.trim() == "true" ? 1.0f : 0.0f;

    float value = text.getFloatValue();
    if (isAlgorithmParameter (index))
        value = value / 4.000001f;
    if (std::isfinite (value))
        return value;
    return ParameterTable::isValid (index) ? ParameterTable::entries[(size_t) index].defaultValue : 0.0f;
}

bool isSafeToParse (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    if (size == 0 || size > (size_t) maxDocumentBytes)
        return false;

    // The parser creates an element only at a '<' that is not followed by '/', '!' or
    // '?', so counting those bounds the element count and the nesting depth, also of
    // elements it finds inside unknown entity names.
    int elementStarts = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (bytes[i] != '<')
            continue;
        const char next = i + 1 < size ? bytes[i + 1] : '\0';
        if (next == '!')
        {
            if (size - i >= 9 && juce::String (bytes + i + 2, 7).equalsIgnoreCase ("DOCTYPE"))
                return false;
            continue;
        }
        if (next != '/' && next != '?' && ++elementStarts > maxElementStarts)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    if (! isSafeToParse (text))
        return {};
    return juce::parseXML (text);
}

void writeStateBlob (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    destination.reset();
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) xmlBlobMagic);
        out.writeInt (0);
        document.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }
    // Length of the text after the 8-byte header, without the terminating zero.
    static_cast<juce::uint32*> (destination.getData())[1] =
        juce::ByteOrder::swapIfBigEndian ((juce::uint32) destination.getSize() - 9);
}

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxDocumentBytes + 9)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlBlobMagic)
        return {};

    const auto declaredLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength == 0 || declaredLength > (juce::uint32) (sizeInBytes - 8))
        return {}; // truncated, or not written by copyXmlToBinary

    // The same text getXmlFromBinary decodes; checked before the parser sees it.
    if (! isSafeToParse (juce::String::fromUTF8 (bytes + 8, (int) declaredLength)))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

FileReadStatus readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document)
{
    document.reset();
    if (! file.existsAsFile())
        return FileReadStatus::unreadable;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return FileReadStatus::unreadable;
    if (stream.getTotalLength() > maxDocumentBytes)
        return FileReadStatus::malformed;

    // Parsed from memory: the parser never opens further files named by the document.
    document = parseText (stream.readEntireStreamAsString());
    return document != nullptr ? FileReadStatus::ok : FileReadStatus::malformed;
}

bool writePresetFile (const juce::XmlElement& document, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    return document.writeTo (file, format);
}
} // namespace PatchDocument
