#include "DelayLineS.h"
#include "StereoBuffers.h"

DelayLineS::DelayLineS()
{
    name = "DelayLineS";
    clear();
    reset();
}

DelayLineS::~DelayLineS() = default;

void DelayLineS::clear()
{
    stereo_buffers::clear (bufferLeft, bufferRight, length);
}

void DelayLineS::setLength (int n)
{
    length = n;
    stereo_buffers::allocate (bufferLeft, bufferRight, n, writeIndex);
}
