/*
 * Runs the audio-thread side of the model switch. pollRequests arms a countdown when the request
 * counter has moved, limitSegment and advance count it down across segments, and takeDueSwitch
 * reports its end once. begin then sets up a linear fade that crossfade steps per sample, and
 * settle resets all of this state at once.
 */
#include "ModelSwitch.h"
#include <algorithm>
#include <utility>

void ModelSwitch::settle (int model) noexcept
{
    selectedModel = activeModel = model;
    switchFadeActive = false;
    switchGain = 1.0f;
    switchStep = 0.0f;
    // Taking the current count as seen keeps requests made before settling from arming a switch
    // later.
    seenRequestCount = requestCount.load (std::memory_order_acquire);
    switchArmed = false;
    switchCountdown = 0;
}

void ModelSwitch::pollRequests() noexcept
{
    const auto count = requestCount.load (std::memory_order_acquire);
    if (count != seenRequestCount)
    {
        seenRequestCount = count;
        switchArmed = true;
        switchCountdown = switchDelaySamples;
    }
}

bool ModelSwitch::takeDueSwitch() noexcept
{
    if (! (switchArmed && switchCountdown <= 0))
        return false;
    switchArmed = false;
    return true;
}

int ModelSwitch::limitSegment (int numSamples) const noexcept
{
    // Example: a 512-sample block with 300 samples left on the countdown gives a 300-sample
    // segment, so the switch begins exactly at the deadline.
    return switchArmed ? std::min (numSamples, switchCountdown) : numSamples;
}

void ModelSwitch::advance (int numSamples) noexcept
{
    if (switchArmed)
        switchCountdown -= numSamples;
}

ModelSwitch::Transition ModelSwitch::begin (int model) noexcept
{
    if (model == selectedModel)
        return Transition::none;

    if (switchFadeActive && model == activeModel)
    {
        // Back to the model that is still sounding: turn the running fade around
        // instead of preparing that model while its tail plays.
        std::swap (activeModel, selectedModel);
        // Mirroring the weight keeps the output continuous: at gain 0.3 the newer model sounds at
        // 0.7, and after the swap that model is the active one, still weighted 0.7 and now fading
        // out.
        switchGain = 1.0f - switchGain;
        switchStep = -1.0f / (float) fadeSamples;
        return Transition::reversed;
    }

    selectedModel = model;
    switchGain = 1.0f;
    switchStep = -1.0f / (float) fadeSamples;
    switchFadeActive = true;
    return Transition::started;
}

void ModelSwitch::crossfade (float* left, float* right, const float* newLeft, const float* newRight, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (switchGain > 1e-15f)
        {
            switchGain += switchStep;
            // This catches a step that overshoots below zero, so the fade's last sample is wholly
            // the new model.
            if (! (switchGain > 1e-15f))
            {
                switchGain = 0.0f;
                switchFadeActive = false;
                activeModel = selectedModel;
            }
        }
        left[i] = (1.0f - switchGain) * newLeft[i] + switchGain * left[i];
        if (right != nullptr)
            right[i] = (1.0f - switchGain) * newRight[i] + switchGain * right[i];
    }
}
