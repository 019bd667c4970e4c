/*
 * Reads input audio into a float buffer and writes rendered buffers, both through libsndfile. read
 * first compares the header's declared data size with the bytes really present, using
 * audio_headers::findDataChunk. It then opens the file, checks channels, rate and length against
 * memory_budget, and de-interleaves the audio in 16384-frame chunks. Writing runs in three steps:
 * planOutput picks container and bit depth from the extension, fitContainer moves a large WAV to
 * RF64 or refuses a large AIFF, and write interleaves into a PartialFile's descriptor and commits
 * it only after libsndfile closes cleanly. Problems come back as message strings.
 */
#include "AudioFiles.h"
#include "AudioHeaders.h"
#include "MemoryBudget.h"
#include "PartialFile.h"
#include <filesystem>
#include <memory>
#include <new>
#include <sndfile.h>
#include <vector>

namespace audio_files
{
namespace
{
// Lets a unique_ptr own an SNDFILE, so every early return in read and write closes the handle.
struct CloseSoundFile
{
    void operator() (SNDFILE* file) const { sf_close (file); }
};
using SoundFile = std::unique_ptr<SNDFILE, CloseSoundFile>;

// Frames per libsndfile read or write call; each interleaved scratch vector holds this many frames
// times the channel count.
constexpr int framesPerChunk = 16384;

// libsndfile's messages end with a full stop; ours go on after them.
juce::String reason (SNDFILE* file) { return juce::String::fromUTF8 (sf_strerror (file)).trim().trimCharactersAtEnd ("."); }

// sizeText(1) gives "1 byte", sizeText(4096) gives "4096 bytes".
juce::String sizeText (juce::int64 bytes) { return juce::String (bytes) + (bytes == 1 ? " byte" : " bytes"); }

// Integer samples are made as the renderer has always made them: the float clipped to
// +-1, scaled by 2^31 - 1 and rounded to nearest (ties to even); libsndfile keeps the
// top 16 or 24 bits of that. 16- and 24-bit renders are therefore unchanged.
int toInt32 (float sample)
{
    // The range checks come first and map the ends to the int extremes; a NaN fails both
    // comparisons and reaches the isnan check. Example: 0.5 scales to 1073741823.5, which rounds
    // to 1073741824.
    const double s = sample;
    if (s <= -1.0)
        return std::numeric_limits<int>::min();
    if (s >= 1.0)
        return std::numeric_limits<int>::max();
    if (std::isnan (s))
        return 0;
    return juce::roundToInt ((double) std::numeric_limits<int>::max() * s);
}

// Whether the libsndfile we run with lists this major format (a build without the
// external codecs lists no FLAC, yet its format check accepts one).
bool libraryHasFormat (int major)
{
    // Walks libsndfile's own list of major formats; a count of zero leaves the loop empty and
    // yields false.
    int count = 0;
    sf_command (nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof (int));
    for (int i = 0; i < count; ++i)
    {
        SF_FORMAT_INFO format {};
        // SFC_GET_FORMAT_MAJOR takes the list index in `format` and replaces it with that entry's
        // format code, which is then compared with `major`.
        format.format = i;
        if (sf_command (nullptr, SFC_GET_FORMAT_MAJOR, &format, sizeof (format)) == 0 && format.format == major)
            return true;
    }
    return false;
}

int sndfileFormat (const OutputPlan& plan)
{
    int major = SF_FORMAT_WAV;
    switch (plan.container)
    {
        case Container::wav: major = SF_FORMAT_WAV; break;
        case Container::rf64: major = SF_FORMAT_RF64; break;
        case Container::aiff: major = SF_FORMAT_AIFF; break;
        case Container::flac: major = SF_FORMAT_FLAC; break;
    }
    // Any bits other than 16 or 24 are written as float, so plan.bits of 32 maps to
    // SF_FORMAT_FLOAT.
    const int subtype = plan.bits == 16 ? SF_FORMAT_PCM_16 : plan.bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
    return major | subtype;
}
} // namespace

Loaded read (const juce::File& file)
{
    Loaded loaded;
    const auto name = file.getFullPathName();
    // The folder and missing-file checks come first so their messages are specific; later failures
    // use libsndfile's reason.
    if (file.isDirectory())
    {
        loaded.error = "cannot read " + name + ": it is a folder, not an audio file";
        return loaded;
    }
    if (! file.exists())
    {
        loaded.error = "cannot read " + name + ": no such file";
        return loaded;
    }

    // A header that promises more than the file holds: the file was cut off.
    if (juce::FileInputStream stream (file); stream.openedOk())
        if (const auto data = audio_headers::findDataChunk (stream); data && data->declaredBytes > data->presentBytes)
        {
            // Only a recognised header can refuse the file here; other formats, or a stream that
            // will not open, go straight to libsndfile. The present size is shown as no less than
            // 0.
            loaded.error = name + " is truncated: its header declares " + sizeText (data->declaredBytes)
                           + " of audio data, the file holds " + sizeText (std::max<juce::int64> (0, data->presentBytes));
            return loaded;
        }

    SF_INFO info {};
    SoundFile sound (sf_open (name.toRawUTF8(), SFM_READ, &info));
    if (sound == nullptr)
    {
        // With a null handle, sf_strerror reports the error of the last failed open.
        loaded.error = "cannot read " + name + ": " + reason (nullptr);
        return loaded;
    }
    if (info.channels < 1 || info.channels > 2)
    {
        loaded.error = "input has " + juce::String (info.channels) + " channels; mono or stereo only";
        return loaded;
    }
    if (info.samplerate < 22050 || info.samplerate > 192000)
    {
        loaded.error = "input sample rate " + juce::String (info.samplerate) + " Hz is outside 22050..192000 Hz";
        return loaded;
    }
    // The frame count must fit the int that AudioBuffer takes; the cap is half of INT_MAX, and
    // negative counts are refused too.
    if (info.frames < 0 || info.frames > (sf_count_t) std::numeric_limits<int>::max() / 2)
    {
        loaded.error = "input is too long";
        return loaded;
    }

    const int channels = info.channels;
    const int frames = (int) info.frames;
    const auto bytes = (juce::int64) frames * channels * (juce::int64) sizeof (float);
    // The memory budget is checked before allocating, and a bad_alloc from setSize becomes the
    // same kind of message instead of escaping.
    if (const auto problem = memory_budget::problem (bytes, "reading it"); problem.isNotEmpty())
    {
        loaded.error = name + " is too large to render: " + problem;
        return loaded;
    }
    try
    {
        loaded.buffer.setSize (channels, frames);
    }
    catch (const std::bad_alloc&)
    {
        loaded.error = name + " is too large to render: reading it needs " + juce::File::descriptionOfSizeInBytes (bytes)
                       + " of memory, more than this process can take";
        return loaded;
    }
    loaded.sampleRate = info.samplerate;
    // Scratch for one chunk: stereo needs 16384 × 2 = 32768 floats.
    std::vector<float> interleaved ((size_t) framesPerChunk * (size_t) channels);
    int done = 0;
    while (done < frames)
    {
        // The last call asks only for the frames still due; a result of 0 or less ends the loop
        // early, and the shortfall is reported below.
        const auto got = (int) sf_readf_float (sound.get(), interleaved.data(), std::min (framesPerChunk, frames - done));
        if (got <= 0)
            break;
        for (int ch = 0; ch < channels; ++ch)
        {
            // Channel ch of frame i sits at i × channels + ch in the interleaved chunk; for stereo
            // frame 3, the right channel is index 7.
            auto* destination = loaded.buffer.getWritePointer (ch, done);
            for (int i = 0; i < got; ++i)
                destination[i] = interleaved[(size_t) (i * channels + ch)];
        }
        done += got;
    }

    // Fewer frames than the header declares: a compressed stream (FLAC) cut off.
    const bool failed = sf_error (sound.get()) != SF_ERR_NO_ERROR;
    // A short read is an error even without a libsndfile error code, and a full read with the
    // error flag set is refused too; either way the buffer is returned with `error` set.
    if (done < frames)
        loaded.error = name + " is truncated or damaged: its header declares " + juce::String (frames) + " sample frames, "
                       + juce::String (done) + " could be read" + (failed ? " (" + reason (sound.get()) + ")" : juce::String());
    else if (failed)
        loaded.error = "cannot read the audio data of " + name + ": " + reason (sound.get());
    return loaded;
}

OutputPlan planOutput (const juce::File& file, std::optional<int> bits)
{
    OutputPlan plan;
    // The extension is compared lower-cased, so ".WAV" works; RF64 is never chosen here, only by
    // fitContainer.
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav")
        plan.container = Container::wav;
    else if (extension == ".aif" || extension == ".aiff" || extension == ".aifc")
        plan.container = Container::aiff;
    else if (extension == ".flac")
        plan.container = Container::flac;
    else
    {
        plan.error = "cannot tell the output format from the name " + file.getFileName() + ": end it in .wav, .aiff or .flac";
        return plan;
    }

    if (plan.container == Container::flac)
    {
        // FLAC defaults to 24 bits, the other containers to 32-bit float; an explicit 32 for FLAC
        // sets the error while plan.bits stays 32.
        plan.bits = bits.value_or (24);
        if (plan.bits == 32)
            plan.error = "FLAC holds 16- or 24-bit samples, not 32-bit float; use --bits 16 or 24, or a .wav or .aiff output";
    }
    else
        plan.bits = bits.value_or (32);
    return plan;
}

// 48000 frames, 2 channels, 24 bits: 48000 × 2 × 3 = 288000 bytes.
juce::int64 sampleDataBytes (juce::int64 frames, int channels, int bits) { return frames * channels * (bits / 8); }

juce::String fitContainer (OutputPlan& plan, juce::int64 frames, int channels)
{
    // When the data fits, a container left as RF64 by an earlier call goes back to WAV. For 32-bit
    // stereo the limit of 4294901759 bytes at 8 bytes per frame is about 536.9 million frames,
    // roughly 3.1 hours at 48 kHz.
    if (sampleDataBytes (frames, channels, plan.bits) <= max32BitDataBytes)
    {
        if (plan.container == Container::rf64)
            plan.container = Container::wav;
        return {};
    }
    if (plan.container == Container::wav)
        plan.container = Container::rf64;
    // FLAC is never refused here; only AIFF has no larger variant to switch to.
    if (plan.container == Container::aiff)
        return "the render holds " + sizeText (sampleDataBytes (frames, channels, plan.bits))
               + " of audio, more than an AIFF file can (4 GiB); use a .wav (written as RF64) or .flac output";
    return {};
}

juce::String write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, const OutputPlan& plan)
{
    const auto name = file.getFullPathName();
    // Checked before PartialFile, which places its temporary next to the target.
    if (! file.getParentDirectory().isDirectory())
        return "cannot write " + name + ": folder does not exist";

    PartialFile partial (file);
    if (partial.error().isNotEmpty())
        return "cannot write " + name + ": " + partial.error();
    {
        const int channels = buffer.getNumChannels();
        SF_INFO info {};
        info.samplerate = (int) sampleRate;
        info.channels = channels;
        info.format = sndfileFormat (plan);
        // A libsndfile built without the external codecs (the Windows build's) has no FLAC.
        if (! libraryHasFormat (info.format & SF_FORMAT_TYPEMASK) || sf_format_check (&info) == SF_FALSE)
            return "cannot write " + name + ": this build's audio library cannot write "
                   + (plan.container == Container::flac ? juce::String ("FLAC") : juce::String ("this format"))
                   + " files; use a .wav or .aiff output";
        // SF_FALSE keeps libsndfile from closing the descriptor, leaving that to PartialFile.
        SoundFile sound (sf_open_fd (partial.descriptor(), SFM_WRITE, &info, SF_FALSE));
        if (sound == nullptr)
            return "cannot write " + name + ": " + reason (nullptr);

        const bool isFloat = plan.bits == 32;
        // Only the vector for the chosen sample type gets space; the other stays empty.
        std::vector<float> floats (isFloat ? (size_t) framesPerChunk * (size_t) channels : 0);
        std::vector<int> ints (isFloat ? 0 : (size_t) framesPerChunk * (size_t) channels);
        for (int start = 0; start < buffer.getNumSamples(); start += framesPerChunk)
        {
            const int n = std::min (framesPerChunk, buffer.getNumSamples() - start);
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto* source = buffer.getReadPointer (ch, start);
                for (int i = 0; i < n; ++i)
                {
                    const auto at = (size_t) (i * channels + ch);
                    if (isFloat)
                        floats[at] = source[i];
                    else
                        ints[at] = toInt32 (source[i]);
                }
            }
            const auto written =
                isFloat ? sf_writef_float (sound.get(), floats.data(), n) : sf_writef_int (sound.get(), ints.data(), n);
            // A short write ends the render at once; returning before commit leaves the target
            // untouched, and the deleter closes the handle.
            if (written != n)
                return "cannot write " + name + ": " + reason (sound.get());
        }
        // release hands the handle to sf_close so its result can be checked; a failing close fails
        // the write.
        if (sf_close (sound.release()) != 0)
            return "cannot write " + name + " (disk full?)";
    }
    // The inner scope has already closed the sound file when commit moves it into place.
    if (const auto error = partial.commit(); error.isNotEmpty())
        return "cannot move the rendered file to " + name + ": " + error;
    return {};
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    // u8path reads the bytes as UTF-8, so names with non-ASCII characters keep their meaning.
    const auto pathA = fs::u8path (a.getFullPathName().toRawUTF8());
    const auto pathB = fs::u8path (b.getFullPathName().toRawUTF8());
    std::error_code error;
    // equivalent also matches hard links but reports an error when a path does not exist; then the
    // weakly_canonical forms are compared, which resolve ".", ".." and links for the parts that
    // exist.
    if (fs::equivalent (pathA, pathB, error))
        return true;

    std::error_code errorA, errorB;
    const auto canonicalA = fs::weakly_canonical (pathA, errorA);
    const auto canonicalB = fs::weakly_canonical (pathB, errorB);
    return ! errorA && ! errorB && canonicalA == canonicalB;
}
} // namespace audio_files
