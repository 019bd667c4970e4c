// End-to-end tests of the ambrel-render command.
#include "AudioFiles.h"
#include "PluginProcessor.h"
#include "support/RendererProcess.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <map>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace
{
// A decoded WAV file. When the file cannot be read, the buffer is empty and rate stays 0.
struct Audio
{
    juce::AudioBuffer<float> buffer;
    double rate = 0.0;
};

Audio readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    Audio audio;
    // The reader is handed the stream, and the true flag has it delete the stream if opening
    // fails. When the file is not a WAV, the result is nullptr and an empty Audio is returned.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return audio;
    audio.rate = reader->sampleRate;
    audio.buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio.buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

// Writes the buffer as 32-bit float WAV through JUCE, which is how fixtures are made when
// libsndfile is not under test.
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    // The old file is deleted first, because a JUCE FileOutputStream on an existing file writes
    // from its end, and the stale bytes would corrupt the new WAV.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) buffer.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// Fixtures are made, and renders checked, with libsndfile itself.
struct Sound
{
    juce::AudioBuffer<float> buffer;
    int rate = 0;
    int format = 0; // SF_FORMAT_* container | encoding
};

// Reads any format libsndfile knows. Frames are de-interleaved into one buffer row per channel,
// and the container and encoding bits are kept in format. On failure, rate and format stay 0 and
// the buffer is empty.
Sound readSound (const juce::File& file)
{
    Sound sound;
    SF_INFO info {};
    SNDFILE* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (handle == nullptr)
        return sound;
    std::vector<float> interleaved ((size_t) (info.frames * info.channels));
    // The buffer is sized from the frames actually read, not from info.frames, so a short read
    // gives a shorter buffer.
    const auto frames = (int) sf_readf_float (handle, interleaved.data(), info.frames);
    sf_close (handle);
    sound.rate = info.samplerate;
    sound.format = info.format;
    sound.buffer.setSize (info.channels, frames);
    for (int ch = 0; ch < info.channels; ++ch)
        for (int i = 0; i < frames; ++i)
            sound.buffer.setSample (ch, i, interleaved[(size_t) (i * info.channels + ch)]);
    return sound;
}

// Interleaves the buffer and writes it in the given SF_FORMAT. It returns true only when every
// frame was written and the close succeeded.
bool writeSound (const juce::File& file, const juce::AudioBuffer<float>& buffer, int rate, int format)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = buffer.getNumChannels();
    info.format = format;
    SNDFILE* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (handle == nullptr)
        return false;
    std::vector<float> interleaved ((size_t) (buffer.getNumSamples() * info.channels));
    for (int ch = 0; ch < info.channels; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            interleaved[(size_t) (i * info.channels + ch)] = buffer.getSample (ch, i);
    const bool written = sf_writef_float (handle, interleaved.data(), buffer.getNumSamples()) == buffer.getNumSamples();
    return sf_close (handle) == 0 && written;
}

// What JUCE's reader, the renderer's reader before libsndfile, made of a file.
juce::AudioBuffer<float> readWithJuce (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    juce::AudioBuffer<float> buffer;
    if (reader == nullptr)
        return buffer;
    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return buffer;
}

// Every file below the folders (hidden ones too, so stray temporary files show) and
// its bytes.
using Snapshot = std::map<juce::String, juce::MemoryBlock>;
// Keys are full paths, and the values are the whole file contents. Only files are listed, not
// folders, and the iteration recurses into subfolders.
Snapshot snapshot (const juce::Array<juce::File>& folders)
{
    Snapshot files;
    for (const auto& folder : folders)
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        {
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            files[entry.getFile().getFullPathName()] = std::move (bytes);
        }
    return files;
}

// Lists the paths that are new or whose bytes differ, then the paths that disappeared, each with "
// (removed)" added. An empty result means nothing in the snapshot changed.
juce::StringArray changedFiles (const Snapshot& before, const Snapshot& after)
{
    juce::StringArray changed;
    for (const auto& [path, bytes] : after)
        if (const auto old = before.find (path); old == before.end() || old->second != bytes)
            changed.add (path);
    for (const auto& [path, bytes] : before)
        if (after.count (path) == 0)
            changed.add (path + " (removed)");
    return changed;
}

// This fixture works like the preset one. Each test gets a fresh temporary folder, removed at the
// end, after the renderer program has been checked to exist.
class Render : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (rendererProgram().existsAsFile()) << rendererProgram().getFullPathName();
        folder = juce::File::createTempFile ("render");
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Uniform noise in [-0.5, 0.5), well below full scale. The fixed seed of 42 makes the same
    // size always give the same samples, so the fixtures are repeatable.
    juce::AudioBuffer<float> noise (int channels, int n)
    {
        juce::AudioBuffer<float> b (channels, n);
        juce::Random random (42);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, random.nextFloat() - 0.5f);
        return b;
    }

    juce::File folder;
};
} // namespace

