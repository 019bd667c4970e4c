/*
 * Tests a spring reverb model in two ways: the delay lengths, taps, decimation factors, depths and
 * parameter curves it derives for each sample rate, and how it renders. The rendering checks cover
 * block processing matching a per-sample reference bit for bit, silence after clear, tail decay,
 * stereo decorrelation, dry-only output, reset behaviour and rising chirps in each echo. Helpers
 * in the anonymous namespaces build each model on the heap from a Settings record through
 * startModel, drive it in blocks through one of three flows, and measure energy, biquad gain or
 * short-time spectra of the output. Every test builds its own models, so no state is shared
 * between tests.
 */
#include "SpringReverb.h"
#include "ModelStartup.h"
#include "ModelTestSupport.h"
#include "SignalStats.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace model_tests;

namespace
{
// Used both to evaluate biquad responses on the unit circle and in the Hann-windowed DFT below.
constexpr double pi = 3.141592653589793;
// Each of these eight rates lands on a different row of decimation settings in
// RateClassesSetTheDecimationOfBothBands, so looping over them exercises every rate class.
constexpr float everyRateClass[] = { 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };

// Fields follow the order the brace initialisers in the tests use (rate, reverb, tone, wet, dry,
// stereo), so { rate } or { rate, reverb, tone } leaves the rest at these defaults.
struct Settings
{
    float rate = 44100.0f;
    float reverb = 0.5f, tone = 0.5f, wet = 0.5f, dry = 0.0f; // wet 0.5: gain 1, dry 0: wet only
    // Passed as 1 or 0 for the first model parameter, StereoOn.
    bool stereo = false;
};

// The model is about 2 MB: on the heap, started as the processor starts it.
std::unique_ptr<SpringReverb> makeSpring (const Settings& s = {})
{
    auto m = std::make_unique<SpringReverb>();
    // Parameter values go in the order StereoOn, reverb, tone, wet, dry.
    // HostResetRendersLikeANewModel repeats this list, so the two must stay in step.
    startModel (*m, s.rate, 16384, { s.stereo ? 1.0f : 0.0f, s.reverb, s.tone, s.wet, s.dry });
    return m;
}

// Takes the samples by value and processes them in place, chunk by chunk. The last chunk is
// shorter when the length is not a multiple of block: 30000 samples at 512 gives 58 full chunks
// and one of 304.
std::vector<float> runMono (SpringReverb& m, std::vector<float> samples, int block = 512)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) block)
        m.processMonoBlock (samples.data() + start, (int) std::min ((size_t) block, samples.size() - start));
    return samples;
}

// Sum of squares of v[from, to), within v.
double energy (const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    // Both bounds are clamped to the size. If from ends up past end, the loop never runs and the
    // energy is 0.
    const auto end = v.begin() + (std::ptrdiff_t) std::min (to, v.size());
    double e = 0.0;
    for (auto it = v.begin() + (std::ptrdiff_t) std::min (from, v.size()); it < end; ++it)
        e += (double) *it * *it;
    return e;
}

// Gain in dB of a biquad's transfer function at hz.
double biquadDb (const BiquadFilter& f, double hz, double rate)
{
    // z1 is z^-1 at the angle -2π·hz/rate, so h is (b0 + b1·z^-1 + b2·z^-2) / (1 + a1·z^-1 +
    // a2·z^-2). This means the feedback coefficients are taken with a plus sign.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * hz / rate);
    const auto h = (f.b0 + f.b1 * z1 + f.b2 * z1 * z1) / (1.0 + f.a1 * z1 + f.a2 * z1 * z1);
    return 20.0 * std::log10 (std::abs (h));
}
} // namespace

