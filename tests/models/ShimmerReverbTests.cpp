#include "ShimmerReverb.h"
#include "ModelStartup.h"
#include "ModelTestSupport.h"
#include "SignalStats.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace model_tests;

namespace
{
using Shimmer = ShimmerReverb;

struct Settings
{
    float rate = 44100.0f;
    float reverb = 0.5f, tone = 0.5f, wet = 0.5f, dry = 0.0f; // wet 0.5: gain 1, dry 0: wet only
    bool stereo = false;
};

CommonValues valuesOf (const Settings& s) { return { s.stereo ? 1.0f : 0.0f, s.reverb, s.tone, s.wet, s.dry }; }

void configure (Shimmer& m, const Settings& s) { startModel (m, s.rate, 16384, valuesOf (s)); }

// The three signal flows of the model.
enum class Flow
{
    dualTank,     // stereo, StereoOn off
    monoToStereo, // stereo, StereoOn on
    mono
};

const char* nameOf (Flow f) { return f == Flow::dualTank ? "dual tank" : f == Flow::monoToStereo ? "mono to stereo" : "mono"; }

Rendered run (Shimmer& m, Flow flow, const std::vector<float>& left, const std::vector<float>& right, int block = 512)
{
    if (flow == Flow::mono)
    {
        auto out = runMonoFlow (m, left, block);
        return { out, out };
    }
    return runStereo (m, left, right, block);
}

Settings settingsFor (Flow flow, Settings s = {})
{
    s.stereo = flow == Flow::monoToStereo;
    return s;
}

std::vector<float> silence (int n) { return std::vector<float> ((size_t) n, 0.0f); }

// Sum of squares of v[from, to), to clipped to the end.
double energy (const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    const auto last = v.begin() + (std::ptrdiff_t) std::min (to, v.size());
    double e = 0.0;
    for (auto it = v.begin() + (std::ptrdiff_t) std::min (from, v.size()); it < last; ++it)
        e += (double) *it * *it;
    return e;
}

// What a stage writes into its delay line for a unit sample reaching the diffusers
// when all memories are empty: four diffusers pass 0.5 each, the two tank allpasses
// 0.6 each (single-precision coefficients), then the one-pole band filter's first
// output, blended with the unfiltered stage by the tone d.
double firstStageWrite (double fs, double d)
{
    const double g = (double) 0.6f;
    const double v = g * (g * 0.0625);
    const double a0High = 1.0 - std::exp (4000.0 * -6.283185307179586 / fs);
    const double a0Low = 1.0 - std::exp (70.0 * -6.283185307179586 / fs);
    const double h = a0High * v;
    const double b = h - a0Low * h;
    return b + (v - b) * d;
}

constexpr double wetScale = (double) 0.27f;
constexpr double tapWeights[4] = { 0.8, 1.5, 1.1, 1.0 }; // tankDelay1 ... tankDelay4

struct PrintedLengths
{
    float rate;
    int depth;
    int diffuser[4], modAllpass[4], allpass[4], delay[4], tapsLeft[4], tapsRight[4];
};

const PrintedLengths printedLengths[] = {
    { 44100.0f,
      95,
      { 293, 421, 631, 857 },
      { 2393, 2753, 3023, 2441 },
      { 3347, 2557, 3797, 2647 },
      { 6823, 5641, 7621, 8521 },
      { 0, 3593, 4013, 5351 },
      { 0, 1759, 2357, 4339 } },
    { 48000.0f,
      104,
      { 317, 463, 691, 929 },
      { 2609, 3011, 3301, 2657 },
      { 3643, 2801, 4133, 2879 },
      { 7417, 6143, 8297, 9257 },
      { 0, 3911, 4363, 5827 },
      { 0, 1913, 2557, 4729 } },
};

constexpr Flow allFlows[] = { Flow::dualTank, Flow::monoToStereo, Flow::mono };
} // namespace

