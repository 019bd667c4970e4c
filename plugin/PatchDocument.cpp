/*
 * Implements the patch vocabulary's value texts, attribute lookup and guarded XML input. Every
 * outside text, whether a string, a host state blob or a preset file, passes isSafeToParse before
 * juce::parseXML or getXmlFromBinary sees it. parseText also rejects repeated attribute names once
 * the tree is built. The anonymous helpers take kinds, ids and defaults from the parameter table,
 * so writing and reading both follow it. readRegularFile supplies preset bytes, capped one byte
 * past the limit so oversize shows.
 */
#include "PatchDocument.h"
#include "ParameterTable.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <cmath>
#include <cstdint>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// A decimal number: optional sign, digits with at most one point (at least one
// digit), optional exponent; white space around it.
bool isDecimalNumber (const juce::String& text)
{
    // Digits on either side of the point count, so ".5" and "5." pass while "." and "e5" fail.
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    while (isDigit (*p))
        ++p, ++digits;
    if (*p == '.')
    {
        ++p;
        while (isDigit (*p))
            ++p, ++digits;
    }
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        // An exponent needs at least one digit: "1e" and "1e+" fail.
        if (! isDigit (*p))
            return false;
        while (isDigit (*p))
            ++p;
    }
    // Leftover characters, as in "1.5x" or "1.2.3", make the text not a number; so do "inf" and
    // "nan", which have no digits.
    return p.isEmpty();
}

float defaultValue (int index) noexcept
{
    return ParameterTable::isValid (index) ? ParameterTable::entries[(size_t) index].defaultValue : 0.0f;
}

bool hasRepeatedAttribute (const juce::XmlElement& element)
{
    const int n = element.getNumAttributes();
    // Compares every pair of attribute names, then recurses into each child; the recursion is as
    // deep as the nesting, which isSafeToParse has bounded.
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;
    for (auto* child : element.getChildIterator())
        if (hasRepeatedAttribute (*child))
            return true;
    return false;
}

// Reads at most `limit` + 1 bytes of a regular file, so the caller sees an oversized
// file as such whatever size the file system reports (devices report 0).
FileReadStatus readRegularFile (const juce::File& file, int limit, juce::MemoryBlock& bytes)
{
#if JUCE_WINDOWS
    if (! file.existsAsFile())
        return FileReadStatus::unreadable;
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return FileReadStatus::unreadable;
    bytes.setSize ((size_t) limit + 1);
    // Up to limit + 1 bytes are requested; a negative count is kept as zero bytes.
    const int got = stream.read (bytes.getData(), limit + 1);
    bytes.setSize ((size_t) juce::jmax (0, got));
    return FileReadStatus::ok;
#else
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return FileReadStatus::unreadable;

    // The type is checked before opening (opening a device can have effects of its
    // own), and again on the open descriptor in case the entry was swapped meanwhile.
    // Opening without blocking keeps a pipe with no writer from stalling the thread.
    struct stat info
    {};
    if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return FileReadStatus::unreadable;
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileReadStatus::unreadable;
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return FileReadStatus::unreadable;
    }

    bytes.setSize ((size_t) limit + 1);
    size_t total = 0;
    // Short reads continue where they stopped; the loop ends at end of file or once limit + 1
    // bytes are held.
    while (total < bytes.getSize())
    {
        const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);
        // An interrupted read is retried rather than reported as unreadable.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ::close (fd);
            return FileReadStatus::unreadable;
        }
        if (got == 0)
            break;
        total += (size_t) got;
    }
    ::close (fd);
    // Shrinks the block to what was read, e.g. 300 bytes for a 300-byte file.
    bytes.setSize (total);
    return FileReadStatus::ok;
#endif
}
} // namespace

bool hasTag (const juce::XmlElement& element, const char* tag) { return element.getTagName().equalsIgnoreCase (tag); }

juce::String attribute (const juce::XmlElement& element, AttributeName which)
{
    // The position decides only when the name is absent: programAttribute then takes the first
    // attribute, whatever it is called.
    if (element.hasAttribute (which.name))
        return element.getStringAttribute (which.name);
    return which.position < element.getNumAttributes() ? element.getAttributeValue (which.position) : juce::String();
}

// Missing or non-numeric text reads as 0.
int intAttribute (const juce::XmlElement& element, AttributeName which) { return attribute (element, which).getIntValue(); }

ProductCheck checkProduct (const juce::XmlElement& properties)
{
    if (! properties.hasAttribute (productIdAttribute.name))
        return ProductCheck::missingId;
    // The id must match exactly, including case.
    return properties.getStringAttribute (productIdAttribute.name) == productId ? ProductCheck::thisProduct
                                                                                : ProductCheck::otherProduct;
}

bool isPatchOfThisProduct (const juce::XmlElement& root)
{
    if (! hasTag (root, rootTag))
        return false;

    int numProperties = 0;
    for (auto* child : root.getChildIterator())
    {
        if (! hasTag (*child, propertiesTag))
            continue;
        if (checkProduct (*child) != ProductCheck::thisProduct)
            return false;
        ++numProperties;
    }
    return numProperties > 0;
}

int valueIndex (const juce::XmlElement& value)
{
    // Because lookup goes through attribute, a Value element without "property" is matched by its
    // first attribute.
    const auto id = attribute (value, propertyAttribute);
    for (int i = 0; i < ParameterTable::count; ++i)
        if (id == parameterId (i))
            return i;
    return -1;
}

