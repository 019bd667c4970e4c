// ambrel-presets: writes the factory bank from its table and measures its decay times.
#include "Algorithms.h"
#include "FactoryPresets.h"
#include "HostPresets.h"
#include "RenderOptions.h"
#include "ToolMain.h"
#include <cstdio>

namespace
{
// Printed to stdout for --help or -h and to stderr after any unmatched command; its last paragraph
// gives the exit codes that write, rt60, report and run return.
const char* usage = "Usage: ambrel-presets write FOLDER\n"
                    "       ambrel-presets rt60 FOLDER\n"
                    "       ambrel-presets tune\n"
                    "       ambrel-presets measure ALGORITHM REVERB [TONE]\n"
                    "       ambrel-presets lv2 FOLDER BUNDLE URI\n"
                    "       ambrel-presets vst3 FOLDER OUTPUT CLASSID\n"
                    "\n"
                    "write    writes the factory bank as FOLDER/<Algorithm>/<Name>.krvp with the\n"
                    "         processor's preset writer, replacing files of the same name\n"
                    "rt60     loads each bank preset from FOLDER as the editor does and prints a\n"
                    "         Markdown table: preset, algorithm, RT60 at 48 kHz (T30)\n"
                    "tune     prints, for each bank preset, the Reverb value whose RT60 meets the\n"
                    "         preset's target (bisection; the other settings as in the table)\n"
                    "measure  prints the RT60 of one setting (ALGORITHM: room, hall, plate, spring,\n"
                    "         shimmer; REVERB and TONE 0..1, TONE 0.5 when left out)\n"
                    "lv2      writes the bank below FOLDER as LV2 presets into the plug-in's BUNDLE\n"
                    "         (presets.ttl and manifest entries) for the plug-in URI\n"
                    "vst3     writes the bank below FOLDER as OUTPUT/<Algorithm>/<Name>.vstpreset for\n"
                    "         the VST3 component of the 32-digit CLASSID\n"
                    "\n"
                    "Exit status: 0 ok, 1 a file could not be written or read, 2 usage error.\n";

// Two decimals and a unit when a decay was measured, "n/a" when measureDecay gave no value, so an
// unmeasurable preset still fills its row.
juce::String formatTime (const std::optional<double>& t) { return t ? juce::String (*t, 2) + " s" : juce::String ("n/a"); }

// The status is 1 when writeBank names any path it could not write; the count line appears only
// when nothing failed and counts the whole bank.
int write (const juce::File& folder)
{
    const auto failed = factory_presets::writeBank (folder);
    for (const auto& path : failed)
        std::fprintf (stderr, "ambrel-presets: error: cannot write %s\n", path.toRawUTF8());
    if (failed.isEmpty())
        std::printf ("wrote %d presets below %s\n", (int) factory_presets::bank().size(), folder.getFullPathName().toRawUTF8());
    return failed.isEmpty() ? 0 : 1;
}

int rt60 (const juce::File& folder)
{
    std::printf ("| preset | algorithm | RT60 |\n|---|---|---|\n");
    int status = 0;
    for (const auto& preset : factory_presets::bank())
    {
        const auto file = factory_presets::fileFor (folder, preset);
        // A fresh processor for each preset, so no setting from the previous load carries into
        // this load or measurement.
        AmbrelHX2710AudioProcessor processor;
        // A preset that fails to load is reported on stderr and skipped; the table goes on and the
        // exit status becomes 1.
        if (processor.loadPresetFile (file) != AmbrelHX2710AudioProcessor::patchLoaded)
        {
            std::fprintf (stderr, "ambrel-presets: error: cannot load %s\n", file.getFullPathName().toRawUTF8());
            status = 1;
            continue;
        }
        // The algorithm column comes from the loaded reverb-type parameter rather than from the
        // table entry, so it shows what the file really set.
        const auto algorithm = AmbrelHX2710AudioProcessor::modelIndexForType (
            processor.getCurrentValue (AmbrelHX2710AudioProcessor::reverbTypeIndex));
        std::printf ("| %s | %s | %s |\n", preset.name, Algorithms::table[(size_t) algorithm].name,
                     formatTime (factory_presets::measureDecay (processor)).toRawUTF8());
        // Flushed per row so each row shows as soon as it is measured, even when stdout is a pipe.
        std::fflush (stdout);
    }
    return status;
}

int tune()
{
    for (const auto& preset : factory_presets::bank())
    {
        // Bisection over Reverb 0..1 that takes RT60 to grow with Reverb: a decay longer than the
        // target lowers `high`, anything else (no measurement included) raises `low`; after 12
        // halvings the bracket is 1/4096 wide.
        float low = 0.0f, high = 1.0f;
        for (int step = 0; step < 12; ++step)
        {
            auto trial = preset;
            trial.reverb = 0.5f * (low + high);
            const auto t = factory_presets::measureDecay (trial);
            (t && *t > preset.targetSeconds ? high : low) = trial.reverb;
        }
        auto tuned = preset;
        // 50 × (low + high) is 100 times the midpoint, so this rounds the midpoint to two
        // decimals: low 0.4121 and high 0.4124 give 41.225, which rounds to 41, so the result is
        // 0.41.
        tuned.reverb = std::round (50.0f * (low + high)) / 100.0f;
        // The rounded value is measured once more, so the printed time belongs to the Reverb that
        // is printed, shown next to the table's own value.
        std::printf ("%-24s target %6.2f s  reverb %.2f  (table %.2f)  measured %s\n", preset.name, preset.targetSeconds,
                     tuned.reverb, preset.reverb, formatTime (factory_presets::measureDecay (tuned)).toRawUTF8());
        std::fflush (stdout);
    }
    return 0;
}

int measure (const juce::StringArray& args)
{
    // An empty result means the name is not one of the algorithms, which is a usage error (exit
    // 2).
    const auto type = reverbTypeForAlgorithm (args[1]);
    if (! type)
    {
        std::fprintf (stderr, "ambrel-presets: error: unknown algorithm '%s'\n%s", args[1].toRawUTF8(), usage);
        return 2;
    }
    AmbrelHX2710AudioProcessor processor;
    processor.setParameter (AmbrelHX2710AudioProcessor::reverbTypeIndex, *type);
    processor.setParameter (AmbrelHX2710AudioProcessor::reverbIndex, args[2].getFloatValue());
    // TONE is 0.5 when only ALGORITHM and REVERB are given.
    processor.setParameter (AmbrelHX2710AudioProcessor::toneIndex, args.size() > 3 ? args[3].getFloatValue() : 0.5f);
    std::printf ("%s\n", formatTime (factory_presets::measureDecay (processor)).toRawUTF8());
    return 0;
}

// Any problem from the host preset writers makes the exit status 1; an empty list means success.
int report (const juce::StringArray& problems)
{
    for (const auto& problem : problems)
        std::fprintf (stderr, "ambrel-presets: error: %s\n", problem.toRawUTF8());
    return problems.isEmpty() ? 0 : 1;
}

// Each command is matched together with its exact argument count; a known command with the wrong
// count falls through to the usage on stderr and exit 2.
int run (const juce::StringArray& args)
{
    const auto command = args[0];
    if (command == "write" && args.size() == 2)
        return write (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
    if (command == "rt60" && args.size() == 2)
        return rt60 (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
    if (command == "tune" && args.size() == 1)
        return tune();
    if (command == "measure" && (args.size() == 3 || args.size() == 4))
        return measure (args);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (command == "lv2" && args.size() == 4)
        return report (host_presets::writeLv2Presets (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), args[3]));
    // The class id must be exactly 32 uppercase hexadecimal digits; a lowercase or shorter id ends
    // in the usage error.
    if (command == "vst3" && args.size() == 4 && args[3].length() == 32 && args[3].containsOnly ("0123456789ABCDEF"))
        return report (host_presets::writeVst3Presets (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), args[3]));
    if (command == "--help" || command == "-h")
    {
        std::printf ("%s", usage);
        return 0;
    }
    std::fprintf (stderr, "%s", usage);
    return 2;
}
} // namespace

// The dispatcher is handed to tool_main::run, whose result is the process exit status.
int main (int argc, char** argv) { return tool_main::run (argc, argv, run); }