TEST (ShimmerReverb, LengthsDepthAndTapsAtTheStandardRates)
{
    Shimmer m; // one object: each rate replaces every length of the previous one
    for (const auto& row : printedLengths)
    {
        m.setSampleRate (row.rate);
        const auto l = m.getLengths();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (l.diffuser[k], row.diffuser[k]) << row.rate << " diffuser " << k;
            EXPECT_EQ (l.tankModAllpass[k], row.modAllpass[k]) << row.rate << " modulated allpass " << k;
            EXPECT_EQ (l.tankAllpass[k], row.allpass[k]) << row.rate << " allpass " << k;
            EXPECT_EQ (l.tankDelay[k], row.delay[k]) << row.rate << " delay " << k;
            EXPECT_EQ (l.tapsLeft[k], row.tapsLeft[k]) << row.rate << " left tap " << k;
            EXPECT_EQ (l.tapsRight[k], row.tapsRight[k]) << row.rate << " right tap " << k;
        }
        EXPECT_EQ (l.depth, row.depth) << row.rate;
    }

    m.setSampleRate (192000.0f); // the longest tap against its line at the highest rate
    EXPECT_EQ (m.getLengths().tapsLeft[3], 23311);
    EXPECT_EQ (m.getLengths().tankDelay[3], 37097);
}

TEST (ShimmerReverb, EachStageWritesTheDiffusedImpulseTimesItsGains)
{
    for (const auto& row : printedLengths)
        for (float tone : { 0.0f, 0.5f, 1.0f })
        {
            Shimmer m;
            Settings s;
            s.rate = row.rate;
            s.tone = tone;
            configure (m, s);
            auto x = impulse (1);
            m.processMonoBlock (x.data(), 1);
            const double expected = firstStageWrite (row.rate, tone);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR (m.getTankDelay (k).readTap (1), expected, 1e-15)
                    << row.rate << " tone " << tone << " line " << k + 1;
        }
}

// The earliest tap of either set (tankDelay2's) is the first sound of the wet
// impulse response: nothing else can have reached any tap yet.
TEST (ShimmerReverb, TheFirstArrivalIsTheSecondLinesTapWithItsWeightAndTheWetScale)
{
    for (const auto& row : printedLengths)
        for (float tone : { 0.0f, 1.0f })
        {
            Shimmer m;
            Settings s;
            s.rate = row.rate;
            s.tone = tone;
            s.stereo = true;
            configure (m, s);
            const auto out = runStereo (m, impulse (8000), impulse (8000));
            const float expected = (float) (tapWeights[1] * firstStageWrite (row.rate, tone) * wetScale);
            const auto firstSound = [] (const std::vector<float>& v)
            {
                size_t i = 0;
                while (i < v.size() && v[i] == 0.0f)
                    ++i;
                return (int) i;
            };
            ASSERT_EQ (firstSound (out.left), row.tapsLeft[1] - 1) << row.rate << " tone " << tone;
            ASSERT_EQ (firstSound (out.right), row.tapsRight[1] - 1) << row.rate << " tone " << tone;
            EXPECT_FLOAT_EQ (out.left[(size_t) row.tapsLeft[1] - 1], expected) << row.rate << " tone " << tone;
            EXPECT_FLOAT_EQ (out.right[(size_t) row.tapsRight[1] - 1], expected) << row.rate << " tone " << tone;

            // The third line's left tap arrives while only the second line sounds; the
            // right set hears that same second-line sample alone (its taps are closer),
            // so the difference is the third line's first write times 1.1 and the scale.
            const int lag = row.tapsLeft[2] - row.tapsLeft[1];
            ASSERT_LT (row.tapsRight[1] + lag, row.tapsRight[2]) << "the right set must still hear line 2 alone";
            const double third =
                (double) out.left[(size_t) row.tapsLeft[2] - 1] - (double) out.right[(size_t) (row.tapsRight[1] + lag - 1)];
            EXPECT_NEAR (third, tapWeights[2] * firstStageWrite (row.rate, tone) * wetScale, 2e-9)
                << row.rate << " tone " << tone;
        }
}