// Pins the integer loop lengths and tap positions per rate. The line parts are checked only for
// 44100 and 48000, the rates whose cases fill them in.
TEST (SpringReverb, LoopLengthsPartsAndReadDistancesAtTheStandardRates)
{
    using Line = SpringReverb::LineLengths;
    struct Case
    {
        float rate;
        int low[2], high[2]; // loop lengths, springs A and B
        int alternative[4];  // altTapLowA, altTapLowB, altTapHighA, altTapHighB
        Line parts[4];       // all four lines where the tuning gives them, else length 0
    };
    const Case cases[] = {
        { 22050.0f, { 1279, 1471 }, { 557, 641 }, { 1283, 1481, 251, 283 }, {} },
        { 44100.0f,
          { 2557, 2927 },
          { 1117, 1277 },
          { 2579, 2939, 499, 563 },
          { { 2557, 521, 5, 2039 }, { 2927, 587, 5, 2339 }, { 1117, 223, 5, 907 }, { 1277, 257, 5, 1019 } } },
        { 48000.0f,
          { 2789, 3181 },
          { 1213, 1399 },
          { 2797, 3191, 541, 617 },
          { { 2789, 563, 7, 2221 }, { 3181, 641, 7, 2539 }, { 1213, 251, 5, 967 }, { 1399, 281, 5, 1117 } } },
        { 192000.0f, { 11131, 12739 }, { 4861, 5557 }, { 11161, 12781, 2143, 2447 }, {} },
    };
    for (const auto& c : cases)
    {
        auto m = makeSpring ({ c.rate });
        const auto l = m->getLengths();
        EXPECT_EQ (l.lowLineA.length, c.low[0]) << c.rate;
        EXPECT_EQ (l.lowLineB.length, c.low[1]) << c.rate;
        EXPECT_EQ (l.highLineA.length, c.high[0]) << c.rate;
        EXPECT_EQ (l.highLineB.length, c.high[1]) << c.rate;
        // The main read tap of every loop must sit at that loop's full length.
        const int taps[4] = { l.tapLowA, l.tapLowB, l.tapHighA, l.tapHighB };
        const int expectedTaps[4] = { c.low[0], c.low[1], c.high[0], c.high[1] };
        const int alternative[4] = { l.altTapLowA, l.altTapLowB, l.altTapHighA, l.altTapHighB };
        const Line lines[4] = { l.lowLineA, l.lowLineB, l.highLineA, l.highLineB };
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (taps[k], expectedTaps[k]) << c.rate << " tap " << k;
            EXPECT_EQ (alternative[k], c.alternative[k]) << c.rate << " alternative " << k;
            // A value-initialised Line has length 0, which marks the cases with no parts to check.
            if (c.parts[k].length == 0)
                continue;
            EXPECT_EQ (lines[k].partA, c.parts[k].partA) << c.rate << " line " << k;
            EXPECT_EQ (lines[k].partB, c.parts[k].partB) << c.rate << " line " << k;
            EXPECT_EQ (lines[k].partC, c.parts[k].partC) << c.rate << " line " << k;
        }
    }
}

// Only 44100 Hz is pinned here: whole-sample delays exactly, coefficients to six decimal places.
TEST (SpringReverb, TopBandDelaysMatchTheHighCascadesAt44100)
{
    auto m = makeSpring ({ 44100.0f });
    const auto l = m->getLengths();
    EXPECT_EQ (l.highAlignDelayA, 67);
    EXPECT_NEAR (l.highAlignCoefficientA, 0.110824, 1e-6);
    EXPECT_EQ (l.highAlignDelayB, 56);
    EXPECT_NEAR (l.highAlignCoefficientB, 0.503628, 1e-6);
}

// Pairs of rates bracket each threshold, such as 23024/23025 for the low factor moving from 2 to 3
// and 45999/46000 for oversampleLow turning on. Every high factor is 1, 2, 4 or 8, so highMask =
// factor − 1 is a run of low set bits.
TEST (SpringReverb, RateClassesSetTheDecimationOfBothBands)
{
    struct Case
    {
        float rate;
        int lowFactor, highFactor;
        bool oversampleLow;
    };
    // Below 23025 Hz the low band is decimated by 2: with 3 its loop runs away (see
    // TailAtReverbOneDecaysAtEveryRateClass).
    const Case cases[] = { { 22050.0f, 2, 1, false },   { 23024.0f, 2, 1, false },   { 23025.0f, 3, 1, false },
                           { 32000.0f, 3, 1, false },   { 34050.0f, 5, 2, false },   { 44100.0f, 5, 2, false },
                           { 45999.0f, 5, 2, false },   { 46000.0f, 11, 2, true },   { 48000.0f, 11, 2, true },
                           { 68000.0f, 10, 4, false },  { 88200.0f, 10, 4, false },  { 92000.0f, 11, 4, false },
                           { 96000.0f, 11, 4, false },  { 136200.0f, 20, 8, false }, { 176400.0f, 20, 8, false },
                           { 184200.0f, 22, 8, false }, { 192000.0f, 22, 8, false } };
    // One model is reused across rates: setSampleRate alone must recompute every length without
    // startModel.
    SpringReverb m;
    for (const auto& c : cases)
    {
        m.setSampleRate (c.rate);
        const auto l = m.getLengths();
        EXPECT_EQ (l.lowFactor, c.lowFactor) << c.rate;
        EXPECT_EQ (l.lowCounterMax, c.lowFactor - 1) << c.rate;
        EXPECT_EQ (l.highFactor, c.highFactor) << c.rate;
        EXPECT_EQ (l.highMask, c.highFactor - 1) << c.rate;
        EXPECT_EQ (l.oversampleLow, c.oversampleLow) << c.rate;
    }
}

