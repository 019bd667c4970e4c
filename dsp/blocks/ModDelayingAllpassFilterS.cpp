#include "ModDelayingAllpassFilterS.h"
#include <algorithm>
#include <cstddef>

ModDelayingAllpassFilterS::ModDelayingAllpassFilterS()
{
    name = "ModDelayAllpassFilter";
    clear();
    reset();
}

ModDelayingAllpassFilterS::~ModDelayingAllpassFilterS() = default;

void ModDelayingAllpassFilterS::clear()
{
    if (bufferLeft != nullptr)
        std::fill (bufferLeft.get(), bufferLeft.get() + length, 0.0);
    if (bufferRight != nullptr)
        std::fill (bufferRight.get(), bufferRight.get() + length, 0.0);
}

void ModDelayingAllpassFilterS::setLengthAndDepth (int n, int newDepth)
{
    length = n;
    depth = newDepth;
    bufferLeft.reset();
    bufferRight.reset();
    bufferLeft.reset (new double[(std::size_t) n]());
    bufferRight.reset (new double[(std::size_t) n]());
    if (writeIndex >= n)
        writeIndex = 0;
}