// Every output sample is the weighted sum of the four lines read at the tap distances.
TEST (ShimmerReverb, EveryTapReadsItsLineWithItsWeight)
{
    for (Flow flow : allFlows)
    {
        Shimmer m;
        configure (m, settingsFor (flow, { 44100.0f, 0.8f, 0.4f, 0.5f, 0.0f, false }));
        const auto l = m.getLengths();
        const auto left = noise (12000, 11), right = noise (12000, 12);
        const auto sum = [] (const double t[4])
        {
            return (float) ((0.0 + tapWeights[0] * t[0] + tapWeights[1] * t[1] + tapWeights[2] * t[2] + tapWeights[3] * t[3])
                            * wetScale);
        };
        for (size_t i = 0; i < left.size(); ++i)
        {
            float outL = left[i], outR = right[i];
            if (flow == Flow::mono)
                m.processMonoBlock (&outL, 1);
            else
                m.processStereoBlock (&outL, &outR, 1);

            double a[4], b[4];
            for (int k = 0; k < 4; ++k)
            {
                if (flow == Flow::dualTank) // each channel's own buffers, both with the left set
                    m.getTankDelay (k).readTapStereo (l.tapsLeft[k], a[k], b[k]);
                else
                {
                    a[k] = m.getTankDelay (k).readTap (l.tapsLeft[k]);
                    b[k] = m.getTankDelay (k).readTap (l.tapsRight[k]);
                }
            }
            ASSERT_EQ (outL, sum (a)) << nameOf (flow) << " sample " << i;
            if (flow != Flow::mono)
            {
                ASSERT_EQ (outR, sum (b)) << nameOf (flow) << " sample " << i;
            }
        }
    }
}

TEST (ShimmerReverb, OppositeInputsWithStereoOnLeaveOnlyTheDrySignal)
{
    for (float dry : { 0.5f, 0.3f, 1.0f })
    {
        Shimmer m;
        Settings s;
        s.reverb = 1.0f;
        s.dry = dry;
        s.stereo = true;
        configure (m, s);
        const auto x = noise (20000, 21);
        auto minus = x;
        for (auto& v : minus)
            v = -v;
        const auto out = runStereo (m, x, minus);
        const double gain = (double) (2.0f * dry);
        for (size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_EQ (out.left[i], (float) ((double) x[i] * gain)) << dry << " " << i;
            ASSERT_EQ (out.right[i], (float) ((double) minus[i] * gain)) << dry << " " << i;
        }
    }
}

TEST (ShimmerReverb, MonoFlowIsEachChannelOfTheDualTankAndTheLeftOfTheStereoOnFlow)
{
    const auto x = noise (20000, 31), y = noise (20000, 32);
    Settings s;
    s.reverb = 0.9f;
    s.dry = 0.3f;
    Shimmer monoX, monoY, dual, wide;
    configure (monoX, s);
    configure (monoY, s);
    configure (dual, s);
    s.stereo = true;
    configure (wide, s);

    const auto outX = runMonoFlow (monoX, x);
    const auto outY = runMonoFlow (monoY, y);
    const auto dualOut = runStereo (dual, x, y);
    const auto wideOut = runStereo (wide, x, x);
    EXPECT_GT (energy (outX, 8000), 10.0);
    EXPECT_EQ (dualOut.left, outX) << "StereoOn off: each channel has a tank of its own";
    EXPECT_EQ (dualOut.right, outY);
    EXPECT_EQ (wideOut.left, outX) << "StereoOn on with equal inputs: the tank hears that input, left tap set";
    EXPECT_NE (wideOut.right, wideOut.left) << "the right output has its own tap set";
}

