// The algorithm switch: which model sounds (active), which one reverbType selects,
// the delay that debounces reverbType changes and the linear crossfade from the
// active model to the selected one.
//
// A reverbType change, on any thread, only bumps a counter (requestSwitch). The audio
// thread sees the new count at the start of a segment and counts the switch delay
// (50 ms at the prepared rate) down in samples from there, so a burst of changes
// switches once, to where it ended, and an offline render switches at the same
// sample every time. When the delay has run out the processor starts the switch
// (begin) and prepares the new model itself: a model is never prepared while it runs.
//
// Threads: requestSwitch and getRequestCount on any thread; setLengths on the
// preparation path; everything else where processBlock runs. No allocation, no locks.
#pragma once

#include <atomic>
#include <cstdint>

class ModelSwitch
{
public:
    // What begin did.
    enum class Transition
    {
        none,     // the model is already selected
        reversed, // back to the model still sounding: the running fade turned around
        started   // a fresh crossfade to a model that the caller must now prepare
    };

    // Any thread: a reverbType change. Restarts the switch delay.
    void requestSwitch() noexcept { requestCount.fetch_add (1, std::memory_order_release); }
    // Number of requests so far.
    uint32_t getRequestCount() const noexcept { return requestCount.load (std::memory_order_relaxed); }

    // Switch delay and crossfade length in samples.
    void setLengths (int delaySamples, int16_t fadeLength) noexcept
    {
        switchDelaySamples = delaySamples;
        fadeSamples = fadeLength;
    }
    int getDelaySamples() const noexcept { return switchDelaySamples; }

    // Steady on `model` without a fade; requests made so far are taken as seen.
    void settle (int model) noexcept;

    // Arms the switch delay when a request came in since the last look.
    void pollRequests() noexcept;
    // True once when an armed delay has run out; the caller then calls begin.
    bool takeDueSwitch() noexcept;
    // How much of `numSamples` may be processed before the armed delay runs out.
    int limitSegment (int numSamples) const noexcept;
    // numSamples of audio have been processed.
    void advance (int numSamples) noexcept;

    // Starts the crossfade to `model`.
    Transition begin (int model) noexcept;

    // During a crossfade: steps the fade one sample at a time and mixes the selected
    // model's output (newLeft, newRight) over the active model's (left, right, in
    // place). The fade ends when the old model's weight reaches 0; the selected model
    // is then the active one. right and newRight are null for one output channel.
    void crossfade (float* left, float* right, const float* newLeft, const float* newRight, int numSamples) noexcept;

    int getActiveModel() const noexcept { return activeModel; }
    int getSelectedModel() const noexcept { return selectedModel; }
    bool isFading() const noexcept { return switchFadeActive; }
    // Weight of the old model's output during a fade, 1 -> 0.
    float getFadeGain() const noexcept { return switchGain; }

private:
    std::atomic<uint32_t> requestCount { 0 };
    uint32_t seenRequestCount = 0;
    bool switchArmed = false;
    int switchCountdown = 0;
    int switchDelaySamples = 2205;
    int16_t fadeSamples = 2048;

    int activeModel = 0;
    int selectedModel = 0;
    bool switchFadeActive = false;
    float switchGain = 1.0f;
    float switchStep = 0.0f;
};
