// The dry demo clip, synthesised in code: a few percussive and tonal hits,
// 48 kHz stereo, 4.5 seconds.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace demo_clip
{
constexpr double sampleRate = 48000.0;
juce::AudioBuffer<float> make();
} // namespace demo_clip
