// Command line of the offline renderer.
#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

// Exit statuses of the renderer.
enum RenderExit
{
    exitOk = 0,
    exitRenderFailed = 1, // output could not be written
    exitUsage = 2,        // unknown option, missing or out-of-range value; an OUTPUT or
                          // preset name refused (the input itself, an unknown format,
                          // an existing preset without --force)
    exitBadInput = 3,     // input (audio or preset file) unreadable, truncated,
                          // unsupported or too large
    exitWrongProduct = 4  // preset made for another product
};

// One change of --at: host parameter `index` takes `value` during the render, from
// the sample nearest `seconds` (see timedChangeSample).
struct TimedChange
{
    double seconds = 0.0;
    int index = 0;
    float value = 0.0f;
};

struct RenderOptions
{
    juce::String inputPath, outputPath, demoFolder;
    juce::String plotPath; // --plot: decay picture of the tail (PNG); OUTPUT becomes optional
    std::optional<float> reverbType, reverb, tone, wetLevel, dryLevel, stereoOn;
    bool effectOff = false;
    bool monoOut = false;
    int blockSize = 512;
    double tailSeconds = 3.0;
    std::optional<int> bits; // empty: the output format's default
    std::optional<double> impulseSeconds;
    std::optional<double> impulseRate;
    bool help = false;

    // Preset handling, applied in command-line order relative to the value options.
    juce::String presetPath;
    std::optional<juce::String> savePresetName; // checked with presetNameProblem
    bool force = false;                         // --save-preset may replace an existing preset
    bool printState = false;
    // Parameter options given after --preset override it: (index, value) in order.
    juce::Array<std::pair<int, float>> overridesAfterPreset;
    // --at changes in command-line order. They belong to the render: --print-state and
    // --save-preset show the settings it starts from.
    std::vector<TimedChange> timedChanges;
};

struct ParseResult
{
    RenderOptions options;
    int exitCode = exitOk; // non-zero: `error` says why
    juce::String error;
};

ParseResult parseRenderArguments (const juce::StringArray& args);
juce::String renderUsage();
// Why `name` cannot be saved as a preset (a whole message, the name shown with control
// characters escaped), or an empty string when it can. A preset name is one file name
// in the preset folder: not empty, no '/' or '\\', no control characters, no leading
// '.', no white space at either end, not too long.
juce::String presetNameProblem (const juce::String& name);
// "room" -> 0.0, "hall" -> 0.25, ... "shimmer" -> 1.0; empty when unknown.
std::optional<float> reverbTypeForAlgorithm (const juce::String& name);
// The sample a change at `seconds` lands on at `sampleRate`: the nearest one.
juce::int64 timedChangeSample (double seconds, double sampleRate);
