/*
 * Checks that block_views::OscillatorQuad, a view over two cosine and two sine wavetable
 * oscillators, steps them exactly as each oscillator's own nextSmoothedValue would. Two
 * identically built Four sets run side by side: one through the view, block by block, and one tick
 * by tick. Every value and the leftover phase, increments and ramp counter are compared by bit
 * pattern.
 */
#include "OscillatorQuad.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Four oscillators of both shapes at different rates, started as the models start theirs.
struct Four
{
    WavetableCosOsc a;
    WavetableSineOsc b;
    WavetableCosOsc c;
    WavetableSineOsc d;

    // Indexes 0 to 2 pick a, b and c; any other index picks d.
    WavetableOsc* at (int k)
    {
        return k == 0   ? static_cast<WavetableOsc*> (&a)
               : k == 1 ? static_cast<WavetableOsc*> (&b)
               : k == 2 ? static_cast<WavetableOsc*> (&c)
                        : &d;
    }

    Four (float rate, const float hz[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            at (k)->setSampleRate (rate);
            at (k)->setFrequency (hz[k]);
            at (k)->update();
        }
    }

    // Changes only the frequency, keeping the sample rate, then calls update(), which starts a
    // glide toward the new increment.
    void retune (const float hz[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            at (k)->setFrequency (hz[k]);
            at (k)->update();
        }
    }
};

// Compares raw bytes, so 0.0 and -0.0 count as different and identical NaN patterns count as
// equal, which is stricter than ==.
bool sameBits (float x, float y) { return std::memcmp (&x, &y, sizeof x) == 0; }
} // namespace

// Blocks of many lengths, glides started between blocks (one oscillator keeps its rate),
// fast rates that wrap the phase often: every value and the state left behind are those
// of four separate ticks, bit for bit.
TEST (OscillatorQuad, StepsFourOscillatorsExactlyAsTheirOwnTicks)
{
    struct Case
    {
        float rate;
        float hz[4];
        float retuned[4];
    };
    // Equal rates; then retunes where oscillator 1 keeps 1.3 Hz; then fast rates of 4400 and 9000
    // Hz at 22050 Hz that wrap the phase every few ticks, plus a retune to 0 Hz; then a reversed
    // set at a high sample rate.
    const Case cases[] = {
        { 44100.0f, { 0.3f, 0.3f, 0.3f, 0.3f }, { 0.3f, 0.3f, 0.3f, 0.3f } },
        { 48000.0f, { 0.9f, 1.3f, 0.7f, 2.1f }, { 0.4f, 1.3f, 5.0f, 0.05f } },
        { 22050.0f, { 310.0f, 17.0f, 4400.0f, 1.0f }, { 2.0f, 9000.0f, 4400.0f, 0.0f } },
        { 192000.0f, { 0.25f, 0.5f, 0.75f, 1.0f }, { 1.0f, 0.75f, 0.5f, 0.25f } },
    };
    // Lengths run from 1 to 4096, so glides start and end both inside blocks and across block
    // boundaries.
    const int blocks[] = { 1, 7, 64, 2048, 3, 500, 4096, 1, 1 };

    for (const auto& c : cases)
    {
        Four quad (c.rate, c.hz), own (c.rate, c.hz);
        int n = 0;
        for (int round = 0; round < 3; ++round)
        {
            for (int length : blocks)
            {
                // A new view is made for each block, so anything kept between blocks has to live
                // in the oscillators themselves.
                block_views::OscillatorQuad view (quad.a, quad.b, quad.c, quad.d);
                for (int i = 0; i < length; ++i, ++n)
                {
                    float values[4];
                    view.next (values);
                    for (int k = 0; k < 4; ++k)
                        ASSERT_TRUE (sameBits (values[k], own.at (k)->nextSmoothedValue()))
                            << "rate " << c.rate << ", oscillator " << k << ", tick " << n;
                }
            }
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_TRUE (sameBits (quad.at (k)->phase, own.at (k)->phase));
                EXPECT_TRUE (sameBits (quad.at (k)->currentIncrement, own.at (k)->currentIncrement));
                EXPECT_TRUE (sameBits (quad.at (k)->targetIncrement, own.at (k)->targetIncrement));
                EXPECT_EQ (quad.at (k)->rampCounter, own.at (k)->rampCounter);
            }
            // Round 1 glides to the retuned rates and round 2 glides back to the first ones; the
            // retune after round 2 is never stepped.
            quad.retune (round == 0 ? c.retuned : c.hz);
            own.retune (round == 0 ? c.retuned : c.hz);
        }
    }
}
