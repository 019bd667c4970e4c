// The renderer's decay picture (--plot): above, the energy-decay curves of the tail
// per octave band and for all frequencies, with their RT60 in a legend; below, the
// tail's spectrogram on a logarithmic frequency axis. Drawn with JUCE's software
// renderer and Debian's DejaVu Sans (fonts-dejavu-core), so the same audio always
// gives the same pixels. Message thread or any one thread at a time.
#pragma once

#include "DecayAnalysis.h"
#include <juce_graphics/juce_graphics.h>

namespace decay_plot
{
inline constexpr int defaultWidth = 1200, defaultHeight = 800;
inline constexpr int minimumWidth = 800, minimumHeight = 500;

// Ranges of the two panels.
inline constexpr double topDb = 0.0, bottomDb = -80.0;        // decay panel
inline constexpr double lowestHz = 50.0, highestHz = 20000.0; // spectrogram, capped at the Nyquist frequency
inline constexpr double spectrumFloorDb = -90.0;              // colour scale: -90 .. 0 dB re the loudest bin

// Pixel geometry of a plot of a given size and time range.
struct Layout
{
    Layout (int width, int height, double seconds, double nyquistHz);

    int width, height;
    double seconds;                    // both panels show 0 .. seconds of the tail
    double topHz;                      // upper end of the frequency axis
    juce::Rectangle<int> decayArea;    // inside the decay panel's axes
    juce::Rectangle<int> spectrumArea; // inside the spectrogram's axes
    juce::Rectangle<int> legendArea;   // right of the decay panel
    juce::Rectangle<int> colourBar;    // right of the spectrogram

    float xForTime (double secondsFromStart) const;
    float yForLevel (double db) const; // decay panel
    float yForFrequency (double hz) const;
    // The coloured patch of legend entry `entry`: 0 .. 6 the octave bands, 7 all frequencies.
    juce::Rectangle<int> legendSwatch (int entry) const;
};

// Colour of legend entry / curve `entry` (as legendSwatch).
juce::Colour curveColour (int entry);

struct Plot
{
    juce::Image image;           // RGB, no alpha; invalid when `error` is set
    decay_analysis::Decay decay; // the curves drawn and their RT60
    std::optional<Layout> layout;
    juce::String error;
};

// The time range shown for a decay: until every curve has fallen below the decay
// panel's floor (or the tail ends), rounded up to a whole axis step.
double shownSeconds (const decay_analysis::Decay& decay);

// Analyses the tail of `audio` from `tailStart` and draws it. `title` heads the
// picture (settings, input). Fails (error set) when the font cannot be loaded, the
// size is below the minimum or there is no tail.
Plot draw (const juce::AudioBuffer<float>& audio, int tailStart, double sampleRate, const juce::String& title,
           int width = defaultWidth, int height = defaultHeight);

// Why the plot's font cannot be loaded; empty when it can.
juce::String fontProblem();

// Writes `image` as PNG through a hidden temporary sibling renamed when complete.
// Returns an error message, empty on success.
juce::String writePng (const juce::Image& image, const juce::File& file);

// "125 Hz 0.52 s, 250 Hz 0.61 s, ..., all 0.58 s" ("n/a" where there is no RT60).
juce::String rt60Summary (const decay_analysis::Decay& decay);
} // namespace decay_plot
