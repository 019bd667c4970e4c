// The program bank as "halvikPatch" documents: the full state (all programs), the
// current program's state and the preset file (the current program's active
// channel), built and read here; PatchDocument holds the vocabulary.
//
// Threads: message thread only. Readers stage the whole document into copies of the
// programs first and commit them in one go, so a rejected document leaves every
// program, channel and value as it was. Values are clamped to 0..1 as they are read
// (a text that is not a number gives the parameter's default). Attributes are found
// by name, or by position in documents that name them otherwise.
#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ProgramBank;
struct ProgramSlot;

// Results of loading a patch. The numbers are the ones callers have always seen.
enum class PatchLoadResult : int
{
    notLoaded = 0,        // no "halvikPatch" with "Properties"
    loaded = 1,           // preset file applied
    otherProduct = 2,     // preset file of another product, not applied
    missingProductId = 3, // preset file that names no product, not applied
    newerVersion = 4,     // preset file applied; written by a newer version
    fullState = 5,        // every full-state load
    fileUnreadable = -1,  // preset file missing, a folder, or no access
    fileMalformed = -2    // preset file oversized or not XML
};

namespace PatchState
{
std::unique_ptr<juce::XmlElement> createFullState (const ProgramBank& bank);
std::unique_ptr<juce::XmlElement> createProgramState (const ProgramBank& bank);
std::unique_ptr<juce::XmlElement> createPresetFile (const ProgramBank& bank);

// A full state of this product replaces every program and makes the program it names
// current, with its active channel; returns that program. Anything else changes
// nothing.
std::optional<int> readFullState (const juce::XmlElement& document, ProgramBank& bank);
// A program state of this product replaces `program` (the current one); false otherwise.
bool readProgramState (const juce::XmlElement& document, ProgramSlot& program);

// The values of a preset document, in document order, as (parameter index, value).
// Returns notLoaded, missingProductId or otherProduct (values left empty), newerVersion
// or loaded. The ids of values whose text is not a number (read as the default) are
// added to `unreadable` when given.
PatchLoadResult readPresetValues (const juce::XmlElement* document, std::vector<std::pair<int, float>>& values,
                                  juce::StringArray* unreadable = nullptr);

// Whether the current program's active channel differs from a preset document by
// 0.00001 or more in any value it holds (switches compared as on/off).
bool differsFromPreset (const juce::XmlElement* document, const ProgramBank& bank);
} // namespace PatchState
