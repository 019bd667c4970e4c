/*
 * Checks the single-cycle wavetable oscillators. Each holds a 1024-entry unipolar sine or cosine
 * table. The plain nextValue interpolates linearly, reading one entry ahead, and advances the
 * phase in table entries. nextSmoothedValue instead glides its current increment toward the target
 * over a ramp whose length depends on the sample rate. Further tests cover which state clear keeps
 * and which state reset restores.
 */
#include "WavetableOsc.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
template <class Osc>
void prepare (Osc& osc, float rate, float hz)
{
    osc.setSampleRate (rate);
    osc.setFrequency (hz);
    osc.update();
}
} // namespace

TEST (WavetableOsc, CarriesTheDspBaseNameText)
{
    WavetableSineOsc sine;
    WavetableCosOsc cosine;
    EXPECT_STREQ (sine.getName(), "DspBase");
    EXPECT_STREQ (cosine.getName(), "DspBase");
}

// The table must equal the single-precision expression bit for bit and stay within 1e-6 of the
// double-precision sine; entry 1 is 0.5 + 0.5·sin(2π/1024) ≈ 0.503068.
TEST (WavetableOsc, TablesHoldOneUnipolarCycleInSinglePrecision)
{
    WavetableSineOsc sine;
    WavetableCosOsc cosine;
    EXPECT_NEAR (sine.table[1], 0.5030680f, 1e-7f);
    EXPECT_NEAR (cosine.table[1], 0.99999058f, 1e-7f);
    for (int i = 0; i < 1024; ++i)
    {
        const float angle = (float) i * 0.0009765625f * 6.2831855f;
        ASSERT_EQ (sine.table[i], std::sin (angle) * 0.5f + 0.5f) << i;
        ASSERT_EQ (cosine.table[i], std::cos (angle) * 0.5f + 0.5f) << i;
        ASSERT_NEAR (sine.table[i], 0.5 + 0.5 * std::sin (2.0 * 3.141592653589793 * i / 1024.0), 1e-6) << i;
    }
    EXPECT_EQ (sine.table[0], 0.5f);
    EXPECT_EQ (cosine.table[0], 1.0f);
}

TEST (WavetableOsc, FirstPlainTickAfterClearReturnsTheSecondTableEntry)
{
    WavetableSineOsc sine;
    WavetableCosOsc cosine;
    prepare (sine, 44100.0f, 2.1f);
    prepare (cosine, 44100.0f, 2.1f);
    // The 100 ticks move the phase away from 0 before clear().
    for (int i = 0; i < 100; ++i)
    {
        sine.nextValue();
        cosine.nextValue();
    }
    sine.clear();
    cosine.clear();
    EXPECT_EQ (sine.phase, 0.0f);
    const float s = sine.nextValue();
    const float c = cosine.nextValue();
    // At phase 0 the interpolation weight is 0, so the first tick returns entry 1 rather than
    // entry 0.
    EXPECT_EQ (s, sine.table[1]);
    EXPECT_EQ (c, cosine.table[1]);
    EXPECT_NEAR (s, 0.5030680f, 1e-7f);
    EXPECT_NEAR (c, 0.99999058f, 1e-7f);
}

TEST (WavetableOsc, TwoPointOneHertzAt44100HzStepsAbout0_048761904TableEntriesPerSample)
{
    WavetableSineOsc sine;
    WavetableCosOsc cosine;
    prepare (sine, 44100.0f, 2.1f);
    prepare (cosine, 44100.0f, 2.1f);
    // 2.1 Hz × 1024 entries / 44100 Hz ≈ 0.0487619 entries per sample, which is 44100 / 2.1 =
    // 21000 samples per cycle.
    EXPECT_NEAR (sine.increment, 0.048761904f, 1e-9f);
    EXPECT_EQ (sine.increment, 2.1f * 1024.0f / 44100.0f);
    EXPECT_EQ (cosine.increment, sine.increment);
    EXPECT_NEAR (1024.0 / sine.increment, 21000.0, 0.01) << "samples per cycle";
}

