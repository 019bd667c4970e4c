#include "WavetableOsc.h"
#include "FadeLength.h"
#include <cmath>

OscBaseClass::OscBaseClass()
{
    name = "DspBase";
}

void OscBaseClass::setSampleRate (float newSampleRate)
{
    DspBase::setSampleRate (newSampleRate);
    rampLength = fadeLengthForRate (newSampleRate);
    rampScale = 1.0f / (float) rampLength;
}

void OscBaseClass::clear()
{
    storedA = 0.0f;
}

void OscBaseClass::reset()
{
    frequency = 0.0f;
    storedB = 1.0f;
    storedA = 0.0f;
    increment = 0.0f;
    rampCounter = 0;
    rampStep = 0.0f;
    currentIncrement = 0.0f;
    targetIncrement = 0.0f;
}

void OscBaseClass::update()
{
    increment = frequency / sampleRate;
}

void OscBaseClass::settleRamp()
{
    rampStep = 0.0f;
    rampCounter = rampLength;
    currentIncrement = increment;
    targetIncrement = increment;
}

WavetableSineOsc::WavetableSineOsc()
{
    clear();
    reset();
    table.reset (new float[tableSize]);
    for (int i = 0; i < tableSize; ++i)
        table[i] = std::sin ((float) i * 0.0009765625f * 6.2831855f) * 0.5f + 0.5f;
}

void WavetableSineOsc::clear()
{
    OscBaseClass::clear();
    phase = 0.0f;
}

void WavetableSineOsc::reset()
{
    OscBaseClass::reset();
    phase = 0.0f;
}

void WavetableSineOsc::update()
{
    increment = frequency * 1024.0f / sampleRate;
}

WavetableCosOsc::WavetableCosOsc()
{
    clear();
    reset();
    table.reset (new float[tableSize]);
    for (int i = 0; i < tableSize; ++i)
        table[i] = std::cos ((float) i * 0.0009765625f * 6.2831855f) * 0.5f + 0.5f;
}

void WavetableCosOsc::clear()
{
    OscBaseClass::clear();
    phase = 0.0f;
}

void WavetableCosOsc::reset()
{
    OscBaseClass::reset();
    phase = 0.0f;
}

void WavetableCosOsc::update()
{
    increment = frequency * 1024.0f / sampleRate;
}
