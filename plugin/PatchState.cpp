/*
 * Builds and reads the three XML shapes that carry the program bank. A full state has one preset
 * element per program, each holding one channel element per channel. A program state's Properties
 * hold the current program's channel elements. A preset file's Properties hold bare value elements
 * for the active channel. Every writer starts from createRoot and createProperties, so all three
 * share the same header. Readers walk children by position with forEachElement, count programs and
 * channels instead of matching their numbers, and fill staged copies that reach the bank only
 * after the walk; readPresetValues and differsFromPreset never write to the bank.
 */
#include "PatchState.h"
#include "PatchDocument.h"
#include "ParameterTable.h"
#include "ProgramBank.h"
#include <array>
#include <cmath>

namespace PatchState
{
namespace
{
// These are the bank's fixed sizes. The readers stop counting programs and channels at these
// limits, so any extra elements in a document are ignored.
constexpr int numPrograms = ProgramBank::numPrograms;
constexpr int numChannels = ProgramBank::numChannels;
constexpr int numValues = ProgramBank::numValues;

// Channel 1 maps to 1, and every other number (2 or -1, for example) maps to 0. A bad
// activeChannel attribute therefore falls back to the first channel.
int validChannel (int channel) noexcept
{
    return channel == 1 ? 1 : 0; // anything but B would index past the two channels
}

// Children that are elements (text between elements is not counted).
template <typename Fn>
void forEachElement (const juce::XmlElement& parent, Fn&& fn)
{
    // The walk stops at the first child for which fn returns false. The readers use this to ignore
    // programs or channels beyond the bank's counts.
    for (auto* child : parent.getChildIterator())
        if (! child->isTextElement())
            if (! fn (*child))
                return;
}

// Reads the "Value" run of a "Channel" (or "Properties") into one channel of a slot.
void readValues (const juce::XmlElement& parent, ProgramSlot& slot, int channel)
{
    forEachElement (parent,
                    [&] (const juce::XmlElement& value)
                    {
                        // A child whose valueIndex is negative is skipped, so that value of the
                        // slot keeps whatever was staged before.
                        const int index = PatchDocument::valueIndex (value);
                        if (index >= 0)
                            slot.setValue (channel, index, PatchDocument::valueFromText (index, value.getAllSubText()));
                        return true;
                    });
}

// Every value of the channel is written, numValues children in all, so reading the element back
// fills every value again. The channel attribute is written, but the readers go by element order,
// not by this number.
std::unique_ptr<juce::XmlElement> createChannelElement (const ProgramSlot& slot, int channel)
{
    auto element = std::make_unique<juce::XmlElement> (PatchDocument::channelTag);
    element->setAttribute ("channel", channel);
    element->setAttribute ("presetPath", slot.presetPath[channel]);
    for (int i = 0; i < numValues; ++i)
        element->addChildElement (PatchDocument::createValueElement (i, slot.getValue (channel, i)).release());
    return element;
}

// This is the header shared by all three document shapes.
std::unique_ptr<juce::XmlElement> createRoot()
{
    auto root = std::make_unique<juce::XmlElement> (PatchDocument::rootTag);
    root->setAttribute ("version", PatchDocument::documentVersion);
    root->createNewChildElement (PatchDocument::deviceNameTag)->addTextElement (PatchDocument::deviceName);
    return root;
}

// These are the product and version attributes that the readers check: checkProduct and
// isPatchOfThisProduct use the product id, and readPresetValues uses presetVersion.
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
std::unique_ptr<juce::XmlElement> createFullState (const ProgramBank& bank)
{
    auto root = createRoot();
    auto properties = createProperties();
    // activePreset names the current program; readFullState makes that program current again.
    properties->setAttribute ("activePreset", bank.getCurrent());
    for (int p = 0; p < numPrograms; ++p)
    {
        const auto& program = bank.getProgram (p);
        auto* preset = properties->createNewChildElement (PatchDocument::presetTag);
        // The preset number is written for readability only. The reader takes the program from the
        // element's position among the Properties children.
        preset->setAttribute ("preset", p);
        preset->setAttribute ("activeChannel", program.getActiveChannel());
        for (int ch = 0; ch < numChannels; ++ch)
            preset->addChildElement (createChannelElement (program, ch).release());
    }
    root->addChildElement (properties.release());
    return root;
}

std::unique_ptr<juce::XmlElement> createProgramState (const ProgramBank& bank)
{
    auto root = createRoot();
    auto properties = createProperties();
    // Only the current program is written, with both of its channels, and its channel elements go
    // directly under Properties.
    const auto& program = bank.current();
    properties->setAttribute ("activeChannel", program.getActiveChannel());
    for (int ch = 0; ch < numChannels; ++ch)
        properties->addChildElement (createChannelElement (program, ch).release());
    root->addChildElement (properties.release());
    return root;
}

std::unique_ptr<juce::XmlElement> createPresetFile (const ProgramBank& bank)
{
    auto root = createRoot();
    auto properties = createProperties();
    // Only the active channel's values are written, placed straight under Properties with no
    // channel wrapper. isPresetDocument relies on this to tell a preset file from a state.
    const auto& program = bank.current();
    const int channel = program.getActiveChannel();
    for (int i = 0; i < numValues; ++i)
        properties->addChildElement (PatchDocument::createValueElement (i, program.getValue (channel, i)).release());
    root->addChildElement (properties.release());
    return root;
}

//==============================================================================
std::optional<int> readFullState (const juce::XmlElement& document, ProgramBank& bank)
{
    using namespace PatchDocument;

    // A document of another product returns before anything is staged, so the bank stays as it
    // was.
    if (! isPatchOfThisProduct (document))
        return std::nullopt;

    // The staged copies start out equal to the bank. A program or channel that the document leaves
    // out keeps its present contents after the commit.
    std::array<ProgramSlot, numPrograms> staged;
    for (int p = 0; p < numPrograms; ++p)
        staged[(size_t) p].copyFrom (bank.getProgram (p));

    // Both stay 0 unless some channel matches activePreset and that preset's active channel. When
    // nothing matches, program 0 becomes current with channel 0.
    int activeChannelOfCurrent = 0, current = 0;
    // Every Properties child is walked. Because p starts at 0 for each one, a later Properties
    // overwrites what an earlier one staged.
    for (auto* properties : document.getChildIterator())
    {
        if (! hasTag (*properties, propertiesTag))
            continue;

        const int activePreset = intAttribute (*properties, activePresetAttribute);
        int p = 0;
        forEachElement (*properties,
                        [&] (const juce::XmlElement& preset)
                        {
                            if (p >= numPrograms)
                                return false;
                            auto& slot = staged[(size_t) p];
                            const int active = validChannel (intAttribute (preset, activeChannelAttribute));
                            slot.activeChannel.store (active, std::memory_order_relaxed);

                            int ch = 0;
                            forEachElement (preset,
                                            [&] (const juce::XmlElement& channel)
                                            {
                                                if (ch >= numChannels)
                                                    return false;
                                                slot.presetPath[ch] = attribute (channel, presetPathAttribute);
                                                // Example: with activePreset 2 and the third
                                                // preset's activeChannel 1, the match happens on
                                                // that preset's second channel element, giving
                                                // current 2 and channel 1.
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

    // This is the commit step: the whole bank is written only here, after parsing has finished.
    for (int p = 0; p < numPrograms; ++p)
        bank.getProgram (p).copyFrom (staged[(size_t) p]);
    bank.setCurrent (current);
    // Stores the matched channel on the current program, or 0 when no match set it.
    bank.getProgram (current).activeChannel.store (activeChannelOfCurrent, std::memory_order_relaxed);
    return current;
}

bool readProgramState (const juce::XmlElement& document, ProgramSlot& program)
{
    using namespace PatchDocument;

    if (! isPatchOfThisProduct (document))
        return false;

    // Staging starts from the program's present contents, so any channel or value the document
    // lacks is kept.
    ProgramSlot staged;
    staged.copyFrom (program);

    // ch counts across all Properties children. A second Properties continues at the next channel
    // instead of starting over, while activeChannel comes from whichever Properties was read last.
    int ch = 0;
    for (auto* properties : document.getChildIterator())
    {
        if (! hasTag (*properties, propertiesTag))
            continue;
        staged.activeChannel.store (validChannel (intAttribute (*properties, activeChannelOfStateAttribute)),
                                    std::memory_order_relaxed);
        forEachElement (*properties,
                        [&] (const juce::XmlElement& channel)
                        {
                            if (ch >= numChannels)
                                return false;
                            staged.presetPath[ch] = attribute (channel, presetPathAttribute);
                            readValues (channel, staged, ch);
                            ++ch;
                            return true;
                        });
    }

    program.copyFrom (staged);
    return true;
}

PatchLoadResult readPresetValues (const juce::XmlElement* document, std::vector<std::pair<int, float>>& values,
                                  juce::StringArray* unreadable)
{
    using namespace PatchDocument;

    // A null document or a wrong root gives notLoaded, and values is left unchanged.
    if (document == nullptr || ! hasTag (*document, rootTag))
        return PatchLoadResult::notLoaded;
    // Only the first Properties child is used; any later ones are ignored.
    const juce::XmlElement* properties = nullptr;
    for (auto* child : document->getChildIterator())
        if (properties == nullptr && hasTag (*child, propertiesTag))
            properties = child;
    if (properties == nullptr)
        return PatchLoadResult::notLoaded;
    // The product is checked before any value is read, so for missingProductId and otherProduct
    // nothing is appended to values.
    switch (checkProduct (*properties))
    {
        case ProductCheck::missingId: return PatchLoadResult::missingProductId;
        case ProductCheck::otherProduct: return PatchLoadResult::otherProduct;
        case ProductCheck::thisProduct: break;
    }

    forEachElement (*properties,
                    [&] (const juce::XmlElement& value)
                    {
                        const int index = valueIndex (value);
                        if (index < 0)
                            return true;
                        const auto text = value.getAllSubText();
                        // Text that cannot be read as a number still produces a pair, holding
                        // whatever valueFromText returns for it. That value is applied, and its id
                        // is only reported.
                        values.emplace_back (index, valueFromText (index, text));
                        if (unreadable != nullptr && ! isValidValueText (index, text))
                            unreadable->add (ParameterTable::entries[(size_t) index].id);
                        return true;
                    });

    // A presetVersion above 1 (for example "1.5") gives newerVersion, while "1.0" or lower gives
    // loaded. The values have been collected in both cases.
    return attribute (*properties, presetVersionAttribute).getFloatValue() > 1.0f ? PatchLoadResult::newerVersion
                                                                                  : PatchLoadResult::loaded;
}

bool differsFromPreset (const juce::XmlElement* document, const ProgramBank& bank)
{
    using namespace PatchDocument;

    // A null document or a wrong root counts as no difference.
    if (document == nullptr || ! hasTag (*document, rootTag))
        return false;

    for (auto* properties : document->getChildIterator())
    {
        if (! hasTag (*properties, propertiesTag))
            continue;
        for (auto* value : properties->getChildIterator())
        {
            // Text nodes and children that valueIndex does not recognise are skipped, so they
            // never count as a difference.
            const int index = value->isTextElement() ? -1 : valueIndex (*value);
            if (index < 0)
                continue;
            const float stored = valueFromText (index, value->getAllSubText());
            float live = bank.getValue (index);
            // A switch is compared as on/off: a live value of 0.7 becomes 1.0 and equals a stored
            // 1.0.
            if (ParameterTable::kindOf (index) == ParameterTable::Kind::toggle)
                live = live > 0.0f ? 1.0f : 0.0f;
            // The first value that is off by 0.00001 or more ends the walk. For example, a live
            // 0.5002 against a stored 0.5 returns true.
            if (std::abs (live - stored) >= 0.00001f)
                return true;
        }
    }
    return false;
}
} // namespace PatchState
