// Decay analysis of a rendered tail for the renderer's plots: energy-decay curves
// per octave band with their reverberation times, and the short-time spectrum.
// Plain functions of the audio in double precision: one render, one set of numbers.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <optional>
#include <vector>

namespace decay_analysis
{
// Nominal octave-band centres in Hz.
inline constexpr std::array<double, 7> octaveCentres { 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0 };

// The octave band around `centreHz` of one channel: three identical second-order
// band-pass sections in series (RBJ cookbook band-pass, 0 dB at the centre, each
// section's -3 dB points one octave apart, at centre / sqrt 2 and centre * sqrt 2,
// the bandwidth pre-warped for the sample rate). Together: 0 dB at the centre,
// -9 dB at the octave's edges, about -22 dB at the neighbouring octaves' centres,
// falling by 18 dB per octave beyond. Two sections would leave -15 dB at the
// neighbours, enough for a band that decays much faster than its neighbour to read
// several per cent long. The filter's own ringing falls by 60 dB within about 45 ms
// at 125 Hz (less in the higher bands), so only shorter decays read long. Per-sample
// state in double.
std::vector<double> octaveBand (const float* samples, int numSamples, double sampleRate, double centreHz);

// Decay curves keep this many levels per second (one per millisecond) for drawing;
// the reverberation times are fitted on the per-sample curve.
inline constexpr double curvePointsPerSecond = 1000.0;

struct DecayCurve
{
    double centreHz = 0.0;        // 0: all frequencies
    std::vector<double> levelsDb; // Schroeder backward integral in dB re its start, curvePointsPerSecond
    std::optional<double> rt60;   // T30 in seconds; empty when the curve does not fall to -35 dB

    // Level at `seconds` from the start of the tail; -300 dB past the end.
    double levelAt (double seconds) const;
};

struct Decay
{
    double sampleRate = 0.0;
    double seconds = 0.0;          // length of the analysed tail
    DecayCurve broadband;          // all frequencies, as signal_stats::reverberationTime
    std::vector<DecayCurve> bands; // one per octaveCentres entry, in that order
};

// The tail of `audio` from `tailStart`: each channel band-filtered, the channels'
// energies summed per sample, integrated backwards (Schroeder) and fitted (T30).
Decay analyse (const juce::AudioBuffer<float>& audio, int tailStart, double sampleRate);

struct Spectrogram
{
    int fftSize = 0;                          // Hann window length in samples
    double binHz = 0.0;                       // sampleRate / fftSize
    std::vector<std::vector<float>> levelsDb; // [frame][bin 0 .. fftSize / 2], dB re the loudest bin
};

// Short-time spectrum of the channel sum from `start`: one Hann-windowed frame
// centred at each of `frameSeconds` (seconds from `start`; zeros outside the tail),
// each the power-of-two length nearest above sampleRate / 24 (2048 samples, 43 ms,
// at 44.1 and 48 kHz). Levels are clamped at -200 dB.
Spectrogram spectrogram (const juce::AudioBuffer<float>& audio, int start, double sampleRate,
                         const std::vector<double>& frameSeconds);
} // namespace decay_analysis
