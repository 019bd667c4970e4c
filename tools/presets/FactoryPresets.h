// The factory bank: the product's presets as a table of settings, the preset files
// the processor's own writer makes of them, and their measured decay times. Used by
// the ambrel-presets tool and the tests; the files live in resources/presets.
#pragma once

#include "PluginProcessor.h"
#include <memory>
#include <optional>
#include <vector>

namespace factory_presets
{
struct Preset
{
    const char* name; // file name without extension
    int algorithm;    // model index into Algorithms::table
    bool stereo;      // stereoOn
    float reverb, tone, wetLevel, dryLevel;
    float targetSeconds; // the RT60 the Reverb value is tuned to
};

const std::vector<Preset>& bank();

// <folder>/<Algorithm>/<name>.krvp
juce::File fileFor (const juce::File& folder, const Preset& preset);

// Sets the seven parameters to the preset's (effect on).
void apply (AmbrelHX2710AudioProcessor& processor, const Preset& preset);

// Writes every preset of the bank below `folder` with the processor's preset writer,
// replacing files of the same name. Returns the files it could not write.
juce::StringArray writeBank (const juce::File& folder);

// RT60 of the processor's current settings at 48 kHz: an impulse on both inputs with
// the dry level at zero, rendered until the reported tail has passed.
std::optional<double> measureDecay (AmbrelHX2710AudioProcessor& processor);
std::optional<double> measureDecay (const Preset& preset);
} // namespace factory_presets
