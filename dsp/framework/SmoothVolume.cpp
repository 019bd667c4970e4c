/*
 * Sets the ramp length from the rate and starts ramps; after reset, the first ramp jumps to the
 * target instead of fading from zero.
 */
#include "SmoothVolume.h"
#include "FadeLength.h"

void SmoothVolume::setSampleRate (float newSampleRate)
{
    CommonBase::setSampleRate (newSampleRate);
    rampLength = fadeLengthForRate (newSampleRate);
    rampLengthAsDouble = (double) rampLength;
}

void SmoothVolume::reset()
{
    jumpOnStart = true;
    rampCounter = 0;
    gain = 0.0;
    increment = 0.0;
}

void SmoothVolume::startRamp()
{
    if (jumpOnStart)
    {
        gain = target;
        jumpOnStart = false;
    }
    rampCounter = 0;
    // With gain 0, target 1 and length 2048, the increment is 1/2048.
    increment = (target - gain) * (1.0 / rampLengthAsDouble);
}
