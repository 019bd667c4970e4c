// Root of every signal-processing object: sample rate, a static name text and the
// three life-cycle operations clear (flush signal memory), reset (initial settings)
// and update (recompute derived values). Called from the preparation path and the
// audio thread, never concurrently.
#pragma once

class DspBase
{
public:
    DspBase() = default;
    virtual ~DspBase() = default;

    DspBase (const DspBase&) = delete;
    DspBase& operator= (const DspBase&) = delete;

    virtual void setSampleRate (float newSampleRate) { sampleRate = newSampleRate; }
    virtual float getSampleRate() { return sampleRate; }
    virtual const char* getName() { return name != nullptr ? name : ""; }
    virtual void clearAndReset()
    {
        clear();
        reset();
    }
    virtual void clear() {}
    virtual void reset() {}
    virtual void update() {}

protected:
    float sampleRate = 44100.0f;
    const char* name = "DspBase"; // static text, never freed
};
