/*
 * Reads the renderer's command line into RenderOptions, and checks preset names.
 * parseRenderArguments walks the arguments once, left to right. Flag options set fields, other
 * "--" options take the next argument as their value and check it with parseNumber or a fixed word
 * list, and everything else is collected as positional. After the loop the mode (help, demo,
 * impulse, plot, settings only or plain render) decides which positional arguments are required
 * and where they go. Parameter options seen after --preset are also appended to
 * overridesAfterPreset so they can be applied over the preset in order. Every refusal returns
 * exitUsage with a message in which user text passes through printable.
 */
#include "RenderOptions.h"
#include "Algorithms.h"
#include "ParameterTable.h"
#include "PatchDocument.h"
#include "PluginProcessor.h"
#include "Utf8Text.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

// A number written out in full and nothing else: an optional sign, digits with at most
// one point, an optional exponent; finite. No white space, no "inf" or "nan", no hex.
// std::from_chars reads it the same in every locale.
bool parseNumber (const juce::String& text, double& out)
{
    // The character filter rejects white space, "inf", "nan" and hex digits before from_chars sees
    // them, so only plain decimal or exponent forms reach it.
    if (! text.containsOnly ("0123456789.-+eE"))
        return false;
    const auto* begin = text.toRawUTF8();
    const auto* const end = begin + text.getNumBytesAsUTF8();
    // For example "+0.5" is read from "0.5".
    const bool plus = begin != end && *begin == '+'; // from_chars takes no '+'
    if (plus)
        ++begin;
    // A lone "+" is refused here. So is "+-1", which from_chars would otherwise read as -1 once
    // the '+' is skipped.
    if (begin == end || (plus && *begin == '-'))
        return false;
    double value = 0.0;
    // chars_format::general takes both "0.25" and "2.5e-1".
    const auto [stop, error] = std::from_chars (begin, end, value, std::chars_format::general);
    // stop != end refuses text that only starts with a number, such as "1.2.3" (stops at the
    // second point), "1-2" or "1e" (stops at 'e'). Out-of-range exponents such as "1e999" fail
    // through error or the finiteness check.
    if (error != std::errc() || stop != end || ! std::isfinite (value))
        return false;
    // `out` is written only on success, so callers keep their previous value on a refusal.
    out = value;
    return true;
}

