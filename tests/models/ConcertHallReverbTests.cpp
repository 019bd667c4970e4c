#include "ConcertHallReverb.h"
#include "SignalStats.h"
#include "ModelTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace model_tests;

namespace
{
// The hall's parameter slots (slot 1 is the unnamed one).
constexpr int bypass = ConcertHallReverb::bypassIndex;
constexpr int stereoOnIndex = ConcertHallReverb::stereoOnIndex;
constexpr int reverbIndex = ConcertHallReverb::reverbIndex;
constexpr int toneIndex = ConcertHallReverb::toneIndex;
constexpr int dryIndex = ConcertHallReverb::dryLevelIndex;
constexpr int wetIndex = ConcertHallReverb::wetLevelIndex;
static_assert (stereoOnIndex == 2 && wetIndex == 6, "the hall keeps the unnamed slot at index 1");

struct Settings
{
    float rate = 48000.0f;
    float reverb = 0.5f, tone = 0.5f, wet = 1.0f, dry = 0.0f;
    bool stereo = false;
};

// A hall prepared as the processor prepares it.
void configure (ConcertHallReverb& hall, const Settings& s)
{
    hall.setSampleRate (s.rate);
    hall.setBlockSize (16384);
    hall.clearAndReset();
    hall.setParameter (bypass, 1.0f);
    hall.setParameter (stereoOnIndex, s.stereo ? 1.0f : 0.0f);
    hall.setParameter (reverbIndex, s.reverb);
    hall.setParameter (toneIndex, s.tone);
    hall.setParameter (wetIndex, s.wet);
    hall.setParameter (dryIndex, s.dry);
    hall.prepare();
}

std::vector<float> runMono (ConcertHallReverb& hall, std::vector<float> samples, int block = 512)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) block)
        hall.processMonoBlock (samples.data() + start, (int) std::min ((size_t) block, samples.size() - start));
    return samples;
}

std::vector<float> silence (int n) { return std::vector<float> ((size_t) n, 0.0f); }

double energy (const std::vector<float>& v, size_t from = 0)
{
    double e = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        e += (double) v[i] * v[i];
    return e;
}

// Energy of the first difference: a measure of high-frequency energy.
double highFrequencyEnergy (const std::vector<float>& v, size_t from)
{
    double d = 0.0;
    for (size_t i = from + 1; i < v.size(); ++i)
        d += (double) (v[i] - v[i - 1]) * (v[i] - v[i - 1]);
    return d;
}

void expectValues (const int* actual, std::initializer_list<int> expected, const char* what, float rate)
{
    int k = 0;
    for (int e : expected)
    {
        EXPECT_EQ (actual[k], e) << what << " [" << k << "] at " << rate;
        ++k;
    }
}
} // namespace

TEST (ConcertHallReverb, LengthsDepthAndTapsAt44100)
{
    ConcertHallReverb hall;
    hall.setSampleRate (44100.0f);
    const auto l = hall.getLengths();
    expectValues (l.allpassA, { 311, 509, 2521, 1061, 1723 }, "allpassA", 44100.0f);
    expectValues (l.allpassB, { 269, 431, 2633, 907, 1889 }, "allpassB", 44100.0f);
    expectValues (l.modAllpassA, { 797, 1637 }, "modAllpassA", 44100.0f);
    expectValues (l.modAllpassB, { 479, 1733 }, "modAllpassB", 44100.0f);
    expectValues (l.delayA, { 1367, 449, 2039 }, "delayA", 44100.0f);
    expectValues (l.delayB, { 809, 647, 2039 }, "delayB", 44100.0f);
    expectValues (l.taps, { 607, 809, 409, 11, 53, 0, 251, 2039 }, "taps", 44100.0f);
    EXPECT_EQ (l.depth, 47);
}

TEST (ConcertHallReverb, LengthsDepthAndTapsAt48000)
{
    ConcertHallReverb hall;
    hall.setSampleRate (44100.0f);
    hall.setSampleRate (48000.0f); // a second rate replaces every length
    const auto l = hall.getLengths();
    expectValues (l.taps, { 659, 881, 439, 11, 59, 0, 271, 2213 }, "taps", 48000.0f);
    expectValues (l.delayA, { 1483, 487, 2213 }, "delayA", 48000.0f);
    expectValues (l.delayB, { 881, 709, 2213 }, "delayB", 48000.0f);
    EXPECT_EQ (l.depth, 52);
}