TEST_F (Render, ImpulseResponseIsFiniteNonSilentAndDecays)
{
    const auto out = folder.getChildFile ("ir.wav");
    // A 2 s impulse at 44100 Hz gives 88200 stereo frames. With --dry 0, only the reverb's
    // response is written.
    const auto run = runRenderer ({ "--impulse", "2", "--rate", "44100", "--dry", "0", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readWav (out);
    ASSERT_EQ (audio.buffer.getNumChannels(), 2);
    EXPECT_EQ (audio.rate, 44100.0);
    EXPECT_EQ (audio.buffer.getNumSamples(), 88200);

    double first = 0.0, last = 0.0;
    for (int i = 0; i < audio.buffer.getNumSamples(); ++i)
    {
        const float v = audio.buffer.getSample (0, i);
        ASSERT_TRUE (std::isfinite (v));
        (i < 22050 ? first : (i >= 66150 ? last : first)) += (double) v * v;
    }
    // The early energy must be audible, and the final quarter second must hold less than 1% of it.
    EXPECT_GT (first, 1e-3);
    EXPECT_LT (last, first * 0.01);
}

// One second of mono noise at 24 kHz, with --tail 0.5 added, gives 24000 + 12000 = 36000 frames.
// The stereo output must carry identical left and right samples.
TEST_F (Render, MonoFileInGivesStereoOutAndMonoOutOnRequest)
{
    const auto in = folder.getChildFile ("mono.wav");
    writeWav (in, noise (1, 24000), 24000.0);
    const auto out = folder.getChildFile ("out.wav");
    auto run = runRenderer ({ "--tail", "0.5", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto audio = readWav (out);
    ASSERT_EQ (audio.buffer.getNumChannels(), 2);
    EXPECT_EQ (audio.rate, 24000.0);
    EXPECT_EQ (audio.buffer.getNumSamples(), 36000);
    for (int i = 0; i < audio.buffer.getNumSamples(); ++i)
        ASSERT_EQ (audio.buffer.getSample (0, i), audio.buffer.getSample (1, i)) << i;

    // --mono-out folds the output to one channel, here written as a 16-bit WAV.
    run = runRenderer ({ "--mono-out", "--bits", "16", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    audio = readWav (out);
    EXPECT_EQ (audio.buffer.getNumChannels(), 1);
}

// With wet 0 and no tail, the output must equal the input exactly from sample 0. A setting that
// only took effect after some samples, for example through smoothing from a default, would break
// this. The 100-sample block size makes 96 block boundaries for the 9600 frames.
TEST_F (Render, SettingsAreInForceFromTheFirstSample)
{
    const auto in = folder.getChildFile ("stereo.wav");
    const auto source = noise (2, 9600);
    writeWav (in, source, 96000.0);
    const auto out = folder.getChildFile ("dry.wav");
    const auto run = runRenderer (
        { "--wet", "0", "--algorithm", "hall", "--tail", "0", "--block", "100", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readWav (out);
    ASSERT_EQ (audio.buffer.getNumSamples(), source.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            ASSERT_EQ (audio.buffer.getSample (ch, i), source.getSample (ch, i)) << ch << " " << i;
}

// Two renders differ only by a --at change. Their first differing frame shows where the change
// starts. The preset saved from the timed run must hold the starting values, not the ones after
// the change.
TEST_F (Render, TimedChangeActsFromItsSampleAndTheSavedPresetHoldsTheStart)
{
    const auto in = folder.getChildFile ("stereo.wav");
    writeWav (in, noise (2, 4800), 48000.0);
    const auto plain = folder.getChildFile ("plain.wav");
    const auto changed = folder.getChildFile ("changed.wav");
    ASSERT_EQ (runRenderer ({ "--tone", "0.3", "--tail", "0", in.getFullPathName(), plain.getFullPathName() }).exitCode, 0);
    const auto run = runRenderer ({ "--tone", "0.3", "--tail", "0", "--at", "0.0123", "dry=0,tone=0.9", "--save-preset", "Timed",
                                    in.getFullPathName(), changed.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto a = readWav (plain).buffer;
    const auto b = readWav (changed).buffer;
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    int first = -1;
    for (int i = 0; i < a.getNumSamples() && first < 0; ++i)
        if (a.getSample (0, i) != b.getSample (0, i) || a.getSample (1, i) != b.getSample (1, i))
            first = i;
    // 0.0123 × 48000 = 590.4, so the change must first be heard at frame 590.
    EXPECT_EQ (first, 590) << "0.0123 s at 48 kHz is sample 590.4";

    const auto preset = AmbrelHX2710AudioProcessor::getPresetFolder().getChildFile ("Timed.krvp").loadFileAsString();
    // Preset values are written with five decimals, so tone 0.3 appears as ">0.30000<".
    EXPECT_TRUE (preset.contains (">0.30000<")) << preset;
    EXPECT_FALSE (preset.contains (">0.90000<")) << preset;
}

// With --off, the input passes through unchanged. Only channel 1 is compared here.
TEST_F (Render, OffPassesTheInputThrough)
{
    const auto in = folder.getChildFile ("stereo.wav");
    const auto source = noise (2, 4800);
    writeWav (in, source, 48000.0);
    const auto out = folder.getChildFile ("off.wav");
    ASSERT_EQ (runRenderer ({ "--off", "--tail", "0", in.getFullPathName(), out.getFullPathName() }).exitCode, 0);
    const auto audio = readWav (out);
    for (int i = 0; i < source.getNumSamples(); ++i)
        ASSERT_EQ (audio.buffer.getSample (1, i), source.getSample (1, i)) << i;
}

// Each failure class has its own exit code: 2 for bad arguments, 3 for input that cannot be read,
// 1 for output that cannot be written. Each run must print "error" and leave neither the output
// file nor a temporary file behind.
TEST_F (Render, ErrorsExitNonZeroAndLeaveNothingBehind)
{
    const auto in = folder.getChildFile ("in.wav");
    writeWav (in, noise (2, 1000), 48000.0);
    const auto out = folder.getChildFile ("out.wav");
    const auto garbage = folder.getChildFile ("garbage.wav");
    garbage.replaceWithText ("not audio");
    // This valid WAV at 8000 Hz is refused as input with status 3.
    const auto tooSlow = folder.getChildFile ("slow.wav");
    writeWav (tooSlow, noise (1, 100), 8000.0);

    struct Case
    {
        juce::StringArray args;
        int exitCode;
    };
    const Case cases[] = {
        { { "--bogus", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--reverb", "1.5", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--tone", "abc", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--algorithm", "cathedral", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--block", "0", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--bits", "8", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--impulse", "1", out.getFullPathName() }, 2 },
        { { "--at", "3.1", "tone=0", in.getFullPathName(), out.getFullPathName() }, 2 }, // past 1000 samples + 3 s of tail
        { { in.getFullPathName() }, 2 },
        { { folder.getChildFile ("missing.wav").getFullPathName(), out.getFullPathName() }, 3 },
        { { garbage.getFullPathName(), out.getFullPathName() }, 3 },
        { { tooSlow.getFullPathName(), out.getFullPathName() }, 3 },
        { { in.getFullPathName(), folder.getChildFile ("no/such/folder/out.wav").getFullPathName() }, 1 },
    };
    for (const auto& c : cases)
    {
        const auto run = runRenderer (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("error")) << run.output;
        EXPECT_FALSE (out.exists());
    }
    // Only in.wav, garbage.wav and slow.wav may remain in the folder.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 3) << "no temporary files left";
}

TEST_F (Render, HelpListsEveryOption)
{
    const auto run = runRenderer ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    for (const char* option :
         { "--algorithm", "--reverb", "--tone", "--wet", "--dry", "--stereo", "--off", "--at", "--mono-out", "--block", "--tail",
           "--bits", "--impulse", "--rate", "--demo", "--preset", "--save-preset", "--print-state", "--plot" })
        EXPECT_TRUE (run.output.contains (option)) << option;
}

// The same impulse plot is made twice. The two PNGs must be byte-identical and 1200×800. The
// printed RT60 line must show that every band decays in under a second.
TEST_F (Render, PlotDrawsTheImpulseResponsesDecayAlikeEveryTime)
{
    const auto first = folder.getChildFile ("first.png");
    const auto second = folder.getChildFile ("second.png");
    for (const auto& file : { first, second })
    {
        const auto run = runRenderer ({ "--algorithm", "room", "--reverb", "0", "--dry", "0", "--impulse", "1.5", "--rate",
                                        "48000", "--plot", file.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (file.getFullPathName() + ": RT60 125 Hz ")) << run.output;
        EXPECT_TRUE (run.output.contains (", all 0.")) << run.output; // Room at Reverb 0 decays within a second
    }
    EXPECT_TRUE (first.hasIdenticalContentTo (second));
    const auto image = juce::ImageFileFormat::loadFrom (first);
    EXPECT_EQ (image.getWidth(), 1200);
    EXPECT_EQ (image.getHeight(), 800);
    // Only the two PNGs remain: with no output path, an impulse render writes no audio file.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 2) << "no audio and no temporary file";
}

// When plotting a file render, the WAV is written as usual: 4800 input frames plus a 1 s tail of
// 48000 frames.
TEST_F (Render, PlotOfAFileDrawsTheTailBesideTheOutput)
{
    const auto in = folder.getChildFile ("in.wav");
    writeWav (in, noise (2, 4800), 48000.0);
    const auto out = folder.getChildFile ("out.wav");
    const auto plot = folder.getChildFile ("tail.png");
    const auto run =
        runRenderer ({ "--tail", "1", "--plot", plot.getFullPathName(), in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (readWav (out).buffer.getNumSamples(), 4800 + 48000);
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (plot).getWidth(), 1200);
}

// Bad plot paths and plot option clashes are caught before anything is rendered or written. A
// folder that does not exist and a path that is a folder give 1. A non-PNG name, --tail 0, a
// missing input and --demo give 2.
TEST_F (Render, PlotPathsAreCheckedBeforeAnythingIsWritten)
{
    const auto in = folder.getChildFile ("in.wav");
    writeWav (in, noise (2, 1000), 48000.0);
    const auto out = folder.getChildFile ("out.wav");
    const auto plot = folder.getChildFile ("plot.png");
    const auto aFolder = folder.getChildFile ("folder.png");
    aFolder.createDirectory();
    const juce::StringArray impulse { "--impulse", "0.5", "--rate", "48000" };

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        { { "--plot", folder.getChildFile ("no/such/plot.png").getFullPathName(), out.getFullPathName() },
          1,
          "folder does not exist" },
        { { "--plot", aFolder.getFullPathName(), out.getFullPathName() }, 1, "it is a folder" },
        { { "--plot", folder.getChildFile ("plot.jpg").getFullPathName(), out.getFullPathName() }, 2, ".png" },
        { { "--plot", plot.getFullPathName(), "--tail", "0", in.getFullPathName(), out.getFullPathName() }, 2, "--tail 0" },
        { { "--plot", plot.getFullPathName() }, 2, "--plot needs INPUT" },
        { { "--demo", folder.getChildFile ("demo").getFullPathName(), "--plot", plot.getFullPathName() }, 2, "--demo" },
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        // Cases without an input or --demo get an impulse render put in front of their arguments.
        // The bare "--plot plot.png" case has only 2 arguments and stays bare, so that it produces
        // "--plot needs INPUT".
        if (! args.contains (in.getFullPathName()) && ! args.contains ("--demo") && args.size() > 2)
            args.addArray (impulse, 0);
        const auto run = runRenderer (args);
        EXPECT_EQ (run.exitCode, c.exitCode) << args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("error") && run.output.contains (c.says)) << run.output;
        EXPECT_FALSE (out.exists());
        EXPECT_FALSE (plot.exists());
    }
    // Only in.wav and folder.png may remain, so neither out.wav nor any PNG was created.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 2) << "only in.wav and folder.png";

    // A folder that cannot take files: the render runs, the plot fails clearly.
    const auto run = runRenderer ({ "--impulse", "0.5", "--rate", "48000", "--plot", "/proc/ambrel-plot.png" });
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("error: cannot write /proc/ambrel-plot.png")) << run.output;
}

// The demo writes one file per algorithm into the given folder and prints a summary line for each.
// Each file is 7.5 s of stereo at 48 kHz, which is 360000 frames.
TEST_F (Render, DemoRendersEveryBuiltAlgorithmWithASummary)
{
    const auto run = runRenderer ({ "--demo", folder.getChildFile ("demo").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto room = folder.getChildFile ("demo/demo-room.wav");
    ASSERT_TRUE (room.existsAsFile());
    EXPECT_TRUE (run.output.contains ("demo-room.wav: peak")) << run.output;
    EXPECT_TRUE (run.output.contains ("T60")) << run.output;
    const auto audio = readWav (room);
    EXPECT_EQ (audio.rate, 48000.0);
    EXPECT_EQ (audio.buffer.getNumChannels(), 2);
    EXPECT_EQ (audio.buffer.getNumSamples(), (int) (7.5 * 48000));
}

TEST_F (Render, HallImpulseResponseIsFiniteNonSilentAndDecays)
{
    const auto out = folder.getChildFile ("hall.wav");
    // A 3 s impulse at 48 kHz gives 144000 frames.
    const auto run =
        runRenderer ({ "--algorithm", "hall", "--impulse", "3", "--rate", "48000", "--dry", "0", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readWav (out);
    ASSERT_EQ (audio.buffer.getNumChannels(), 2);
    EXPECT_EQ (audio.rate, 48000.0);
    ASSERT_EQ (audio.buffer.getNumSamples(), 144000);

    // The first half second is frames 0 to 23999. The last half second starts at frame 120000.
    double first = 0.0, last = 0.0; // first and last half second, both channels
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.buffer.getNumSamples(); ++i)
        {
            const float v = audio.buffer.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (v)) << ch << " " << i;
            if (i < 24000)
                first += (double) v * v;
            else if (i >= 120000)
                last += (double) v * v;
        }
    EXPECT_GT (first, 1e-3);
    EXPECT_GT (last, 0.0) << "the tail still rings after 2.5 s";
    EXPECT_LT (last, first * 0.01);
}

// Cases from the field: the renderer must neither lose nor invent data, and must read
// what users hand it. Rows run in order in one folder (later rows see the files earlier
// ones wrote). A refused row must leave every file in the folder and in the (test's)
// home folder byte-identical, and write nothing new.
TEST_F (Render, FieldCasesNeitherLoseNorInventData)
{
    // The working directory is the test folder while rows run, so relative names such as "in.wav"
    // and "sub/../in.wav" refer to files there.
    const ScopedWorkingDirectory inFolder (folder);
    const auto at = [this] (const char* name) { return folder.getChildFile (name); };
    const auto source = noise (2, 4800);

    ASSERT_TRUE (writeSound (at ("in.wav"), source, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    ASSERT_TRUE (at ("in.wav").createSymbolicLink (at ("link.wav"), true));
    // A hard link and the symbolic link on the previous line give two more names for in.wav. The
    // renderer must recognise each of them as the same file as the input.
    ASSERT_EQ (::link (at ("in.wav").getFullPathName().toRawUTF8(), at ("hard.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (at ("sub").createDirectory());

    // Formats read through libsndfile.
    struct Fixture
    {
        const char* name;
        int format;
    };
    // Every readable fixture is written by libsndfile at 44100 Hz. Its render with --off must
    // match what libsndfile decodes from it.
    const Fixture readable[] = {
        { "double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE }, { "ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW },
        { "alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW },     { "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
        { "in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS },     { "in.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24 },
        { "in.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24 },   { "in.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT },
    };
    for (const auto& f : readable)
        ASSERT_TRUE (writeSound (at (f.name), source, 44100, f.format)) << f.name;

    // Truncated files: valid files cut in half, and a WAV whose data size was patched
    // to claim 5.3 s where 0.1 s is present.
    const Fixture cut[] = {
        { "cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 }, { "cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24 },
        { "cut.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16 }, { "cut.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16 },
        { "cut.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT },  { "cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
    };
    // Each fixture is one second of noise whose file is then cut to half its bytes, so its header
    // promises more frames than the data holds.
    for (const auto& f : cut)
    {
        ASSERT_TRUE (writeSound (at (f.name), noise (2, 48000), 48000, f.format)) << f.name;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (at (f.name).loadFileAsData (bytes));
        bytes.setSize (bytes.getSize() / 2);
        ASSERT_TRUE (at (f.name).replaceWithData (bytes.getData(), bytes.getSize()));
    }
    {
        ASSERT_TRUE (writeSound (at ("patched.wav"), noise (2, 4800), 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (at ("patched.wav").loadFileAsData (bytes));
        const auto* begin = static_cast<const char*> (bytes.getData());
        // The first "data" bytes mark the WAV data chunk, and its 4-byte size follows them.
        // ASSERT_LT checks that the tag was found.
        const auto data = (size_t) (std::search (begin, begin + bytes.getSize(), "data", "data" + 4) - begin);
        ASSERT_LT (data, bytes.getSize());
        // 48000 × 53 / 10 × 4 = 1017600 bytes, which is 254400 stereo 16-bit frames or 5.3 s,
        // while only 4800 frames are present. swapIfBigEndian keeps the size field little-endian,
        // as RIFF stores it.
        const juce::uint32 claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (48000 * 53 / 10 * 4));
        bytes.copyFrom (&claimed, data + 4, 4);
        ASSERT_TRUE (at ("patched.wav").replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // A well-formed preset padded with a comment past the 1 MiB limit.
    {
        // The repeated word is 8 characters, so 140000 copies add 1120000 bytes, past the
        // 1048576-byte limit. The parseXML check shows the file is still valid XML, so the refusal
        // can only come from its size.
        AmbrelHX2710AudioProcessor processor;
        auto text = processor.createPatch (true)->toString();
        text = text.replaceFirstOccurrenceOf ("<Properties",
                                              "<!-- " + juce::String::repeatedString ("padding ", 140000) + "-->\n<Properties");
        ASSERT_TRUE (at ("Big.krvp").replaceWithText (text));
        ASSERT_NE (juce::parseXML (text), nullptr);
        ASSERT_GT (at ("Big.krvp").getSize(), 1 << 20);
    }

    const auto presetFolder = AmbrelHX2710AudioProcessor::getPresetFolder();
    const auto saved = presetFolder.getChildFile ("FieldMine.krvp");
    saved.deleteFile();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Renders of fixtures with the effect off must give the fixture's samples as
    // libsndfile decodes them.
    const auto sameSamples = [] (const juce::File& rendered, const juce::AudioBuffer<float>& expected)
    {
        const auto out = readSound (rendered);
        ASSERT_EQ (out.buffer.getNumChannels(), expected.getNumChannels()) << rendered.getFileName();
        ASSERT_EQ (out.buffer.getNumSamples(), expected.getNumSamples()) << rendered.getFileName();
        for (int ch = 0; ch < expected.getNumChannels(); ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (out.buffer.getSample (ch, i), expected.getSample (ch, i))
                    << rendered.getFileName() << " " << ch << " " << i;
    };
    const auto formatOf = [] (const juce::File& file) { return readSound (file).format; };

    struct Row
    {
        juce::String what;
        juce::StringArray args;
        int exitCode;
        // Used for both accepted and refused rows.
        juce::StringArray says;           // the renderer's output contains each
        std::function<void()> check = {}; // what an accepted row wrote
    };
    std::vector<Row> rows = {
        { "output is the input", { "in.wav", "in.wav" }, 2, { "is the input file" } },
        { "output is the input, ./ spelling", { "./in.wav", "in.wav" }, 2, { "is the input file" } },
        { "output is the input, .. spelling", { "in.wav", "sub/../in.wav" }, 2, { "is the input file" } },
        { "output is a symbolic link to the input", { "in.wav", "link.wav" }, 2, { "is the input file" } },
        { "input is a symbolic link to the output", { "link.wav", at ("in.wav").getFullPathName() }, 2, { "is the input file" } },
        { "output is a hard link to the input", { "in.wav", "hard.wav" }, 2, { "is the input file" } },
        { "a refused render saves no preset", { "--save-preset", "FieldOther", "in.wav", "in.wav" }, 2, { "is the input file" } },
        { "header claims more than the file holds", { "patched.wav", "out.wav" }, 3, { "truncated" } },
        { "input is a folder", { "sub", "out.wav" }, 3, { "is a folder" } },
        { "unknown output extension", { "in.wav", "out.mp3" }, 2, { "end it in .wav, .aiff or .flac" } },
        { "output without extension", { "in.wav", "out" }, 2, { "end it in .wav, .aiff or .flac" } },
        { "float FLAC", { "--bits", "32", "in.wav", "out.flac" }, 2, { "FLAC holds 16- or 24-bit" } },
        { "AIFF output",
          { "--off", "--tail", "0", "in.wav", "out.aiff" },
          0,
          {},
          [&]
          {
              // The default output encoding is float, so AIFF output is also float, and the
              // samples must match the source exactly.
              EXPECT_EQ (formatOf (at ("out.aiff")) & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF);
              EXPECT_EQ (formatOf (at ("out.aiff")) & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
              sameSamples (at ("out.aiff"), source);
          } },
        { "24-bit WAV output",
          { "--off", "--tail", "0", "--bits", "24", "in.wav", "out24.wav" },
          0,
          {},
          [&] { EXPECT_EQ (formatOf (at ("out24.wav")), SF_FORMAT_WAV | SF_FORMAT_PCM_24); } },
        { "FLAC output is 24-bit",
          { "--off", "--tail", "0", "in.wav", "out.flac" },
          0,
          {},
          [&]
          {
              // FLAC output defaults to 24-bit, because FLAC cannot hold float.
              EXPECT_EQ (formatOf (at ("out.flac")), SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
              const auto flac = readSound (at ("out.flac")).buffer;
              // The FLAC render must decode to exactly the samples of the 24-bit WAV from the
              // earlier row, and it must lie within one 24-bit step, 2^-23, of the source.
              sameSamples (at ("out24.wav"), flac);
              for (int i = 0; i < flac.getNumSamples(); ++i)
                  ASSERT_NEAR (flac.getSample (0, i), source.getSample (0, i), 1.0 / (1 << 23)) << i;
          } },
        { "empty preset name", { "--save-preset", "" }, 2, { "the name is empty" } },
        { "preset name with a line feed", { "--save-preset", "Bad\nName" }, 2, { "control character", "Bad\\x0aName" } },
        { "preset name with a tab", { "--save-preset", "Bad\tName" }, 2, { "control character" } },
        { "preset name with '/'", { "--save-preset", "Sub/Name" }, 2, { "cannot contain '/'", presetFolder.getFullPathName() } },
        { "preset name with '\\'", { "--save-preset", "..\\Up" }, 2, { "cannot contain '/'" } },
        { "preset path", { "--save-preset", folder.getChildFile ("Out").getFullPathName() }, 2, { "cannot contain '/'" } },
        { "hidden preset name", { "--save-preset", ".Hidden" }, 2, { "cannot start with '.'" } },
        { "preset saved",
          { "--reverb", "0.3", "--save-preset", "FieldMine" },
          0,
          { "saved preset " + saved.getFullPathName() },
          [&] { EXPECT_TRUE (saved.loadFileAsString().contains (">0.30000<")) << saved.loadFileAsString(); } },
        { "existing preset without --force", { "--reverb", "0.7", "--save-preset", "FieldMine" }, 2, { "exists; add --force" } },
        { "existing preset with --force",
          { "--reverb", "0.7", "--save-preset", "FieldMine", "--force" },
          0,
          { "saved preset " + saved.getFullPathName() },
          [&] { EXPECT_TRUE (saved.loadFileAsString().contains (">0.70000<")) << saved.loadFileAsString(); } },
        { "preset over the size limit", { "--preset", "Big.krvp", "--print-state" }, 3, { "too large", "1048576 bytes" } },
    };
    // Each cut fixture must be refused with status 3, and the output must name it as truncated.
    for (const auto& f : cut)
        rows.push_back ({ juce::String ("truncated ") + f.name, { f.name, "out.wav" }, 3, { "truncated" } });
    for (const auto& f : readable)
    {
        // Output names are made from the fixture name, so "in.flac" renders to "out-in-flac.wav".
        const auto out = "out-" + juce::String (f.name).replaceCharacter ('.', '-') + ".wav";
        // f and out are captured by value, because the checks run after this loop, when its locals
        // are gone. The lambda at is captured by reference and lives for the whole test.
        rows.push_back ({ juce::String ("reads ") + f.name, { "--off", "--tail", "0", f.name, out }, 0, {}, [&, f, out] {
                             sameSamples (at (out.toRawUTF8()), readSound (at (f.name)).buffer);
                         } });
    }

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what + ": ambrel-render " + row.args.joinIntoString (" "));
        // Both the test folder and the home folder are snapshot, because a refused row must not
        // write there either, for example a preset it was asked to save.
        const auto before = snapshot ({ folder, home });
        const auto run = runRenderer (row.args);
        EXPECT_EQ (run.exitCode, row.exitCode) << run.output;
        for (const auto& phrase : row.says)
            EXPECT_TRUE (run.output.contains (phrase)) << "missing '" << phrase << "' in:\n" << run.output;
        if (row.exitCode != 0)
        {
            EXPECT_TRUE (run.output.contains ("error")) << run.output;
            // The joined list of changed paths must be empty. Any entry names a file the refused
            // render touched.
            EXPECT_EQ (changedFiles (before, snapshot ({ folder, home })).joinIntoString ("\n"), "");
        }
        else if (row.check)
            row.check();
    }
    saved.deleteFile();
}

// libsndfile reads the integer and float WAV and AIFF encodings to exactly the samples
// JUCE's reader made of them.
TEST_F (Render, ReadsWavAndAiffToTheSameSamplesAsBefore)
{
    const auto source = noise (2, 3000);
    struct Encoding
    {
        const char* name;
        int format;
    };
    for (const char* extension : { ".wav", ".aiff" })
        for (const auto& encoding : { Encoding { "pcm16", SF_FORMAT_PCM_16 }, Encoding { "pcm24", SF_FORMAT_PCM_24 },
                                      Encoding { "pcm32", SF_FORMAT_PCM_32 }, Encoding { "float", SF_FORMAT_FLOAT } })
        {
            // The container comes from the extension, and the encoding bits are combined with it.
            const int container = juce::String (extension) == ".wav" ? SF_FORMAT_WAV : SF_FORMAT_AIFF;
            const auto in = folder.getChildFile (juce::String (encoding.name) + extension);
            SCOPED_TRACE (in.getFileName().toStdString());
            ASSERT_TRUE (writeSound (in, source, 44100, container | encoding.format));
            const auto before = readWithJuce (in);
            ASSERT_EQ (before.getNumSamples(), source.getNumSamples());

            const auto out = folder.getChildFile ("out.wav");
            const auto run = runRenderer ({ "--off", "--tail", "0", in.getFullPathName(), out.getFullPathName() });
            ASSERT_EQ (run.exitCode, 0) << run.output;
            const auto rendered = readWav (out).buffer;
            ASSERT_EQ (rendered.getNumSamples(), before.getNumSamples());
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < before.getNumSamples(); ++i)
                    ASSERT_EQ (rendered.getSample (ch, i), before.getSample (ch, i)) << ch << " " << i;
        }
}

// 16- and 24-bit WAV renders hold the integers JUCE's WAV writer, the renderer's writer
// before libsndfile, made of the same floats, clipped ones included.
TEST_F (Render, IntegerWavSamplesAreMadeAsBefore)
{
    auto source = noise (2, 6000);
    // After the gain, samples reach ±1.25, so some of them clip in the integer conversion.
    source.applyGain (2.5f); // beyond full scale: clipping is part of the conversion
    const auto in = folder.getChildFile ("loud.wav");
    writeWav (in, source, 48000.0);
    for (const int bits : { 16, 24 })
    {
        SCOPED_TRACE (bits);
        const auto out = folder.getChildFile ("out" + juce::String (bits) + ".wav");
        const auto run =
            runRenderer ({ "--off", "--tail", "0", "--bits", juce::String (bits), in.getFullPathName(), out.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // This reference file is written by JUCE's WAV writer at the same bit depth from the same
        // floats, and then both files are read back as float.
        const auto former = folder.getChildFile ("former" + juce::String (bits) + ".wav");
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (former.createOutputStream().release(), 48000.0, 2, bits, {}, 0));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (source, 0, source.getNumSamples()));
        }
        const auto expected = readWav (former).buffer;
        const auto rendered = readWav (out).buffer;
        ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (rendered.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
    }
}

// A WAV whose sample data outgrows the 32-bit RIFF sizes is written as RF64; an AIFF
// that large is refused before rendering.
TEST_F (Render, ContainerFollowsTheSizeOfTheRender)
{
    using audio_files::Container;
    // A stereo float frame takes 8 bytes, so riffFrames is the largest frame count whose float
    // data fits the 32-bit size limit.
    const juce::int64 riffFrames = audio_files::max32BitDataBytes / 8; // stereo float
    struct Row
    {
        const char* name;
        std::optional<int> bits;
        juce::int64 frames;
        Container container;
        bool refused;
    };
    // Float WAV one frame past the limit switches to RF64. At 16 bits the same frame count needs
    // half the bytes, so it stays WAV. AIFF past the limit is refused, and FLAC at four times the
    // limit is accepted.
    const Row rows[] = {
        { "a.wav", {}, 48000, Container::wav, false },
        { "a.wav", {}, riffFrames, Container::wav, false },
        { "a.wav", {}, riffFrames + 1, Container::rf64, false },
        { "a.wav", 16, riffFrames + 1, Container::wav, false },
        { "a.aiff", {}, riffFrames, Container::aiff, false },
        { "a.aiff", {}, riffFrames + 1, Container::aiff, true },
        { "a.flac", {}, riffFrames * 4, Container::flac, false },
    };
    for (const auto& row : rows)
    {
        // planOutput chooses the container from the extension and the optional bit depth.
        // fitContainer then checks the frame and channel counts, may change the container, and
        // returns an error text when the render cannot fit.
        auto plan = audio_files::planOutput (folder.getChildFile (row.name), row.bits);
        ASSERT_TRUE (plan.error.isEmpty()) << plan.error;
        const auto error = audio_files::fitContainer (plan, row.frames, 2);
        EXPECT_EQ (plan.container, row.container) << row.name << " " << row.frames;
        EXPECT_EQ (error.isNotEmpty(), row.refused) << row.name << " " << row.frames << " " << error;
    }

    // The RF64 path itself, on a small render.
    const auto source = noise (2, 1000);
    // The RF64 writer is called directly on 1000 frames, so this path is covered without writing
    // gigabytes. The file must read back as RF64 float, with channel 1 matching the source
    // exactly.
    audio_files::OutputPlan rf64;
    rf64.container = Container::rf64;
    const auto file = folder.getChildFile ("big.wav");
    ASSERT_EQ (audio_files::write (file, source, 48000.0, rf64), "");
    const auto written = readSound (file);
    EXPECT_EQ (written.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
    ASSERT_EQ (written.buffer.getNumSamples(), source.getNumSamples());
    for (int i = 0; i < source.getNumSamples(); ++i)
        ASSERT_EQ (written.buffer.getSample (1, i), source.getSample (1, i)) << i;
}