// Covers C0 controls, DEL and the C1 range, so every escaped code point fits in two hex digits.
bool isControlCharacter (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// The name as it may be shown on a terminal: control characters as \xNN.
juce::String printable (const juce::String& name)
{
    // For example ESC (0x1b) becomes the four characters \x1b, and 0x07 becomes \x07 through the
    // left padding.
    juce::String shown;
    for (const auto c : name)
        shown += isControlCharacter (c) ? "\\x" + juce::String::toHexString ((int) c).paddedLeft ('0', 2)
                                        : juce::String::charToString (c);
    return shown;
}

// The longest file name Linux and macOS file systems take, in UTF-8 bytes.
constexpr size_t maxFileNameBytes = 255;

// The names --at takes: the seven parameter ids and the renderer's own option names.
enum class ValueKind
{
    unit,     // 0..1
    onOff,    // on, off or 0..1
    type,     // 0..1 or an algorithm name
    algorithm // an algorithm name
};

// One name that --at accepts: `index` is the host parameter it changes and `kind` chooses how the
// value text is read.
struct TimedName
{
    const char* name;
    int index;
    ValueKind kind;
};

using P = AmbrelHX2710AudioProcessor;

// The parameter ids, in index order, then the option names that stand for them.
const std::vector<TimedName>& timedNames()
{
    // Built once, on the first call, and shared by every later lookup and by the name list in
    // messages.
    static const auto names = []
    {
        std::vector<TimedName> list;
        for (int i = 0; i < ParameterTable::count; ++i)
        {
            const auto kind = ParameterTable::kindOf (i);
            // Toggle parameters take on/off or a number, the algorithm parameter takes a number or
            // an algorithm name, and all others take a number from 0 to 1.
            list.push_back ({ ParameterTable::entries[(size_t) i].id, i,
                              kind == ParameterTable::Kind::toggle      ? ValueKind::onOff
                              : kind == ParameterTable::Kind::algorithm ? ValueKind::type
                                                                        : ValueKind::unit });
        }
        // The aliases follow the ids. The alias "algorithm" takes only a name, while the id it
        // maps to also takes a number.
        list.push_back ({ "algorithm", P::reverbTypeIndex, ValueKind::algorithm });
        list.push_back ({ "wet", P::wetLevelIndex, ValueKind::unit });
        list.push_back ({ "dry", P::dryLevelIndex, ValueKind::unit });
        list.push_back ({ "stereo", P::stereoOnIndex, ValueKind::onOff });
        return list;
    }();
    return names;
}

juce::String timedNameList()
{
    juce::StringArray names;
    for (const auto& n : timedNames())
        names.add (n.name);
    return names.joinIntoString (", ");
}

std::optional<float> timedValue (ValueKind kind, const juce::String& text)
{
    // "on" gives 1 and "off" gives 0. A number from 0 to 1 is still accepted below, so "0.5" is
    // kept as 0.5.
    if (kind == ValueKind::onOff && (text == "on" || text == "off"))
        return text == "on" ? 1.0f : 0.0f;
    // Names match without regard to case, through reverbTypeForAlgorithm.
    if (kind == ValueKind::type || kind == ValueKind::algorithm)
        if (const auto type = reverbTypeForAlgorithm (text))
            return type;
    double v = 0.0;
    // The algorithm alias stops here when no name matched, so "algorithm=0.5" is refused while
    // "reverbType=0.5" gives 0.5.
    if (kind == ValueKind::algorithm || ! parseNumber (text, v) || v < 0.0 || v > 1.0)
        return std::nullopt;
    return (float) v;
}

juce::String expectedValue (ValueKind kind)
{
    // Each message lists exactly what timedValue accepts for that kind. The unit kind falls
    // through to the text after the switch.
    switch (kind)
    {
        case ValueKind::onOff: return "on, off or a value from 0 to 1";
        case ValueKind::type: return "a value from 0 to 1 or room, hall, plate, spring or shimmer";
        case ValueKind::algorithm: return "room, hall, plate, spring or shimmer";
        case ValueKind::unit: break;
    }
    return "a value from 0 to 1";
}

// The changes of one --at: "name=value[,name=value...]". Returns why they are refused,
// or an empty string.
juce::String parseTimedChanges (double seconds, const juce::String& timeText, const juce::String& text,
                                std::vector<TimedChange>& changes)
{
    // Shows the time as the user typed it, not the parsed number.
    const auto where = "--at " + printable (timeText) + ": ";
    juce::StringArray items;
    items.addTokens (text, ",", {});
    for (const auto& item : items)
    {
        // -1 (no '=') and 0 (empty name, as in "=0.5") are both refused.
        const auto equals = item.indexOfChar ('=');
        if (equals <= 0)
            return where + "'" + printable (item) + "' is not name=value (for example tone=0,algorithm=hall)";
        const auto name = item.substring (0, equals);
        // Everything after the first '=' is the value, so "tone=0=1" gives the value "0=1", which
        // is then refused.
        const auto valueText = item.substring (equals + 1);
        const auto& names = timedNames();
        // Names compare exactly, with case, unlike algorithm names.
        const auto known = std::find_if (names.begin(), names.end(), [&name] (const TimedName& n) { return name == n.name; });
        if (known == names.end())
            return where + "unknown parameter '" + printable (name) + "' (" + timedNameList() + ")";
        const auto value = timedValue (known->kind, valueText);
        if (! value)
            return where + name + " needs " + expectedValue (known->kind) + ", not '" + printable (valueText) + "'";
        // Changes are appended one by one, but any later refusal fails the whole parse.
        changes.push_back ({ seconds, known->index, *value });
    }
    return {};
}
} // namespace

