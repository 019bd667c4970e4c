// Runs audio through the plug-in's processor offline, in host-sized blocks, exactly
// as a host would: settings go through the host parameter objects before the
// processor is prepared, so they are in force from the first sample.
#pragma once

#include "PluginProcessor.h"
#include <functional>

namespace offline
{
// Sets host parameter `index` through its parameter object, as a host does.
void setHostParameter (AmbrelHX2710AudioProcessor& processor, int index, float value);

struct RenderRequest
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool monoOut = false;      // (1,1) instead of (1,2) for mono input
    int tailSamples = 0;       // silence appended after the input
    std::function<void (double)> progress; // 0..1, may be empty
};

// Renders `input` (one or two channels). Output has two channels, or one with
// monoOut. The processor is prepared here and released at the end.
juce::AudioBuffer<float> render (AmbrelHX2710AudioProcessor& processor,
                                 const juce::AudioBuffer<float>& input,
                                 const RenderRequest& request);
} // namespace offline
