/*
 * Reads and replaces the plug-in's XML document inside a host's saved state, and keeps the shared
 * failure count. findPatch and withPatch first try the state as JUCE binary XML whose IComponent
 * child holds base64 component state, as VST3 saves it. Otherwise they treat the state as Turtle
 * text and scan its quoted base64 literals. Both reach the document through containerStart, which
 * looks for the "VC2!" marker. withPatch also rewrites LV2 port values to match the new document.
 * check tags each failure with the name last given to setCurrentFormat, so set that before
 * checking a format.
 */
#include "HostSupport.h"
#include "Algorithms.h"
#include <cstring>
#include <iostream>

namespace host
{
// The order is relied on: parameterValueOfText treats indices 0 and 2 as switches and 1 as the
// algorithm, and a Parameters array follows the same positions.
const char* const parameterIds[numParameters] = {
    "onBypass", "reverbType", "stereoOn", "reverb", "tone", "wetLevel", "dryLevel"
};

namespace
{
int failures = 0;
juce::String currentFormat;

// Where the binary XML container starts in a block, or -1.
int containerStart (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    // The bound requires the marker, the four-byte length and at least one more byte to fit, so a
    // 9-byte block tests only i = 0.
    for (size_t i = 0; i + 8 < block.getSize(); ++i)
        if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            return (int) i;
    return -1;
}

std::unique_ptr<juce::XmlElement> readContainer (const juce::MemoryBlock& block)
{
    const int start = containerStart (block);
    if (start < 0)
        return {};
    return juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (block.getData()) + start,
                                                   (int) block.getSize() - start);
}

// The block with its container swapped for one holding `patch`; empty without one.
juce::MemoryBlock replaceContainer (const juce::MemoryBlock& block, const juce::XmlElement& patch)
{
    const int start = containerStart (block);
    if (start < 0)
        return {};
    const auto* bytes = static_cast<const char*> (block.getData());
    // The four bytes after the marker are the text length. End adds the 8-byte header and the zero
    // byte, and is clamped to the block size so a long length cannot run past the block.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + start + 4);
    const auto end = std::min (block.getSize(), (size_t) start + 8 + length + 1); // header, text, zero byte

    juce::MemoryBlock container;
    juce::AudioProcessor::copyXmlToBinary (patch, container);
    // Keeps everything before the old container, then the new container, then whatever followed
    // the old one.
    juce::MemoryBlock result (bytes, (size_t) start);
    result.append (container.getData(), container.getSize());
    result.append (bytes + end, block.getSize() - end);
    return result;
}

// The string literals of a Turtle text that decode as JUCE base64, with their places.
template <typename Fn>
void forEachBase64Literal (const juce::String& text, Fn&& fn)
{
    juce::StringArray literals;
    // Splitting on quotes gives every token, inside or outside quotes. The filter keeps only
    // base64 characters with a dot, as JUCE's encoding is the byte count, a dot, then the data.
    literals.addTokens (text, "\"", {});
    for (const auto& literal : literals)
    {
        juce::MemoryBlock decoded;
        if (literal.containsOnly ("0123456789.+ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") && literal.contains (".")
            && decoded.fromBase64Encoding (literal))
            if (! fn (literal, decoded))
                return;
    }
}
} // namespace

void check (bool ok, const juce::String& what)
{
    if (! ok)
    {
        ++failures;
        std::cerr << "FAILED [" << currentFormat << "] " << what << std::endl;
    }
}

int failureCount() { return failures; }

void setCurrentFormat (const juce::String& name) { currentFormat = name; }

void settle (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

Parameters findParameters (juce::AudioPluginInstance& plugin)
{
    Parameters found {};
    for (auto* p : plugin.getParameters())
        for (int i = 0; i < numParameters; ++i)
            if (p->getName (64) == parameterIds[i])
                found[(size_t) i] = p;
    return found;
}

float parameterValueOfText (int index, const juce::String& text)
{
    const auto t = text.trim();
    // For example, " true " at index 0 gives 1.0; "3" at index 1 goes through typeForIndex; "0.5"
    // at index 4 gives 0.5.
    return index == 0 || index == 2 ? (t == "true" ? 1.0f : 0.0f)
           : index == 1             ? Algorithms::typeForIndex (t.getIntValue())
                                    : t.getFloatValue();
}

std::vector<int> programIndices (juce::AudioPluginInstance& plugin)
{
    std::vector<int> indices;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == "Init")
            indices.push_back (i);
    return indices;
}

