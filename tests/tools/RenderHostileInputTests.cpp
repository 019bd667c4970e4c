// The renderer given what an attacker or an unlucky user would give it: arguments that
// are not text or not numbers, renders interrupted while writing, output names at the
// file-name limit, inputs too large for memory. Each is refused or cleaned up with a
// message, never a crash, and leaves no file behind.
#include "PartialFile.h"
#include "PluginProcessor.h"
#include "RenderOptions.h"
#include "Utf8Text.h"
#include "support/RendererProcess.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <map>
#include <sys/file.h>
#include <thread>

using namespace testing_support;

namespace
{
using Args = std::vector<std::string>;

// Every file below the folders, hidden ones too, and its bytes.
std::map<juce::String, juce::MemoryBlock> snapshot (const juce::Array<juce::File>& folders)
{
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& folder : folders)
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            entry.getFile().loadFileAsData (files[entry.getFile().getFullPathName()]);
    return files;
}

// The hidden partial files in `folder`.
juce::StringArray partialFiles (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*.partial", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    return names;
}

void writeNoise (const juce::File& file, int channels, int frames)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    juce::Random random (7);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), 48000.0, (unsigned) channels, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

// A 16-bit mono WAV of `frames` silent frames whose data is a hole in a sparse file: a
// file of any length in almost no disk space.
void writeSparseWav (const juce::File& file, juce::int64 frames)
{
    const auto dataBytes = (juce::uint32) (frames * 2);
    juce::MemoryOutputStream header;
    header.write ("RIFF", 4);
    header.writeInt ((int) (36 + dataBytes));
    header.write ("WAVEfmt ", 8);
    header.writeInt (16);
    header.writeShort (1); // integer samples
    header.writeShort (1); // mono
    header.writeInt (48000);
    header.writeInt (96000);
    header.writeShort (2);
    header.writeShort (16);
    header.write ("data", 4);
    header.writeInt ((int) dataBytes);
    ASSERT_TRUE (file.replaceWithData (header.getData(), header.getDataSize()));
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), (off_t) (header.getDataSize() + dataBytes)), 0);
}

class RenderHostile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (rendererProgram().existsAsFile()) << rendererProgram().getFullPathName();
        folder = juce::File::createTempFile ("hostile");
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    std::string path (const char* name) const { return folder.getChildFile (name).getFullPathName().toStdString(); }

    juce::File folder;
};
} // namespace

// Every number option takes a whole, finite number in its range and nothing else; the
// message names the option and the value.
TEST (RenderArguments, NumbersAreWholeFiniteAndInRange)
{
    const char* const junk[] = { ".",  "e",   "1-2",  "0.5.5", "++0.7", "+-0.5", "1e300", "..",  "",      "nan",  "inf",
                                 "1e", "0x1", " 0.5", "0.5 ",  "-0.1",  "1.5",   "e5",    "0,5", "1e999", "--0.5" };
    for (const char* option : { "--reverb", "--tone", "--wet", "--dry" })
        for (const char* value : junk)
        {
            const auto parsed = parseRenderArguments ({ option, value, "in.wav", "out.wav" });
            EXPECT_EQ (parsed.exitCode, exitUsage) << option << " '" << value << "'";
            EXPECT_TRUE (parsed.error.contains (juce::String (option) + " needs a value from 0 to 1, not '" + value + "'"))
                << parsed.error;
        }

    struct Row
    {
        juce::StringArray args;
        const char* says; // empty: accepted
    };
    const Row rows[] = {
        { { "--wet", "+0.7" }, "" },
        { { "--wet", ".5" }, "" },
        { { "--wet", "1." }, "" },
        { { "--wet", "5e-1" }, "" },
        { { "--wet", "1E0" }, "" },
        { { "--block", "64.5" }, "--block needs a whole number from 1 to 65536, not '64.5'" },
        { { "--block", "1e3x" }, "--block needs a whole number from 1 to 65536, not '1e3x'" },
        { { "--tail", "1e300" }, "--tail needs seconds from 0 to 60, not '1e300'" },
        { { "--impulse", "0.5.5", "--rate", "48000" }, "--impulse needs seconds greater than 0, at most 120, not '0.5.5'" },
        { { "--impulse", "1", "--rate", "48000-1" }, "--rate needs a sample rate from 22050 to 192000 Hz, not '48000-1'" },
        { { "--stereo", "yes" }, "--stereo needs 'on' or 'off', not 'yes'" },
        { { "--at", "..", "dry=0" }, "--at needs a time in seconds, 0 or more, not '..'" },
        { { "--at", "1e999", "dry=0" }, "--at needs a time in seconds, 0 or more, not '1e999'" },
        { { "--at", "1", "wet=." }, "--at 1: wet needs a value from 0 to 1, not '.'" },
        { { "--at", "1", "tone=0.5.5" }, "--at 1: tone needs a value from 0 to 1, not '0.5.5'" },
        { { "--wet", "0.5\n" }, "--wet needs a value from 0 to 1, not '0.5\\x0a'" },
        { { "--preset", "" }, "--preset needs a preset file" },
        { { "--demo", "" }, "--demo needs a folder" },
    };
    for (const auto& row : rows)
    {
        auto args = row.args;
        args.addArray ({ "in.wav", "out.wav" });
        const auto parsed = parseRenderArguments (args);
        const bool accepted = juce::String (row.says).isEmpty();
        EXPECT_EQ (parsed.exitCode, accepted ? exitOk : exitUsage) << args.joinIntoString (" ") << ": " << parsed.error;
        EXPECT_TRUE (parsed.error.contains (row.says)) << parsed.error;
    }
}

