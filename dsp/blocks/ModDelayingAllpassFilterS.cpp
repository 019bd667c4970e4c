/*
 * Constructs, clears and resizes the modulated allpass section; setLengthAndDepth stores length
 * before reallocating, so a later clear zeroes all 2 n doubles of the new buffer.
 */
#include "ModDelayingAllpassFilterS.h"
#include "StereoBuffers.h"

ModDelayingAllpassFilterS::ModDelayingAllpassFilterS()
{
    name = "ModDelayAllpassFilter";
    clear();
    reset();
}

ModDelayingAllpassFilterS::~ModDelayingAllpassFilterS() = default;

void ModDelayingAllpassFilterS::clear() { stereo_buffers::clearFrames (frames, length); }

void ModDelayingAllpassFilterS::setLengthAndDepth (int n, int newDepth)
{
    length = n;
    depth = newDepth;
    stereo_buffers::allocateFrames (frames, n, writeIndex);
}
