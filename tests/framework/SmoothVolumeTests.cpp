/*
 * Tests SmoothVolume, a gain that glides toward its target over rampLength samples, a length
 * chosen from the sample rate in the same classes as the reverb crossfade. After reset, the first
 * startRamp jumps straight to the target, while later ones step linearly from the current gain,
 * even mid-ramp. Callers set target and then call startRamp, in that order. After setTarget with
 * neither reset nor startRamp, the first 2047 samples come out silent.
 */
#include "SmoothVolume.h"
#include <gtest/gtest.h>

TEST (SmoothVolume, FirstRampAfterResetTakesTheTargetFromTheFirstSample)
{
    SmoothVolume volume;
    volume.setSampleRate (44100.0f);
    volume.reset();
    volume.target = 2.0;
    volume.startRamp();
    for (int i = 0; i < 3000; ++i)
    {
        double l = 0.5, r = -1.5;
        volume.processStereo (l, r);
        // Gain 2 applies from the first sample: 0.5 becomes 1.0 and -1.5 becomes -3.0.
        ASSERT_EQ (l, 1.0) << i;
        ASSERT_EQ (r, -3.0) << i;
    }
}

TEST (SmoothVolume, LaterRampFallsBy1Over2048PerSampleAndEndsExactlyOnTheTarget)
{
    SmoothVolume volume;
    volume.setSampleRate (44100.0f);
    volume.reset();
    volume.target = 2.0;
    volume.startRamp();
    // This second ramp glides from 2 down to 1 in steps of 1/2048.
    volume.target = 1.0;
    volume.startRamp();

    for (int k = 1; k <= 2048; ++k)
    {
        double sample = 1.0;
        volume.processMono (sample);
        if (k < 2048)
            ASSERT_NEAR (sample, 2.0 - k / 2048.0, 1e-12) << k;
        else
            ASSERT_EQ (sample, 1.0) << "exactly on the target at the 2048th sample";
    }
    // Once on the target the gain stays exactly 1, leaving both channels unchanged.
    for (int k = 0; k < 5000; ++k)
    {
        double l = 0.25, r = 4.0;
        volume.processStereo (l, r);
        ASSERT_EQ (l, 0.25);
        ASSERT_EQ (r, 4.0);
    }
}

TEST (SmoothVolume, WithoutAStartedRampOutputsSilenceFor2047SamplesThenTheTargetGain)
{
    SmoothVolume volume;
    volume.setSampleRate (44100.0f);
    volume.setTarget (0.7f);
    const double gain = (double) 0.7f;
    for (int k = 1; k <= 4000; ++k)
    {
        double sample = 0.5;
        volume.processMono (sample);
        if (k < 2048)
            ASSERT_EQ (sample, 0.0) << k;
        else
            ASSERT_EQ (sample, gain * 0.5) << k;
    }
}

TEST (SmoothVolume, RestartingMidRampGlidesOnFromTheCurrentGain)
{
    SmoothVolume volume;
    volume.setSampleRate (44100.0f);
    volume.reset();
    volume.target = 0.0;
    volume.startRamp();
    volume.target = 1.0;
    volume.startRamp();
    for (int k = 0; k < 1024; ++k)
    {
        double sample = 1.0;
        volume.processMono (sample);
    }
    const double midway = volume.gain;
    // 1024 of the 2048 steps from 0 to 1 leave the gain at 0.5.
    EXPECT_NEAR (midway, 0.5, 1e-12);

    volume.target = 0.0;
    volume.startRamp();
    double sample = 1.0;
    volume.processMono (sample);
    // The new ramp starts from the current 0.5 and steps down by 0.5/2048 per sample.
    EXPECT_NEAR (sample, midway - midway / 2048.0, 1e-12);
}

TEST (SmoothVolume, RampLengthFollowsTheFadeLengthRule)
{
    struct Case
    {
        float rate;
        int length;
    };
    // 34050 already falls in the 2048 class, while 32000 and below stay at 1024.
    const Case cases[] = { { 22050.0f, 1024 }, { 32000.0f, 1024 },  { 34050.0f, 2048 }, { 44100.0f, 2048 },
                           { 96000.0f, 4096 }, { 136000.0f, 8192 }, { 192000.0f, 8192 } };
    for (const auto& c : cases)
    {
        SmoothVolume volume;
        volume.setSampleRate (c.rate);
        EXPECT_EQ (volume.rampLength, c.length) << c.rate;
        EXPECT_EQ (volume.rampLengthAsDouble, (double) c.length) << c.rate;

        volume.reset();
        volume.target = 1.0;
        volume.startRamp();
        volume.target = 0.0;
        volume.startRamp();
        int samplesToTarget = 0;
        double sample = 1.0;
        while (sample != 0.0 && samplesToTarget < 20000)
        {
            sample = 1.0;
            volume.processMono (sample);
            ++samplesToTarget;
        }
        // A ramp from 1 to 0 lands exactly on zero at its rampLength-th sample.
        EXPECT_EQ (samplesToTarget, c.length) << c.rate;
    }
}