// A juce::String holding bytes that are not UTF-8 is looked at byte by byte.
TEST (RenderArguments, APresetNameThatIsNotUtf8IsRefusedWithItsBytes)
{
    for (const char* bytes : { "Caf\xe9", "Caf\xe9 2" })
    {
        const auto problem = presetNameProblem (juce::String::fromUTF8 (bytes));
        EXPECT_TRUE (problem.contains ("is not UTF-8 text")) << problem;
        EXPECT_TRUE (problem.contains ("Caf\\xe9")) << problem;
    }
}

// Hostile arguments through the program: the status and the message say what is wrong,
// and nothing in the folder or the (test's) home folder changes.
TEST_F (RenderHostile, ArgumentsAreRefusedAndNothingIsWritten)
{
    writeNoise (folder.getChildFile ("in.wav"), 2, 1000);
    const auto in = path ("in.wav"), out = path ("out.wav");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    struct Row
    {
        const char* what;
        Args args;
        int exitCode;
        juce::StringArray says;
    };
    const Row rows[] = {
        { "preset name in Latin-1", { "--save-preset", "Caf\xe9" }, 2, { "'Caf\\xe9' (after --save-preset) is not UTF-8 text" } },
        { "preset name in Latin-1, more after", { "--save-preset", "Caf\xe9 2" }, 2, { "'Caf\\xe9 2'", "not UTF-8" } },
        { "preset name cut inside a character", { "--save-preset", "Caf\xc3" }, 2, { "'Caf\\xc3'", "not UTF-8" } },
        { "overlong '/'",
          { "--save-preset", "a\xc0\xaf"
                             "b" },
          2,
          { "'a\\xc0\\xafb'", "not UTF-8" } },
        { "surrogate", { "--save-preset", "\xed\xa0\x80" }, 2, { "not UTF-8" } },
        { "input path in Latin-1", { "in\xe9.wav", out }, 2, { "'in\\xe9.wav' is not UTF-8 text" } },
        { "empty preset path", { "--preset", "", "--print-state" }, 2, { "--preset needs a preset file" } },
        { "'.' as a level", { "--wet", ".", in, out }, 2, { "--wet needs a value from 0 to 1, not '.'" } },
        { "'e' as a level", { "--dry", "e", in, out }, 2, { "--dry needs a value from 0 to 1, not 'e'" } },
        { "'1-2' as a level", { "--reverb", "1-2", in, out }, 2, { "--reverb needs a value from 0 to 1, not '1-2'" } },
        { "'++0.7' as a level", { "--tone", "++0.7", in, out }, 2, { "--tone needs a value from 0 to 1, not '++0.7'" } },
        { "time past the end", { "--at", "1e15", "dry=0", in, out }, 2, { "--at 1e+15 lies past the end of the render" } },
        { "time far past the end", { "--at", "1e300", "dry=0", in, out }, 2, { "lies past the end of the render" } },
        { "time just past the end", { "--at", "3.021", "dry=0", in, out }, 2, { "lies past the end of the render (3.021 s)" } },
        { "time past an impulse", { "--impulse", "1", "--rate", "48000", "--at", "1", "dry=0", out }, 2, { "past the end" } },
        { "'..' as a time", { "--at", "..", "dry=0", in, out }, 2, { "--at needs a time in seconds, 0 or more, not '..'" } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto before = snapshot ({ folder, home });
        const auto run = runRendererRaw (row.args);
        EXPECT_EQ (run.exitCode, row.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains ("error")) << run.output;
        for (const auto& phrase : row.says)
            EXPECT_TRUE (run.output.contains (phrase)) << "missing '" << phrase << "' in:\n" << run.output;
        EXPECT_TRUE (snapshot ({ folder, home }) == before) << "a refused run changed a file";
    }

    // What is UTF-8 is taken: the name with its accent, and a change just before the end.
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9 2");
    const auto run = runRendererRaw ({ "--at", "3.02", "dry=0", "--save-preset", cafe.toStdString(), in, out });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (AmbrelHX2710AudioProcessor::getPresetFolder().getChildFile (cafe + ".krvp").existsAsFile()) << run.output;
}

// A render stopped while it writes leaves the old output as it was and no partial file:
// SIGINT, SIGTERM and SIGHUP remove it and end with status 1, a write past the file-size
// limit (ulimit -f) fails as an error. A SIGKILL cannot be caught: the next render into
// that folder removes what it left.
TEST_F (RenderHostile, AStoppedWriteLeavesTheOldOutputAndNoPartialFile)
{
    const auto out = folder.getChildFile ("out.wav");
    ASSERT_TRUE (out.replaceWithText ("the previous render"));
    // 60 s of stereo float at 192 kHz: an output of 92 MB takes a while to write.
    const Args longRender { "--off", "--block", "65536",  "--impulse",
                            "60",    "--rate",  "192000", out.getFullPathName().toStdString() };
    struct Row
    {
        const char* what;
        int signal; // sent once the partial file shows; 0: none
        RendererLimits limits;
        int exitCode;
        const char* says;
    };
    const Row rows[] = {
        { "SIGINT", SIGINT, {}, 1, "interrupted (SIGINT) while writing " },
        { "SIGTERM", SIGTERM, {}, 1, "interrupted (SIGTERM) while writing " },
        { "SIGHUP", SIGHUP, {}, 1, "interrupted (SIGHUP) while writing " },
        { "file-size limit", 0, { 1 << 20, RLIM_INFINITY }, 1, "File too large" },
        { "SIGKILL", SIGKILL, {}, -1, "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        RendererChild child (longRender, row.limits);
        if (row.signal != 0)
        {
            while (partialFiles (folder).isEmpty() && child.running())
                std::this_thread::yield();
            ASSERT_FALSE (partialFiles (folder).isEmpty()) << "the render ended before it wrote:\n" << child.finish().output;
            kill (child.id(), row.signal);
        }
        const auto run = child.finish();
        EXPECT_EQ (run.exitCode, row.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (row.says)) << run.output;
        EXPECT_EQ (out.loadFileAsString(), "the previous render");
        EXPECT_EQ (partialFiles (folder).size(), row.signal == SIGKILL ? 1 : 0) << partialFiles (folder).joinIntoString (" ");
    }

    const auto next = runRenderer ({ "--impulse", "0.1", "--rate", "48000", out.getFullPathName() });
    EXPECT_EQ (next.exitCode, 0) << next.output;
    EXPECT_EQ (partialFiles (folder).joinIntoString (" "), "") << "the killed render's partial file is removed";
    EXPECT_NE (out.loadFileAsString(), "the previous render");
}

// The sweep removes only what is certainly a leftover of this output: a regular file of
// its exact name pattern that no writer holds locked.
TEST_F (RenderHostile, OnlyUnlockedLeftoversOfThisOutputAreRemoved)
{
    const auto at = [this] (const juce::String& name) { return folder.getChildFile (name); };
    const auto leftover = PartialFile::nameFor ("out.wav", 0x0123abcd);
    const auto locked = PartialFile::nameFor ("out.wav", 0x1111aaaa);
    const auto link = PartialFile::nameFor ("out.wav", 0x2222bbbb);
    const auto aFolder = PartialFile::nameFor ("out.wav", 0x3333cccc);
    const auto ofAnother = PartialFile::nameFor ("other.wav", 0x0123abcd);
    const auto shortToken = leftover.replace ("0123abcd", "123abcd");
    const auto upperCase = leftover.replace ("0123abcd", "0123ABCD");
    const auto otherEnding = leftover + "~";
    for (const auto& name : { leftover, locked, ofAnother, shortToken, upperCase, otherEnding })
        ASSERT_TRUE (at (name).replaceWithText ("partial"));
    ASSERT_TRUE (at (leftover).createSymbolicLink (at (link), true));
    ASSERT_TRUE (at (aFolder).createDirectory());
    const int held = open (at (locked).getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ (flock (held, LOCK_EX), 0);

    const auto run = runRenderer ({ "--impulse", "0.1", "--rate", "48000", at ("out.wav").getFullPathName() });
    close (held);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (at (leftover).existsAsFile());
    for (const auto& kept : { locked, link, aFolder, ofAnother, shortToken, upperCase, otherEnding })
        EXPECT_TRUE (at (kept).exists() || at (kept).isSymbolicLink()) << kept;
}

// The partial file's name stays within the file-name limit whatever the output's name:
// outputs named with up to 255 bytes are written.
TEST_F (RenderHostile, OutputNamesUpToTheFileNameLimitAreWritten)
{
    const auto e = juce::String::fromUTF8 ("\xc3\xa9"); // two bytes
    for (const auto& name :
         { juce::String::repeatedString ("a", 238) + ".wav", juce::String::repeatedString ("b", 251) + ".wav",
           juce::String::repeatedString (e, 125) + "c.wav", "d" + juce::String::repeatedString (e, 125) + ".wav" })
    {
        SCOPED_TRACE (name.getNumBytesAsUTF8());
        ASSERT_LE (name.getNumBytesAsUTF8(), PartialFile::maxNameBytes);
        const auto partial = PartialFile::nameFor (name, 0xffffffff);
        EXPECT_LE (partial.getNumBytesAsUTF8(), PartialFile::maxNameBytes);
        EXPECT_TRUE (utf8_text::isWellFormed (partial.toRawUTF8(), partial.getNumBytesAsUTF8())) << "cut between characters";

        const auto out = folder.getChildFile (name);
        const auto run = runRenderer ({ "--impulse", "0.05", "--rate", "48000", out.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (out.existsAsFile());
        EXPECT_TRUE (partialFiles (folder).isEmpty());
    }
}

// An input whose samples, or whose render, do not fit in the memory the process may take
// (here ulimit -v) is refused with status 3 before the buffers are made.
TEST_F (RenderHostile, AnInputTooLargeForMemoryIsRefused)
{
#ifdef AMBREL_SANITIZED
    GTEST_SKIP() << "a sanitized renderer reserves more address space than any ulimit -v this test could set";
#endif
    constexpr rlim_t limit = 500 << 20;
    struct Row
    {
        const char* what;
        juce::int64 frames; // 16-bit mono: two bytes each in the file, four in memory
        const char* says;
    };
    const Row rows[] = {
        { "samples past the limit", 900'000'000, "is too large to render: reading it needs" },
        { "render past the limit", 50'000'000, "is too large to render: the render needs" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto in = folder.getChildFile ("huge.wav");
        writeSparseWav (in, row.frames);
        const auto run = runRendererRaw ({ in.getFullPathName().toStdString(), path ("out.wav") }, { RLIM_INFINITY, limit });
        EXPECT_EQ (run.exitCode, 3) << run.output;
        EXPECT_TRUE (run.output.contains (row.says)) << run.output;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "only the input";
    }
}