// EXPECT_EQ on floats, so the depths must come out exactly. The 48000 and 192000 rows are the
// 44100 row times rate/44100, for example 6 × 48000/44100 = 6.5306125.
TEST (SpringReverb, LoopLineDepthsScaleWithTheRateClass)
{
    struct Case
    {
        float rate;
        float noise[4], modA, modB;
    };
    const Case cases[] = { { 22050.0f, { 3.0f, 5.0f, 1.5f, 2.5f }, 6.5f, 4.5f },
                           { 32000.0f, { 3.2653062f, 5.442177f, 1.6326531f, 2.7210884f }, 7.07483f, 4.897959f },
                           { 44100.0f, { 6.0f, 10.0f, 3.0f, 5.0f }, 13.0f, 9.0f },
                           { 48000.0f, { 6.5306125f, 10.884354f, 3.2653062f, 5.442177f }, 14.14966f, 9.795918f },
                           { 192000.0f, { 26.12245f, 43.537415f, 13.061225f, 21.768707f }, 56.59864f, 39.183674f } };
    for (const auto& c : cases)
    {
        auto m = makeSpring ({ c.rate });
        const auto d = m->getDepths();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (d.noiseDepth[k], c.noise[k]) << c.rate << " line " << k;
        EXPECT_EQ (d.modDepthA, c.modA) << c.rate;
        EXPECT_EQ (d.modDepthB, c.modB) << c.rate;
    }
}

// Stretch is half the rate over 4350 Hz, for example 44100 / 2 / 4350 = 5.0689654. The tolerance
// of 1e-6 allows only float rounding.
TEST (SpringReverb, LowResonatorIsAOnePoleBelow34050HzAndStretchedAbove)
{
    struct Case
    {
        float rate;
        bool onePole;
        float stretch; // rate / 2 / 4350 Hz
    };
    const Case cases[] = { { 22050.0f, true, 2.5344827f },
                           { 32000.0f, true, 3.6781609f },
                           { 44100.0f, false, 5.0689654f },
                           { 192000.0f, false, 22.068966f } };
    for (const auto& c : cases)
    {
        auto m = makeSpring ({ c.rate });
        EXPECT_EQ (m->isLowEqOnePole(), c.onePole) << c.rate;
        EXPECT_NEAR (m->getLowEqStretch(), c.stretch, 1e-6f) << c.rate;
    }
}

// The model is only constructed, never started, so the table and line starts must already be
// filled in. Pinning the first entry and all four starts catches any change to the generation; the
// range and mean checks cover the rest of the table.
TEST (SpringReverb, NoiseTableAndLineStartsComeFromTheSeededGenerator)
{
    SpringReverb m;
    const float* table = m.getNoiseTable();
    EXPECT_FLOAT_EQ (table[0], 0.57701343f);
    double sum = 0.0;
    for (int j = 0; j < SpringReverb::noiseTableLength; ++j)
    {
        ASSERT_GE (table[j], 0.0f) << j;
        ASSERT_LE (table[j], 1.0f) << j;
        sum += table[j];
    }
    EXPECT_NEAR (sum / SpringReverb::noiseTableLength, 0.5, 0.01);
    const int starts[4] = { 52112, 49800, 11380, 49168 };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (m.getNoiseStart (k), starts[k]) << "line " << k;
}

