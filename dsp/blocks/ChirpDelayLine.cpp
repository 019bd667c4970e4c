/*
 * Sets up the loop delay: the constructor clears the buffers and restores the default settings,
 * setDelay derives the three scatter spacings from the nominal length, and setNoiseTable records
 * the shared table and the position that clear() returns to.
 */
#include "ChirpDelayLine.h"
#include "LengthHelpers.h"
#include <algorithm>
#include <iterator>

ChirpDelayLine::ChirpDelayLine()
{
    // Set before clear(), which copies it into noiseIndex.
    noiseStart = 0;
    noiseTable = nullptr;
    clear();
    reset();
}

// The table belongs to the owner: forget it, never free it.
ChirpDelayLine::~ChirpDelayLine() { noiseTable = nullptr; }

void ChirpDelayLine::clear()
{
    writeIndex = 0;
    std::fill (std::begin (bufferLeft), std::end (bufferLeft), 0.0);
    std::fill (std::begin (bufferRight), std::end (bufferRight), 0.0);
    noiseState = 0.0;
    noiseIndex = noiseStart;
}

void ChirpDelayLine::reset()
{
    spread = 0.5f;
    noiseDepth = 4.0f;
    gainOuter = 0.1;
    gainInner = 0.1;
    noiseSmoothing = 0.93;
    modDepth = 0.0f;
}

void ChirpDelayLine::setDelay (int newLength, float x) noexcept
{
    length = newLength;
    partA = nextPrime (roundHalfUp ((float) newLength / 5.0f));
    partB = nextPrime (roundHalfUp (x * 2.0f * spread));
    partC = nextPrime (newLength - partB - partA);
}

void ChirpDelayLine::setNoiseTable (const float* table, int start) noexcept
{
    noiseTable = table;
    // Takes effect only at the next clear().
    noiseStart = std::clamp (start, 0, noiseTableLength - 1);
}
