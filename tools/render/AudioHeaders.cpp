/*
 * Finds the audio data chunk of a WAV-family, AIFF, Wave64 or CAF stream and reports its declared
 * size next to the bytes that follow its header. findDataChunk reads the first 12 bytes (40 for
 * Wave64) to identify the container. It then hands off to a walker that starts just past the file
 * header, reads each chunk header with readAt and skips by the declared size plus padding. A walk
 * ends empty when a header read runs past the stream's end, and for "length unknown" markers it
 * cannot resolve.
 */
#include "AudioHeaders.h"
#include <cstring>

namespace audio_headers
{
namespace
{
using Bytes = const juce::uint8*;

// The bytes 0x10 0x27 with n = 2 give 0x2710 = 10000 here; bigEndian gives 0x1027 = 4135 for the
// same bytes.
juce::uint64 littleEndian (Bytes p, int n)
{
    juce::uint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

juce::uint64 bigEndian (Bytes p, int n)
{
    juce::uint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

bool readAt (juce::InputStream& stream, juce::int64 position, juce::uint8* destination, int bytes)
{
    // The seek and a full read must both succeed; a short read at the end of the stream is what
    // stops every chunk walk.
    return stream.setPosition (position) && stream.read (destination, bytes) == bytes;
}

bool is (Bytes p, const char* fourCC) { return std::memcmp (p, fourCC, 4) == 0; }

constexpr juce::uint32 unknownLength32 = 0xFFFFFFFFu;

// RIFF and its relatives: 8-byte chunk headers (4-byte id, 32-bit size), padded to
// even sizes. RF64 and BW64 keep sizes past 4 GiB in the "ds64" chunk that leads.
std::optional<DataChunk> riffData (juce::InputStream& stream, juce::int64 total, bool isBigEndian, bool isRf64)
{
    // RIFX keeps RIFF's layout with big-endian sizes; RF64 and BW64 sizes are little-endian.
    const auto size32 = [isBigEndian] (Bytes p) { return isBigEndian ? bigEndian (p, 4) : littleEndian (p, 4); };
    std::optional<juce::uint64> ds64DataBytes;
    juce::uint8 header[8];
    // The walk starts at 12, past the 4-byte id, the 4-byte size and the 4-byte form type.
    for (juce::int64 position = 12; readAt (stream, position, header, 8);)
    {
        const auto chunkBytes = size32 (header + 4);
        // The data size is the 64-bit value at bytes 8..15 of ds64, after the RIFF size; it is
        // only used when ds64 comes before the data chunk.
        if (isRf64 && is (header, "ds64") && chunkBytes >= 16)
        {
            juce::uint8 ds64[16];
            if (readAt (stream, position + 8, ds64, 16))
                ds64DataBytes = littleEndian (ds64 + 8, 8);
        }
        if (is (header, "data"))
        {
            juce::uint64 declared = chunkBytes;
            // In an RF64 data chunk, 0xFFFFFFFF defers to ds64; without a usable ds64 value the
            // length is unknown and nothing is reported.
            if (chunkBytes == unknownLength32)
            {
                if (! isRf64 || ! ds64DataBytes || *ds64DataBytes == 0
                    || *ds64DataBytes > (juce::uint64) std::numeric_limits<juce::int64>::max())
                    return std::nullopt;
                declared = *ds64DataBytes;
            }
            // presentBytes counts from the chunk's payload to the end of the file, later chunks
            // included, so only declared > present marks a cut-off file.
            return DataChunk { (juce::int64) declared, total - (position + 8) };
        }
        // Odd sizes carry a pad byte: a 13-byte chunk at 12 moves the walk to 12 + 8 + 13 + 1 =
        // 34.
        position += 8 + (juce::int64) chunkBytes + (juce::int64) (chunkBytes & 1);
    }
    return std::nullopt;
}

// AIFF and AIFC: big-endian 8-byte chunk headers, padded to even sizes; the audio is
// in "SSND".
std::optional<DataChunk> aiffData (juce::InputStream& stream, juce::int64 total)
{
    juce::uint8 header[8];
    for (juce::int64 position = 12; readAt (stream, position, header, 8);)
    {
        const auto chunkBytes = bigEndian (header + 4, 4);
        if (is (header, "SSND"))
        {
            if (chunkBytes == unknownLength32)
                return std::nullopt;
            return DataChunk { (juce::int64) chunkBytes, total - (position + 8) };
        }
        // Same even-size padding as RIFF.
        position += 8 + (juce::int64) chunkBytes + (juce::int64) (chunkBytes & 1);
    }
    return std::nullopt;
}

const juce::uint8 w64RiffGuid[16] = { 0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                                      0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00 };
const juce::uint8 w64WaveGuid[16] = { 0x77, 0x61, 0x76, 0x65, 0xF3, 0xAC, 0xD3, 0x11,
                                      0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A };
const juce::uint8 w64DataGuid[16] = { 0x64, 0x61, 0x74, 0x61, 0xF3, 0xAC, 0xD3, 0x11,
                                      0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A };

// Sony Wave64: 24-byte chunk headers (16-byte GUID, 64-bit size that counts the
// header), chunks aligned to 8 bytes.
std::optional<DataChunk> wave64Data (juce::InputStream& stream, juce::int64 total)
{
    juce::uint8 header[24];
    // Wave64 chunks start at 40, after the 16-byte RIFF GUID, the 8-byte size and the 16-byte WAVE
    // GUID.
    for (juce::int64 position = 40; readAt (stream, position, header, 24);)
    {
        const auto chunkBytes = littleEndian (header + 16, 8);
        // A size under 24 would not even cover this header and would stall or reverse the walk;
        // huge sizes are refused before the signed arithmetic below.
        if (chunkBytes < 24 || chunkBytes > (juce::uint64) std::numeric_limits<juce::int64>::max() / 2)
            return std::nullopt;
        if (std::memcmp (header, w64DataGuid, 16) == 0)
            return DataChunk { (juce::int64) chunkBytes - 24, total - (position + 24) };
        // Rounded up to a multiple of 8: a 30-byte chunk at 40 moves the walk to 72.
        position += ((juce::int64) chunkBytes + 7) & ~(juce::int64) 7;
    }
    return std::nullopt;
}

// Core Audio Format: 12-byte chunk headers (4-byte type, signed 64-bit size); a data
// chunk of size -1 runs to the end of the file.
std::optional<DataChunk> cafData (juce::InputStream& stream, juce::int64 total)
{
    juce::uint8 header[12];
    // CAF chunks start at 8, after the 4-byte file type, 2-byte version and 2-byte flags.
    for (juce::int64 position = 8; readAt (stream, position, header, 12);)
    {
        const auto chunkBytes = (juce::int64) bigEndian (header + 4, 8);
        if (is (header, "data"))
        {
            // A negative size (the -1 "to the end" marker) leaves nothing to compare.
            if (chunkBytes < 0)
                return std::nullopt;
            return DataChunk { chunkBytes, total - (position + 12) };
        }
        // Other chunks must have a size within the file, or the walk stops rather than step out of
        // range.
        if (chunkBytes < 0 || chunkBytes > total)
            return std::nullopt;
        position += 12 + chunkBytes;
    }
    return std::nullopt;
}
} // namespace

std::optional<DataChunk> findDataChunk (juce::InputStream& stream)
{
    const auto total = stream.getTotalLength();
    juce::uint8 head[40];
    // A stream shorter than 12 bytes can be none of these containers.
    if (total < 12 || ! readAt (stream, 0, head, 12))
        return std::nullopt;

    if (is (head + 8, "WAVE"))
    {
        if (is (head, "RIFF"))
            return riffData (stream, total, false, false);
        if (is (head, "RIFX"))
            return riffData (stream, total, true, false);
        if (is (head, "RF64") || is (head, "BW64"))
            return riffData (stream, total, false, true);
    }
    if (is (head, "FORM") && (is (head + 8, "AIFF") || is (head + 8, "AIFC")))
        return aiffData (stream, total);
    if (is (head, "caff"))
        return cafData (stream, total);
    // The first 12 bytes are compared before 40 are read, so streams of other kinds are not read
    // further; then the full GUIDs at offsets 0 and 24 must match.
    if (std::memcmp (head, w64RiffGuid, 12) == 0 && readAt (stream, 0, head, 40) && std::memcmp (head, w64RiffGuid, 16) == 0
        && std::memcmp (head + 24, w64WaveGuid, 16) == 0)
        return wave64Data (stream, total);
    return std::nullopt;
}
} // namespace audio_headers
