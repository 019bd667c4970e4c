// Runs audio through the plug-in's processor offline, in host-sized blocks, exactly
// as a host would: settings go through the host parameter objects before the
// processor is prepared, so they are in force from the first sample.
#pragma once

#include "PluginProcessor.h"
#include <functional>
#include <vector>

namespace offline
{
// Sets host parameter `index` through its parameter object, as a host does.
void setHostParameter (AmbrelHX2710AudioProcessor& processor, int index, float value);

// Host parameter `index` becomes `value` at `sample` (from the render's start).
struct ParameterChange
{
    juce::int64 sample = 0;
    int index = 0;
    float value = 0.0f;
};

struct RenderRequest
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool monoOut = false;                  // (1,1) instead of (1,2) for mono input
    int tailSamples = 0;                   // silence appended after the input
    std::function<void (double)> progress; // 0..1, may be empty
    // Set during the render as a host's automation: the block is split at each change
    // so that it is in force from its sample on. Changes at one sample are applied in
    // list order; changes at or past the end are not applied.
    std::vector<ParameterChange> changes;
};

// Renders `input` (one or two channels). Output has two channels, or one with
// monoOut. The processor is prepared here and released at the end.
juce::AudioBuffer<float> render (AmbrelHX2710AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                 const RenderRequest& request);
} // namespace offline