TEST (ConcertHallReverb, MonoFlowIsEachChannelOfTheDualTankAndTheLeftOfTheStereoOnFlow)
{
    const auto x = noise (20000, 1), y = noise (20000, 2);
    Settings s;
    s.reverb = 0.9f;
    s.dry = 0.3f;

    ConcertHallReverb mono, monoOther, dual, wide;
    configure (mono, s);
    configure (monoOther, s);
    configure (dual, s);
    s.stereo = true;
    configure (wide, s);

    const auto monoX = runMono (mono, x);
    const auto monoY = runMono (monoOther, y);
    const auto dualOut = runStereo (dual, x, y);
    const auto wideOut = runStereo (wide, x, x);
    EXPECT_GT (energy (monoX, 4000), 1.0);
    EXPECT_EQ (dualOut.left, monoX) << "StereoOn off: each channel is a complete tank of its own";
    EXPECT_EQ (dualOut.right, monoY);
    EXPECT_EQ (wideOut.left, monoX) << "mono is the StereoOn flow with L = R";
    EXPECT_NE (wideOut.right, wideOut.left) << "the right output has its own tap set";
}

TEST (ConcertHallReverb, LeftOnlyInputStaysLeftInTheDualTankAndSpreadsWithStereoOn)
{
    struct Case
    {
        bool stereo;
        bool rightRings;
    };
    for (const auto& c : { Case { false, false }, Case { true, true } })
    {
        ConcertHallReverb hall;
        Settings s;
        s.stereo = c.stereo;
        configure (hall, s);
        auto in = noise (4800, 3);
        in.resize (48000, 0.0f);
        const auto out = runStereo (hall, in, silence (48000));
        EXPECT_GT (energy (out.left, 4800), 1.0) << c.stereo;
        if (c.rightRings)
            EXPECT_GT (energy (out.right, 4800), 0.1 * energy (out.left, 4800)) << c.stereo;
        else
            EXPECT_EQ (out.right, silence (48000)) << c.stereo;
    }
}

TEST (ConcertHallReverb, ReverbZeroKeepsTheLoopSilentOnceTheSmootherHasSettled)
{
    juce::ScopedNoDenormals noDenormals; // as on the audio thread: the smoother settles to exactly 0

    struct Case
    {
        float startReverb;
        int settleSamples;
    };
    for (bool stereo : { false, true })
        for (const auto& c : { Case { 0.0f, 0 }, Case { 1.0f, 48000 } })
        {
            ConcertHallReverb hall;
            Settings s;
            s.reverb = c.startReverb;
            s.stereo = stereo;
            configure (hall, s);
            runStereo (hall, noise (24000, 4), noise (24000, 5));
            const bool rang = hall.getFeedbackLeft() != 0.0;
            EXPECT_EQ (rang, c.startReverb > 0.0f);

            hall.setParameter (reverbIndex, 0.0f);
            runStereo (hall, noise (c.settleSamples, 6), noise (c.settleSamples, 7));
            ASSERT_EQ (hall.getReverbSmoothed(), 0.0f) << stereo << " " << c.startReverb;

            const auto l = noise (4800, 8), r = noise (4800, 9);
            for (size_t i = 0; i < l.size(); ++i)
            {
                float a = l[i], b = r[i];
                hall.processStereoBlock (&a, &b, 1);
                ASSERT_EQ (hall.getFeedbackLeft(), 0.0) << stereo << " " << c.startReverb << " " << i;
                ASSERT_EQ (hall.getFeedbackRight(), 0.0) << stereo << " " << c.startReverb << " " << i;
            }
        }
}

TEST (ConcertHallReverb, ToneMovesTheTankLowpassAndBrightensTheTail)
{
    Settings s;
    s.tone = 0.0f;
    ConcertHallReverb dark, bright;
    configure (dark, s);
    s.tone = 1.0f;
    configure (bright, s);
    EXPECT_EQ (dark.getToneCutoff(), 1000.0f);
    EXPECT_EQ (bright.getToneCutoff(), 7500.0f);

    // The late tail (after 1 s), where the recirculated sound outweighs the ringing of
    // the injected input, which the tone filters do not touch.
    const auto a = runStereo (dark, impulse (48000 * 3), impulse (48000 * 3));
    const auto b = runStereo (bright, impulse (48000 * 3), impulse (48000 * 3));
    const double hfDark = highFrequencyEnergy (a.left, 48000), hfBright = highFrequencyEnergy (b.left, 48000);
    EXPECT_GT (hfBright, 4.0 * hfDark);
    EXPECT_GT (hfBright / energy (b.left, 48000), 1.5 * hfDark / energy (a.left, 48000)) << "not just louder: brighter";
}