// Reverb and tone both get v. At 0 the loops get no gain and the shelf is at −6 dB; at 1 the shelf
// is flat and the loop gain is −0.815.
TEST (SpringReverb, ReverbAndToneFollowTheirLogarithmicCurves)
{
    struct Case
    {
        float v;
        float reverbAmount, loopGain;
        float toneAmount, shelfDb;
    };
    const Case cases[] = { { 0.0f, 0.0f, 0.0f, 0.0f, -6.0f },
                           { 0.5f, 0.8450597f, -0.6887236f, 0.6904815f, -1.857111f },
                           { 1.0f, 1.0f, -0.815f, 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        auto m = makeSpring ({ 44100.0f, c.v, c.v });
        EXPECT_NEAR (m->getReverbAmount(), c.reverbAmount, 1e-6f) << c.v;
        for (int loop = 0; loop < 4; ++loop)
            EXPECT_NEAR (m->getLoopGain (loop), c.loopGain, 1e-6f) << c.v << " loop " << loop;
        EXPECT_NEAR (m->getToneAmount(), c.toneAmount, 1e-6f) << c.v;
        EXPECT_NEAR (m->getToneShelfDb(), c.shelfDb, 1e-5f) << c.v;

        // The shelves as prepared: flat at low frequencies, the curve's gain at the top.
        const auto& shelf = m->getToneFilter();
        EXPECT_NEAR (biquadDb (shelf, 20.0, 44100.0), 0.0, 0.01) << c.v;
        EXPECT_NEAR (biquadDb (shelf, 20000.0, 44100.0), c.shelfDb, 0.05) << c.v;
    }
}

// setParameter alone leaves the shelf coefficients untouched; only parameterChanged recomputes
// them, so callers must follow one with the other.
TEST (SpringReverb, ToneChangeReachesTheShelvesOnParameterChanged)
{
    auto m = makeSpring ({ 44100.0f, 0.5f, 0.0f });
    EXPECT_NEAR (biquadDb (m->getToneFilter(), 20000.0, 44100.0), -6.0, 0.05);
    m->setParameter (SpringReverb::toneIndex, 0.5f);
    EXPECT_NEAR (biquadDb (m->getToneFilter(), 20000.0, 44100.0), -6.0, 0.05) << "coefficients wait for the notice";
    m->parameterChanged (SpringReverb::toneIndex);
    EXPECT_NEAR (biquadDb (m->getToneFilter(), 20000.0, 44100.0), -1.857111, 0.05);
}

namespace
{
// The three signal flows of the model.
enum class Flow
{
    stereo,   // StereoOn off
    stereoOn, // StereoOn on: alternative taps and inverted feedback
    mono
};

const char* nameOf (Flow f) { return f == Flow::stereo ? "stereo" : f == Flow::stereoOn ? "StereoOn" : "mono"; }

// Only stereoOn sets the flag, so the stereo and mono flows both run with StereoOn off.
Settings settingsFor (Flow f, Settings s)
{
    s.stereo = f == Flow::stereoOn;
    return s;
}

// Runs a flow in blocks; mono gives the same signal on both sides.
Rendered run (SpringReverb& m, Flow f, const std::vector<float>& left, const std::vector<float>& right, int block = 512)
{
    // The mono result is copied into both sides so it compares like a stereo render.
    if (f == Flow::mono)
    {
        auto out = runMono (m, left, block);
        return { out, out };
    }
    return runStereo (m, left, right, block);
}

// The same flow through the plain per-sample reference.
Rendered runReference (SpringReverb& m, Flow f, std::vector<float> left, std::vector<float> right, int block = 512)
{
    // Uses the same block size as run, so the only difference left is the fast path against the
    // per-sample path. For mono, left is copied to right afterwards to match run.
    for (size_t start = 0; start < left.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, left.size() - start);
        if (f == Flow::mono)
            m.referenceMonoFlow (left.data() + start, n);
        else
            m.referenceStereoFlow (left.data() + start, right.data() + start, n);
    }
    if (f == Flow::mono)
        right = left;
    return { std::move (left), std::move (right) };
}

constexpr Flow everyFlow[] = { Flow::stereo, Flow::stereoOn, Flow::mono };
} // namespace

