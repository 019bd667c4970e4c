// What the host check and the torture run share: the failure count, the plug-in's
// own parameters found by name, and the plug-in's "halvikPatch" document inside a
// host's saved state (read, and replaced to make new states).
#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <memory>

namespace host
{
constexpr int numParameters = 7;
extern const char* const parameterIds[numParameters];

// Counts a failure and prints it with the format under test. Message thread.
void check (bool ok, const juce::String& what);
int failureCount();
void setCurrentFormat (const juce::String& name);

// Lets the message loop run for a moment (parameter and state messages travel).
void settle (int milliseconds = 20);

// The plug-in's own parameters, found by name (wrappers add their own, such as the
// VST3 bypass and program-list parameters).
using Parameters = std::array<juce::AudioProcessorParameter*, numParameters>;
Parameters findParameters (juce::AudioPluginInstance& plugin);

// The host's program index of each of the plug-in's twelve programs: the same numbers
// in VST3; in LV2, where hosts list presets (the programs as "Init" and the factory
// bank) in an order of their own, the presets named "Init" in the host's order.
std::vector<int> programIndices (juce::AudioPluginInstance& plugin);

// A value text of the plug-in's documents as the parameter holds it: switches "true"
// as 1, the algorithm's number as index / 4, levels as written.
float parameterValueOfText (int index, const juce::String& text);

// The plug-in's document inside a host's saved state: the VST3 component state holds
// the framework's binary XML container ("VC2!") after a header; the LV2 state is
// Turtle text holding that container as a JUCE base64 string.
std::unique_ptr<juce::XmlElement> findPatch (const juce::MemoryBlock& hostState);

// The host state with the plug-in's document replaced by `patch`, everything else
// (headers, trailers, the other Turtle statements) kept; empty when the state holds
// no document.
juce::MemoryBlock withPatch (const juce::MemoryBlock& hostState, const juce::XmlElement& patch);

// ambrel-hostcheck --torture, one format: returns after printing its failures.
void torture (juce::AudioPluginFormat& format, const juce::String& identifier, bool withEditor);
} // namespace host
