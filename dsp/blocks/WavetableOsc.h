// Slow unipolar (0..1) modulation oscillators. OscBaseClass holds the rate, the
// phase increment (table steps per sample) and a linear glide of the increment over
// the fade length; WavetableSineOsc and WavetableCosOsc read a 1024-point single-
// precision table of one cycle with linear interpolation. All oscillator arithmetic
// is single precision. The table is allocated in the constructor only; setters and
// update belong to the preparation path, the ticks to the audio thread.
#pragma once

#include "DspBase.h"
#include <memory>

class OscBaseClass : public DspBase
{
public:
    OscBaseClass();

    void setSampleRate (float newSampleRate) override; // also sets the glide length
    void clear() override;
    void reset() override;
    void update() override; // increment = frequency / sampleRate (cycles per sample)

    virtual void setFrequency (float hz) { frequency = hz; } // takes effect at the next update
    virtual float getFrequency() { return frequency; }
    virtual void setStoredA (float value) { storedA = value; }
    virtual float getStoredA() { return storedA; }
    virtual void setStoredB (float value) { storedB = value; }
    virtual float getStoredB() { return storedB; }
    virtual void settleRamp(); // ends a running glide at once
    virtual float nextSmoothedValue() = 0;

    float frequency = 0.0f;        // Hz
    float storedB = 1.0f;          // kept for its accessors only
    float storedA = 0.0f;          // kept for its accessors only
    float increment = 0.0f;        // steps per sample, from update
    int rampCounter = 0;           // samples of the current glide done
    int rampLength = 0;            // glide length in samples, from setSampleRate
    float rampStep = 0.0f;         // change of currentIncrement per sample
    float currentIncrement = 0.0f; // increment used by the ramped tick
    float targetIncrement = 0.0f;  // increment the current glide heads for
    float rampScale = 0.0f;        // 1 / rampLength

protected:
    // Starts a glide when update changed the increment, then advances it one sample.
    inline float glideIncrement() noexcept
    {
        if (targetIncrement != increment) // also true when either is NaN
        {
            targetIncrement = increment;
            rampCounter = 0;
            rampStep = (increment - currentIncrement) * rampScale;
        }
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            currentIncrement += rampStep;
        }
        return currentIncrement;
    }
};

// One tick of a 1024-point table: the value leads the table by one entry,
// (table[j] - table[i]) * frac + table[j] with j = i + 1 wrapped. The phase wrap
// subtracts 1024 once, so 0 <= step < 1024 is required.
inline float wavetableTick (const float* table, float& phase, float step) noexcept
{
    const float a = phase;
    const int i = (int) a; // 0 <= phase, so truncation is floor
    const float frac = a - (float) i;

    float next = a + step;
    if (next >= 1024.0f)
        next -= 1024.0f;
    phase = next;

    const int j = (i + 1 > 1023) ? 0 : i + 1;
    return (table[j] - table[i]) * frac + table[j];
}

// A 1024-point single-cycle table oscillator; the shape picks sine or cosine.
class WavetableOsc : public OscBaseClass
{
public:
    static constexpr int tableSize = 1024;

    void clear() override;  // restarts the cycle at phase 0
    void reset() override;  // defaults, phase 0
    void update() override; // increment = frequency * 1024 / sampleRate

    float nextValue() noexcept { return wavetableTick (table.get(), phase, increment); }
    float nextSmoothedValue() final { return wavetableTick (table.get(), phase, glideIncrement()); }

    // shape (i / 1024 * 2 pi) * 0.5 + 0.5, i = 0 ... 1023, and entry 1024 a copy of
    // entry 0, so the entry after any i is at i + 1 without the wrap (OscillatorQuad)
    std::unique_ptr<float[]> table;
    float phase = 0.0f;             // 0 <= phase < 1024, in table steps

protected:
    enum class Shape
    {
        sine,
        cosine
    };
    explicit WavetableOsc (Shape shape); // allocates and fills the table
};

class WavetableSineOsc final : public WavetableOsc
{
public:
    WavetableSineOsc() : WavetableOsc (Shape::sine) {}
};

class WavetableCosOsc final : public WavetableOsc
{
public:
    WavetableCosOsc() : WavetableOsc (Shape::cosine) {}
};