TEST (WavetableOsc, BaseClassUpdateGivesCyclesPerSample)
{
    // It overrides only nextSmoothedValue, so the update() under test is OscBaseClass's own.
    struct PlainOsc final : OscBaseClass
    {
        float nextSmoothedValue() override { return 0.0f; }
    };
    PlainOsc osc;
    prepare (osc, 48000.0f, 3.0f);
    // The table size does not enter here: 3 / 48000 = 0.0000625 cycles per sample.
    EXPECT_EQ (osc.increment, 3.0f / 48000.0f);
}

TEST (WavetableOsc, PlainTickInterpolatesFromTheNextEntryAndWrapsThePhaseOnce)
{
    WavetableSineOsc osc;
    osc.increment = 0.25f;
    osc.phase = 10.5f;
    float value = osc.nextValue();
    // At phase 10.5 the weight 0.5 scales the step from entry 10 to entry 11 and is added to entry
    // 11. The phase then advances by 0.25, so the value is read at the phase before the step.
    EXPECT_EQ (value, (osc.table[11] - osc.table[10]) * 0.5f + osc.table[11]);
    EXPECT_EQ (osc.phase, 10.75f);

    osc.increment = 1.0f;
    osc.phase = 1023.5f;
    value = osc.nextValue();
    // From 1023.5 the reads wrap to entry 0, and the phase 1024.5 wraps once, by 1024, to 0.5.
    EXPECT_EQ (value, (osc.table[0] - osc.table[1023]) * 0.5f + osc.table[0]);
    EXPECT_EQ (osc.phase, 0.5f);
}

TEST (WavetableOsc, OutputFollowsTheCycleOneEntryAhead)
{
    WavetableSineOsc osc;
    prepare (osc, 44100.0f, 5.0f);
    for (int k = 0; k < 1000; ++k)
    {
        // The expected phase is one entry ahead of k·increment, matching the read from the next
        // entry; 1e-4 leaves room for the linear interpolation between entries.
        const double phaseAhead = (double) k * (double) osc.increment + 1.0;
        const double expected = 0.5 + 0.5 * std::sin (2.0 * 3.141592653589793 * phaseAhead / 1024.0);
        ASSERT_NEAR (osc.nextValue(), expected, 1e-4) << k;
    }
}

TEST (WavetableOsc, ZeroIncrementKeepsReturningTheSameValue)
{
    WavetableCosOsc osc;
    prepare (osc, 44100.0f, 0.0f);
    osc.phase = 300.3f;
    const float first = osc.nextValue();
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ (osc.nextValue(), first) << i;
    // With increment 0 the phase never moves, so every tick returns the same interpolated value.
    EXPECT_EQ (osc.phase, 300.3f);
}

TEST (WavetableOsc, RampedTickGlidesToANewRateOver2048SamplesAt44100Hz)
{
    WavetableSineOsc osc;
    prepare (osc, 44100.0f, 2.1f);
    ASSERT_EQ (osc.rampLength, 2048);

    const float target = osc.increment;
    float previous = 0.0f;
    for (int k = 1; k <= 2048; ++k)
    {
        osc.nextSmoothedValue();
        if (k == 1)
        {
            // A fresh oscillator's current increment is 0, so one tick moves it by exactly
            // target/2048.
            EXPECT_EQ (osc.currentIncrement, target / 2048.0f) << "the glide starts from 0";
        }
        ASSERT_GT (osc.currentIncrement, previous) << k;
        if (k < 2048)
        {
            // Every step before the last stays more than half a step below the target, so the
            // glide reaches the target only on tick 2048.
            ASSERT_LT (osc.currentIncrement, target * (1.0f - 0.5f / 2048.0f)) << k;
        }
        previous = osc.currentIncrement;
    }
    EXPECT_EQ (osc.rampCounter, 2048);
    EXPECT_NEAR (osc.currentIncrement, target, 1e-4f * target);

    const float settled = osc.currentIncrement;
    for (int k = 0; k < 100; ++k)
        osc.nextSmoothedValue();
    EXPECT_EQ (osc.currentIncrement, settled) << "the rate stays after the glide";

    // A new rate glides from the current one.
    osc.setFrequency (0.4f);
    osc.update();
    const float lower = osc.increment;
    for (int k = 1; k <= 2048; ++k)
    {
        osc.nextSmoothedValue();
        if (k == 1024)
        {
            // Halfway through, a linear glide sits at the mean: settled ≈ 0.04876 and lower =
            // 0.4·1024/44100 ≈ 0.00929 give about 0.02902.
            EXPECT_NEAR (osc.currentIncrement, 0.5f * (settled + lower), 1e-5f);
        }
    }
    EXPECT_NEAR (osc.currentIncrement, lower, 1e-5f);
}

