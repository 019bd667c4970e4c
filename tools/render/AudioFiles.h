// Reading input audio and writing the rendered file, both through libsndfile. Output is
// written to a temporary sibling and renamed, so a failed render leaves nothing partial.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <optional>

namespace audio_files
{
struct Loaded
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;
    juce::String error; // set when the file could not be used
};

// Any file libsndfile reads (WAV in every encoding, AIFF, FLAC, Ogg, Wave64, RF64,
// CAF, ...), mono or stereo, 22050 to 192000 Hz. Integer samples come in as
// n / 2^(bits-1). A file whose header declares more audio than it holds is refused.
Loaded read (const juce::File& file);

enum class Container
{
    wav,
    rf64, // WAV whose data outgrows the 32-bit RIFF sizes
    aiff,
    flac
};

struct OutputPlan
{
    Container container = Container::wav;
    int bits = 32;      // 16 or 24: integer samples; 32: float
    juce::String error; // set when the output name or --bits cannot be honoured
};

// The format an output file's extension names: .wav, .aif/.aiff/.aifc or .flac
// (any case). `bits` (16, 24 or 32) defaults to 32-bit float for WAV and AIFF and to
// 24 bits for FLAC, which holds no float samples.
OutputPlan planOutput (const juce::File& file, std::optional<int> bits);

// Bytes of sample data in a file of this shape.
juce::int64 sampleDataBytes (juce::int64 frames, int channels, int bits);
// The most sample data a RIFF WAV or an AIFF file describes: their sizes are 32-bit,
// and the header chunks need some room.
inline constexpr juce::int64 max32BitDataBytes = 0xFFFFFFFFLL - 65536;

// Settles the container for `frames` x `channels`: a WAV past max32BitDataBytes is
// written as RF64. Returns the reason when the plan's format cannot hold that much.
juce::String fitContainer (OutputPlan& plan, juce::int64 frames, int channels);

// Returns an empty string on success, else the reason.
juce::String write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, const OutputPlan& plan);

// True when both name one existing file: the same path once ".", ".." and symbolic
// links are resolved, or another hard link to it.
bool sameFile (const juce::File& a, const juce::File& b);
} // namespace audio_files
