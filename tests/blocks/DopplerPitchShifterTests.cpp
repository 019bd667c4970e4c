/*
 * Tests a delay-based pitch shifter. It reads two taps that sweep through a buffer half a window
 * apart, weights each by a half-sine, and sends the output back through low-pass and high-pass
 * filters. configure applies every setting and then update(), which derives the sweep rate, window
 * and start positions. The tests cover buffer sizing and clamping, the derived values, an exact
 * model of the no-shift case built from OnePole filters, the tap weights, pitch measured with a
 * Goertzel scan, stereo equivalence, flushing, and long-term stability.
 */
#include "DopplerPitchShifter.h"
#include "OnePole.h"
#include "BlockTestSupport.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Seed for the repeatable noise inputs.
constexpr unsigned noiseSeed = 2710u;

// configure's inputs. Brace-initialising with fewer values keeps the remaining defaults, so {
// 96000.0f } changes only the rate.
struct Settings
{
    float rate = 44100.0f;
    float semitones = 12.0f; // the shimmer's octave
    float fineTune = 0.5f;
    float feedback = 0.25f;
    float delayTime = 0.075f;
};

void configure (DopplerPitchShifter& shifter, const Settings& s)
{
    // The rate goes first because setSampleRate sizes and zeroes the buffers. update() comes last
    // so the derived values see every setting.
    shifter.setSampleRate (s.rate);
    shifter.setSemitones (s.semitones);
    shifter.setFineTune (s.fineTune);
    shifter.setFeedback (s.feedback);
    shifter.setDelayTime (s.delayTime);
    shifter.update();
}

std::vector<double> runMono (DopplerPitchShifter& shifter, const std::vector<double>& input)
{
    // Works on a copy, processing each sample in place.
    std::vector<double> out (input);
    for (auto& v : out)
        shifter.processMono (v);
    return out;
}

