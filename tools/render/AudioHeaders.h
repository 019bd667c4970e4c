// The length of the audio data that a chunked audio file's header declares, next to
// what the file really holds. libsndfile quietly shortens the data of a file cut off
// mid-way (an interrupted copy or download) to what is present; the renderer refuses
// such a file instead of rendering part of it.
#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace audio_headers
{
struct DataChunk
{
    juce::int64 declaredBytes = 0; // what the header says the audio data chunk holds
    juce::int64 presentBytes = 0;  // what follows the chunk's header in the file
};

// The audio data chunk of a RIFF/RIFX/RF64/BW64 WAV, AIFF/AIFC, Sony Wave64 or CAF
// stream. Empty for other streams, for a header that does not reach a data chunk, and
// for the "length unknown" placeholders that streaming writers leave (0xFFFFFFFF, -1).
std::optional<DataChunk> findDataChunk (juce::InputStream& stream);
} // namespace audio_headers
