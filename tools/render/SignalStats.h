// Level and decay measurements of a rendered signal.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <optional>
#include <vector>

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

// Energy per sample of the tail from `tailStart`: the squares of all channels summed.
std::vector<double> sampleEnergies (const juce::AudioBuffer<float>& buffer, int tailStart);

// Schroeder backward integration of per-sample energies: the energy remaining from
// each sample to the end in dB re the total (0 dB first, 10 log10 1e-300 where none
// remains). Empty when there is no energy at all.
std::vector<double> energyDecayCurve (const std::vector<double>& energies);

// The T30 fit of reverberationTime on an energy-decay curve (one level per sample
// at `sampleRate`): a least-squares line from -5 to -35 dB, extrapolated to -60 dB.
// Empty when the curve does not fall from -5 to -35 dB.
std::optional<double> reverberationTimeOfCurve (const std::vector<double>& levelsDb, double sampleRate);

// Energy per channel-sum in consecutive windows of `windowSamples`, from `start`.
std::vector<double> windowEnergies (const juce::AudioBuffer<float>& buffer, int start, int windowSamples);
} // namespace signal_stats
