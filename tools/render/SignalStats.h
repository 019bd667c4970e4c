// Level and decay measurements of a rendered signal.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <optional>

namespace signal_stats
{
float peak (const juce::AudioBuffer<float>& buffer);
float rms (const juce::AudioBuffer<float>& buffer);
float toDecibels (float gain);

// Reverberation time in seconds of the tail that starts at `tailStart`: the
// backward-integrated energy decay (all channels summed), fitted between -5 and
// -25 dB and extrapolated to -60 dB. Empty when the tail holds no energy or does
// not fall by 25 dB.
std::optional<double> decayTime60 (const juce::AudioBuffer<float>& buffer, int tailStart, double sampleRate);

// RT60 as rooms are measured: the backward-integrated energy decay (all channels
// summed) of the tail from `tailStart`, a least-squares line through it from -5 to
// -35 dB (T30), extrapolated to -60 dB. Empty when the tail holds no energy. The
// buffer must hold the decay well past -35 dB (the integral bends down at its end).
std::optional<double> reverberationTime (const juce::AudioBuffer<float>& buffer, int tailStart, double sampleRate);

// Energy per channel-sum in consecutive windows of `windowSamples`, from `start`.
std::vector<double> windowEnergies (const juce::AudioBuffer<float>& buffer, int start, int windowSamples);
} // namespace signal_stats
