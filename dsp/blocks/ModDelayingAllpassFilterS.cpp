#include "ModDelayingAllpassFilterS.h"
#include "StereoBuffers.h"

ModDelayingAllpassFilterS::ModDelayingAllpassFilterS()
{
    name = "ModDelayAllpassFilter";
    clear();
    reset();
}

ModDelayingAllpassFilterS::~ModDelayingAllpassFilterS() = default;

void ModDelayingAllpassFilterS::clear()
{
    stereo_buffers::clear (bufferLeft, bufferRight, length);
}

void ModDelayingAllpassFilterS::setLengthAndDepth (int n, int newDepth)
{
    length = n;
    depth = newDepth;
    stereo_buffers::allocate (bufferLeft, bufferRight, n, writeIndex);
}