// ASSERT_EQ on whole vectors demands exact equality at every rate class and in every flow. The
// final energy check makes sure the samples after 20000 are a real tail and not two matching
// silences.
TEST (SpringReverb, ChunkedFlowsEqualThePlainPerSampleOrderBitForBit)
{
    const auto left = noise (30000, 11), right = noise (30000, 12);
    for (float rate : everyRateClass)
        for (Flow f : everyFlow)
        {
            const Settings s = settingsFor (f, { rate, 0.9f, 0.3f, 0.5f, 0.5f });
            auto fast = makeSpring (s), plain = makeSpring (s);
            const auto a = run (*fast, f, left, right);
            const auto b = runReference (*plain, f, left, right);
            ASSERT_EQ (a.left, b.left) << rate << " " << nameOf (f);
            ASSERT_EQ (a.right, b.right) << rate << " " << nameOf (f);
            EXPECT_GT (energy (a.left, 20000), 1.0) << rate << " " << nameOf (f) << ": the tail must ring";
        }
}
// With StereoOn off, equal inputs must give exactly equal channels. With it on, the summed |L − R|
// must exceed half the summed deviation of the left output from the input.
TEST (SpringReverb, EqualInputsGiveEqualOutputsOnlyWithStereoOff)
{
    const auto in = noise (20000, 31);
    for (float rate : { 44100.0f, 96000.0f })
        for (bool stereo : { false, true })
        {
            auto m = makeSpring ({ rate, 0.7f, 0.5f, 0.5f, 0.5f, stereo });
            const auto out = runStereo (*m, in, in);
            double difference = 0.0, level = 0.0;
            for (size_t i = 0; i < in.size(); ++i)
            {
                difference += std::abs ((double) out.left[i] - out.right[i]);
                level += std::abs ((double) out.left[i] - in[i] * 1.0f);
            }
            if (! stereo)
                EXPECT_EQ (out.left, out.right) << rate;
            else
                EXPECT_GT (difference, 0.5 * level) << rate << ": StereoOn decorrelates the springs' channels";
        }
}

// Output must be exact zeros after clear, so every piece of state that can ring has to be reset,
// whatever the rate or flow.
TEST (SpringReverb, SilenceAfterClearGivesSilence)
{
    for (float rate : { 22050.0f, 48000.0f, 192000.0f })
        for (Flow f : everyFlow)
        {
            auto m = makeSpring (settingsFor (f, { rate, 1.0f, 0.5f, 0.5f, 0.5f }));
            run (*m, f, noise (6000, 41), noise (6000, 42));
            m->clear();
            const std::vector<float> silence (20000, 0.0f);
            const auto out = run (*m, f, silence, silence);
            EXPECT_EQ (out.left, silence) << rate << " " << nameOf (f);
            EXPECT_EQ (out.right, silence) << rate << " " << nameOf (f);
        }
}

// Compares the energy after four lengths of the longer low loop with the total. At 44100 that is
// from sample 4 × 2927 = 11708 of 44100; reverb 0 must leave under 1e-10 there.
TEST (SpringReverb, ReverbZeroPassesEachLoopOnce)
{
    struct Case
    {
        float reverb;
        bool recirculates;
    };
    const Case cases[] = { { 0.0f, false }, { 0.2f, true }, { 0.5f, true } };
    for (float rate : { 22050.0f, 44100.0f, 192000.0f })
        for (const auto& c : cases)
        {
            auto m = makeSpring ({ rate, c.reverb });
            const int n = (int) rate;
            const auto out = run (*m, Flow::stereo, impulse (n), impulse (n));
            // The first pass through the longer spring, chirp included, is over by four
            // loop lengths; anything later has gone round a loop again.
            const size_t later = (size_t) (4 * m->getLengths().tapLowB);
            const double ratio = energy (out.left, later) / energy (out.left);
            if (c.recirculates)
                EXPECT_GT (ratio, 1e-4) << rate << " reverb " << c.reverb;
            else
                EXPECT_LT (ratio, 1e-10) << rate << " reverb " << c.reverb;
        }
}