TEST (ShimmerReverb, BlockFlowsGiveThePlainFlowsSamplesAndLoopValuesBitForBit)
{
    // The block flows give exactly the samples of the plain per-sample flows: every
    // layout, blocks of changing size, parameters moving between blocks (Reverb, Tone,
    // both levels, a bypass and back, a StereoOn toggle and back). The output is single
    // precision and hides a last-bit difference in the double tank, so the tank's
    // feedback values and the tone glide after every block must match bit for bit too.
    struct Run
    {
        Rendered out;
        std::vector<double> loop;
        std::vector<float> tone;
    };
    const int length = 48000 * 4;
    const auto a = noise (length, 121);
    const auto b = noise (length, 122);
    const auto render = [&] (bool plain, Flow flow)
    {
        Shimmer m;
        m.setPlainFlows (plain);
        configure (m, settingsFor (flow, { 48000.0f, 0.8f, 0.4f, 0.5f, 0.5f, false }));
        const bool stereoOn = flow == Flow::monoToStereo;
        Run run { { a, b }, {}, {} };
        juce::Random sizes (123);
        for (int start = 0, change = 0; start < length; ++change)
        {
            const int n = std::min (1 + sizes.nextInt (900), length - start);
            if (change % 7 == 3)
            {
                m.setParameter (Shimmer::reverbIndex, sizes.nextFloat());
                m.setParameter (Shimmer::toneIndex, sizes.nextFloat());
                m.parameterChanged (Shimmer::toneIndex);
            }
            if (change % 11 == 5)
            {
                m.setParameter (Shimmer::dryLevelIndex, sizes.nextFloat());
                m.parameterChanged (Shimmer::dryLevelIndex);
                m.setParameter (Shimmer::wetLevelIndex, sizes.nextFloat());
                m.parameterChanged (Shimmer::wetLevelIndex);
            }
            if (change == 40 || change == 44)
            {
                m.setParameter (Shimmer::bypassIndex, change == 40 ? 0.0f : 1.0f);
                m.parameterChanged (Shimmer::bypassIndex);
            }
            if (change == 70 || change == 90)
                m.setParameter (Shimmer::stereoOnIndex, (change == 70) != stereoOn ? 1.0f : 0.0f);
            if (flow == Flow::mono)
                m.processMonoBlock (run.out.left.data() + start, n);
            else
                m.processStereoBlock (run.out.left.data() + start, run.out.right.data() + start, n);
            run.loop.push_back (m.getFeedbackLeft());
            run.loop.push_back (m.getFeedbackRight());
            run.tone.push_back (m.getSmoothedTone());
            start += n;
        }
        return run;
    };
    for (Flow flow : allFlows)
    {
        const auto reference = render (true, flow);
        const auto blocks = render (false, flow);
        ASSERT_EQ (blocks.loop.size(), reference.loop.size()) << nameOf (flow);
        EXPECT_EQ (std::memcmp (blocks.loop.data(), reference.loop.data(), sizeof (double) * reference.loop.size()), 0)
            << nameOf (flow);
        EXPECT_EQ (blocks.tone, reference.tone) << nameOf (flow);
        EXPECT_EQ (std::memcmp (blocks.out.left.data(), reference.out.left.data(), sizeof (float) * (size_t) length), 0)
            << nameOf (flow);
        EXPECT_EQ (std::memcmp (blocks.out.right.data(), reference.out.right.data(), sizeof (float) * (size_t) length), 0)
            << nameOf (flow);
        EXPECT_GT (energy (blocks.out.left, (size_t) length / 2), 1.0) << nameOf (flow);
        if (flow != Flow::mono)
        {
            EXPECT_GT (energy (blocks.out.right, (size_t) length / 2), 1.0) << nameOf (flow);
        }
    }
}

// Reverb 0 (no recirculation), sine in, wet energy with Tone 0 relative to Tone 1.
TEST (ShimmerReverb, ToneZeroKeepsTheBandBetween70And4000Hz)
{
    struct Case
    {
        double hz;
        bool inBand;
    };
    const Case cases[] = { { 20.0, false }, { 200.0, true }, { 1000.0, true }, { 16000.0, false } };
    for (const auto& c : cases)
    {
        double e[2];
        for (int tone = 0; tone < 2; ++tone)
        {
            Shimmer m;
            Settings s;
            s.reverb = 0.0f;
            s.tone = (float) tone;
            configure (m, s);
            e[tone] = energy (runMonoFlow (m, sine (44100, c.hz, 44100.0)), 22050);
        }
        ASSERT_GT (e[1], 100.0) << c.hz;
        const double ratio = e[0] / e[1];
        if (c.inBand)
            EXPECT_GT (ratio, 0.75) << c.hz << " Hz lies inside the band";
        else
            EXPECT_LT (ratio, 0.25) << c.hz << " Hz lies outside the band";
    }
}

// Without recirculation each stage output is band + (stage - band) * tone, so the
// output is affine in the tone value itself (not a curve of it).
TEST (ShimmerReverb, ToneBlendsLinearlyBetweenTheBandAndTheWholeStage)
{
    const auto in = noise (16000, 41);
    const auto render = [&in] (float tone)
    {
        Shimmer m;
        Settings s;
        s.reverb = 0.0f;
        s.tone = tone;
        configure (m, s);
        EXPECT_EQ (m.getToneAmount(), tone);
        EXPECT_EQ (m.getSmoothedTone(), tone) << "prepare starts the glide at its target";
        return runMonoFlow (m, in);
    };
    const auto band = render (0.0f), whole = render (1.0f);
    double largestDifference = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
        largestDifference = std::max (largestDifference, std::abs ((double) whole[i] - band[i]));
    ASSERT_GT (largestDifference, 0.02);

    for (float tone : { 0.25f, 0.5f, 0.75f })
    {
        const auto out = render (tone);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], band[i] + tone * ((double) whole[i] - band[i]), 2e-7) << tone << " " << i;
    }
}

