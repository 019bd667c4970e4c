// The one start-up sequence of a reverb model, used by the processor, the tests and
// the benchmarks: rate, block size, clearAndReset, the common parameters (Bypass 1,
// then StereoOn, Reverb, Tone, WetLevel, DryLevel) and prepare. Each model reports
// its own parameter slot for every common parameter (the hall's are one higher).
// Preparation path only.
#pragma once

#include "FxBase.h"

struct ModelSlots
{
    int bypass, stereoOn, reverb, tone, dryLevel, wetLevel;

    template <class Model>
    static constexpr ModelSlots of() noexcept
    {
        return { Model::bypassIndex, Model::stereoOnIndex, Model::reverbIndex,
                 Model::toneIndex,   Model::dryLevelIndex, Model::wetLevelIndex };
    }
};

// Host-side values of the five continuous settings (StereoOn as 0 or 1).
struct CommonValues
{
    float stereoOn = 0.0f, reverb = 0.5f, tone = 0.5f, wetLevel = 0.5f, dryLevel = 0.5f;
};

// Bypass 1.0, then the five settings in the processor's push order.
inline void setCommonValues (FxBase& model, const ModelSlots& slots, const CommonValues& v)
{
    model.setParameter (slots.bypass, 1.0f);
    model.setParameter (slots.stereoOn, v.stereoOn);
    model.setParameter (slots.reverb, v.reverb);
    model.setParameter (slots.tone, v.tone);
    model.setParameter (slots.wetLevel, v.wetLevel);
    model.setParameter (slots.dryLevel, v.dryLevel);
}

// From any state to running with the given settings at the current rate.
inline void restartModel (FxBase& model, const ModelSlots& slots, const CommonValues& v)
{
    model.clearAndReset();
    setCommonValues (model, slots, v);
    model.prepare();
}

inline void startModel (FxBase& model, const ModelSlots& slots, float sampleRate, int blockSize, const CommonValues& v)
{
    model.setSampleRate (sampleRate);
    model.setBlockSize (blockSize);
    restartModel (model, slots, v);
}

template <class Model>
void startModel (Model& model, float sampleRate, int blockSize, const CommonValues& v = {})
{
    startModel (model, ModelSlots::of<Model>(), sampleRate, blockSize, v);
}