TEST (SpringReverb, TailAtReverbOneDecaysAtEveryRateClass)
{
    // Energy per half second of the tail after half a second of noise. At the default
    // tone it falls window by window, by at least 30 dB in four seconds; with the tone
    // shelves flat the loops are at their loudest and it must still fall.
    for (float rate : everyRateClass)
        for (float tone : { 0.5f, 1.0f })
        {
            auto m = makeSpring ({ rate, 1.0f, tone });
            // The cast happens before the division, so 22050 gives 11025 samples per half second.
            const int half = (int) rate / 2;
            auto in = noise (half, 51);
            // Half a second of noise, then zeros up to five seconds, or ten half-second windows in
            // all.
            in.resize ((size_t) half * 10, 0.0f);
            const auto out = run (*m, Flow::stereo, in, in, 4096);
            std::vector<double> windows;
            for (int w = 1; w < 10; ++w)
                windows.push_back (energy (out.left, (size_t) (w * half), (size_t) ((w + 1) * half)));
            for (double e : windows)
                ASSERT_TRUE (std::isfinite (e)) << rate;
            if (tone == 0.5f)
            {
                for (size_t w = 1; w < windows.size(); ++w)
                    EXPECT_LT (windows[w], windows[w - 1]) << rate << " Hz, window " << w;
                // The first and last windows are four seconds apart; a ratio of 1e-3 is 30 dB.
                EXPECT_LT (windows.back(), 1e-3 * windows.front()) << rate << " Hz: 30 dB down in four seconds";
            }
            else
                EXPECT_LT (windows[7] + windows[8], 0.25 * (windows[0] + windows[1])) << rate << " Hz, tone 1";
        }
}

// After 8192 samples of noise, only setParameter flips StereoOn. The next 4096 silent samples must
// still carry tail energy.
TEST (SpringReverb, SwitchingStereoOnKeepsTheTail)
{
    // Unlike the other models, the spring does not start from silence on a StereoOn change.
    auto m = makeSpring ({ 44100.0f, 0.8f });
    runStereo (*m, noise (8192, 71), noise (8192, 72));
    m->setParameter (SpringReverb::stereoOnIndex, 1.0f);
    const auto out = runStereo (*m, std::vector<float> (4096, 0.0f), std::vector<float> (4096, 0.0f));
    EXPECT_GT (energy (out.left), 1.0);
}

// Wet 0 with dry 0.3 must give exactly input × 0.6 from sample 0 onward, so dry gain is twice the
// dry value and the dry ramp already sits at its target. The product is formed in double and
// rounded to float, as the assertion compares.
TEST (SpringReverb, WetLevelZeroLeavesTheDryRampOnly)
{
    auto m = makeSpring ({ 44100.0f, 1.0f, 0.5f, 0.0f, 0.3f });
    const auto in = noise (4096, 81);
    const auto out = runStereo (*m, in, in);
    const double gain = (double) (2.0f * 0.3f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out.left[i], (float) ((double) in[i] * gain)) << i;
}

// The used model first runs 7001 samples in odd blocks of 333. After rewind and startModel with
// makeSpring's values, it must render exactly like a fresh model.
TEST (SpringReverb, HostResetRendersLikeANewModel)
{
    const auto left = noise (12000, 91), right = noise (12000, 92);
    for (Flow f : everyFlow)
    {
        const Settings s = settingsFor (f, { 48000.0f, 0.9f, 0.2f, 0.5f, 0.5f });
        auto used = makeSpring (s), fresh = makeSpring (s);
        run (*used, f, noise (7001, 93), noise (7001, 94), 333);
        used->rewind();
        startModel (*used, s.rate, 16384, { s.stereo ? 1.0f : 0.0f, s.reverb, s.tone, s.wet, s.dry });
        const auto a = run (*used, f, left, right);
        const auto b = run (*fresh, f, left, right);
        EXPECT_EQ (a.left, b.left) << nameOf (f);
        EXPECT_EQ (a.right, b.right) << nameOf (f);
    }
}

