#include "DelayingAllpassFilterS.h"
#include <algorithm>
#include <cstddef>

DelayingAllpassFilterS::DelayingAllpassFilterS()
{
    name = "DelayingAllpassFilter";
    clear();
    reset();
}

DelayingAllpassFilterS::~DelayingAllpassFilterS() = default;

void DelayingAllpassFilterS::clear()
{
    if (bufferLeft != nullptr)
        std::fill (bufferLeft.get(), bufferLeft.get() + length, 0.0);
    if (bufferRight != nullptr)
        std::fill (bufferRight.get(), bufferRight.get() + length, 0.0);
}

void DelayingAllpassFilterS::setLength (int n)
{
    length = n;
    bufferLeft.reset();
    bufferRight.reset();
    bufferLeft.reset (new double[(std::size_t) n]());
    bufferRight.reset (new double[(std::size_t) n]());
    if (writeIndex >= n)
        writeIndex = 0;
}
