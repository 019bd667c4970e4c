#include "DelayLineS.h"
#include <algorithm>
#include <cstddef>

DelayLineS::DelayLineS()
{
    name = "DelayLineS";
    clear();
    reset();
}

DelayLineS::~DelayLineS() = default;

void DelayLineS::clear()
{
    if (bufferLeft != nullptr)
        std::fill (bufferLeft.get(), bufferLeft.get() + length, 0.0);
    if (bufferRight != nullptr)
        std::fill (bufferRight.get(), bufferRight.get() + length, 0.0);
}

void DelayLineS::setLength (int n)
{
    length = n;
    bufferLeft.reset();
    bufferRight.reset();
    bufferLeft.reset (new double[(std::size_t) n]());
    bufferRight.reset (new double[(std::size_t) n]());
    if (writeIndex >= n)
        writeIndex = 0;
}