TEST (ShimmerReverb, AToneStepGlidesLikeA20HzOnePole)
{
    Shimmer m;
    Settings s;
    s.tone = 0.25f;
    configure (m, s);
    m.setParameter (Shimmer::toneIndex, 1.0f);
    m.parameterChanged (Shimmer::toneIndex);
    EXPECT_EQ (m.getSmoothedTone(), 0.25f) << "the step is not taken at once";
    auto l = silence (2205), r = silence (2205); // 50 ms: 2 pi time constants
    m.processStereoBlock (l.data(), r.data(), (int) l.size());
    const float expected = 1.0f - 0.75f * std::exp (-6.2831855f);
    EXPECT_NEAR (m.getSmoothedTone(), expected, 1e-3f);
}

// A 440 Hz burst: right after it the tail holds 440 Hz; the shifter's octave-up
// copy and, through its own feedback, the next octave arrive later.
TEST (ShimmerReverb, TheTailGainsEnergyOneAndTwoOctavesUp)
{
    const int rate = 44100, burst = rate / 5;
    for (Flow flow : { Flow::mono, Flow::dualTank })
    {
        Shimmer m;
        Settings s;
        s.tone = 1.0f;
        configure (m, settingsFor (flow, s));
        auto in = sine (burst, 440.0, rate);
        in.resize ((size_t) rate * 2, 0.0f);
        const auto out = run (m, flow, in, in).left;

        // Energy at a frequency relative to 440 Hz over [from, to) seconds after the
        // burst, summed over 100 ms pieces.
        const auto relative = [&out, burst, rate] (double hz, double from, double to)
        {
            double p = 0.0, reference = 0.0;
            const size_t piece = (size_t) rate / 10;
            for (size_t i = (size_t) (burst + from * rate); i + piece <= (size_t) (burst + to * rate); i += piece)
            {
                p += tonePower (out, i, piece, hz, rate);
                reference += tonePower (out, i, piece, 440.0, rate);
            }
            return p / reference;
        };
        const double early880 = relative (880.0, 0.0, 0.25), late880 = relative (880.0, 0.25, 0.75);
        const double early1760 = relative (1760.0, 0.0, 0.25), late1760 = relative (1760.0, 0.25, 0.75);
        EXPECT_GT (late880, 20.0 * early880) << nameOf (flow);
        EXPECT_GT (late880, 0.3) << nameOf (flow);
        EXPECT_GT (late1760, 100.0 * early1760) << nameOf (flow) << ": the shifter's feedback shifts again";
    }
}

TEST (ShimmerReverb, ASecondOfNoiseDecaysBelowMinus120dBFS)
{
    const int rate = 48000;
    Shimmer m;
    Settings s;
    s.rate = (float) rate;
    configure (m, s);
    auto in = noise (rate, 61);
    in.resize ((size_t) rate * 16, 0.0f);
    const auto out = runStereo (m, in, in);
    float lastSecondPeak = 0.0f;
    for (size_t i = (size_t) rate * 15; i < out.left.size(); ++i)
        lastSecondPeak = std::max ({ lastSecondPeak, std::abs (out.left[i]), std::abs (out.right[i]) });
    EXPECT_LT (lastSecondPeak, 1e-6f);
    EXPECT_GT (energy (out.left, (size_t) rate, (size_t) rate * 2), 1.0);
}

// clear flushes every signal memory: after it, a model that heard noise and one that
// heard silence for as long (same write positions, same shifter sweep) agree exactly,
// and silence stays silent.
TEST (ShimmerReverb, ClearForgetsEverySignal)
{
    const auto x = noise (9000, 71), y = noise (9000, 72);
    for (Flow flow : allFlows)
    {
        Shimmer heard, quiet, silent;
        for (auto* m : { &heard, &quiet, &silent })
            configure (*m, settingsFor (flow, { 44100.0f, 1.0f, 0.5f, 0.5f, 0.5f, false }));
        run (heard, flow, noise (20000, 73), noise (20000, 74));
        run (silent, flow, noise (20000, 73), noise (20000, 74));
        run (quiet, flow, silence (20000), silence (20000));
        for (auto* m : { &heard, &quiet, &silent })
            m->clear();

        const auto a = run (heard, flow, x, y, 333);
        const auto b = run (quiet, flow, x, y, 333);
        EXPECT_EQ (a.left, b.left) << nameOf (flow);
        EXPECT_EQ (a.right, b.right) << nameOf (flow);
        EXPECT_GT (energy (a.left, 4000), 1.0) << nameOf (flow);

        const auto s = run (silent, flow, silence (20000), silence (20000));
        EXPECT_EQ (energy (s.left) + energy (s.right), 0.0) << nameOf (flow);
    }
}