juce::String presetNameProblem (const juce::String& name)
{
    // Iterating a juce::String trusts its encoding: anything else is looked at byte by byte.
    const auto* bytes = name.toRawUTF8();
    // The raw bytes are checked because iterating a juce::String decodes them as UTF-8.
    const auto length = std::strlen (bytes);
    // A malformed name is shown through utf8_text::shownBytes, because printable works on decoded
    // characters.
    if (! utf8_text::isWellFormed (bytes, length))
        return "cannot save preset '" + juce::String (utf8_text::shownBytes (bytes, length)) + "': the name is not UTF-8 text";
    const auto refuse = [&name] (const juce::String& reason)
    { return "cannot save preset '" + printable (name) + "': " + reason; };
    if (name.isEmpty())
        return refuse ("the name is empty");
    for (const auto c : name)
        if (isControlCharacter (c))
            return refuse ("the name contains a control character");
    // The refusal names the preset folder, where every preset is saved.
    if (name.containsAnyOf ("/\\"))
        return refuse ("a preset name cannot contain '/' or '\\'; presets are saved inside "
                       + AmbrelHX2710AudioProcessor::getPresetFolder().getFullPathName());
    if (name.startsWithChar ('.'))
        return refuse ("a preset name cannot start with '.'");
    // For example " warm" or "warm " differs from its trimmed form and is refused.
    if (name.trim() != name)
        return refuse ("a preset name cannot begin or end with white space");
    // The extension is added only when missing, so the length is checked on the file name that is
    // actually written.
    const auto fileName = name.endsWith (PatchDocument::presetFileExtension) ? name : name + PatchDocument::presetFileExtension;
    // Counts bytes, not characters: a character taking two UTF-8 bytes counts twice toward the
    // limit.
    if (fileName.getNumBytesAsUTF8() > maxFileNameBytes)
        return refuse ("the name is too long: a preset file name has at most " + juce::String ((int) maxFileNameBytes)
                       + " bytes");
    return {};
}

std::optional<float> reverbTypeForAlgorithm (const juce::String& name)
{
    // Compares the name, ignoring case, against each table option and returns the type for the
    // first index that matches.
    for (int i = 0; i < Algorithms::count; ++i)
        if (name.equalsIgnoreCase (Algorithms::table[(size_t) i].option))
            return Algorithms::typeForIndex (i);
    return std::nullopt;
}

// llround takes the nearest sample, rounding halves away from zero: 2.5 s at 44100 Hz gives
// 110250, and 0.00001 s at 48000 Hz (0.48) gives sample 0.
juce::int64 timedChangeSample (double seconds, double sampleRate) { return (juce::int64) std::llround (seconds * sampleRate); }

