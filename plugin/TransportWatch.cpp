/*
 * Tracks transport starts and jumps against a running count of quiet samples. The processor calls
 * restartsBefore before each block and noteBlock after it.
 */
#include "TransportWatch.h"

#include <algorithm>
#include <cmath>

void TransportWatch::prepare (double sampleRate) noexcept
{
    // 50 ms in samples, and at least one sample: 48000 Hz gives 2400.
    quietSamplesNeeded = std::max<int64_t> (1, (int64_t) std::llround (0.05 * sampleRate));
    quietSamples = quietSamplesNeeded; // freshly prepared models hold nothing
    wasPlaying = false;
    expectsTime = false;
}

bool TransportWatch::restartsBefore (bool playing, bool hasTime, int64_t timeInSamples, int numSamples) noexcept
{
    const bool started = playing && ! wasPlaying;
    // A jump means this block does not start where the previous one ended.
    const bool jumped = playing && wasPlaying && hasTime && expectsTime && timeInSamples != expectedTime;

    wasPlaying = playing;
    expectsTime = playing && hasTime;
    expectedTime = timeInSamples + numSamples;

    return (started || jumped) && quietSamples >= quietSamplesNeeded;
}

void TransportWatch::noteBlock (bool quiet, int numSamples) noexcept
{
    // The count stops at the threshold, so it does not keep growing through a long silence.
    quietSamples = quiet ? std::min (quietSamples + numSamples, quietSamplesNeeded) : 0;
}