// Energy at hz of a Hann-windowed segment (Goertzel).
double energyAt (const std::vector<double>& windowed, double hz, double rate)
{
    // Goertzel recurrence coefficient 2 cos(w).
    const double coefficient = 2.0 * std::cos (2.0 * pi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (double x : windowed)
    {
        const double s = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Squared DFT magnitude at hz from the last two states; it is only compared against other
    // values.
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}
} // namespace

TEST (DopplerPitchShifter, ConstructsWithItsNameTextAndDefaultSettings)
{
    DopplerPitchShifter shifter;
    EXPECT_STREQ (shifter.getName(), "Pitch Shifter");
    EXPECT_EQ (shifter.getSampleRate(), 44100.0f);
    EXPECT_EQ (shifter.semitones, 12.0f);
    EXPECT_EQ (shifter.fineTune, 0.5f);
    EXPECT_EQ (shifter.feedbackScale, 1.0);
    // Before any rate is set there is no buffer and no derived window.
    EXPECT_EQ (shifter.windowLength, 0.0);
    EXPECT_EQ (shifter.baseDelay, 22.0);
    EXPECT_EQ (shifter.offsetRate, 0.0);
    EXPECT_EQ (shifter.bufferSize, 0);
    EXPECT_TRUE (shifter.bufferLeft == nullptr);
    EXPECT_EQ (shifter.writeIndex, 0);
}

TEST (DopplerPitchShifter, BufferIsTheSmallestPowerOfTwoHoldingHalfASecond)
{
    struct Case
    {
        float rate;
        int size;
    };
    // Half a second rounded up to a power of two: 44100 needs 22050, giving 32768. 65536 needs
    // exactly 32768, while 65538 needs 32769 and so gets 65536. Rate 1 gives 1, and zero or
    // negative rates give no buffer.
    for (const Case c : { Case { 44100.0f, 32768 }, Case { 48000.0f, 32768 }, Case { 96000.0f, 65536 }, Case { 22050.0f, 16384 },
                          Case { 192000.0f, 131072 }, Case { 65536.0f, 32768 }, Case { 65538.0f, 65536 }, Case { 1.0f, 1 },
                          Case { 0.0f, 0 }, Case { -8000.0f, 0 } })
    {
        DopplerPitchShifter shifter;
        shifter.setSampleRate (c.rate);
        EXPECT_EQ (shifter.bufferSize, c.size) << "rate " << c.rate;
        EXPECT_EQ (shifter.getSampleRate(), c.rate);
        // The rate is passed on to the feedback filters as well.
        EXPECT_EQ (shifter.feedbackLowpass1.getSampleRate(), c.rate);
        EXPECT_EQ (shifter.feedbackHighpass2.getSampleRate(), c.rate);
    }
}

TEST (DopplerPitchShifter, SettingTheRateAgainDiscardsTheBufferContents)
{
    DopplerPitchShifter shifter;
    configure (shifter, {});
    for (double v : noise (30000, noiseSeed))
    {
        double r = v;
        shifter.processStereo (v, r);
    }
    // Setting the same rate again still zeroes both buffers.
    shifter.setSampleRate (44100.0f);
    ASSERT_EQ (shifter.bufferSize, 32768);
    const auto isZero = [] (double v) { return v == 0.0; };
    EXPECT_TRUE (std::all_of (shifter.bufferLeft.get(), shifter.bufferLeft.get() + shifter.bufferSize, isZero));
    EXPECT_TRUE (std::all_of (shifter.bufferRight.get(), shifter.bufferRight.get() + shifter.bufferSize, isZero));
}

TEST (DopplerPitchShifter, ShrinkingTheRateKeepsTheWritePositionInsideTheNewBuffer)
{
    DopplerPitchShifter shifter;
    configure (shifter, { 96000.0f });
    // At 96000 the buffer is 65536, so 40000 samples leave the write position past the 44100
    // buffer's end.
    runMono (shifter, noise (40000, noiseSeed)); // write position beyond 32768
    ASSERT_GT (shifter.writeIndex, 32768);

    shifter.setSampleRate (44100.0f);
    shifter.update();
    // The old position no longer fits, so it restarts at 0.
    EXPECT_EQ (shifter.writeIndex, 0);
    for (double v : runMono (shifter, noise (40000, noiseSeed + 1)))
        ASSERT_TRUE (std::isfinite (v));
}

TEST (DopplerPitchShifter, UpdateDerivesRatioWindowAndTapStartsFromSemitonesAndFineTune)
{
    // Ratio 1.0594631 ^ (whole semitones + 2 fine - 1) in single precision; the
    // window (0.399 |ratio - 1| + 0.001) seconds; offsetRate = 1 - ratio.
    struct Case
    {
        float semitones, fineTune;
        float ratio;   // single-precision value
        double window; // samples at 44100 Hz, to the printed precision
    };
    // Octave: 1.0594631^(12 + 1 - 1) is 2.0000012, and the window is 0.399 + 0.001 = 0.4 s, about
    // 17640 samples. Down an octave the window is 0.2005 s; no shift leaves only 0.001 s, which is
    // 44.1 samples.
    for (const Case c : { Case { 12.0f, 0.5f, 2.0000012f, 17640.02 }, Case { -12.0f, 0.5f, 0.49999973f, 8842.05 },
                          Case { 0.0f, 0.5f, 1.0f, 44.1 } })
    {
        SCOPED_TRACE ("semitones " + std::to_string (c.semitones));
        DopplerPitchShifter shifter;
        configure (shifter, { 44100.0f, c.semitones, c.fineTune });
        EXPECT_EQ (shifter.offsetRate, -((double) c.ratio - 1.0));
        EXPECT_NEAR (shifter.windowLength, c.window, 0.005);
        // offset1 starts at the window's end for a ratio of 1 or more, otherwise at 0. offset2
        // always starts half a window away.
        EXPECT_EQ (shifter.offset1, c.ratio >= 1.0f ? shifter.windowLength : 0.0);
        EXPECT_EQ (shifter.offset2, shifter.windowLength * 0.5);
    }

    DopplerPitchShifter octave;
    configure (octave, {});
    EXPECT_NEAR (octave.offsetRate, -1.0000012, 5e-8);
    EXPECT_NEAR (octave.offset2, 8820.01, 0.005);
}

TEST (DopplerPitchShifter, SemitonesAreTruncatedTowardZeroAndFineTuneSpansOneSemitoneEachWay)
{
    struct Case
    {
        float semitones, fineTune, sameAsSemitones, sameAsFineTune;
    };
    // Semitones are truncated toward zero, and fine tune adds 2 * fine - 1 semitones. 11 with fine
    // 1 and 13 with fine 0 both give an exponent of 12; 0 with fine 0 equals -1 with fine 0.5.
    for (const Case c : { Case { 12.9f, 0.5f, 12.0f, 0.5f }, Case { -12.9f, 0.5f, -12.0f, 0.5f }, Case { 0.7f, 0.5f, 0.0f, 0.5f },
                          Case { -0.7f, 0.5f, 0.0f, 0.5f }, Case { 11.0f, 1.0f, 12.0f, 0.5f }, Case { 13.0f, 0.0f, 12.0f, 0.5f },
                          Case { 0.0f, 0.0f, -1.0f, 0.5f } })
    {
        SCOPED_TRACE ("semitones " + std::to_string (c.semitones) + " fine " + std::to_string (c.fineTune));
        DopplerPitchShifter a, b;
        configure (a, { 44100.0f, c.semitones, c.fineTune });
        configure (b, { 44100.0f, c.sameAsSemitones, c.sameAsFineTune });
        EXPECT_EQ (a.offsetRate, b.offsetRate);
        EXPECT_EQ (a.windowLength, b.windowLength);
        EXPECT_EQ (a.offset1, b.offset1);
        EXPECT_EQ (a.offset2, b.offset2);
    }
}

TEST (DopplerPitchShifter, BaseDelayIsTheSinglePrecisionDelayInSamplesClampedToTheBuffer)
{
    struct Case
    {
        float rate, delayTime;
        double baseDelay;
    };
    // The base delay is the float product of delay time and rate, with negative and NaN values
    // mapped to 0. 32767.62 stays because it is below the 32768 buffer, while 32768 and above
    // become 32767; at 96000 the limit is 65535.
    for (const Case c : { Case { 44100.0f, 0.075f, 3307.500244140625 }, // 0.075f * 44100 rounded to float
                          Case { 44100.0f, 0.1f, 4410.0 }, Case { 44100.0f, 0.0f, 0.0 }, Case { 44100.0f, -0.5f, 0.0 },
                          Case { 44100.0f, 0.74303f, 32767.623046875 }, Case { 44100.0f, 32768.0f / 44100.0f, 32767.0 },
                          Case { 44100.0f, 1.0f, 32767.0 }, Case { 96000.0f, 1.0f, 65535.0 },
                          Case { 44100.0f, std::numeric_limits<float>::quiet_NaN(), 0.0 } })
    {
        DopplerPitchShifter shifter;
        configure (shifter, { c.rate, 12.0f, 0.5f, 0.25f, c.delayTime });
        EXPECT_EQ (shifter.baseDelay, c.baseDelay) << "rate " << c.rate << ", delay " << c.delayTime;
    }
}

TEST (DopplerPitchShifter, ZeroShiftDelaysBy21_05SamplesPlusBaseDelayThroughTheFilteredFeedback)
{
    // With no shift tap 2 stands half of the 44.1-sample window back at full weight
    // (tap 1 at the window's edge, weight 0): y[n] = 0.05 b[n-D-22] + 0.95 b[n-D-21]
    // with b = x + g * hp40(hp40(lp5k(lp5k(y[n-1])))).
    struct Case
    {
        float feedback, delayTime;
        int delaySamples;
    };
    const auto input = noise (20000, noiseSeed + 2);
    for (const Case c : { Case { 0.0f, 0.0f, 0 }, Case { 0.6f, 0.0f, 0 }, Case { 0.6f, 0.1f, 4410 } })
    {
        SCOPED_TRACE ("feedback " + std::to_string (c.feedback) + ", delay " + std::to_string (c.delaySamples));
        DopplerPitchShifter shifter;
        configure (shifter, { 44100.0f, 0.0f, 0.5f, c.feedback, c.delayTime });
        ASSERT_EQ (shifter.baseDelay, (double) c.delaySamples);

        // Rebuilds the feedback path outside the shifter: two 5 kHz low-passes and two 40 Hz
        // high-passes.
        OnePole lp1, lp2, hp1, hp2;
        for (auto* f : { &lp1, &lp2, &hp1, &hp2 })
            f->setSampleRate (44100.0f);
        for (auto* f : { &lp1, &lp2 })
            f->setCutoff (5000.0f);
        for (auto* f : { &hp1, &hp2 })
            f->setCutoff (40.0f);
        for (auto* f : { &lp1, &lp2, &hp1, &hp2 })
            f->update();

        std::vector<double> written;
        double previous = 0.0;
        // Reads before the start return 0, like a still-empty buffer.
        const auto at = [&] (int n) { return n >= 0 ? written[(size_t) n] : 0.0; };
        for (int n = 0; n < (int) input.size(); ++n)
        {
            // The feedback takes the previous output, run through the four filters.
            double y = previous;
            lp1.lowpassMono (y);
            lp2.lowpassMono (y);
            hp1.highpassMono (y);
            hp2.highpassMono (y);
            written.push_back (input[(size_t) n] + (double) c.feedback * y);
            // With delay 4410 the taps read 4431 and 4432 samples back.
            const double expected = 0.05 * at (n - c.delaySamples - 22) + 0.95 * at (n - c.delaySamples - 21);

            double sample = input[(size_t) n];
            shifter.processMono (sample);
            ASSERT_NEAR (sample, expected, 1e-9) << n;
            // Feeding back the model's own value keeps it independent of the shifter; the ASSERT
            // has just shown the two agree.
            previous = expected;
        }
    }
}

TEST (DopplerPitchShifter, TapWeightsAreHalfSinesHalfAWindowApartThatJumpBackAtZero)
{
    // A constant input fills the buffer with ones, so the output is the sum of the
    // two weights: between 1 (one tap at an edge) and sqrt 2 (both at sin(pi/4)).
    // With no base delay a tap at the window's start reads the newest sample, never
    // past it onto the (still empty) oldest one.
    for (const float semitones : { 12.0f, -12.0f, 7.0f })
    {
        SCOPED_TRACE ("semitones " + std::to_string (semitones));
        DopplerPitchShifter shifter;
        configure (shifter, { 44100.0f, semitones, 0.5f, 0.0f, 0.0f });
        const double window = shifter.windowLength, rate = shifter.offsetRate;
        // Same start positions as update(): a negative offsetRate, meaning an upward shift, starts
        // offset1 at the window's end.
        double o1 = rate < 0.0 ? window : 0.0, o2 = window * 0.5;
        // Same wrap as the shifter: below 0 a tap jumps to the window's end, and at or past the
        // end it jumps to 0.
        const auto move = [&] (double& o)
        {
            o += rate;
            if (o < 0.0)
                o = window;
            else if (o >= window)
                o = 0.0;
        };

        // Skips the first window + 2 samples, until the ones fill every position the taps can
        // read.
        const int settle = (int) window + 2;
        double lowest = 2.0, highest = 0.0;
        // window / |rate| samples make one full sweep, about 17640 for the octave; the run covers
        // three sweeps after settling.
        for (int n = 0; n < settle + 3 * (int) (window / std::abs (rate)); ++n)
        {
            double sample = 1.0;
            shifter.processMono (sample);
            // The weights come from the positions before they move, since each output is read
            // before the taps advance.
            const double expected = std::sin (o2 / window * pi) + std::sin (o1 / window * pi);
            move (o1);
            move (o2);
            if (n < settle)
                continue;
            ASSERT_NEAR (sample, expected, 1e-12) << n;
            lowest = std::min (lowest, sample);
            highest = std::max (highest, sample);
        }
        // The lowest sum is 1: one tap at an edge weighs 0 while the other sits mid-window at 1.
        // The highest is sqrt 2, with both taps at sin(pi/4).
        EXPECT_NEAR (lowest, 1.0, 1e-3);
        EXPECT_NEAR (highest, std::sqrt (2.0), 1e-3);
    }
}

TEST (DopplerPitchShifter, ShiftsA440HzSineToTheSemitoneRatio)
{
    struct Case
    {
        float semitones, feedback;
        double expectedHz;
    };
    const double rate = 44100.0;
    std::vector<double> input (3 * 44100);
    // Three seconds of a 440 Hz sine at half scale.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5 * std::sin (2.0 * pi * 440.0 * (double) i / rate);

    for (const Case c :
         { Case { 12.0f, 0.0f, 880.0 }, Case { 12.0f, 0.25f, 880.0 }, Case { -12.0f, 0.0f, 220.0 }, Case { 7.0f, 0.0f, 660.0 } })
    {
        SCOPED_TRACE ("semitones " + std::to_string (c.semitones) + ", feedback " + std::to_string (c.feedback));
        DopplerPitchShifter shifter;
        configure (shifter, { (float) rate, c.semitones, 0.5f, c.feedback, 0.075f });
        const auto out = runMono (shifter, input);

        // The last second, after the taps have reached signal; Hann-windowed.
        const size_t length = 44100, start = out.size() - length;
        std::vector<double> segment (length);
        for (size_t i = 0; i < length; ++i)
            segment[i] = out[start + i] * (0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (length - 1)));

        double strongestHz = 0.0, strongest = -1.0;
        // Finds the strongest frequency on a 2.5 Hz grid from 50 to 4000 Hz.
        for (double hz = 50.0; hz <= 4000.0; hz += 2.5)
        {
            const double e = energyAt (segment, hz, rate);
            if (e > strongest)
            {
                strongest = e;
                strongestHz = hz;
            }
        }
        // A fifth up is 659.26 Hz; the 2.5 Hz grid holds 660.
        EXPECT_NEAR (strongestHz, c.expectedHz, 2.5);
        // The target must hold over 100 times the energy left at 440 Hz.
        EXPECT_GT (strongest, 100.0 * energyAt (segment, 440.0, rate)) << "the input pitch must be gone";
    }
}

