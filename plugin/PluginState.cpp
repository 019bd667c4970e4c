// Host state, per-program state and preset files of the processor: building and
// applying "halvikPatch" documents. Message thread only. Loaders read the whole
// document into a copy of the program data first and commit it in one go, so a
// rejected document leaves every program, channel and value as it was.
#include "PatchDocument.h"
#include "PluginProcessor.h"
#include "PresetPaths.h"
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace
{
using Processor = AmbrelHX2710AudioProcessor;

constexpr int numPrograms = Processor::numProgramSlots;
constexpr int numChannels = ProgramSlot::numChannels;

// Channel 1 (B) stays 1; every other number, such as 2 or -1, becomes 0 (A), so a damaged
// attribute cannot pick a third channel.
int validChannel (int channel) noexcept
{
    return channel == 1 ? 1 : 0; // anything but B would index past the two channels
}

// Children that are elements (text between elements is not counted).
template <typename Fn>
void forEachElement (const juce::XmlElement& parent, Fn&& fn)
{
    // The callback returns false to stop the walk early. The loaders use this to ignore elements
    // past the last program or channel instead of indexing past the arrays.
    for (auto* child : parent.getChildIterator())
        if (! child->isTextElement())
            if (! fn (*child))
                return;
}

// Reads the "Value" run of a "Channel" (or "Properties") into one channel of a slot.
void readValues (const juce::XmlElement& parent, ProgramSlot& slot, int channel)
{
    // Elements whose tag or id is not one of the seven values give an index below 0 and are
    // skipped. A value that appears twice keeps the later one. Values the element does not name
    // keep whatever the slot already held.
    forEachElement (parent, [&] (const juce::XmlElement& value)
    {
        const int index = PatchDocument::valueIndex (value);
        if (index >= 0)
            slot.setValue (channel, index, PatchDocument::valueFromText (index, value.getAllSubText()));
        return true;
    });
}

std::unique_ptr<juce::XmlElement> createChannelElement (const ProgramSlot& slot, int channel)
{
    // A full-state or program-state channel carries its number, its preset path and all seven
    // values in index order, so a reader can rely on positions as well as ids.
    auto element = std::make_unique<juce::XmlElement> (PatchDocument::channelTag);
    element->setAttribute ("channel", channel);
    element->setAttribute ("presetPath", slot.presetPath[channel]);
    for (int i = 0; i < Processor::numHostParameters; ++i)
        element->addChildElement (PatchDocument::createValueElement (i, slot.getValue (channel, i)).release());
    return element;
}

std::unique_ptr<juce::XmlElement> createRoot()
{
    auto root = std::make_unique<juce::XmlElement> (PatchDocument::rootTag);
    root->setAttribute ("version", PatchDocument::documentVersion);
    root->createNewChildElement (PatchDocument::deviceNameTag)->addTextElement (PatchDocument::deviceName);
    return root;
}

std::unique_ptr<juce::XmlElement> createProperties()
{
    auto properties = std::make_unique<juce::XmlElement> (PatchDocument::propertiesTag);
    properties->setAttribute ("deviceProductID", PatchDocument::productId);
    properties->setAttribute ("deviceVersion", PatchDocument::deviceVersion);
    properties->setAttribute ("presetVersion", PatchDocument::presetVersion);
    return properties;
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> AmbrelHX2710AudioProcessor::createPatch (bool presetFileOnly)
{
    auto root = createRoot();
    auto properties = createProperties();
    const int current = getCurrentProgram();

    // A preset file holds only the active channel's seven values, with no channel, program or path
    // attributes. The full state instead nests every program with both channels.
    if (presetFileOnly)
    {
        const auto& program = programs[(size_t) current];
        const int channel = program.getActiveChannel();
        for (int i = 0; i < numHostParameters; ++i)
            properties->addChildElement (PatchDocument::createValueElement (i, program.getValue (channel, i)).release());
    }
    else
    {
        properties->setAttribute ("activePreset", current);
        for (int p = 0; p < numPrograms; ++p)
        {
            const auto& program = programs[(size_t) p];
            auto* preset = properties->createNewChildElement (PatchDocument::presetTag);
            preset->setAttribute ("preset", p);
            preset->setAttribute ("activeChannel", program.getActiveChannel());
            for (int ch = 0; ch < numChannels; ++ch)
                preset->addChildElement (createChannelElement (program, ch).release());
        }
    }

    root->addChildElement (properties.release());
    return root;
}

std::unique_ptr<juce::XmlElement> AmbrelHX2710AudioProcessor::createProgramPatch()
{
    auto root = createRoot();
    auto properties = createProperties();
    const auto& program = programs[(size_t) getCurrentProgram()];
    properties->setAttribute ("activeChannel", program.getActiveChannel());
    for (int ch = 0; ch < numChannels; ++ch)
        properties->addChildElement (createChannelElement (program, ch).release());
    root->addChildElement (properties.release());
    return root;
}

// The preset-file branch looks only at the first Properties child. It rejects the document before
// any value moves when the product id does not match.
int AmbrelHX2710AudioProcessor::loadPatch (std::unique_ptr<juce::XmlElement> document, bool presetFile)
{
    using namespace PatchDocument;

    if (presetFile)
    {
        if (document == nullptr || ! hasTag (*document, rootTag))
            return patchNotLoaded;
        const juce::XmlElement* properties = nullptr;
        for (auto* child : document->getChildIterator())
            if (properties == nullptr && hasTag (*child, propertiesTag))
                properties = child;
        if (properties == nullptr)
            return patchNotLoaded;
        if (attribute (*properties, 0) != productId)
            return patchOtherProduct;

        // All values are parsed before any is pushed, so a document that fails partway through
        // parsing pushes nothing. Values it does not name keep their live settings. A duplicated
        // id is pushed twice, and the later value wins.
        std::vector<std::pair<int, float>> values;
        forEachElement (*properties, [&] (const juce::XmlElement& value)
        {
            const int index = valueIndex (value);
            if (index >= 0)
                values.emplace_back (index, valueFromText (index, value.getAllSubText()));
            return true;
        });

        for (const auto& [index, value] : values)
            setParameterNotifyingHost (index, value);

        // The values have already been applied when the newer-version result is returned. For
        // example, "2" gives patchNewerVersion, while "1.0" or non-numeric text (which reads as 0)
        // gives patchLoaded.
        return attribute (*properties, 2).getFloatValue() > 1.0f ? patchNewerVersion : patchLoaded;
    }

    // A null or foreign full state returns the same result as a successful one but touches
    // nothing.
    if (document == nullptr || ! isPatchOfThisProduct (*document))
        return patchFullState;

    // Work on copies of every program so the live slots change in one commit. Programs, channels
    // and values the document leaves out keep their current contents.
    std::array<ProgramSlot, numPrograms> staged;
    for (int p = 0; p < numPrograms; ++p)
        staged[(size_t) p].copyFrom (programs[(size_t) p]);

    // If no program or channel matches the document's active preset, program 0 with channel A
    // becomes current.
    int activeChannelOfCurrent = 0, current = 0;
    for (auto* properties : document->getChildIterator())
    {
        if (! hasTag (*properties, propertiesTag))
            continue;

        const int activePreset = intAttribute (*properties, 3);
        // The program counter restarts at 0 for each Properties element, so a second one
        // overwrites the programs the first one filled.
        int p = 0;
        forEachElement (*properties, [&] (const juce::XmlElement& preset)
        {
            if (p >= numPrograms)
                return false;
            auto& slot = staged[(size_t) p];
            const int active = validChannel (intAttribute (preset, 1));
            slot.activeChannel.store (active, std::memory_order_relaxed);

            int ch = 0;
            forEachElement (preset, [&] (const juce::XmlElement& channel)
            {
                if (ch >= numChannels)
                    return false;
                slot.presetPath[ch] = attribute (channel, 1);
                // For example, with activePreset 3 and preset 3's activeChannel 1, current becomes
                // 3 and activeChannelOfCurrent becomes 1 only once that preset's second Channel
                // element is read. If that element is missing, the defaults stay.
                if (p == activePreset && ch == active)
                {
                    activeChannelOfCurrent = ch;
                    current = p;
                }
                readValues (channel, slot, ch);
                ++ch;
                return true;
            });
            ++p;
            return true;
        });
    }

    // The commit comes before currentProgram and the active channel are stored, so
    // setCurrentProgram reads the new program data.
    for (int p = 0; p < numPrograms; ++p)
        programs[(size_t) p].copyFrom (staged[(size_t) p]);
    currentProgram.store (current, std::memory_order_relaxed);
    programs[(size_t) current].activeChannel.store (activeChannelOfCurrent, std::memory_order_relaxed);
    setCurrentProgram (current);
    return patchFullState;
}

bool AmbrelHX2710AudioProcessor::loadProgramPatch (std::unique_ptr<juce::XmlElement> document)
{
    using namespace PatchDocument;

    if (document == nullptr || ! isPatchOfThisProduct (*document))
        return false;

    const int current = getCurrentProgram();
    ProgramSlot staged;
    staged.copyFrom (programs[(size_t) current]);

    // The channel counter is not reset between Properties elements, so a second one continues at
    // the next channel. The active channel comes from the last Properties element read.
    int ch = 0;
    for (auto* properties : document->getChildIterator())
    {
        if (! hasTag (*properties, propertiesTag))
            continue;
        staged.activeChannel.store (validChannel (intAttribute (*properties, 3)), std::memory_order_relaxed);
        forEachElement (*properties, [&] (const juce::XmlElement& channel)
        {
            if (ch >= numChannels)
                return false;
            staged.presetPath[ch] = attribute (channel, 1);
            readValues (channel, staged, ch);
            ++ch;
            return true;
        });
    }

    // The staged slot is copied back into the current program, and the current program is then
    // re-selected.
    programs[(size_t) current].copyFrom (staged);
    setCurrentProgram (current);
    return true;
}

bool AmbrelHX2710AudioProcessor::differsFromPatch (std::unique_ptr<juce::XmlElement> document)
{
    using namespace PatchDocument;

    if (document == nullptr || ! hasTag (*document, rootTag))
        return false;

    for (auto* properties : document->getChildIterator())
    {
        if (! hasTag (*properties, propertiesTag))
            continue;
        for (auto* value : properties->getChildIterator())
        {
            const int index = value->isTextElement() ? -1 : valueIndex (*value);
            if (index < 0)
                continue;
            const float stored = valueFromText (index, value->getAllSubText());
            float live = getParameter (index);
            // The two switches count any value above 0 as on, so their live value is folded to 0
            // or 1 before comparing. For example, a live 0.3 compares as 1.0 against a stored 1.
            if (index == onBypassIndex || index == stereoOnIndex)
                live = live > 0.0f ? 1.0f : 0.0f;
            // Only values the document names are compared, and the first one found to differ ends
            // the search. A document without a matching root tag counts as not differing.
            if (std::abs (live - stored) >= 0.00001f)
                return true;
        }
    }
    return false;
}

//==============================================================================
int AmbrelHX2710AudioProcessor::loadPresetFile (const juce::File& file)
{
    // The path is stored before the file is read, so it is kept even when reading or loading
    // fails. The flags and the host display are likewise updated on every outcome.
    setCurrentPresetPath (PresetPaths::storedPathFor (file, getPresetFolder()));

    std::unique_ptr<juce::XmlElement> document;
    int result = presetFileMalformed;
    switch (PatchDocument::readPresetFile (file, document))
    {
        case PatchDocument::FileReadStatus::ok:         result = loadPatch (std::move (document), true); break;
        case PatchDocument::FileReadStatus::unreadable: result = presetFileUnreadable; break;
        case PatchDocument::FileReadStatus::malformed:  result = presetFileMalformed; break;
    }

    presetChangedFlag.store (true, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);
    updateHostDisplay();
    return result;
}

AmbrelHX2710AudioProcessor::PresetSaveResult AmbrelHX2710AudioProcessor::savePresetFile (const juce::String& path)
{
    const auto folder = getPresetFolder();
    const auto target = PresetPaths::resolveSaveTarget (path, folder);
    // resolveSaveTarget's empty File marks a target outside the preset folder tree or an existing
    // folder. Nothing is written and the stored path stays as it was.
    if (target == juce::File())
        return PresetSaveResult::refused;

    if (! PatchDocument::writePresetFile (*createPatch (true), target))
        return PresetSaveResult::writeFailed;

    // The values did not change, so only presetChangedFlag is raised, not refreshControlsFlag.
    setCurrentPresetPath (PresetPaths::storedPathFor (target, folder));
    presetChangedFlag.store (true, std::memory_order_relaxed);
    updateHostDisplay();
    return PresetSaveResult::saved;
}

juce::StringArray AmbrelHX2710AudioProcessor::getLiveParameterLines() const
{
    juce::StringArray lines;
    for (int i = 0; i < numHostParameters; ++i)
    {
        char text[32] {};
        // std::to_chars without a precision writes the shortest text that reads back to the same
        // float. Passing one byte less than the buffer keeps a terminating zero. The string's
        // length is taken from the returned end pointer.
        const auto end = std::to_chars (text, text + sizeof (text) - 1, getCurrentValue (i)).ptr;
        lines.add (parameterId (i) + " " + juce::String (text, (size_t) (end - text)));
    }
    return lines;
}

//==============================================================================
void AmbrelHX2710AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PatchDocument::writeStateBlob (*createPatch (false), destData);
}

void AmbrelHX2710AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob that does not parse into a document leaves all state unchanged.
    if (auto document = PatchDocument::parseStateBlob (data, sizeInBytes))
        loadPatch (std::move (document), false);
}

void AmbrelHX2710AudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    PatchDocument::writeStateBlob (*createProgramPatch(), destData);
}

void AmbrelHX2710AudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    // A program state that does not parse, or that belongs to another product, leaves the current
    // program unchanged.
    if (auto document = PatchDocument::parseStateBlob (data, sizeInBytes))
        loadProgramPatch (std::move (document));
}