std::unique_ptr<juce::XmlElement> createValueElement (int index, float v)
{
    auto element = std::make_unique<juce::XmlElement> (valueTag);
    element->setAttribute ("property", parameterId (index));
    // The selector is typed "number" like the levels; only the toggles are "boolean".
    element->setAttribute ("type", isBooleanParameter (index) ? "boolean" : "number");
    element->addTextElement (valueText (index, v));
    return element;
}

juce::String fixedDecimalText (double v, int decimals)
{
    const double magnitude = std::abs (v);
    if (! (magnitude < 1.0e13)) // beyond int64 after scaling: only from unclamped state loads
        return juce::String (v, decimals);

    // Example: v = -1.25 with one decimal gives scaled (int64) (12.5 + 0.5) = 13, divisor 10, and
    // the text "-1.3".
    const double scale = std::pow (10.0, decimals);
    const auto divisor = (std::int64_t) scale;
    const auto scaled = (std::int64_t) (magnitude * scale + 0.5);
    // Left padding keeps the fraction's leading zeros: 1.0625 with three decimals scales to 1063,
    // fraction 63, padded to "063", giving "1.063".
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
        // The selector is stored as its model index: v = 0.5 gives ceil (2.0) = 2, and any v just
        // above 0.5 gives 3.
        const float model = std::ceil (4.0f * v);
        // Magnitudes of 1e15 and up, infinity and NaN print as a double instead of going through
        // the int64 conversion.
        return std::abs (model) < 1.0e15f ? juce::String ((std::int64_t) model) : juce::String ((double) model);
    }
    return fiveDecimalText (v);
}

bool isValidValueText (int index, const juce::String& text) { return isBooleanParameter (index) || isDecimalNumber (text); }

float clampedValue (int index, float value) noexcept
{
    // NaN cannot be clamped by comparison, so it takes the default; infinities clamp to 0 or 1.
    if (std::isnan (value))
        return defaultValue (index);
    return juce::jlimit (0.0f, 1.0f, value);
}

float valueFromText (int index, const juce::String& text)
{
    if (isBooleanParameter (index))
        return text.trim() == "true" ? 1.0f : 0.0f;
    if (! isDecimalNumber (text))
        return defaultValue (index);

    float value = text.getFloatValue();
    if (isAlgorithmParameter (index))
        value = value / 4.000001f;
    // A number beyond float range, such as "1e99", gives the default here instead of being clamped
    // to 1.
    if (! std::isfinite (value))
        return defaultValue (index);
    return clampedValue (index, value);
}

bool isSafeToParse (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    // Empty text and text over the byte limit are refused before any scanning.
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
        // A '<' at the very end gets NUL as its next byte and so counts as an element start.
        const char next = i + 1 < size ? bytes[i + 1] : '\0';
        if (next == '!')
        {
            // Only "<!DOCTYPE", in any case, is refused; comments and CDATA sections after "<!"
            // are skipped uncounted.
            if (size - i >= 9 && juce::String (bytes + i + 2, 7).equalsIgnoreCase ("DOCTYPE"))
                return false;
            continue;
        }
        // With maxElementStarts at 512, the 513th opening '<' ends the scan with false.
        if (next != '/' && next != '?' && ++elementStarts > maxElementStarts)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    if (! isSafeToParse (text))
        return {};
    auto document = juce::parseXML (text);
    // The check covers the whole tree, so one repeated attribute anywhere refuses the entire
    // document.
    if (document != nullptr && hasRepeatedAttribute (*document))
        return {};
    return document;
}

void writeStateBlob (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    destination.reset();
    {
        // The inner scope ends the stream before the length word is patched, so the block's size
        // is final by then.
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) xmlBlobMagic);
        // A placeholder, overwritten once the text's length is known.
        out.writeInt (0);
        document.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        // The zero byte is written but left out of the length: a 100-byte text gives a 109-byte
        // block with stored length 100.
        out.writeByte (0);
    }
    // Length of the text after the 8-byte header, without the terminating zero.
    static_cast<juce::uint32*> (destination.getData())[1] =
        juce::ByteOrder::swapIfBigEndian ((juce::uint32) destination.getSize() - 9);
}

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    // A block must exceed the 8-byte header and hold at most the document limit plus header and
    // terminating zero.
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxDocumentBytes + 9)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlBlobMagic)
        return {};

    const auto declaredLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The declared length may be shorter than the data but never longer; zero, an empty text, is
    // refused.
    if (declaredLength == 0 || declaredLength > (juce::uint32) (sizeInBytes - 8))
        return {}; // truncated, or not written by copyXmlToBinary

    // The same text getXmlFromBinary decodes; checked before the parser sees it.
    if (! isSafeToParse (juce::String::fromUTF8 (bytes + 8, (int) declaredLength)))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

FileReadStatus readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document)
{
    // Cleared first so that every failing return leaves the document null.
    document.reset();
    juce::MemoryBlock bytes;
    if (const auto status = readRegularFile (file, maxDocumentBytes, bytes); status != FileReadStatus::ok)
        return status;
    // Holding limit + 1 bytes means the file went past the limit, so it counts as oversized, not
    // truncated.
    if (bytes.getSize() > (size_t) maxDocumentBytes)
        return FileReadStatus::malformed;

    // Decoded once (UTF-8, or UTF-16 with its byte-order mark) and parsed from memory:
    // the parser never opens further files named by the document.
    document = parseText (bytes.toString());
    return document != nullptr ? FileReadStatus::ok : FileReadStatus::malformed;
}

bool writePresetFile (const juce::XmlElement& document, const juce::File& file)
{
    // Fails without writing when the parent folder cannot be created.
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    return document.writeTo (file, format);
}
} // namespace PatchDocument
