/*
 * Out-of-line setup for the stereo allpass section: the constructor names, clears and resets it;
 * setLength records D, then reallocates the frame buffer.
 */
#include "DelayingAllpassFilterS.h"
#include "StereoBuffers.h"

DelayingAllpassFilterS::DelayingAllpassFilterS()
{
    name = "DelayingAllpassFilter";
    clear();
    reset();
}

DelayingAllpassFilterS::~DelayingAllpassFilterS() = default;

void DelayingAllpassFilterS::clear() { stereo_buffers::clearFrames (frames, length); }

void DelayingAllpassFilterS::setLength (int n)
{
    length = n;
    stereo_buffers::allocateFrames (frames, n, writeIndex);
}