TEST (ConcertHallReverb, ToneTakesEffectAtParameterChanged)
{
    Settings s;
    s.tone = 0.0f;
    ConcertHallReverb reference, changed;
    configure (reference, s);
    configure (changed, s);
    const auto in = noise (9600, 10);

    changed.setParameter (toneIndex, 1.0f);
    EXPECT_EQ (changed.getToneCutoff(), 1000.0f);
    EXPECT_EQ (runStereo (changed, in, in).left, runStereo (reference, in, in).left);

    changed.parameterChanged (toneIndex);
    EXPECT_EQ (changed.getToneCutoff(), 7500.0f);
    EXPECT_NE (runStereo (changed, in, in).left, runStereo (reference, in, in).left);
}

TEST (ConcertHallReverb, TogglingStereoOnClearsTheTankAndRestartsTheLoopGain)
{
    for (bool from : { false, true })
    {
        ConcertHallReverb hall;
        Settings s;
        s.reverb = 1.0f;
        s.stereo = from;
        configure (hall, s);
        runStereo (hall, noise (9600, 11), noise (9600, 12));
        ASSERT_NE (hall.getFeedbackLeft(), 0.0);

        hall.setParameter (stereoOnIndex, from ? 0.0f : 1.0f);
        auto l = silence (1), r = silence (1);
        hall.processStereoBlock (l.data(), r.data(), 1);
        EXPECT_GT (hall.getReverbSmoothed(), 0.0f) << from;
        EXPECT_LT (hall.getReverbSmoothed(), 0.01f * hall.getReverbAmount()) << "glides up from 0 again";

        const auto out = runStereo (hall, silence (4096), silence (4096));
        EXPECT_EQ (out.left, silence (4096)) << from;
        EXPECT_EQ (out.right, silence (4096)) << from;
    }
}

TEST (ConcertHallReverb, BlockFlowsGiveThePlainFlowsSamplesAndLoopValuesBitForBit)
{
    // The block flows give exactly the samples of the plain per-sample flows: every
    // layout, both StereoOn settings, blocks of changing size, parameters moving
    // between blocks (Reverb, Tone, both levels, a bypass and back, a StereoOn toggle).
    // The output is single precision and hides a last-bit difference in the double
    // loop, so its feedback values after every block must match bit for bit too.
    struct Run
    {
        Rendered out;
        std::vector<double> loop;
        std::vector<float> gain;
    };
    const int length = 48000 * 4;
    const auto a = noise (length, 17);
    const auto b = noise (length, 18);
    const auto render = [&] (bool plain, int inputs, bool stereo)
    {
        ConcertHallReverb hall;
        hall.setPlainFlows (plain);
        hall.setNumInputChannels (inputs);
        Settings s;
        s.reverb = 0.7f;
        s.tone = 0.4f;
        s.wet = 0.5f;
        s.dry = 0.5f;
        s.stereo = stereo;
        configure (hall, s);
        Run run { { a, b }, {}, {} };
        juce::Random sizes (19);
        for (int start = 0, change = 0; start < length; ++change)
        {
            const int n = std::min (1 + sizes.nextInt (900), length - start);
            if (change % 7 == 3)
            {
                hall.setParameter (reverbIndex, sizes.nextFloat());
                hall.setParameter (toneIndex, sizes.nextFloat());
                hall.parameterChanged (toneIndex);
            }
            if (change % 11 == 5)
            {
                hall.setParameter (dryIndex, sizes.nextFloat());
                hall.parameterChanged (dryIndex);
                hall.setParameter (wetIndex, sizes.nextFloat());
                hall.parameterChanged (wetIndex);
            }
            if (change == 40 || change == 44)
            {
                hall.setParameter (bypass, change == 40 ? 0.0f : 1.0f);
                hall.parameterChanged (bypass);
            }
            if (change == 70)
                hall.setParameter (stereoOnIndex, stereo ? 0.0f : 1.0f);
            if (change == 90)
                hall.setParameter (stereoOnIndex, stereo ? 1.0f : 0.0f);
            hall.process (run.out.left.data() + start, run.out.right.data() + start, n);
            run.loop.push_back (hall.getFeedbackLeft());
            run.loop.push_back (hall.getFeedbackRight());
            run.gain.push_back (hall.getReverbSmoothed());
            start += n;
        }
        return run;
    };
    for (int inputs : { 1, 2 })
        for (bool stereo : { false, true })
        {
            const auto reference = render (true, inputs, stereo);
            const auto blocks = render (false, inputs, stereo);
            const auto what = std::to_string (inputs) + " inputs, StereoOn " + std::to_string (stereo);
            ASSERT_EQ (blocks.loop.size(), reference.loop.size());
            EXPECT_EQ (std::memcmp (blocks.loop.data(), reference.loop.data(), sizeof (double) * reference.loop.size()), 0)
                << what;
            EXPECT_EQ (blocks.gain, reference.gain) << what;
            EXPECT_EQ (std::memcmp (blocks.out.left.data(), reference.out.left.data(), sizeof (float) * (size_t) length), 0)
                << what;
            EXPECT_EQ (std::memcmp (blocks.out.right.data(), reference.out.right.data(), sizeof (float) * (size_t) length), 0)
                << what;
            double energy = 0.0;
            for (float v : blocks.out.right)
                energy += (double) v * v;
            EXPECT_GT (energy, 1.0) << what;
        }
}

