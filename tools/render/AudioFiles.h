// Reading input audio and writing WAV output for the renderer. Output is written
// to a temporary sibling and renamed, so a failed render leaves nothing partial.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace audio_files
{
struct Loaded
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;
    juce::String error; // set when the file could not be used
};

Loaded read (const juce::File& file);
// Returns an empty string on success, else the reason.
juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits);
} // namespace audio_files