TEST (WavetableOsc, GlideLengthFollowsTheFadeLengthRule)
{
    struct Case
    {
        float rate;
        int length;
    };
    // These sample rates map to glide lengths of 1024, 2048, 2048, 4096, 8192 and 8192, and
    // rampScale is the reciprocal of the length in each case.
    const Case cases[] = { { 32000.0f, 1024 }, { 44100.0f, 2048 },  { 48000.0f, 2048 },
                           { 96000.0f, 4096 }, { 136000.0f, 8192 }, { 192000.0f, 8192 } };
    for (const auto& c : cases)
    {
        WavetableCosOsc osc;
        osc.setSampleRate (c.rate);
        EXPECT_EQ (osc.rampLength, c.length) << c.rate;
        EXPECT_EQ (osc.rampScale, 1.0f / (float) c.length) << c.rate;
    }
}

TEST (WavetableOsc, SettleRampJumpsToTheCurrentIncrement)
{
    WavetableCosOsc osc;
    prepare (osc, 48000.0f, 1.0f);
    osc.nextSmoothedValue();
    osc.settleRamp();
    // After settleRamp the next smoothed tick no longer moves the increment.
    EXPECT_EQ (osc.currentIncrement, osc.increment);
    EXPECT_EQ (osc.rampCounter, osc.rampLength);
    osc.nextSmoothedValue();
    EXPECT_EQ (osc.currentIncrement, osc.increment);
}

TEST (WavetableOsc, ResetRestoresDefaultsAndClearKeepsTheRate)
{
    WavetableSineOsc osc;
    prepare (osc, 44100.0f, 2.0f);
    osc.setStoredA (3.0f);
    osc.setStoredB (4.0f);
    for (int i = 0; i < 10; ++i)
        osc.nextSmoothedValue();

    // clear() zeros the phase and stored A but keeps stored B, the frequency and the glide's
    // current increment.
    osc.clear();
    EXPECT_EQ (osc.phase, 0.0f);
    EXPECT_EQ (osc.getStoredA(), 0.0f);
    EXPECT_EQ (osc.getStoredB(), 4.0f);
    EXPECT_EQ (osc.getFrequency(), 2.0f);
    EXPECT_GT (osc.currentIncrement, 0.0f);

    // reset() zeros the frequency, all three increments and the counter and sets stored B to 1,
    // yet keeps the 2048-sample glide length that the 44100 Hz rate set.
    osc.reset();
    EXPECT_EQ (osc.getFrequency(), 0.0f);
    EXPECT_EQ (osc.getStoredB(), 1.0f);
    EXPECT_EQ (osc.increment, 0.0f);
    EXPECT_EQ (osc.currentIncrement, 0.0f);
    EXPECT_EQ (osc.targetIncrement, 0.0f);
    EXPECT_EQ (osc.rampCounter, 0);
    EXPECT_EQ (osc.rampLength, 2048) << "the glide length stays with the rate";
}

TEST (WavetableOsc, ProcessClearProcessMatchesAFreshOscillatorBitForBit)
{
    WavetableSineOsc used, fresh;
    prepare (used, 44100.0f, 0.4f);
    prepare (fresh, 44100.0f, 0.4f);
    // Both oscillators are settled, so neither glides and their current increments start out
    // equal.
    used.settleRamp();
    fresh.settleRamp();
    for (int i = 0; i < 5000; ++i)
        used.nextSmoothedValue();
    used.clear();
    // Each pass takes one smoothed tick and one plain tick from each oscillator, so both read
    // paths must match the fresh one after clear.
    for (int i = 0; i < 30000; ++i)
    {
        ASSERT_EQ (used.nextSmoothedValue(), fresh.nextSmoothedValue()) << i;
        ASSERT_EQ (used.nextValue(), fresh.nextValue()) << i;
    }
}