TEST (DopplerPitchShifter, StereoStepRunsEachChannelLikeTheMonoStepWithSharedPositions)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const auto left = noise (50000, noiseSeed + 3);
    const auto other = noise (50000, noiseSeed + 4);
    for (const bool sameSignal : { true, false })
    {
        const auto& right = sameSignal ? left : other;
        DopplerPitchShifter stereo, monoLeft, monoRight;
        for (auto* s : { &stereo, &monoLeft, &monoRight })
            configure (*s, { 44100.0f, 12.0f, 0.5f, 0.25f, 0.075f });
        const auto expectedLeft = runMono (monoLeft, left);
        const auto expectedRight = runMono (monoRight, right);
        // The stereo shifter must equal two independent mono shifters bit for bit, in both the
        // same-signal and different-signal runs.
        for (size_t i = 0; i < left.size(); ++i)
        {
            double l = left[i], r = right[i];
            stereo.processStereo (l, r);
            ASSERT_EQ (l, expectedLeft[i]) << i;
            ASSERT_EQ (r, expectedRight[i]) << i;
            if (sameSignal)
            {
                ASSERT_EQ (l, r) << i;
            }
        }
        // Tap positions advance once per stereo step, the same as once per mono step.
        EXPECT_EQ (stereo.offset1, monoLeft.offset1);
        EXPECT_EQ (stereo.offset2, monoLeft.offset2);
    }
}