namespace
{
// Dominant frequency and energy of Hann-windowed frames of the signal.
struct Frame
{
    int centre;
    double energy, peakHz;
};

// Plain DFT costing size² per frame over bins 1 to size/2 − 1, so DC is skipped. Frames stop once
// one would pass to. peakHz is bin × rate/size, which is 86.13 Hz per bin for 512 at 44100.
std::vector<Frame> spectralFrames (const std::vector<float>& v, int from, int to, int size, int hop, double rate)
{
    std::vector<Frame> frames;
    for (int start = from; start + size <= to; start += hop)
    {
        double total = 0.0, best = 0.0, bestHz = 0.0;
        for (int k = 1; k < size / 2; ++k)
        {
            std::complex<double> sum = 0.0;
            for (int i = 0; i < size; ++i)
            {
                const double window = 0.5 - 0.5 * std::cos (2.0 * pi * i / size);
                sum += window * (double) v[(size_t) (start + i)] * std::polar (1.0, -2.0 * pi * k * i / size);
            }
            const double p = std::norm (sum);
            total += p;
            if (p > best)
            {
                best = p;
                bestHz = k * rate / size;
            }
        }
        // The centre sample sits half a frame after the start.
        frames.push_back ({ start + size / 2, total, bestHz });
    }
    return frames;
}
} // namespace

TEST (SpringReverb, EachEchoIsAChirpRisingInFrequency)
{
    // The low cascades (coefficients 0.7 and 0.777, one section per lowFactor samples)
    // delay a component the more the closer it lies to the 4.35 kHz band edge, so
    // every echo starts low and sweeps up towards 4 kHz.
    const double rate = 44100.0;
    auto m = makeSpring ({ (float) rate, 0.5f });
    const int n = 16384;
    const auto out = run (*m, Flow::mono, impulse (n), impulse (n));
    // 16384 samples with 512-sample frames and hop 128 gives 125 frames.
    const auto frames = spectralFrames (out.left, 0, n, 512, 128, rate);

    // Echo onsets: a frame at least 10 dB above the one before, within 30 dB of the loudest.
    double loudest = 0.0;
    for (const auto& f : frames)
        loudest = std::max (loudest, f.energy);
    std::vector<size_t> onsets;
    // A rise of 10 times is 10 dB and 1e-3 of the loudest is 30 dB. An onset within two frames of
    // the previous one is dropped, so a single echo does not count twice.
    for (size_t k = 1; k < frames.size(); ++k)
        if (frames[k].energy > 10.0 * frames[k - 1].energy && frames[k].energy > 1e-3 * loudest)
            if (onsets.empty() || k > onsets.back() + 2)
                onsets.push_back (k);
    ASSERT_GE (onsets.size(), 4u);
    // At 44100, tapLowA is 2557; the first onset frame centre must fall within 256 samples of it.
    EXPECT_NEAR (frames[onsets[0]].centre, m->getLengths().tapLowA, 256) << "the first echo comes after one loop";

    for (size_t e = 0; e < 3; ++e)
    {
        // Frames of this echo that carry energy within 40 dB of its onset frame.
        std::vector<Frame> echo;
        // Frames from this onset up to the next, kept while within 40 dB (1e-4) of the onset
        // frame.
        for (size_t k = onsets[e]; k < onsets[e + 1]; ++k)
            if (frames[k].energy > 1e-4 * frames[onsets[e]].energy)
                echo.push_back (frames[k]);
        ASSERT_GE (echo.size(), 4u) << "echo " << e + 1;

        // Prints each frame's time in ms, to one decimal, with its peak frequency for inspection;
        // the assertions do not depend on it.
        std::cout << "echo " << e + 1 << " (ms: Hz):";
        for (const auto& f : echo)
            std::cout << " " << juce::String (1000.0 * f.centre / rate, 1) << ": " << (int) f.peakHz;
        std::cout << std::endl;

        // The earliest frame must peak below 1 kHz, and the highest peak among the last three
        // frames must exceed 2.5 times it. The earlier check for at least four frames keeps size −
        // 3 from wrapping below zero.
        const double early = echo.front().peakHz;
        double late = 0.0;
        for (size_t k = echo.size() - 3; k < echo.size(); ++k)
            late = std::max (late, echo[k].peakHz);
        EXPECT_LT (early, 1000.0) << "echo " << e + 1;
        EXPECT_GT (late, 2.5 * early) << "echo " << e + 1;
    }
}
