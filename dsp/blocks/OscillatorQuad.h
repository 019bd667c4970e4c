// Four table oscillators stepped as one for block-wise flows: lane k is oscillator k.
// The view copies phases, glide states and tables for one processing call and
// stores them back at its end. Every lane runs the single-precision operations of
// WavetableOsc::nextSmoothedValue in their order, so the values are bit for bit
// those of four separate ticks. A glide restart (the increment changed in update) is
// taken when the view is made, which is what the first tick would do, since the
// increment cannot change while the view exists: make the view only when at least
// one tick follows. An oscillator whose increment is not a number restarts its glide
// on every tick; then the view ticks the oscillators themselves. Audio thread; no
// allocation.
#pragma once

#include "Simd.h"
#include "WavetableOsc.h"
#include <cstring>

namespace block_views
{
class OscillatorQuad
{
public:
    OscillatorQuad (WavetableOsc& a, WavetableOsc& b, WavetableOsc& c, WavetableOsc& d) noexcept : oscs { &a, &b, &c, &d }
    {
        alignas (16) float phases[4], currents[4], steps[4];
        alignas (16) int counters[4], lengths[4];
        for (int k = 0; k < 4; ++k)
        {
            WavetableOsc& o = *oscs[k];
            if (o.increment != o.increment)
                perOscillator = true;
            if (o.targetIncrement != o.increment)
            {
                o.targetIncrement = o.increment;
                o.rampCounter = 0;
                o.rampStep = (o.increment - o.currentIncrement) * o.rampScale;
            }
            tables[k] = o.table.get();
            phases[k] = o.phase;
            currents[k] = o.currentIncrement;
            steps[k] = o.rampStep;
            counters[k] = o.rampCounter;
            lengths[k] = o.rampLength;
        }
        phase = Float4 { phases[0], phases[1], phases[2], phases[3] };
        current = Float4 { currents[0], currents[1], currents[2], currents[3] };
        step = Float4 { steps[0], steps[1], steps[2], steps[3] };
        counter = Int4 { counters[0], counters[1], counters[2], counters[3] };
        length = Int4 { lengths[0], lengths[1], lengths[2], lengths[3] };
    }

    OscillatorQuad (const OscillatorQuad&) = delete;
    OscillatorQuad& operator= (const OscillatorQuad&) = delete;

    ~OscillatorQuad()
    {
        if (perOscillator)
            return;
        for (int k = 0; k < 4; ++k)
        {
            oscs[k]->phase = phase[k];
            oscs[k]->currentIncrement = current[k];
            oscs[k]->rampCounter = counter[k];
        }
    }

    // The next value of each oscillator, lane k in out[k].
    inline void next (float out[4]) noexcept
    {
        const simd::Float4 value = next();
        std::memcpy (out, &value, sizeof value);
    }

    // The same as one vector, lane k oscillator k.
    inline simd::Float4 next() noexcept
    {
        if (perOscillator)
        {
            const float a = oscs[0]->nextSmoothedValue();
            const float b = oscs[1]->nextSmoothedValue();
            const float c = oscs[2]->nextSmoothedValue();
            const float d = oscs[3]->nextSmoothedValue();
            return Float4 { a, b, c, d };
        }

        // Glide: while counter < length, counter + 1 and increment + step.
        const Int4 gliding = counter < length;
        counter = counter - gliding;
        current = simd::select (gliding, current + step, current);

        // Table tick: i = (int) phase, frac = phase - i; the phase wraps at 1024 once.
        const Float4 a = phase;
        const Int4 i = simd::truncate (a);
        const Float4 frac = a - simd::toFloat (i);
        const Float4 sum = a + current;
        const Int4 wrap = sum >= simd::splat4 (1024.0f);
        phase = sum - (Float4) (wrap & (Int4) simd::splat4 (1024.0f));

        // The entry after i, wrapped to 0 after 1023, is the table's entry i + 1 (entry
        // 1024 repeats entry 0). The reads go through memory: one store and four loads
        // beat four lane extractions.
        alignas (16) int is[4];
        std::memcpy (is, &i, sizeof is);
        const Float4 atI { tables[0][is[0]], tables[1][is[1]], tables[2][is[2]], tables[3][is[3]] };
        const Float4 atJ { tables[0][is[0] + 1], tables[1][is[1] + 1], tables[2][is[2] + 1], tables[3][is[3] + 1] };
        return (atJ - atI) * frac + atJ;
    }

private:
    WavetableOsc* oscs[4];
    const float* tables[4] {};
    using Float4 = simd::Float4;
    using Int4 = simd::Int4;
    Float4 phase, current, step;
    Int4 counter, length;
    bool perOscillator = false;
};
} // namespace block_views
