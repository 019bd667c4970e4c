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

#include "WavetableOsc.h"
#include <emmintrin.h>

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
        phase = _mm_load_ps (phases);
        current = _mm_load_ps (currents);
        step = _mm_load_ps (steps);
        counter = _mm_load_si128 (reinterpret_cast<const __m128i*> (counters));
        length = _mm_load_si128 (reinterpret_cast<const __m128i*> (lengths));
    }

    OscillatorQuad (const OscillatorQuad&) = delete;
    OscillatorQuad& operator= (const OscillatorQuad&) = delete;

    ~OscillatorQuad()
    {
        if (perOscillator)
            return;
        alignas (16) float phases[4], currents[4];
        alignas (16) int counters[4];
        _mm_store_ps (phases, phase);
        _mm_store_ps (currents, current);
        _mm_store_si128 (reinterpret_cast<__m128i*> (counters), counter);
        for (int k = 0; k < 4; ++k)
        {
            oscs[k]->phase = phases[k];
            oscs[k]->currentIncrement = currents[k];
            oscs[k]->rampCounter = counters[k];
        }
    }

    // The next value of each oscillator, lane k in out[k].
    inline void next (float out[4]) noexcept
    {
        if (perOscillator)
        {
            for (int k = 0; k < 4; ++k)
                out[k] = oscs[k]->nextSmoothedValue();
            return;
        }

        // Glide: while counter < length, counter + 1 and increment + step.
        const __m128i gliding = _mm_cmplt_epi32 (counter, length);
        counter = _mm_sub_epi32 (counter, gliding);
        const __m128 mask = _mm_castsi128_ps (gliding);
        current = _mm_or_ps (_mm_and_ps (mask, _mm_add_ps (current, step)), _mm_andnot_ps (mask, current));

        // Table tick: i = (int) phase, frac = phase - i; the phase wraps at 1024 once.
        const __m128 a = phase;
        const __m128i i = _mm_cvttps_epi32 (a);
        const __m128 frac = _mm_sub_ps (a, _mm_cvtepi32_ps (i));
        const __m128 sum = _mm_add_ps (a, current);
        const __m128 wrap = _mm_cmpge_ps (sum, _mm_set1_ps (1024.0f));
        phase = _mm_sub_ps (sum, _mm_and_ps (wrap, _mm_set1_ps (1024.0f)));
        const __m128i i1 = _mm_add_epi32 (i, _mm_set1_epi32 (1));
        const __m128i j = _mm_andnot_si128 (_mm_cmpgt_epi32 (i1, _mm_set1_epi32 (1023)), i1);

        alignas (16) int is[4], js[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (is), i);
        _mm_store_si128 (reinterpret_cast<__m128i*> (js), j);
        const __m128 atI = _mm_set_ps (tables[3][is[3]], tables[2][is[2]], tables[1][is[1]], tables[0][is[0]]);
        const __m128 atJ = _mm_set_ps (tables[3][js[3]], tables[2][js[2]], tables[1][js[1]], tables[0][js[0]]);
        _mm_storeu_ps (out, _mm_add_ps (_mm_mul_ps (_mm_sub_ps (atJ, atI), frac), atJ));
    }

private:
    WavetableOsc* oscs[4];
    const float* tables[4] {};
    __m128 phase, current, step;
    __m128i counter, length;
    bool perOscillator = false;
};
} // namespace block_views
