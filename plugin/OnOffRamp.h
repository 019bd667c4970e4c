// The effect's on/off switch: a linear ramp between the dry copy of a block and the
// processed block, one step per sample over the ramp length (the fade length of the
// rate), so that switching on or off never clicks. Off and settled, the processor
// passes the input through untouched.
//
// Threads: setLength on the preparation path; everything else on the audio thread
// (or wherever processBlock runs). No allocation, no locks.
#pragma once

#include <cstdint>

class OnOffRamp
{
public:
    // Length in samples (1024 .. 8192, see fadeLengthForRate); no ramp running.
    void setLength (int16_t length) noexcept
    {
        rampLength = length;
        rampCounter = length;
    }

    // Jumps to on (gain 1) or off (gain 0) without a ramp.
    void settle (bool on) noexcept
    {
        rampStep = 0.0f;
        rampCounter = rampLength;
        wasOn = on;
        rampTarget = rampGain = on ? 1.0f : 0.0f;
    }

    // Takes the switch's state at the start of a segment; true when it has just been
    // turned on (the models' old tails must go before they are heard again).
    bool turnsOn (bool on) noexcept
    {
        if (on == wasOn)
            return false;
        wasOn = on;
        return on;
    }

    // Switched off (onBypass exactly 0) and the ramp has arrived at the dry signal.
    bool isSettledOff (float onValue) const noexcept { return onValue == 0.0f && rampGain < 1e-15f; }

    // Starts a ramp towards the switch's state when that changed, then mixes the
    // processed block (left, right, in place) with its dry copy by the ramp's gain.
    // right and dryRight are null for one output channel.
    void apply (float* left, float* right, const float* dryLeft, const float* dryRight, int numSamples) noexcept;

    bool isOn() const noexcept { return wasOn; }
    int16_t getLength() const noexcept { return rampLength; }
    // Weight of the processed signal against the dry copy, 0 .. 1.
    float getGain() const noexcept { return rampGain; }

private:
    bool wasOn = true;
    int16_t rampCounter = 2048; // samples already stepped
    int16_t rampLength = 2048;
    float rampStep = 0.0f;
    float rampGain = 1.0f;
    float rampTarget = 1.0f;
};
