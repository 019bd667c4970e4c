// Watches the host's transport for the moments playback starts afresh: the transport
// starts, or the play position jumps while playing. When that happens after the
// plug-in has been quiet for a while (input and output below -120 dBFS for 50 ms), the
// processor restarts its models, so the modulation and the delay lines' positions are
// the same whenever playback starts from silence: two exports or two plays of the same
// passage give the same samples, however long the host idled before. An audible tail
// is never cut: a start while the reverb still rings changes nothing. Audio thread.
#pragma once

#include <cstdint>

class TransportWatch
{
public:
    static constexpr float quietLevel = 1.0e-6f; // -120 dBFS

    void prepare (double sampleRate) noexcept;

    // Before a block, with the host's position for it. True when the models should
    // restart now: playback starts afresh and the plug-in has been quiet long enough.
    bool restartsBefore (bool playing, bool hasTime, int64_t timeInSamples, int numSamples) noexcept;

    // After a block: whether its input and output stayed below quietLevel.
    void noteBlock (bool quiet, int numSamples) noexcept;

private:
    int64_t quietSamplesNeeded = 2400;
    int64_t quietSamples = 0;
    bool wasPlaying = false;
    bool expectsTime = false;
    int64_t expectedTime = 0;
};
