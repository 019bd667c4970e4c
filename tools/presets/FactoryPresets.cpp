/*
 * Keeps the factory bank as one table and turns each entry into processor settings, a preset file
 * or a measured decay time. apply is the one place where a Preset becomes parameter values.
 * writeBank and the Preset overload of measureDecay each start from a fresh processor and call it,
 * so the files and the measurements see the same settings. PatchDocument writes each file from the
 * processor's own patch, at the path fileFor builds from the algorithm's table name and the preset
 * name.
 */
#include "FactoryPresets.h"
#include "Algorithms.h"
#include "OfflineRenderer.h"
#include "PatchDocument.h"
#include "SignalStats.h"

namespace factory_presets
{
namespace
{
// Model indexes in Algorithms::table order: fileFor picks the folder name by them and apply
// converts them with Algorithms::typeForIndex, so they must keep that table's order.
constexpr int room = 0, hall = 1, plate = 2, spring = 3, shimmer = 4;
// The rate used by both the render and the reverberation-time reading, so sample counts and
// seconds agree.
constexpr double measureRate = 48000.0;
} // namespace

// Built on the first call and kept for the program's life, so callers may hold the returned
// reference. Within each algorithm the Reverb value rises with the target RT60. Every entry has
// the dry level at 0.5, and Dub Spring is the only stereo spring preset.
const std::vector<Preset>& bank()
{
    // name, algorithm, stereo, reverb, tone, wet, dry, target RT60 (s)
    static const std::vector<Preset> presets {
        { "Vocal Booth", room, true, 0.04f, 0.35f, 0.35f, 0.5f, 0.4f },
        { "Small Drum Room", room, true, 0.08f, 0.65f, 0.45f, 0.5f, 0.5f },
        { "Studio Live Room", room, true, 0.23f, 0.55f, 0.45f, 0.5f, 0.9f },
        { "Tiled Bathroom", room, true, 0.28f, 0.9f, 0.4f, 0.5f, 1.2f },
        { "Wood Chamber", room, true, 0.41f, 0.4f, 0.45f, 0.5f, 1.5f },
        { "Empty Warehouse", room, true, 0.6f, 0.45f, 0.5f, 0.5f, 2.8f },

        { "Chamber Music Hall", hall, true, 0.34f, 0.55f, 0.4f, 0.5f, 1.6f },
        { "Vocal Hall", hall, true, 0.43f, 0.7f, 0.4f, 0.5f, 2.0f },
        { "Concert Hall", hall, true, 0.49f, 0.5f, 0.45f, 0.5f, 2.4f },
        { "Dark Hall", hall, true, 0.54f, 0.15f, 0.5f, 0.5f, 2.8f },
        { "Large Orchestra Hall", hall, true, 0.57f, 0.5f, 0.5f, 0.5f, 3.2f },
        { "Arena", hall, true, 0.68f, 0.45f, 0.55f, 0.5f, 5.0f },

        { "Short Plate", plate, true, 0.12f, 0.95f, 0.35f, 0.5f, 0.6f },
        { "Snare Plate", plate, true, 0.27f, 0.8f, 0.4f, 0.5f, 1.0f },
        { "Vocal Plate", plate, true, 0.46f, 0.7f, 0.4f, 0.5f, 1.8f },
        { "Dark Plate", plate, true, 0.5f, 0.2f, 0.45f, 0.5f, 2.2f },
        { "Piano Plate", plate, true, 0.58f, 0.5f, 0.4f, 0.5f, 2.6f },
        { "Ambient Plate", plate, true, 0.74f, 0.6f, 0.5f, 0.5f, 5.0f },

        { "Tight Spring", spring, false, 0.14f, 0.5f, 0.4f, 0.5f, 0.6f },
        { "Dark Spring Tank", spring, false, 0.44f, 0.15f, 0.5f, 0.5f, 1.2f },
        { "Guitar Amp Spring", spring, false, 0.49f, 0.6f, 0.45f, 0.5f, 1.5f },
        { "Organ Spring", spring, false, 0.65f, 0.45f, 0.5f, 0.5f, 2.0f },
        { "Surf Spring", spring, false, 0.74f, 0.8f, 0.7f, 0.5f, 3.0f },
        { "Dub Spring", spring, true, 0.95f, 0.3f, 0.65f, 0.5f, 4.0f },

        { "Subtle Shimmer", shimmer, true, 0.28f, 0.5f, 0.3f, 0.5f, 2.5f },
        { "Ethereal Guitar", shimmer, true, 0.41f, 0.7f, 0.45f, 0.5f, 4.0f },
        { "Ambient Pad", shimmer, true, 0.52f, 0.55f, 0.5f, 0.5f, 6.0f },
        { "Dark Shimmer", shimmer, true, 0.61f, 0.15f, 0.5f, 0.5f, 8.0f },
        { "Cathedral Shimmer", shimmer, true, 0.66f, 0.6f, 0.5f, 0.5f, 10.0f },
        { "Infinite Shimmer", shimmer, true, 0.92f, 0.5f, 0.55f, 0.5f, 30.0f },
    };
    return presets;
}

juce::File fileFor (const juce::File& folder, const Preset& preset)
{
    // The algorithm picks the subfolder: "Vocal Plate" (algorithm 2) lands in folder/<name of
    // Algorithms::table[2]>/Vocal Plate, followed by the preset extension.
    return folder.getChildFile (Algorithms::table[(size_t) preset.algorithm].name)
        .getChildFile (juce::String (preset.name) + PatchDocument::presetFileExtension);
}

void apply (AmbrelHX2710AudioProcessor& processor, const Preset& preset)
{
    using P = AmbrelHX2710AudioProcessor;
    // 1.0 is the effect-on value that the header promises for every preset.
    processor.setParameter (P::onBypassIndex, 1.0f);
    processor.setParameter (P::reverbTypeIndex, Algorithms::typeForIndex (preset.algorithm));
    processor.setParameter (P::stereoOnIndex, preset.stereo ? 1.0f : 0.0f);
    processor.setParameter (P::reverbIndex, preset.reverb);
    processor.setParameter (P::toneIndex, preset.tone);
    processor.setParameter (P::wetLevelIndex, preset.wetLevel);
    processor.setParameter (P::dryLevelIndex, preset.dryLevel);
}

juce::StringArray writeBank (const juce::File& folder)
{
    juce::StringArray failed;
    for (const auto& preset : bank())
    {
        // A fresh processor for each preset keeps values from the previous preset out of this
        // file.
        AmbrelHX2710AudioProcessor processor;
        apply (processor, preset);
        const auto file = fileFor (folder, preset);
        // A failed write only records the path and the loop goes on, so one unwritable file does
        // not stop the rest.
        if (! PatchDocument::writePresetFile (*processor.createPatch (true), file))
            failed.add (file.getFullPathName());
    }
    return failed;
}

std::optional<double> measureDecay (AmbrelHX2710AudioProcessor& processor)
{
    // With the dry level at zero the output holds only the reverb; the given processor keeps that
    // zero dry level afterwards.
    offline::setHostParameter (processor, AmbrelHX2710AudioProcessor::dryLevelIndex, 0.0f);
    juce::AudioBuffer<float> impulse (2, 1);
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);

    offline::RenderRequest request;
    request.sampleRate = measureRate;
    // The reported tail plus one second, rounded up to whole samples: a 3 s tail gives ceil (4 ×
    // 48000) = 192000 samples.
    request.tailSamples = (int) std::ceil ((processor.getTailLengthSeconds() + 1.0) * measureRate);
    const auto out = offline::render (processor, impulse, request);
    // Only channel 0 is measured; the result is empty whenever reverberationTime gives no value.
    return signal_stats::reverberationTime (out, 0, measureRate);
}

std::optional<double> measureDecay (const Preset& preset)
{
    // A processor of its own, so measuring a preset changes no caller's dry level.
    AmbrelHX2710AudioProcessor processor;
    apply (processor, preset);
    return measureDecay (processor);
}
} // namespace factory_presets