TEST (ConcertHallReverb, LevelsOfOneHalfAreUnityGains)
{
    const auto in = noise (4096, 17);
    Settings s;
    s.wet = 0.0f;
    s.dry = 0.5f;
    ConcertHallReverb dryOnly;
    configure (dryOnly, s);
    EXPECT_EQ (runStereo (dryOnly, in, in).left, in);

    s.dry = 0.0f;
    s.wet = 0.5f;
    ConcertHallReverb unity, twice;
    configure (unity, s);
    s.wet = 1.0f;
    configure (twice, s);
    const auto a = runStereo (unity, in, in).left, b = runStereo (twice, in, in).left;
    EXPECT_GT (energy (a), 1.0);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (2.0f * a[i], b[i]) << i;
}

TEST (ConcertHallReverb, UpdateStartsTheEngageFadeWhenBypassChanged)
{
    ConcertHallReverb hall;
    configure (hall, Settings {});
    ASSERT_EQ (hall.getTransitionState(), TransitionState::engaged);
    hall.update();
    EXPECT_EQ (hall.getTransitionState(), TransitionState::engaged);

    hall.setParameter (bypass, 0.0f);
    hall.update();
    EXPECT_EQ (hall.getTransitionState(), TransitionState::disengaging);
    hall.setParameter (bypass, 1.0f);
    hall.update();
    EXPECT_EQ (hall.getTransitionState(), TransitionState::engaging) << "a change during the fade turns it around";
}

TEST (ConcertHallReverb, ToneMapsLinearlyOntoTheTankCutoff)
{
    // Tone v sets the tank low-passes to v * 6500 + 1000 Hz, linearly (no taper).
    for (const float tone : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        ConcertHallReverb hall;
        hall.setSampleRate (44100.0f);
        hall.setParameter (toneIndex, tone);
        hall.prepare();
        EXPECT_FLOAT_EQ (hall.getToneCutoff(), tone * 6500.0f + 1000.0f) << tone;
    }
}

namespace
{
// What the hall's five tapped lines receive for an impulse with Reverb 0: the loop
// gain d is 0 from prepare on, so each stretch of blocks carries freshly injected
// input only. `intoA` and `intoB` are the signals entering the 40 Hz high-passes of
// halves A and B. Blocks as the hall sets them up: every allpass g 0.75, the swept
// ones moved by 0.3 Hz oscillators (cosine for the first of each half, sine for the
// second), the tone low-pass at the hall's tone cutoff.
struct HallLines
{
    LineFeed delayA1, delayA2, delayB1, delayB2, delayB3;
};

HallLines hallLines (const ConcertHallReverb& hall, float rate, const std::vector<double>& intoA,
                     const std::vector<double>& intoB)
{
    const auto l = hall.getLengths();
    const float g = 0.75f, lfoHz = 0.3f;
    const auto allpasses = [g] (std::vector<double> v, std::initializer_list<int> lengths)
    {
        for (int length : lengths)
            v = throughAllpass (std::move (v), length, g);
        return v;
    };
    const auto hA = throughHighpass (intoA, rate, 40.0f), hB = throughHighpass (intoB, rate, 40.0f);
    const auto toneA = throughLowpass (hA, rate, hall.getToneCutoff());
    const auto toneB = throughLowpass (hB, rate, hall.getToneCutoff());
    const auto sweptA1 = throughSweptAllpass<WavetableCosOsc> (hA, rate, l.modAllpassA[0], l.depth, g, lfoHz);
    const auto sweptB1 = throughSweptAllpass<WavetableCosOsc> (hB, rate, l.modAllpassB[0], l.depth, g, lfoHz);
    const auto sweptB2 = throughSweptAllpass<WavetableSineOsc> (hB, rate, l.modAllpassB[1], l.depth, g, lfoHz);
    // Position 3 is fed by the tone low-pass and positions 1 and 2, position 6 by 4
    // and 5, position 10 by 7, 8 and 9.
    return { { allpasses (toneA, { l.allpassA[0], l.allpassA[1] }), l.delayA[0] },
             { allpasses (sweptA1, { l.allpassA[2] }), l.delayA[1] },
             { allpasses (toneB, { l.allpassB[0], l.allpassB[1] }), l.delayB[0] },
             { allpasses (sweptB1, { l.allpassB[2] }), l.delayB[1] },
             { allpasses (sweptB2, { l.allpassB[3], l.allpassB[4] }), l.delayB[2] } };
}
} // namespace