// Switching StereoOn flushes the tank and the shifter at the next stereo block; the
// mono flow never flushes on that account.
TEST (ShimmerReverb, StereoOnChangeFlushesAtTheNextStereoBlockOnly)
{
    struct Case
    {
        bool from, to;
        Flow flowAfter;
        bool expectSilence;
    };
    const Case cases[] = { { false, true, Flow::monoToStereo, true },
                           { true, false, Flow::dualTank, true },
                           { false, true, Flow::mono, false },
                           { true, true, Flow::monoToStereo, false } };
    for (const auto& c : cases)
    {
        Shimmer m;
        Settings s;
        s.reverb = 1.0f;
        s.stereo = c.from;
        configure (m, s);
        if (c.flowAfter == Flow::mono)
            runMonoFlow (m, noise (20000, 81));
        else
            runStereo (m, noise (20000, 81), noise (20000, 82));
        m.setParameter (Shimmer::stereoOnIndex, c.to ? 1.0f : 0.0f);
        const auto out = run (m, c.flowAfter, silence (4096), silence (4096));
        const double e = energy (out.left) + energy (out.right);
        if (c.expectSilence)
            EXPECT_EQ (e, 0.0) << c.from << " -> " << c.to << " " << nameOf (c.flowAfter);
        else
            EXPECT_GT (e, 1e-3) << c.from << " -> " << c.to << " " << nameOf (c.flowAfter);
    }
}

// The flush also restarts the modulation cycles: two models switched after different
// spans of silence (write positions aligned by rewind) continue identically for as
// long as the shifter's base delay keeps its sweep position out of the output.
TEST (ShimmerReverb, StereoOnChangeRestartsTheModulationCycles)
{
    Shimmer early, late;
    configure (early, {});
    configure (late, {});
    runStereo (early, silence (10000), silence (10000));
    runStereo (late, silence (25000), silence (25000));
    const auto x = noise (3000, 91), y = noise (3000, 92);
    std::vector<Rendered> outs;
    for (auto* m : { &early, &late })
    {
        m->rewind();
        m->setParameter (Shimmer::stereoOnIndex, 1.0f);
        outs.push_back (runStereo (*m, x, y));
    }
    EXPECT_GT (energy (outs[0].right), 1e-3) << "the right set's first taps sound within the span";
    EXPECT_EQ (outs[0].left, outs[1].left);
    EXPECT_EQ (outs[0].right, outs[1].right);
}

TEST (ShimmerReverb, PrepareKeepsTheTankRunning)
{
    Shimmer m;
    configure (m, {});
    runStereo (m, noise (20000, 101), noise (20000, 102));
    m.prepare();
    const auto out = runStereo (m, silence (4096), silence (4096));
    EXPECT_GT (energy (out.left) + energy (out.right), 1.0) << "prepare does not clear";
}

TEST (ShimmerReverb, RestartAfterRewindIsBitIdenticalToANewModel)
{
    const auto x = noise (30000, 111), y = noise (30000, 112);
    for (Flow flow : allFlows)
    {
        const Settings s = settingsFor (flow, { 48000.0f, 0.7f, 0.3f, 0.6f, 0.4f, false });
        Shimmer used, fresh;
        configure (used, s);
        run (used, flow, noise (40000, 113), noise (40000, 114));
        used.rewind();
        restartModel (used, ModelSlots::of<Shimmer>(), valuesOf (s));
        configure (fresh, s);
        const auto a = run (used, flow, x, y), b = run (fresh, flow, x, y);
        EXPECT_EQ (a.left, b.left) << nameOf (flow);
        EXPECT_EQ (a.right, b.right) << nameOf (flow);
    }
}
