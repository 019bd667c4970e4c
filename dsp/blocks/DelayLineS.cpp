/*
 * Builds, clears and resizes the line's frame buffer, passing the buffer work to the
 * stereo_buffers helpers.
 */
#include "DelayLineS.h"
#include "StereoBuffers.h"

DelayLineS::DelayLineS()
{
    name = "DelayLineS";
    clear();
    reset();
}

DelayLineS::~DelayLineS() = default;

void DelayLineS::clear() { stereo_buffers::clearFrames (frames, length); }

void DelayLineS::setLength (int n)
{
    // tapIndex and advance wrap positions by this length, so it must match the buffer.
    length = n;
    stereo_buffers::allocateFrames (frames, n, writeIndex);
}