std::unique_ptr<juce::XmlElement> findPatch (const juce::MemoryBlock& hostState)
{
    // A state that parses as binary XML is taken as the wrapper. If it lacks IComponent or its
    // base64 fails, the result is null, and the text path is not tried.
    if (auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
    {
        if (auto* component = wrapper->getChildByName ("IComponent"))
        {
            juce::MemoryBlock componentState;
            if (componentState.fromBase64Encoding (component->getAllSubText()))
                return readContainer (componentState);
        }
        return {};
    }

    std::unique_ptr<juce::XmlElement> patch;
    forEachBase64Literal (hostState.toString(),
                          [&] (const juce::String&, const juce::MemoryBlock& decoded)
                          {
                              patch = readContainer (decoded);
                              // Returning true keeps scanning, so the first literal holding a
                              // readable container wins.
                              return patch == nullptr;
                          });
    return patch;
}

namespace
{
// An LV2 host saves its control ports' values beside the plug-in's own state, and they
// agree with it: a made LV2 state carries the document's current values in its ports.
juce::String withPortValues (juce::String text, const juce::XmlElement& patch)
{
    auto* properties = patch.getChildByName ("Properties");
    // Follows activePreset, then activeChannel, each defaulting to 0. If any step is missing, the
    // text is returned unchanged.
    auto* preset = properties != nullptr ? properties->getChildElement (properties->getIntAttribute ("activePreset", 0)) : nullptr;
    auto* values = preset != nullptr ? preset->getChildElement (preset->getIntAttribute ("activeChannel", 0)) : nullptr;
    if (values == nullptr)
        return text;
    for (auto* value : values->getChildIterator())
    {
        const auto id = value->getStringAttribute ("property");
        int index = -1;
        for (int i = 0; i < numParameters; ++i)
            if (id == parameterIds[i])
                index = i;
        if (index < 0)
            continue;
        const float portValue = parameterValueOfText (index, value->getAllSubText());
        // The first "pset:value " after the symbol is taken, even if it belongs to a later
        // statement.
        const int at = text.indexOf ("lv2:symbol \"" + id + "\"");
        const int valueAt = at < 0 ? -1 : text.indexOf (at, "pset:value ");
        if (valueAt < 0)
            continue;
        const int start = valueAt + (int) std::strlen ("pset:value ");
        int end = start;
        // The run of number characters is replaced. With seven decimals, 0.25 becomes "0.2500000".
        while (end < text.length() && juce::String ("0123456789.eE+-").containsChar (text[end]))
            ++end;
        text = text.substring (0, start) + juce::String (portValue, 7) + text.substring (end);
    }
    return text;
}
} // namespace

juce::MemoryBlock withPatch (const juce::MemoryBlock& hostState, const juce::XmlElement& patch)
{
    if (auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
    {
        auto* component = wrapper->getChildByName ("IComponent");
        juce::MemoryBlock componentState;
        if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
            return {};
        const auto replaced = replaceContainer (componentState, patch);
        if (replaced.isEmpty())
            return {};
        // Only the text under IComponent changes; the rest of the wrapper is written back as it
        // was.
        component->deleteAllTextElements();
        component->addTextElement (replaced.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*wrapper, result);
        return result;
    }

    const auto text = withPortValues (hostState.toString(), patch);
    juce::String replacedText;
    forEachBase64Literal (text,
                          [&] (const juce::String& literal, const juce::MemoryBlock& decoded)
                          {
                              const auto replaced = replaceContainer (decoded, patch);
                              // A literal without a readable container is skipped, so the scan
                              // moves on.
                              if (replaced.isEmpty() || readContainer (decoded) == nullptr)
                                  return true;
                              // Every quoted copy of that literal is replaced, in the text that
                              // already has its port values rewritten.
                              replacedText = text.replace ("\"" + literal + "\"", "\"" + replaced.toBase64Encoding() + "\"");
                              return false;
                          });
    // The result is empty when no literal was replaced, even if port values were rewritten.
    return replacedText.isEmpty() ? juce::MemoryBlock()
                                  : juce::MemoryBlock (replacedText.toRawUTF8(), replacedText.getNumBytesAsUTF8());
}
} // namespace host
