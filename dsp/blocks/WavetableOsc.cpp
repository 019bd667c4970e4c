/*
 * Turns a frequency into a per-sample phase increment and reads one cycle from a table. The base
 * class sets its glide length from the sample rate. WavetableOsc fills its table once and scales
 * the increment to table steps. Call setSampleRate before update, because update divides by the
 * rate.
 */
#include "WavetableOsc.h"
#include "FadeLength.h"
#include <cmath>

OscBaseClass::OscBaseClass() { name = "DspBase"; }

void OscBaseClass::setSampleRate (float newSampleRate)
{
    DspBase::setSampleRate (newSampleRate);
    // At 44100 Hz this gives 2048 samples, so rampScale is 1/2048.
    rampLength = fadeLengthForRate (newSampleRate);
    rampScale = 1.0f / (float) rampLength;
}

void OscBaseClass::clear() { storedA = 0.0f; }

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

void OscBaseClass::update() { increment = frequency / sampleRate; }

// With the counter at the length and a zero step, glideIncrement holds the current increment until
// update changes it.
void OscBaseClass::settleRamp()
{
    rampStep = 0.0f;
    rampCounter = rampLength;
    currentIncrement = increment;
    targetIncrement = increment;
}

WavetableOsc::WavetableOsc (Shape shape)
{
    // Inside the constructor these calls run WavetableOsc's own versions, so the phase also starts
    // at 0.
    clear();
    reset();
    table.reset (new float[tableSize + 1]);
    for (int i = 0; i < tableSize; ++i)
    {
        const float angle = (float) i * 0.0009765625f * 6.2831855f;
        table[i] = (shape == Shape::sine ? std::sin (angle) : std::cos (angle)) * 0.5f + 0.5f;
    }
    table[tableSize] = table[0];
}

void WavetableOsc::clear()
{
    OscBaseClass::clear();
    phase = 0.0f;
}

void WavetableOsc::reset()
{
    OscBaseClass::reset();
    phase = 0.0f;
}

// At 1 Hz and 44100 Hz this is about 0.0232 table steps per sample.
void WavetableOsc::update() { increment = frequency * 1024.0f / sampleRate; }