// Every tap, on every output of the three flows, first carries the impulse at its
// distance: the output there is 0.575 (0.438 p + 0.938 q - 0.438 r - 0.225 s) times
// the wet gain, with this tap reading its line's first value (the impulse times the
// gains on the way) and the taps that arrived earlier reading their lines' later
// values (taken in the hall's order, so the sample is exact). With StereoOn the left
// impulse feeds half A and the right one half B; in the dual tank and the mono flow
// a channel feeds both halves of its own tank. Impulses of different heights on the
// two inputs tell the channels apart.
TEST (ConcertHallReverb, EveryTapFirstCarriesItsWeightTheWetScaleAndTheGainsOnTheWay)
{
    const double nearWeight = (double) 0.438f, farWeight = (double) 0.938f, lastWeight = (double) 0.225f;
    const double wetScale = (double) 0.575f;
    const double wetGain = 1.5; // WetLevel 0.75; DryLevel 0 leaves the wet sum alone
    const int n = 3000;
    for (float rate : { 44100.0f, 48000.0f })
        for (ModelFlow flow : { ModelFlow::stereoOff, ModelFlow::stereoOn, ModelFlow::mono })
        {
            ConcertHallReverb hall;
            const auto out = impulseResponse (hall, flow, rate, { 0.0f, 0.0f, 0.5f, 0.75f, 0.0f }, n, 1.0f, 0.5f);
            const auto lengths = hall.getLengths();
            const int* taps = lengths.taps; // tapA ... tapH

            // One output: its four taps p, q, r, s with their lines and distances.
            struct Output
            {
                const std::vector<float>& samples;
                const char* side;
                HallLines lines;
                bool rightSet; // tapE ... tapH on delayA2, delayA1, delayB2, delayB3
            };
            const auto one = impulseOf (1.0, n), half = impulseOf (0.5, n);
            std::vector<Output> outputs;
            if (flow == ModelFlow::stereoOn)
            {
                const auto lines = hallLines (hall, rate, one, half);
                outputs.push_back ({ out.left, "left", lines, false });
                outputs.push_back ({ out.right, "right", lines, true });
            }
            else
            {
                outputs.push_back ({ out.left, "left", hallLines (hall, rate, one, one), false });
                if (flow == ModelFlow::stereoOff)
                    outputs.push_back ({ out.right, "right", hallLines (hall, rate, half, half), false });
            }

            for (const auto& o : outputs)
            {
                const HallLines& h = o.lines;
                const std::tuple<const LineFeed*, int, const char*> read[4] = {
                    o.rightSet ? std::tuple { &h.delayA2, taps[4], "E" } : std::tuple { &h.delayB2, taps[0], "A" },
                    o.rightSet ? std::tuple { &h.delayA1, taps[5], "F" } : std::tuple { &h.delayB1, taps[1], "B" },
                    o.rightSet ? std::tuple { &h.delayB2, taps[6], "G" } : std::tuple { &h.delayA2, taps[2], "C" },
                    o.rightSet ? std::tuple { &h.delayB3, taps[7], "H" } : std::tuple { &h.delayB3, taps[3], "D" },
                };
                const auto value = [&read] (int k, int i) { return std::get<0> (read[k])->tap (i, std::get<1> (read[k])); };
                for (const auto& [line, distance, name] : read)
                {
                    const int i = line->arrival (distance);
                    ASSERT_NE (line->tap (i, distance), 0.0);
                    const double wet = wetScale
                                       * (nearWeight * value (0, i) + farWeight * value (1, i) - nearWeight * value (2, i)
                                          - lastWeight * value (3, i));
                    EXPECT_EQ (o.samples[(size_t) i], (float) (wet * wetGain))
                        << rate << " Hz, " << flowLabel (flow) << ", " << o.side << ", tap" << name << " at sample " << i;
                }
            }
        }
}