juce::String renderUsage()
{
    return "Usage: ambrel-render [options] INPUT OUTPUT\n"
           "       ambrel-render [options] --impulse SECONDS --rate HZ OUTPUT\n"
           "       ambrel-render [options] --plot FILE.png INPUT [OUTPUT]\n"
           "       ambrel-render [options] --plot FILE.png --impulse SECONDS --rate HZ [OUTPUT]\n"
           "       ambrel-render --demo DIR\n"
           "\n"
           "Runs an audio file (anything libsndfile reads: WAV, AIFF, FLAC, Ogg, Wave64, RF64,\n"
           "CAF, ...; mono or stereo, 22050 to 192000 Hz) through the Ambrel HX2710 processor\n"
           "and writes OUTPUT at the input's rate, as WAV, AIFF or FLAC by its extension (.wav,\n"
           ".aif/.aiff/.aifc, .flac; a WAV past 4 GiB is written as RF64). Mono input gives\n"
           "stereo output, as a host runs the plug-in. OUTPUT may not be the input file.\n"
           "\n"
           "Options:\n"
           "  --algorithm NAME     room, hall, plate, spring or shimmer (default room)\n"
           "  --reverb V           reverb amount, 0..1 (default 0.5)\n"
           "  --tone V             tone, 0..1 (default 0.5)\n"
           "  --wet V              wet level, 0..1 (default 0.5)\n"
           "  --dry V              dry level, 0..1 (default 0.5)\n"
           "  --stereo on|off      stereo processing of the wet path (default off)\n"
           "  --off                switch the effect off (output equals input)\n"
           "  --at SECONDS CHANGES change parameters during the render, from the sample\n"
           "                       nearest SECONDS (the processing block is split there);\n"
           "                       CHANGES is name=value[,name=value...] with the names\n"
           "                       onBypass, reverbType, stereoOn, reverb, tone, wetLevel,\n"
           "                       dryLevel (values 0..1; on/off for onBypass and stereoOn;\n"
           "                       an algorithm name for reverbType) or algorithm, wet, dry,\n"
           "                       stereo as the options above. Repeatable: --at 2.5 tone=0\n"
           "                       --at 4 algorithm=hall,wet=0.3. Changes act as a host's\n"
           "                       automation does: an algorithm switch starts 50 ms later\n"
           "                       and crossfades, onBypass ramps, the levels glide\n"
           "  --mono-out           mono input to mono output\n"
           "  --block N            block size in samples, 1..65536 (default 512)\n"
           "  --tail SECONDS       silence appended so the tail rings out, 0..60 (default 3)\n"
           "  --bits 16|24|32      output sample format; 32 is float (default 32 for WAV and\n"
           "                       AIFF, 24 for FLAC, which has no float samples)\n"
           "  --impulse SECONDS    render the impulse response (needs --rate) instead of INPUT\n"
           "  --rate HZ            sample rate of the impulse render, 22050..192000\n"
           "  --plot FILE.png      draw the tail's decay (the impulse response, or what follows\n"
           "                       INPUT): energy-decay curves per octave band (125 Hz to\n"
           "                       8 kHz, Schroeder integration) with their RT60 (T30), and a\n"
           "                       spectrogram; 1200 x 800 pixels; prints the RT60 values.\n"
           "                       Use --dry 0 to leave the direct sound out, and an impulse\n"
           "                       or --tail that outlasts the decay\n"
           "  --preset FILE.krvp   apply a preset file (relative paths: the current folder,\n"
           "                       else the preset folder); options after it override it\n"
           "  --save-preset NAME   save the resulting settings as NAME.krvp in the preset folder\n"
           "                       (<documents>/Halvik/Presets/AmbrelHX2710) and print its path;\n"
           "                       NAME is a file name (no '/', '\\', control characters or\n"
           "                       leading '.'); an existing preset is kept unless --force\n"
           "  --force              let --save-preset replace an existing preset of that name\n"
           "  --print-state        print the seven parameters as 'id value' lines; without\n"
           "                       INPUT and OUTPUT it prints and exits\n"
           "  --demo DIR           render the built-in demo clip through every algorithm into DIR\n"
           "  --help               show this text\n"
           "\n"
           "Exit status:\n"
           "  0  ok\n"
           "  1  output or plot not written (no such folder, it is a folder, write failed,\n"
           "     the plot's font is missing, interrupted by SIGINT, SIGTERM or SIGHUP while\n"
           "     writing); the file it replaces is left as it was\n"
           "  2  usage error (an unknown option, a value that is not a number in range, an\n"
           "     argument that is not UTF-8 text), or refused: OUTPUT is the input file,\n"
           "     OUTPUT's format is unknown or cannot hold the render, an --at time past its\n"
           "     end, bad preset name, preset exists without --force\n"
           "  3  input or preset unreadable, truncated, unsupported or too large (a preset\n"
           "     past 1 MiB; audio whose render needs more memory than the process can take)\n"
           "  4  preset of another product\n"
           "Nothing is written when the status is 2, 3 or 4.\n";
}

