// End-to-end tests of the ambrel-render command.
#include "support/RendererProcess.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace testing_support;

namespace
{
struct Audio
{
    juce::AudioBuffer<float> buffer;
    double rate = 0.0;
};

Audio readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    Audio audio;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return audio;
    audio.rate = reader->sampleRate;
    audio.buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio.buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) buffer.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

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
    EXPECT_GT (first, 1e-3);
    EXPECT_LT (last, first * 0.01);
}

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

    run = runRenderer ({ "--mono-out", "--bits", "16", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    audio = readWav (out);
    EXPECT_EQ (audio.buffer.getNumChannels(), 1);
}

TEST_F (Render, SettingsAreInForceFromTheFirstSample)
{
    const auto in = folder.getChildFile ("stereo.wav");
    const auto source = noise (2, 9600);
    writeWav (in, source, 96000.0);
    const auto out = folder.getChildFile ("dry.wav");
    const auto run = runRenderer ({ "--wet", "0", "--algorithm", "hall", "--tail", "0", "--block", "100",
                                    in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readWav (out);
    ASSERT_EQ (audio.buffer.getNumSamples(), source.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            ASSERT_EQ (audio.buffer.getSample (ch, i), source.getSample (ch, i)) << ch << " " << i;
}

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

TEST_F (Render, ErrorsExitNonZeroAndLeaveNothingBehind)
{
    const auto in = folder.getChildFile ("in.wav");
    writeWav (in, noise (2, 1000), 48000.0);
    const auto out = folder.getChildFile ("out.wav");
    const auto garbage = folder.getChildFile ("garbage.wav");
    garbage.replaceWithText ("not audio");
    const auto tooSlow = folder.getChildFile ("slow.wav");
    writeWav (tooSlow, noise (1, 100), 8000.0);

    struct Case { juce::StringArray args; int exitCode; };
    const Case cases[] = {
        { { "--bogus", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--reverb", "1.5", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--tone", "abc", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--algorithm", "cathedral", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--block", "0", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--bits", "8", in.getFullPathName(), out.getFullPathName() }, 2 },
        { { "--impulse", "1", out.getFullPathName() }, 2 },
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
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 3) << "no temporary files left";
}

TEST_F (Render, HelpListsEveryOption)
{
    const auto run = runRenderer ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    for (const char* option : { "--algorithm", "--reverb", "--tone", "--wet", "--dry", "--stereo", "--off", "--mono-out",
                                "--block", "--tail", "--bits", "--impulse", "--rate", "--demo", "--preset",
                                "--save-preset", "--print-state" })
        EXPECT_TRUE (run.output.contains (option)) << option;
}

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
    const auto run = runRenderer ({ "--algorithm", "hall", "--impulse", "3", "--rate", "48000", "--dry", "0",
                                    out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readWav (out);
    ASSERT_EQ (audio.buffer.getNumChannels(), 2);
    EXPECT_EQ (audio.rate, 48000.0);
    ASSERT_EQ (audio.buffer.getNumSamples(), 144000);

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
