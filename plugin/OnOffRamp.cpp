/*
 * Mixes a processed block against its dry copy by a gain that ramps linearly toward the switch
 * state recorded by turnsOn.
 */
#include "OnOffRamp.h"

void OnOffRamp::apply (float* left, float* right, const float* dryLeft, const float* dryRight, int numSamples) noexcept
{
    const float target = wasOn ? 1.0f : 0.0f;
    if (target != rampTarget)
    {
        rampTarget = target;
        rampCounter = 0;
        // The step starts from the current gain, so a ramp turned around midway still takes the
        // full length, e.g. 0.5 to 0 over 2048 samples.
        rampStep = (target - rampGain) / (float) rampLength;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            rampGain += rampStep;
            if (rampGain > 1.0f)
                rampGain = 1.0f;
            else if (rampGain < 1e-15f)
                rampGain = 0.0f;
        }
        left[i] = (1.0f - rampGain) * dryLeft[i] + rampGain * left[i];
        if (right != nullptr)
            right[i] = (1.0f - rampGain) * dryRight[i] + rampGain * right[i];
    }
}