ParseResult parseRenderArguments (const juce::StringArray& args)
{
    ParseResult result;
    auto& o = result.options;
    juce::StringArray positional;
    // Set once --preset has been read. Only parameter options that come after it are recorded as
    // overrides.
    bool presetSeen = false;

    // Records the usage exit status and message, then returns a copy of the result for the caller
    // to pass straight back.
    const auto fail = [&result] (const juce::String& message)
    {
        result.exitCode = exitUsage;
        result.error = message;
        return result;
    };

    // `i` is also advanced inside needValue and by --at, which consumes two arguments.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto arg = args[i];
        // Takes the next argument whatever it is, so "--tone --wet" reads "--wet" as the tone's
        // value and refuses it as not a number.
        const auto needValue = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h")
        {
            o.help = true;
            continue;
        }
        if (arg == "--off")
        {
            o.effectOff = true;
            // Recorded as the onBypass parameter with value 0, so --off after --preset wins over
            // the preset's setting.
            if (presetSeen)
                o.overridesAfterPreset.add ({ AmbrelHX2710AudioProcessor::onBypassIndex, 0.0f });
            continue;
        }
        // These flags are not parameters, so they never enter overridesAfterPreset.
        if (arg == "--mono-out")
        {
            o.monoOut = true;
            continue;
        }
        if (arg == "--print-state")
        {
            o.printState = true;
            continue;
        }
        if (arg == "--force")
        {
            o.force = true;
            continue;
        }

        // Any argument without a leading "--" is positional, including single-dash words other
        // than "-h".
        if (! arg.startsWith ("--"))
        {
            positional.add (arg);
            continue;
        }

        juce::String value;
        // Every remaining "--" argument is checked for a value first, so an unknown option given
        // last is reported as needing a value, not as unknown.
        if (! needValue (value))
            return fail ("option " + printable (arg) + " needs a value");

        // Shared by --reverb, --tone, --wet and --dry: it checks the 0..1 range, sets the field
        // and, after a preset, records the override.
        const auto unitValue = [&] (int index, std::optional<float>& field) -> bool
        {
            double v = 0.0;
            if (! parseNumber (value, v) || v < 0.0 || v > 1.0)
                return false;
            field = (float) v;
            if (presetSeen)
                o.overridesAfterPreset.add ({ index, (float) v });
            return true;
        };

        // The option and the value it was given, as the message names them.
        const auto refuse = [&] (const juce::String& needs)
        { return fail (arg + " needs " + needs + ", not '" + printable (value) + "'"); };

        // Reused by each numeric option below.
        double number = 0.0;
        if (arg == "--algorithm")
        {
            o.reverbType = reverbTypeForAlgorithm (value);
            if (! o.reverbType)
                return fail ("unknown algorithm '" + printable (value) + "' (room, hall, plate, spring or shimmer)");
            // The stored type, not the name, is recorded as the override.
            if (presetSeen)
                o.overridesAfterPreset.add ({ AmbrelHX2710AudioProcessor::reverbTypeIndex, *o.reverbType });
        }
        else if (arg == "--reverb")
        {
            if (! unitValue (AmbrelHX2710AudioProcessor::reverbIndex, o.reverb))
                return refuse ("a value from 0 to 1");
        }
        else if (arg == "--tone")
        {
            if (! unitValue (AmbrelHX2710AudioProcessor::toneIndex, o.tone))
                return refuse ("a value from 0 to 1");
        }
        else if (arg == "--wet")
        {
            if (! unitValue (AmbrelHX2710AudioProcessor::wetLevelIndex, o.wetLevel))
                return refuse ("a value from 0 to 1");
        }
        else if (arg == "--dry")
        {
            if (! unitValue (AmbrelHX2710AudioProcessor::dryLevelIndex, o.dryLevel))
                return refuse ("a value from 0 to 1");
        }
        else if (arg == "--stereo")
        {
            if (value != "on" && value != "off")
                return refuse ("'on' or 'off'");
            o.stereoOn = value == "on" ? 1.0f : 0.0f;
            if (presetSeen)
                o.overridesAfterPreset.add ({ AmbrelHX2710AudioProcessor::stereoOnIndex, *o.stereoOn });
        }
        else if (arg == "--block")
        {
            // The floor comparison refuses "512.5", while "5e2" is accepted as 500, since
            // parseNumber allows an exponent.
            if (! parseNumber (value, number) || number != std::floor (number) || number < 1 || number > 65536)
                return refuse ("a whole number from 1 to 65536");
            o.blockSize = (int) number;
        }
        else if (arg == "--tail")
        {
            if (! parseNumber (value, number) || number < 0 || number > 60)
                return refuse ("seconds from 0 to 60");
            o.tailSeconds = number;
        }
        else if (arg == "--bits")
        {
            // Compared as text, so "024" or "24.0" is refused even though it is the same number.
            if (value != "16" && value != "24" && value != "32")
                return refuse ("16, 24 or 32");
            o.bits = value.getIntValue();
        }
        else if (arg == "--impulse")
        {
            // Zero is refused but 120 is allowed, unlike --tail, which takes 0.
            if (! parseNumber (value, number) || number <= 0 || number > 120)
                return refuse ("seconds greater than 0, at most 120");
            o.impulseSeconds = number;
        }
        else if (arg == "--rate")
        {
            if (! parseNumber (value, number) || number < 22050 || number > 192000)
                return refuse ("a sample rate from 22050 to 192000 Hz");
            // The rate need not be a whole number.
            o.impulseRate = number;
        }
        else if (arg == "--at")
        {
            // --at takes a time and then a changes argument. The time has already been read as
            // `value`.
            const auto usage = juce::String ("; for example --at 2.5 tone=0,wet=0.3");
            if (! parseNumber (value, number) || number < 0)
                return fail ("--at needs a time in seconds, 0 or more, not '" + printable (value) + "'" + usage);
            // A following option is not taken as changes, so "--at 2 --tone 0" is refused instead
            // of consuming "--tone".
            if (i + 1 >= args.size() || args[i + 1].startsWith ("--"))
                return fail ("--at " + printable (value) + " needs changes after the time" + usage);
            // ++i steps over the changes argument, so the loop does not read it again as
            // positional.
            if (const auto problem = parseTimedChanges (number, value, args[++i], o.timedChanges); problem.isNotEmpty())
                return fail (problem);
        }
        else if (arg == "--demo")
        {
            if (value.isEmpty())
                return fail ("--demo needs a folder; an empty name names none");
            o.demoFolder = value;
        }
        else if (arg == "--plot")
        {
            // The suffix check ignores case, so "decay.PNG" is accepted.
            if (! value.endsWithIgnoreCase (".png"))
                return fail ("--plot writes a PNG picture: end FILE in .png");
            o.plotPath = value;
        }
        else if (arg == "--preset")
        {
            // A second --preset is refused because overrides are recorded relative to a single
            // preset position.
            if (presetSeen)
                return fail ("--preset may be given once");
            if (value.isEmpty())
                return fail ("--preset needs a preset file; an empty name names none");
            o.presetPath = value;
            presetSeen = true;
        }
        else if (arg == "--save-preset")
            o.savePresetName = value;
        else
            return fail ("unknown option " + printable (arg));
    }

    // --help returns before the positional checks, but errors already met in the loop still fail
    // first.
    if (o.help)
        return result;

    // Demo mode needs no files. Value options are still accepted, but positional arguments and
    // --plot are refused.
    if (o.demoFolder.isNotEmpty())
    {
        if (! positional.isEmpty())
            return fail ("--demo takes no INPUT or OUTPUT");
        if (o.plotPath.isNotEmpty())
            return fail ("--demo draws no plot; use --plot with --impulse or an INPUT");
        return result;
    }

    const bool plots = o.plotPath.isNotEmpty();
    // Either option alone enters impulse mode, so that the pair check below can name both.
    if (o.impulseSeconds || o.impulseRate)
    {
        if (! o.impulseSeconds || ! o.impulseRate)
            return fail ("--impulse and --rate go together");
        // Accepts exactly one positional argument, or none when a plot is requested.
        if (positional.size() != 1 && ! (plots && positional.isEmpty()))
            return fail (plots ? "an impulse render with --plot takes at most one file argument: OUTPUT"
                               : "an impulse render takes one file argument: OUTPUT");
        // With a plot and no OUTPUT, positional[0] is out of range and juce::StringArray returns
        // an empty string, so outputPath stays empty.
        o.outputPath = positional[0];
        return result;
    }

    if (plots)
    {
        if (positional.isEmpty() || positional.size() > 2)
            return fail ("--plot needs INPUT (and takes OUTPUT if given), or --impulse");
        // The plot analyses the appended tail, so a tail of length zero leaves nothing to draw.
        if (o.tailSeconds <= 0.0)
            return fail ("--plot draws the tail after INPUT: --tail 0 leaves none");
        o.inputPath = positional[0];
        // With only INPUT given, positional[1] gives an empty outputPath.
        o.outputPath = positional[1];
        return result;
    }

    // savePresetName is tested for presence, not content, so even an empty name selects this mode
    // and is left for presetNameProblem to refuse.
    if (positional.isEmpty() && (o.printState || o.savePresetName))
        return result; // settings only, nothing to render

    // The plain render needs exactly two positional arguments, so a third stray word is refused
    // rather than ignored.
    if (positional.size() != 2)
        return fail ("expected INPUT and OUTPUT (see --help)");
    o.inputPath = positional[0];
    o.outputPath = positional[1];
    return result;
}
