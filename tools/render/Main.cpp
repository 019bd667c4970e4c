// ambrel-render: runs audio files through the Ambrel HX2710 processor offline.
#include "Algorithms.h"
#include "AudioFiles.h"
#include "DecayPlot.h"
#include "DemoClip.h"
#include "MemoryBudget.h"
#include "OfflineRenderer.h"
#include "PatchDocument.h"
#include "PluginIdentity.h"
#include "PresetPaths.h"
#include "RenderOptions.h"
#include "SignalStats.h"
#include "ToolMain.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <unistd.h>

namespace
{
// A progress bar on stderr, shown only on a terminal and once a render has taken
// more than a second.
class ProgressBar
{
public:
    // Whether stderr is a terminal is decided once here, so redirected output never receives
    // carriage-return redraws.
    explicit ProgressBar (juce::String labelText) : label (std::move (labelText)), enabled (isatty (STDERR_FILENO) != 0) {}
    ~ProgressBar()
    {
        // Blanks the bar's line on destruction so later messages start on a clean line; nothing is
        // printed if the bar never appeared.
        if (shown)
            std::fprintf (stderr, "\r%-60s\r", "");
    }

    void operator() (double fraction)
    {
        if (! enabled)
            return;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // Nothing is drawn during the first second, and after that at most every 100 ms, so short
        // renders print no bar.
        if (now - started < 1000.0 || now - lastDrawn < 100.0)
            return;
        lastDrawn = now;
        shown = true;
        // Thirty cells: a fraction of 0.5 fills 15 cells and prints 50%.
        const int filled = (int) (fraction * 30.0);
        std::fprintf (stderr, "\r%s [%s%s] %3d%%", label.toRawUTF8(), juce::String::repeatedString ("#", filled).toRawUTF8(),
                      juce::String::repeatedString (".", 30 - filled).toRawUTF8(), (int) (fraction * 100.0));
        std::fflush (stderr);
    }

private:
    juce::String label;
    bool enabled;
    bool shown = false;
    double started = juce::Time::getMillisecondCounterHiRes();
    double lastDrawn = 0.0;
};

// Prints the message with the tool's prefix and returns `code`, so callers can write return fail
// (...).
int fail (int code, const juce::String& message)
{
    std::fprintf (stderr, "ambrel-render: error: %s\n", message.toRawUTF8());
    return code;
}

void applyOptions (AmbrelHX2710AudioProcessor& processor, const RenderOptions& o)
{
    using P = AmbrelHX2710AudioProcessor;
    // Only options given on the command line set a parameter; an absent option leaves the
    // processor's current value.
    const auto set = [&processor] (int index, const std::optional<float>& value)
    {
        if (value)
            offline::setHostParameter (processor, index, *value);
    };
    set (P::reverbTypeIndex, o.reverbType);
    set (P::stereoOnIndex, o.stereoOn);
    set (P::reverbIndex, o.reverb);
    set (P::toneIndex, o.tone);
    set (P::wetLevelIndex, o.wetLevel);
    set (P::dryLevelIndex, o.dryLevel);
    // Setting the on/bypass parameter to 0 is the state that plotTitle reports as "effect off".
    if (o.effectOff)
        offline::setHostParameter (processor, P::onBypassIndex, 0.0f);
}

// Applies --preset as the editor does, then the options given after it.
int applyPreset (AmbrelHX2710AudioProcessor& processor, const RenderOptions& o)
{
    if (o.presetPath.isEmpty())
        return exitOk;

    // A relative path names a file in the current folder, or else one in the preset folder.
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile (o.presetPath);
    if (! file.existsAsFile() && ! juce::File::isAbsolutePath (o.presetPath))
    {
        const auto inPresetFolder = AmbrelHX2710AudioProcessor::getPresetFolder().getChildFile (o.presetPath);
        if (inPresetFolder.existsAsFile())
            file = inPresetFolder;
    }
    // The folder and size checks come before loading, with messages that name the file, so an
    // oversized file is refused without being read.
    if (file.isDirectory())
        return fail (exitBadInput, "cannot read preset " + file.getFullPathName() + ": it is a folder");
    if (file.existsAsFile() && file.getSize() > PatchDocument::maxDocumentBytes)
        return fail (exitBadInput, "preset " + file.getFullPathName() + " is too large: " + juce::String (file.getSize())
                                       + " bytes; a preset file has at most " + juce::String (PatchDocument::maxDocumentBytes)
                                       + " bytes (1 MiB)");
    // A preset from a newer version still loads, with a warning. Another product or a missing
    // product id fails with exitWrongProduct, and any other result counts as an invalid preset.
    switch (processor.loadPresetFile (file))
    {
        case AmbrelHX2710AudioProcessor::patchLoaded: break;
        case AmbrelHX2710AudioProcessor::patchNewerVersion:
            std::fprintf (stderr, "ambrel-render: warning: %s\n",
                          PluginIdentity::newerPresetMessage (file.getFullPathName()).toRawUTF8());
            break;
        case AmbrelHX2710AudioProcessor::patchOtherProduct:
            return fail (exitWrongProduct, file.getFullPathName() + " is a preset of another product");
        case AmbrelHX2710AudioProcessor::patchMissingProductId:
            return fail (exitWrongProduct, file.getFullPathName() + " names no product (it has no deviceProductID)");
        case AmbrelHX2710AudioProcessor::presetFileUnreadable:
        {
            std::error_code error;
            // For an unreadable preset, std::filesystem tells apart something that exists but is
            // not a regular file from a plain read failure, which gives a more exact message.
            const auto status = std::filesystem::status (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
            if (! error && std::filesystem::exists (status) && ! std::filesystem::is_regular_file (status))
                return fail (exitBadInput, file.getFullPathName() + " is not a preset file: it is not a regular file");
            return fail (exitBadInput, "cannot read preset " + file.getFullPathName());
        }
        default: return fail (exitBadInput, file.getFullPathName() + " is not a valid preset file");
    }

    for (const auto& id : processor.getUnreadablePresetValues())
        std::fprintf (stderr, "ambrel-render: warning: %s: the value of %s is not a number; it takes its default\n",
                      file.getFullPathName().toRawUTF8(), id.toRawUTF8());

    for (const auto& [index, value] : o.overridesAfterPreset)
        offline::setHostParameter (processor, index, value);
    return exitOk;
}

// The --at changes at a render's rate; refuses a change that would fall on or past
// the render's last sample.
std::optional<std::vector<offline::ParameterChange>> changesForRender (const RenderOptions& o, double rate,
                                                                       juce::int64 totalSamples, juce::String& problem)
{
    std::vector<offline::ParameterChange> changes;
    for (const auto& change : o.timedChanges)
    {
        // Compared in seconds first: a time far past the end would overflow the sample count.
        if (! (change.seconds * rate < (double) totalSamples) || timedChangeSample (change.seconds, rate) >= totalSamples)
        {
            problem = "--at " + juce::String (change.seconds) + " lies past the end of the render ("
                      + juce::String ((double) totalSamples / rate, 3) + " s)";
            return std::nullopt;
        }
        changes.push_back ({ timedChangeSample (change.seconds, rate), change.index, change.value });
    }
    return changes;
}

juce::String summary (const juce::AudioBuffer<float>& out, int tailStart, double rate)
{
    // The T60 of the part after the input; it is reported as "n/a" when decayTime60 gives no
    // value.
    const auto t60 = signal_stats::decayTime60 (out, tailStart, rate);
    return "peak " + juce::String (signal_stats::toDecibels (signal_stats::peak (out)), 1) + " dBFS, RMS "
           + juce::String (signal_stats::toDecibels (signal_stats::rms (out)), 1) + " dBFS, tail T60 "
           + (t60 ? juce::String (*t60, 2) + " s" : juce::String ("n/a"));
}

// "Hall, Reverb 0.50, Tone 0.50, Wet 0.50, Dry 0.00, Stereo on; impulse at 48000 Hz"
juce::String plotTitle (const AmbrelHX2710AudioProcessor& processor, const juce::String& source)
{
    using P = AmbrelHX2710AudioProcessor;
    const auto value = [&processor] (const char* label, int index)
    { return juce::String (label) + " " + juce::String (processor.getCurrentValue (index), 2); };
    // The stored type value is mapped to a table index and clamped, so any value names some
    // algorithm.
    const int model =
        juce::jlimit (0, Algorithms::count - 1, P::modelIndexForType (processor.getCurrentValue (P::reverbTypeIndex)));
    juce::StringArray parts { Algorithms::table[(size_t) model].name,
                              value ("Reverb", P::reverbIndex),
                              value ("Tone", P::toneIndex),
                              value ("Wet", P::wetLevelIndex),
                              value ("Dry", P::dryLevelIndex),
                              juce::String ("Stereo ") + (processor.getCurrentValue (P::stereoOnIndex) > 0.0f ? "on" : "off") };
    // A value of exactly 0 is the off state that applyOptions sets for the effect-off option.
    if (processor.getCurrentValue (P::onBypassIndex) == 0.0f)
        parts.add ("effect off");
    return parts.joinIntoString (", ") + "; " + source;
}

int renderDemo (const RenderOptions& o)
{
    const auto clip = demo_clip::make();
    // Every algorithm renders the same length, the clip plus the tail, so the timed changes are
    // checked once against that length before any file is written.
    const int tail = (int) (o.tailSeconds * demo_clip::sampleRate);
    juce::String problem;
    const auto changes = changesForRender (o, demo_clip::sampleRate, clip.getNumSamples() + tail, problem);
    if (! changes)
        return fail (exitUsage, problem);

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (o.demoFolder);
    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
        return fail (exitRenderFailed, "cannot create folder " + folder.getFullPathName());
    for (const auto& entry : Algorithms::table)
    {
        // Table entries that are not built are skipped.
        if (! entry.built)
            continue;
        const char* algorithm = entry.option;
        // A fresh processor for each algorithm keeps settings and reverb state from carrying over
        // between renders. The algorithm's type is set before applyOptions, so an explicit reverb
        // type option replaces it.
        AmbrelHX2710AudioProcessor processor;
        offline::setHostParameter (processor, AmbrelHX2710AudioProcessor::reverbTypeIndex, *reverbTypeForAlgorithm (algorithm));
        applyOptions (processor, o);

        ProgressBar progress (algorithm);
        offline::RenderRequest request;
        request.sampleRate = demo_clip::sampleRate;
        request.blockSize = o.blockSize;
        request.tailSamples = tail;
        request.progress = std::ref (progress);
        request.changes = *changes;
        const auto out = offline::render (processor, clip, request);

        const auto file = folder.getChildFile (juce::String ("demo-") + algorithm + ".wav");
        auto plan = audio_files::planOutput (file, o.bits);
        // The output container is chosen for this render's length and channel count before the
        // file is written.
        audio_files::fitContainer (plan, out.getNumSamples(), out.getNumChannels());
        const auto error = audio_files::write (file, out, demo_clip::sampleRate, plan);
        if (error.isNotEmpty())
            return fail (exitRenderFailed, error);
        std::printf ("%s: %s\n", file.getFullPathName().toRawUTF8(),
                     summary (out, clip.getNumSamples(), demo_clip::sampleRate).toRawUTF8());
    }
    return exitOk;
}

int run (const juce::StringArray& args)
{
    // A parse error prints a hint pointing to --help and returns the parser's exit code.
    const auto parsed = parseRenderArguments (args);
    if (parsed.exitCode != exitOk)
    {
        std::fprintf (stderr, "ambrel-render: error: %s\nTry 'ambrel-render --help'.\n", parsed.error.toRawUTF8());
        return parsed.exitCode;
    }
    const auto& o = parsed.options;
    if (o.help)
    {
        std::printf ("%s", renderUsage().toRawUTF8());
        return exitOk;
    }
    // Demo mode returns here, before the preset, input and output handling below.
    if (o.demoFolder.isNotEmpty())
        return renderDemo (o);

    AmbrelHX2710AudioProcessor processor;
    applyOptions (processor, o);
    // Options go first and the preset second; whatever the preset sets replaces values given
    // before --preset, and applyPreset then reapplies the options given after it.
    if (const int code = applyPreset (processor, o); code != exitOk)
        return code;

    // Everything that can be refused is checked before anything is written.
    const auto here = juce::File::getCurrentWorkingDirectory();
    const bool writesAudio = o.outputPath.isNotEmpty();
    const bool plots = o.plotPath.isNotEmpty();
    const bool renders = writesAudio || plots;
    // With an impulse, or with no input name, there is no input file; the empty File marks that
    // case in the checks below.
    const auto inputFile = o.impulseSeconds || o.inputPath.isEmpty() ? juce::File() : here.getChildFile (o.inputPath);
    const auto outputFile = writesAudio ? here.getChildFile (o.outputPath) : juce::File();
    const auto plotFile = plots ? here.getChildFile (o.plotPath) : juce::File();
    audio_files::OutputPlan plan;
    if (writesAudio)
    {
        // sameFile can match paths spelled differently, so the message adds the input's own path
        // when it differs from the output's.
        if (inputFile != juce::File() && audio_files::sameFile (inputFile, outputFile))
            return fail (exitUsage, "OUTPUT " + outputFile.getFullPathName() + " is the input file"
                                        + (inputFile == outputFile ? juce::String() : " " + inputFile.getFullPathName())
                                        + "; the renderer never overwrites its input");
        if (outputFile.isDirectory())
            return fail (exitRenderFailed, "cannot write " + outputFile.getFullPathName() + ": it is a folder");
        if (! outputFile.getParentDirectory().isDirectory())
            return fail (exitRenderFailed, "cannot write " + outputFile.getFullPathName() + ": folder does not exist");
        plan = audio_files::planOutput (outputFile, o.bits);
        if (plan.error.isNotEmpty())
            return fail (exitUsage, plan.error);
    }
    if (plots)
    {
        if (inputFile != juce::File() && audio_files::sameFile (plotFile, inputFile))
            return fail (exitUsage,
                         "--plot " + plotFile.getFullPathName() + " is the input file; the renderer never overwrites its input");
        if (plotFile.isDirectory())
            return fail (exitRenderFailed, "cannot write plot " + plotFile.getFullPathName() + ": it is a folder");
        if (! plotFile.getParentDirectory().isDirectory())
            return fail (exitRenderFailed, "cannot write plot " + plotFile.getFullPathName() + ": folder does not exist");
        // The fonts are checked now, so a missing font fails before the render rather than after
        // it.
        if (const auto problem = decay_plot::fontProblem(); problem.isNotEmpty())
            return fail (exitRenderFailed, "cannot draw plot " + plotFile.getFullPathName() + ": " + problem);
    }

    juce::File presetFile;
    if (o.savePresetName)
    {
        if (const auto problem = presetNameProblem (*o.savePresetName); problem.isNotEmpty())
            return fail (exitUsage, problem);
        const auto presetFolder = AmbrelHX2710AudioProcessor::getPresetFolder();
        presetFile = PresetPaths::resolveSaveTarget (*o.savePresetName, presetFolder);
        if (presetFile == juce::File())
            return fail (exitUsage, "cannot save preset '" + *o.savePresetName + "': that name in "
                                        + presetFolder.getFullPathName() + " is a folder or leads outside it");
        // A symbolic link counts as existing here even when its target is missing, so it too is
        // only replaced with --force.
        if ((presetFile.exists() || presetFile.isSymbolicLink()) && ! o.force)
            return fail (exitUsage, "preset " + presetFile.getFullPathName() + " exists; add --force to replace it");
    }

    juce::AudioBuffer<float> input;
    double rate = 0.0;
    int tail = 0;
    if (o.impulseSeconds)
    {
        rate = *o.impulseRate;
        // The impulse is a single 1.0 at sample 0 followed by silence; tail stays 0 because that
        // silence already serves as the tail.
        input.setSize (1, (int) std::ceil (*o.impulseSeconds * rate));
        input.clear();
        input.setSample (0, 0, 1.0f);
    }
    else if (renders)
    {
        auto loaded = audio_files::read (inputFile);
        if (loaded.error.isNotEmpty())
            return fail (exitBadInput, loaded.error);
        input = std::move (loaded.buffer);
        rate = loaded.sampleRate;
        // The tail length rounds up, so any positive tail time gives at least one sample.
        tail = (int) std::ceil (o.tailSeconds * rate);
        if (o.monoOut && input.getNumChannels() != 1)
            return fail (exitUsage, "--mono-out needs a mono input");
    }
    std::vector<offline::ParameterChange> changes;
    if (renders)
    {
        if (writesAudio)
        {
            // The output is mono only for a mono input with --mono-out; every other case renders
            // stereo.
            const int outChannels = (input.getNumChannels() == 1 && o.monoOut) ? 1 : 2;
            if (const auto error = audio_files::fitContainer (plan, (juce::int64) input.getNumSamples() + tail, outChannels);
                error.isNotEmpty())
                return fail (exitUsage, error);
        }
        juce::String problem;
        const auto timed = changesForRender (o, rate, (juce::int64) input.getNumSamples() + tail, problem);
        if (! timed)
            return fail (exitUsage, problem);
        changes = *timed;

        const int outChannels = (input.getNumChannels() == 1 && o.monoOut) ? 1 : 2;
        // Output buffer size in 64-bit arithmetic: two channels of ten minutes at 48 kHz come to 2
        // * 28.8 million * 4 bytes, about 230 MB.
        const auto outputBytes = outChannels * ((juce::int64) input.getNumSamples() + tail) * (juce::int64) sizeof (float);
        if (const auto tooLarge = memory_budget::problem (outputBytes, "the render"); tooLarge.isNotEmpty())
            return fail (exitBadInput, (o.impulseSeconds ? juce::String ("the impulse") : inputFile.getFullPathName())
                                           + " is too large to render: " + tooLarge);
    }

    // Printed after every check and before the render, so it shows the settings the render starts
    // from.
    if (o.printState)
        for (const auto& line : processor.getLiveParameterLines())
            std::printf ("%s\n", line.toRawUTF8());

    if (renders)
    {
        ProgressBar progress ("rendering");
        offline::RenderRequest request;
        request.sampleRate = rate;
        request.blockSize = o.blockSize;
        request.monoOut = o.monoOut;
        request.tailSamples = tail;
        request.progress = std::ref (progress);
        request.changes = changes;

        // The timed changes belong to the render: a saved preset holds the settings it
        // started from.
        std::array<float, AmbrelHX2710AudioProcessor::numHostParameters> startValues {};
        // The start values are saved before rendering, since the timed changes alter parameters
        // during the render; they are written back afterwards only when there were changes.
        for (int i = 0; i < AmbrelHX2710AudioProcessor::numHostParameters; ++i)
            startValues[(size_t) i] = processor.getParameter (i);
        const auto out = offline::render (processor, input, request);
        if (! changes.empty())
            for (int i = 0; i < AmbrelHX2710AudioProcessor::numHostParameters; ++i)
                offline::setHostParameter (processor, i, startValues[(size_t) i]);

        if (writesAudio)
            if (const auto error = audio_files::write (outputFile, out, rate, plan); error.isNotEmpty())
                return fail (exitRenderFailed, error);

        if (plots)
        {
            // The tail: all of an impulse response, else what follows the input.
            const int tailStart = o.impulseSeconds ? 0 : input.getNumSamples();
            const auto source = o.impulseSeconds ? "impulse at " + juce::String ((int) rate) + " Hz"
                                                 : inputFile.getFileName() + " at " + juce::String ((int) rate) + " Hz, tail";
            // plotTitle reads the parameters after they have been written back, so the title shows
            // the starting settings.
            const auto plot = decay_plot::draw (out, tailStart, rate, plotTitle (processor, source));
            if (plot.error.isNotEmpty())
                return fail (exitRenderFailed, "cannot draw plot " + plotFile.getFullPathName() + ": " + plot.error);
            if (const auto error = decay_plot::writePng (plot.image, plotFile); error.isNotEmpty())
                return fail (exitRenderFailed, error);
            std::printf ("%s: RT60 %s\n", plotFile.getFullPathName().toRawUTF8(),
                         decay_plot::rt60Summary (plot.decay).toRawUTF8());
        }
    }

    if (o.savePresetName)
    {
        // Presets are only ever written inside the preset folder tree, as the plug-in does.
        switch (processor.savePresetFile (*o.savePresetName))
        {
            case AmbrelHX2710AudioProcessor::PresetSaveResult::saved:
                std::printf ("saved preset %s\n", presetFile.getFullPathName().toRawUTF8());
                break;
            case AmbrelHX2710AudioProcessor::PresetSaveResult::refused:
                return fail (exitUsage, "presets are saved inside "
                                            + AmbrelHX2710AudioProcessor::getPresetFolder().getFullPathName() + "; '"
                                            + *o.savePresetName + "' is not a file there");
            case AmbrelHX2710AudioProcessor::PresetSaveResult::writeFailed:
                return fail (exitRenderFailed, "cannot write preset " + presetFile.getFullPathName());
        }
    }
    return exitOk;
}

// Memory is checked before the large buffers are made; what the check cannot foresee
// (the system's memory running out meanwhile, the plot's analysis) still ends here, as
// a refusal rather than an abort.
int runWithinMemory (const juce::StringArray& args)
{
    // Only std::bad_alloc is caught; it becomes exitBadInput with a message instead of ending the
    // process.
    try
    {
        return run (args);
    }
    catch (const std::bad_alloc&)
    {
        return fail (exitBadInput, "out of memory: the render is too large for the memory this process can take");
    }
}
} // namespace

// tool_main::run receives runWithinMemory as the function it calls with the arguments.
int main (int argc, char** argv) { return tool_main::run (argc, argv, runWithinMemory); }
