// Small helpers to drive the processor as a host would in tests.
#pragma once

#include "PluginProcessor.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

namespace testing_support
{
enum class Layout
{
    stereo,
    monoToStereo,
    mono
};

inline juce::AudioProcessor::BusesLayout makeLayout (Layout layout)
{
    juce::AudioProcessor::BusesLayout l;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    l.inputBuses.add (layout == Layout::stereo ? stereo : mono);
    l.outputBuses.add (layout == Layout::mono ? mono : stereo);
    return l;
}

// A processor with the given layout; parameters may be set before prepare().
struct Harness
{
    explicit Harness (Layout l = Layout::stereo) : processor (std::make_unique<AmbrelHX2710AudioProcessor>()), layout (l)
    {
        processor->setBusesLayout (makeLayout (l));
    }

    void prepare (double rate = 48000.0, int blockSize = 512)
    {
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    int numChannels() const { return layout == Layout::mono ? 1 : 2; }

    // Processes one block in place; channel 0 gets `left`, channel 1 (when present)
    // `right` (or garbage in the mono-in case, which the processor must overwrite).
    juce::AudioBuffer<float> process (const std::vector<float>& left, const std::vector<float>& right = {})
    {
        const int n = (int) left.size();
        juce::AudioBuffer<float> buffer (numChannels(), n);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, left[(size_t) i]);
            if (numChannels() > 1)
                buffer.setSample (
                    1, i, layout == Layout::monoToStereo ? 12345.0f : (right.empty() ? left[(size_t) i] : right[(size_t) i]));
        }
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        return buffer;
    }

    std::unique_ptr<AmbrelHX2710AudioProcessor> processor;
    Layout layout;
};

inline std::vector<float> noise (int n, unsigned seed = 1)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = random.nextFloat() * 2.0f - 1.0f;
    return v;
}

inline std::vector<float> constant (int n, float value) { return std::vector<float> ((size_t) n, value); }
} // namespace testing_support
