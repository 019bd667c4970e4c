#include "AudioFiles.h"

namespace audio_files
{
Loaded read (const juce::File& file)
{
    Loaded loaded;
    if (! file.existsAsFile())
    {
        loaded.error = "cannot read " + file.getFullPathName() + ": no such file";
        return loaded;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        loaded.error = "cannot read " + file.getFullPathName() + ": not a WAV or AIFF file";
        return loaded;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        loaded.error = "input has " + juce::String (reader->numChannels) + " channels; mono or stereo only";
        return loaded;
    }
    if (reader->sampleRate < 22050.0 || reader->sampleRate > 192000.0)
    {
        loaded.error = "input sample rate " + juce::String (reader->sampleRate) + " Hz is outside 22050..192000 Hz";
        return loaded;
    }
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
    {
        loaded.error = "input is too long";
        return loaded;
    }

    loaded.sampleRate = reader->sampleRate;
    loaded.buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&loaded.buffer, 0, (int) reader->lengthInSamples, 0, true, true))
        loaded.error = "cannot read the audio data of " + file.getFullPathName();
    return loaded;
}

juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits)
{
    if (! file.getParentDirectory().isDirectory())
        return "cannot write " + file.getFullPathName() + ": folder does not exist";

    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
        if (! stream->openedOk())
            return "cannot write " + file.getFullPathName() + ": " + stream->getStatus().getErrorMessage();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bits, {}, 0));
        if (writer == nullptr)
            return "cannot create a " + juce::String (bits) + "-bit WAV writer";
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) || ! writer->flush())
            return "cannot write " + file.getFullPathName() + " (disk full?)";
    }
    if (! temp.overwriteTargetFileWithTemporary())
        return "cannot move the rendered file to " + file.getFullPathName();
    return {};
}
} // namespace audio_files
