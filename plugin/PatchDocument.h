// The "halvikPatch" XML vocabulary shared by host state, program state and preset
// files: names, value texts, and parsing that is safe on outside input (host project
// chunks, files the user points at). Pure functions, no processor state; message
// thread only (nothing here is called from the audio thread).
#pragma once

#include "PluginIdentity.h"
#include <juce_core/juce_core.h>
#include <memory>

namespace PatchDocument
{
// Element and attribute names. Tags are compared without regard to case on reading;
// attribute values exactly.
inline constexpr const char* rootTag = "halvikPatch";
inline constexpr const char* deviceNameTag = "DeviceName";
inline constexpr const char* propertiesTag = "Properties";
inline constexpr const char* presetTag = "Preset";
inline constexpr const char* channelTag = "Channel";
inline constexpr const char* valueTag = "Value";

inline constexpr const char* documentVersion = "1.0";
inline constexpr const char* deviceName = PluginIdentity::productName;
// Stored in every state and preset: it stays as it is even if the bundle id changes.
inline constexpr const char* productId = "com.halvik.AmbrelHX2710";
inline constexpr const char* deviceVersion = PluginIdentity::version;
inline constexpr const char* presetVersion = "1.0";
inline constexpr const char* presetFileExtension = ".krvp";

// Limits on outside input. A full state of this product is about 12 KB with 207
// elements; the limits leave room for long preset paths and hand edits while keeping
// the (recursive) XML parser's stack small enough for a host thread with a 256 KB
// stack (about 320 bytes per level in a release build).
inline constexpr int maxDocumentBytes = 1 << 20;
inline constexpr int maxElementStarts = 512;

// Attribute names, with the position at which this product writes each one.
struct AttributeName
{
    const char* name;
    int position;
};
inline constexpr AttributeName productIdAttribute { "deviceProductID", 0 };
inline constexpr AttributeName presetVersionAttribute { "presetVersion", 2 };
inline constexpr AttributeName activePresetAttribute { "activePreset", 3 };
inline constexpr AttributeName activeChannelOfStateAttribute { "activeChannel", 3 };
inline constexpr AttributeName programAttribute { "preset", 0 };
inline constexpr AttributeName activeChannelAttribute { "activeChannel", 1 };
inline constexpr AttributeName channelAttribute { "channel", 0 };
inline constexpr AttributeName presetPathAttribute { "presetPath", 1 };
inline constexpr AttributeName propertyAttribute { "property", 0 };

// Tag comparison used by every reader.
bool hasTag (const juce::XmlElement& element, const char* tag);
// An attribute's value found by its name. Documents whose attributes carry other
// names are read by position instead, as earlier versions read them; the empty text
// when neither exists.
juce::String attribute (const juce::XmlElement& element, AttributeName which);
// Integer of an attribute (missing -> 0).
int intAttribute (const juce::XmlElement& element, AttributeName which);

// What a "Properties" element says of the product that wrote it. The product id is
// only ever found by its name.
enum class ProductCheck
{
    thisProduct,
    missingId,
    otherProduct
};
ProductCheck checkProduct (const juce::XmlElement& properties);
// True when the root is a "halvikPatch" and it has at least one "Properties" child,
// each of which names this product.
bool isPatchOfThisProduct (const juce::XmlElement& root);

// Parameter index of a "Value" element: its "property" attribute compared exactly
// with the seven parameter ids; -1 when it names none.
int valueIndex (const juce::XmlElement& value);
// A "Value" element for parameter `index` holding stored value v.
std::unique_ptr<juce::XmlElement> createValueElement (int index, float v);

// Value texts. Booleans (onBypass, stereoOn): "true" if v > 0 else "false"; read back
// as 1.0 only for the trimmed text "true" exactly. reverbType: the model index
// ceilf(4 v) as an integer, read back as n / 4.000001 in single precision. The other
// four: v with exactly five decimals, read back as written. Every value read is
// clamped to 0..1; a text that is not a decimal number (optional sign, digits with at
// most one point, optional exponent, surrounding white space) or that reads as a
// non-finite number gives the parameter's default, so NaN, infinity and values out of
// range never reach the program data, the live values or the host.
juce::String valueText (int index, float v);
float valueFromText (int index, const juce::String& text);
// False when a number parameter's text is not a decimal number (see above) and so
// reads as the default. Switch texts are always valid ("true" or anything else).
bool isValidValueText (int index, const juce::String& text);
// A value clamped to 0..1; NaN gives the parameter's default.
float clampedValue (int index, float value) noexcept;
// |v| * 10^decimals rounded half up, printed with exactly that many decimals; '-' for
// negative v (decimals 1..9).
juce::String fixedDecimalText (double v, int decimals);
juce::String fiveDecimalText (float v);

// Text that may be handed to the XML parser: not empty, at most maxDocumentBytes
// bytes of UTF-8 and maxElementStarts places where an element could begin (bounding
// the element count and nesting depth), and no document type definition (its
// entities could expand without bound or name files to read). parseText also refuses
// a document in which an element repeats an attribute name (not well-formed XML).
bool isSafeToParse (const juce::String& text);
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

// Writes the framework's binary XML container as copyXmlToBinary does, but with the
// document on one line without an XML declaration (JUCE 7 would add one).
void writeStateBlob (const juce::XmlElement& document, juce::MemoryBlock& destination);

// The framework's binary XML container ("VC2!", 32-bit little-endian length, UTF-8
// text, zero byte) read with the framework's getXmlFromBinary, after checking that
// the block is complete (its length field does not point past the data), not
// oversized, and that its text is safe to parse. Empty for anything else.
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes);

enum class FileReadStatus
{
    ok,
    unreadable, // missing, not a regular file (a folder, device, pipe or socket), or cannot be opened
    malformed   // oversized, unsafe or not well-formed XML
};
// Reads only regular files (symbolic links are followed to one), and at most
// maxDocumentBytes + 1 bytes whatever size the file system reports; never blocks on a
// pipe or device.
FileReadStatus readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document);

// Writes a preset document as an XML file with declaration (encoding "UTF-8"), no
// DTD and the framework's layout, creating missing parent folders. Callers check
// where it goes (PresetPaths::resolveSaveTarget).
bool writePresetFile (const juce::XmlElement& document, const juce::File& file);
} // namespace PatchDocument