TEST (DopplerPitchShifter, ClearFlushesSignalButKeepsTheSweepAndUpdateThenMatchesAFreshShifter)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const Settings settings { 44100.0f, 12.0f, 0.5f, 0.25f, 0.075f };
    const auto first = noise (30000, noiseSeed + 5);
    const auto second = noise (50000, noiseSeed + 6);
    for (const bool withReset : { false, true })
    {
        SCOPED_TRACE (withReset ? "clearAndReset" : "clear");
        DopplerPitchShifter used, fresh;
        configure (used, settings);
        configure (fresh, settings);
        for (double v : first)
        {
            double r = -0.5 * v;
            used.processStereo (v, r);
        }

        const double o1 = used.offset1, o2 = used.offset2;
        // The sweep must have moved, or keeping it after the flush would not be observable.
        ASSERT_NE (o1, fresh.offset1);
        if (withReset)
            used.clearAndReset();
        else
            used.clear();
        // Both flushes keep the tap positions but zero the buffers, the write position and the
        // last outputs.
        EXPECT_EQ (used.offset1, o1);
        EXPECT_EQ (used.offset2, o2);
        EXPECT_EQ (used.writeIndex, 0);
        EXPECT_EQ (used.lastLeft, 0.0);
        EXPECT_EQ (used.lastRight, 0.0);
        const auto isZero = [] (double v) { return v == 0.0; };
        EXPECT_TRUE (std::all_of (used.bufferLeft.get(), used.bufferLeft.get() + used.bufferSize, isZero));
        EXPECT_TRUE (std::all_of (used.bufferRight.get(), used.bufferRight.get() + used.bufferSize, isZero));

        used.update(); // restarts the sweep
        // After update() the used shifter matches a fresh one bit for bit, with either flush.
        for (size_t i = 0; i < second.size(); ++i)
        {
            double l1 = second[i], r1 = -second[i], l2 = second[i], r2 = -second[i];
            used.processStereo (l1, r1);
            fresh.processStereo (l2, r2);
            ASSERT_EQ (l1, l2) << i;
            ASSERT_EQ (r1, r2) << i;
        }
    }
}

TEST (DopplerPitchShifter, StaysFiniteAndSettledUnderSustainedFullScaleInputWithFeedback)
{
    // Each pass shifts up an octave into the 5 kHz low-passes, so even full feedback
    // settles; a loop that grows shows up as a later peak above an earlier one.
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const double rate = 44100.0;
    const int second = 44100, length = 10 * second;
    std::vector<double> hiss = noise (length, noiseSeed + 7);
    std::vector<double> square ((size_t) length), sine ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        sine[(size_t) i] = std::sin (2.0 * pi * 440.0 * i / rate);
        // A full-scale square with the same period as the sine.
        square[(size_t) i] = sine[(size_t) i] >= 0.0 ? 1.0 : -1.0;
    }
    for (const float feedback : { 0.25f, 1.0f })
        for (const auto* input : { &square, &sine, &hiss })
        {
            DopplerPitchShifter shifter;
            configure (shifter, { (float) rate, 12.0f, 0.5f, feedback, 0.075f });
            double earlyPeak = 0.0, latePeak = 0.0; // seconds 2 to 5 and 7 to 10
            for (int i = 0; i < length; ++i)
            {
                double l = (*input)[(size_t) i], r = -(*input)[(size_t) i];
                shifter.processStereo (l, r);
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << i;
                // Peaks are recorded only from 2 to 5 s and from 7 to 10 s, skipping the start-up
                // and the middle.
                double& peak = i < 5 * second ? earlyPeak : latePeak;
                if (i >= 2 * second && (i < 5 * second || i >= 7 * second))
                    peak = std::max ({ peak, std::abs (l), std::abs (r) });
            }
            EXPECT_GT (earlyPeak, 0.5) << "feedback " << feedback;
            // The late peak may not grow past 1.25 times the early one, and must stay below 10.
            EXPECT_LT (latePeak, 1.25 * earlyPeak) << "feedback " << feedback;
            EXPECT_LT (latePeak, 10.0) << "feedback " << feedback;
        }
}

TEST (DopplerPitchShifter, ReadsBeyondTheBufferStayAtTheOldestSampleInsteadOfWrapping)
{
    // Base delay clamped to bufferSize - 1 plus a 17640-sample window reaches past
    // the buffer. An impulse may then only come out once it is the oldest sample.
    DopplerPitchShifter shifter;
    // A 10 s delay time clamps to the 32767 limit.
    configure (shifter, { 44100.0f, 12.0f, 0.5f, 0.0f, 10.0f });
    ASSERT_EQ (shifter.baseDelay, 32767.0);
    const int size = shifter.bufferSize;
    double energy = 0.0;
    for (int n = 0; n < size + 10; ++n)
    {
        double sample = n == 0 ? 1.0 : 0.0;
        shifter.processMono (sample);
        ASSERT_TRUE (std::isfinite (sample)) << n;
        // Outputs before step size - 2 must be exactly zero; after that the impulse may emerge,
        // and its energy is summed.
        if (n < size - 2)
            ASSERT_EQ (sample, 0.0) << n;
        else
            energy += sample * sample;
    }
    EXPECT_GT (energy, 0.0) << "the impulse leaves the buffer at its oldest position";
}
