#include "RoomReverb.h"
#include "SignalStats.h"
#include "ModelTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

using namespace model_tests;

namespace
{
// A prepared room with the given settings (parameter indices of the model).
void configure (RoomReverb& room, float rate, float reverb, float tone, float wet, float dry, bool stereo = false)
{
    room.setSampleRate (rate);
    room.setBlockSize (16384);
    room.clearAndReset();
    room.setParameter (RoomReverb::bypassIndex, 1.0f);
    room.setParameter (RoomReverb::stereoOnIndex, stereo ? 1.0f : 0.0f);
    room.setParameter (RoomReverb::reverbIndex, reverb);
    room.setParameter (RoomReverb::toneIndex, tone);
    room.setParameter (RoomReverb::wetLevelIndex, wet);
    room.setParameter (RoomReverb::dryLevelIndex, dry);
    room.prepare();
}

// Energy of the first difference: a measure of high-frequency content.
double brightness (const std::vector<float>& v)
{
    double e = 0.0;
    for (size_t i = 1; i < v.size(); ++i)
        e += (double) (v[i] - v[i - 1]) * (v[i] - v[i - 1]);
    return e;
}
} // namespace

TEST (RoomReverb, LengthsAndTapsAt44100)
{
    RoomReverb room;
    room.setSampleRate (44100.0f);
    const auto l = room.getLengths();
    const auto expect4 = [] (const int* actual, std::initializer_list<int> expected, const char* what)
    {
        int k = 0;
        for (int e : expected)
            EXPECT_EQ (actual[k++], e) << what << " " << k;
    };
    expect4 (l.diffuserLeft, { 157, 223, 337, 557 }, "diffuserLeft");
    expect4 (l.diffuserRight, { 191, 257, 307, 499 }, "diffuserRight");
    expect4 (l.tankModAllpass, { 1259, 947, 1283, 1181 }, "tankModAllpass");
    expect4 (l.tankAllpass, { 1553, 1361, 1381, 1399 }, "tankAllpass");
    expect4 (l.tankDelay, { 2861, 3163, 2477, 3571 }, "tankDelay");
    expect4 (l.tankTapsLeft, { 2423, 1637, 1163, 2333 }, "tankTapsLeft");
    expect4 (l.tankTapsRight, { 2633, 1949, 1201, 2017 }, "tankTapsRight");
    expect4 (l.earlyTapsLeft, { 181, 1201, 2579, 2953 }, "earlyTapsLeft");
    expect4 (l.earlyTapsRight, { 269, 1277, 2267, 2957 }, "earlyTapsRight");
    EXPECT_EQ (l.preDelay, 3001);
    EXPECT_EQ (l.depth, 40);

    room.setSampleRate (48000.0f);
    EXPECT_EQ (room.getLengths().preDelay, 3271);
    EXPECT_EQ (room.getLengths().depth, 43);
}

TEST (RoomReverb, WetLevelZeroGivesTheInputTimesTheDryGain)
{
    RoomReverb room;
    configure (room, 44100.0f, 1.0f, 0.5f, 0.0f, 0.3f);
    const auto in = noise (4096, 1);
    const auto out = runStereo (room, in, in);
    const double gain = (double) (2.0f * 0.3f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out.left[i], (float) ((double) in[i] * gain)) << i;
}

TEST (RoomReverb, DryLevelZeroLeavesTheWetSignalOnly)
{
    RoomReverb withDry, wetOnly;
    configure (withDry, 44100.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    configure (wetOnly, 44100.0f, 0.5f, 0.5f, 0.5f, 0.0f);
    const auto in = noise (8192, 2);
    const auto a = runStereo (withDry, in, in);
    const auto b = runStereo (wetOnly, in, in);
    double wetEnergy = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR (a.left[i] - b.left[i], in[i], 1e-6f) << i;
        wetEnergy += (double) b.left[i] * b.left[i];
    }
    EXPECT_GT (wetEnergy, 1.0);
}

TEST (RoomReverb, ToneOpensTheTankToHighFrequencies)
{
    RoomReverb dark, bright;
    configure (dark, 48000.0f, 0.5f, 0.0f, 1.0f, 0.0f);
    configure (bright, 48000.0f, 0.5f, 1.0f, 1.0f, 0.0f);
    const auto a = runStereo (dark, impulse (48000), impulse (48000));
    const auto b = runStereo (bright, impulse (48000), impulse (48000));
    // Compare the late tail (after the early taps) normalised by its energy.
    const auto tail = [] (const std::vector<float>& v) { return std::vector<float> (v.begin() + 12000, v.end()); };
    const auto relative = [&] (const std::vector<float>& v)
    {
        double e = 0.0;
        for (float x : v)
            e += (double) x * x;
        return brightness (v) / e;
    };
    EXPECT_GT (relative (tail (b.left)), 2.0 * relative (tail (a.left)));
}

TEST (RoomReverb, TogglingStereoOnClearsTheTail)
{
    RoomReverb room;
    configure (room, 44100.0f, 1.0f, 0.5f, 1.0f, 0.0f);
    runStereo (room, noise (8192, 4), noise (8192, 5));
    room.setParameter (RoomReverb::stereoOnIndex, 1.0f);
    const auto out = runStereo (room, std::vector<float> (1024, 0.0f), std::vector<float> (1024, 0.0f));
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ (out.left[i], 0.0f) << i;
        ASSERT_EQ (out.right[i], 0.0f) << i;
    }
}

TEST (RoomReverb, ToneStartsAtItsTargetAndGlides)
{
    RoomReverb room;
    configure (room, 44100.0f, 0.5f, 0.25f, 1.0f, 0.0f);
    EXPECT_EQ (room.getToneCurrent(), taper (0.25f));

    room.setParameter (RoomReverb::toneIndex, 1.0f);
    std::vector<float> l (2205, 0.0f), r (2205, 0.0f); // 50 ms
    room.processStereoBlock (l.data(), r.data(), (int) l.size());
    const float start = taper (0.25f);
    const float expected = 1.0f - (1.0f - start) * std::exp (-6.2831855f); // one time constant per 50 ms / 2 pi
    EXPECT_NEAR (room.getToneCurrent(), expected, 1e-3f);
}

TEST (RoomReverb, BlockFlowsGiveThePlainFlowsSamplesBitForBit)
{
    // The block flows give exactly the samples of the plain per-sample flows: every
    // layout, both StereoOn settings, blocks of changing size, parameters moving
    // between blocks (Reverb, Tone, both levels, a bypass and back, a StereoOn toggle).
    // The output is single precision and hides a last-bit difference in the double
    // tank, so the loop's feedback values after every block must match bit for bit too.
    struct Run
    {
        Rendered out;
        std::vector<double> loop;
        std::vector<float> tone;
    };
    const int length = 48000 * 4;
    const auto a = noise (length, 8);
    const auto b = noise (length, 9);
    const auto render = [&] (bool plain, int inputs, bool stereoOn)
    {
        RoomReverb room;
        room.setPlainFlows (plain);
        room.setNumInputChannels (inputs);
        configure (room, 48000.0f, 0.6f, 0.4f, 0.5f, 0.5f, stereoOn);
        Run run { { a, b }, {}, {} };
        Rendered& out = run.out;
        juce::Random sizes (11);
        for (int start = 0, change = 0; start < length; ++change)
        {
            const int n = std::min (1 + sizes.nextInt (900), length - start);
            if (change % 7 == 3)
            {
                room.setParameter (RoomReverb::reverbIndex, sizes.nextFloat());
                room.setParameter (RoomReverb::toneIndex, sizes.nextFloat());
            }
            if (change % 11 == 5)
            {
                room.setParameter (RoomReverb::dryLevelIndex, sizes.nextFloat());
                room.parameterChanged (RoomReverb::dryLevelIndex);
                room.setParameter (RoomReverb::wetLevelIndex, sizes.nextFloat());
                room.parameterChanged (RoomReverb::wetLevelIndex);
            }
            if (change == 40 || change == 44)
            {
                room.setParameter (RoomReverb::bypassIndex, change == 40 ? 0.0f : 1.0f);
                room.parameterChanged (RoomReverb::bypassIndex);
            }
            if (change == 70)
                room.setParameter (RoomReverb::stereoOnIndex, stereoOn ? 0.0f : 1.0f);
            if (change == 90)
                room.setParameter (RoomReverb::stereoOnIndex, stereoOn ? 1.0f : 0.0f);
            room.process (out.left.data() + start, out.right.data() + start, n);
            run.loop.push_back (room.getFeedbackLeft());
            run.loop.push_back (room.getFeedbackRight());
            run.tone.push_back (room.getToneCurrent());
            start += n;
        }
        return run;
    };
    for (int inputs : { 1, 2 })
        for (bool stereoOn : { false, true })
        {
            const auto plainRun = render (true, inputs, stereoOn);
            const auto blockRun = render (false, inputs, stereoOn);
            const auto& reference = plainRun.out;
            const auto& blocks = blockRun.out;
            ASSERT_EQ (blockRun.loop.size(), plainRun.loop.size());
            EXPECT_EQ (std::memcmp (blockRun.loop.data(), plainRun.loop.data(), sizeof (double) * plainRun.loop.size()), 0)
                << inputs << " inputs, StereoOn " << stereoOn;
            EXPECT_EQ (blockRun.tone, plainRun.tone) << inputs << " inputs, StereoOn " << stereoOn;
            EXPECT_EQ (std::memcmp (blocks.left.data(), reference.left.data(), sizeof (float) * (size_t) length), 0)
                << inputs << " inputs, StereoOn " << stereoOn;
            EXPECT_EQ (std::memcmp (blocks.right.data(), reference.right.data(), sizeof (float) * (size_t) length), 0)
                << inputs << " inputs, StereoOn " << stereoOn;
            double energy = 0.0;
            for (float x : blocks.right)
                energy += (double) x * x;
            EXPECT_GT (energy, 1.0) << inputs << " inputs, StereoOn " << stereoOn;
        }
}

TEST (RoomReverb, MonoAndMonoToStereoFlowsRingAndStayFinite)
{
    RoomReverb mono;
    configure (mono, 44100.0f, 1.0f, 0.5f, 1.0f, 0.0f);
    auto samples = impulse (44100 * 2);
    mono.processMonoBlock (samples.data(), (int) samples.size());
    double early = 0.0, late = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (samples[i]));
        (i < 44100 ? early : late) += (double) samples[i] * samples[i];
    }
    EXPECT_GT (early, late);
    EXPECT_GT (late, 0.0);

    // StereoOn with a mono source: two diffuser chains and two tap sets decorrelate L and R.
    RoomReverb wide;
    configure (wide, 44100.0f, 1.0f, 0.5f, 1.0f, 0.0f, true);
    const auto out = runStereo (wide, impulse (44100), impulse (44100));
    double difference = 0.0, energy = 0.0;
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        difference += std::abs (out.left[i] - out.right[i]);
        energy += std::abs (out.left[i]);
    }
    EXPECT_GT (difference, 0.2 * energy);
}

TEST (RoomReverb, LeftOnlyInputStaysLeftWithStereoOff)
{
    // Each channel runs its own chain and tank: nothing of the left reaches the right,
    // neither the early reflections nor the tank.
    RoomReverb room;
    configure (room, 44100.0f, 0.8f, 0.5f, 1.0f, 0.0f);
    auto left = noise (44100, 5);
    const auto out = runStereo (room, left, std::vector<float> (left.size(), 0.0f));
    double leftEnergy = 0.0;
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ (out.right[i], 0.0f) << i;
        leftEnergy += (double) out.left[i] * out.left[i];
    }
    EXPECT_GT (leftEnergy, 1.0);
}

TEST (RoomReverb, ReverbAndToneFollowTheTaperAtMidRange)
{
    // taper(v) = 1 - (16^(1 - v) - 1) / 15: 0.5 gives 0.8 exactly in single precision
    // terms, 0.25 gives 1 - 7 / 15.
    struct Case
    {
        float value, taper;
    };
    const Case cases[] = {
        { 0.0f, 0.0f }, { 0.25f, 1.0f - (std::pow (16.0f, 0.75f) - 1.0f) / 15.0f }, { 0.5f, 0.8f }, { 1.0f, 1.0f }
    };
    for (const auto& c : cases)
    {
        RoomReverb room;
        room.setParameter (RoomReverb::reverbIndex, c.value);
        room.setParameter (RoomReverb::toneIndex, c.value);
        EXPECT_NEAR (room.getReverbAmount(), c.taper * 0.99f, 1e-6f) << c.value;
        EXPECT_NEAR (room.getToneAmount(), c.taper, 1e-6f) << c.value;
    }
}

namespace
{
// What the room's five tapped lines receive for an impulse with Reverb 0: no
// feedback, so every tank stage is fed the diffused input alone. `x` is the signal
// entering the input high-pass (one channel, or the mono sum with StereoOn). Blocks
// and lengths as the room sets them up: 100 Hz high-pass, 6 kHz low-pass, diffusers
// g 0.6, the swept allpasses g 0.6 moved by cosine, sine, cosine, sine oscillators of
// 0.4, 0.4, 0.5, 0.5 Hz, tank allpasses g 0.5, the stage's 40 Hz high-pass h and
// its 1000 Hz low-pass l of h blended as l + (h - l) t (Tone 0: t = 0).
struct RoomLines
{
    LineFeed preDelay, tankDelay[4];
};

RoomLines roomLines (const RoomReverb& room, float rate, const std::vector<double>& x, bool stereoOn)
{
    const auto l = room.getLengths();
    // Tone 0: the tone glide stays at 0 even where the first StereoOn block clears the
    // room and restarts the glide from 0.
    const double t = (double) room.getToneAmount();
    const auto input = throughLowpass (throughHighpass (x, rate, 100.0f), rate, 6000.0f);
    const auto diffuse = [&] (std::vector<double> v, const int* lengths, int from, int to)
    {
        for (int k = from; k < to; ++k)
            v = throughAllpass (std::move (v), lengths[k], 0.6f);
        return v;
    };
    RoomLines lines;
    const auto early = diffuse (input, l.diffuserLeft, 0, 2);
    lines.preDelay = { early, l.preDelay };
    const auto left = diffuse (early, l.diffuserLeft, 2, 4);
    const auto right = stereoOn ? diffuse (input, l.diffuserRight, 0, 4) : left; // stages 2 and 4 with StereoOn
    for (int k = 0; k < 4; ++k)
    {
        const auto& feed = (k % 2 == 1) ? right : left;
        const float hz = k < 2 ? 0.4f : 0.5f;
        const int length = l.tankModAllpass[k];
        const auto swept = k % 2 == 0 ? throughSweptAllpass<WavetableCosOsc> (feed, rate, length, l.depth, 0.6f, hz)
                                      : throughSweptAllpass<WavetableSineOsc> (feed, rate, length, l.depth, 0.6f, hz);
        const auto h = throughHighpass (throughAllpass (swept, l.tankAllpass[k], 0.5f), rate, 40.0f);
        auto v = throughLowpass (h, rate, 1000.0f);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = v[i] + (h[i] - v[i]) * t;
        lines.tankDelay[k] = { v, l.tankDelay[k] };
    }
    return lines;
}
} // namespace

// Every tap, on every output of the three flows, first carries the impulse at its
// distance: the output there is the wet sum 0.475 (0.8 p1 + 0.7 p2 + 0.6 p3 + 0.5 p4
// + 0.8 a1 + 0.7 a2 + 0.6 a3 + 0.5 a4) times the wet gain, with this tap reading its
// line's first value (the impulse times the gains on the way) and the taps that
// arrived earlier reading their lines' later values (the sum is taken in the room's
// order, so the sample is exact). Only the first early tap arrives alone: the
// filters and allpasses on the way ring on, so every later arrival meets the earlier
// taps' tails. Left and right impulses of different heights tell the channels apart.
TEST (RoomReverb, EveryTapFirstCarriesItsWeightTheWetScaleAndTheGainsOnTheWay)
{
    const double weights[4] = { 0.8, 0.7, 0.6, 0.5 };
    const double wetScale = (double) 0.475f;
    const double wetGain = 1.5; // WetLevel 0.75; DryLevel 0 leaves the wet sum alone
    const int n = 4000;
    for (float rate : { 44100.0f, 48000.0f })
        for (ModelFlow flow : { ModelFlow::stereoOff, ModelFlow::stereoOn, ModelFlow::mono })
        {
            RoomReverb room;
            const auto out = impulseResponse (room, flow, rate, { 0.0f, 0.0f, 0.0f, 0.75f, 0.0f }, n, 1.0f, 0.5f);
            const auto l = room.getLengths();

            struct Output
            {
                const std::vector<float>& samples;
                RoomLines lines;
                const int *early, *tank;
                const char* side;
            };
            std::vector<Output> outputs;
            if (flow == ModelFlow::stereoOn) // one tank fed the mono sum, a tap set per side
            {
                const auto lines = roomLines (room, rate, impulseOf ((0.5 + 1.0) * 0.5, n), true);
                outputs.push_back ({ out.left, lines, l.earlyTapsLeft, l.tankTapsLeft, "left" });
                outputs.push_back ({ out.right, lines, l.earlyTapsRight, l.tankTapsRight, "right" });
            }
            else
            {
                outputs.push_back (
                    { out.left, roomLines (room, rate, impulseOf (1.0, n), false), l.earlyTapsLeft, l.tankTapsLeft, "left" });
                if (flow == ModelFlow::stereoOff) // each channel its own lines, both with the left taps
                    outputs.push_back ({ out.right, roomLines (room, rate, impulseOf (0.5, n), false), l.earlyTapsLeft,
                                         l.tankTapsLeft, "right" });
            }

            for (const auto& o : outputs)
            {
                const auto wetAt = [&o, &weights] (int i)
                {
                    double sum = weights[0] * o.lines.preDelay.tap (i, o.early[0]);
                    for (int k = 1; k < 4; ++k)
                        sum += weights[k] * o.lines.preDelay.tap (i, o.early[k]);
                    for (int k = 0; k < 4; ++k)
                        sum += weights[k] * o.lines.tankDelay[k].tap (i, o.tank[k]);
                    return sum;
                };
                for (int k = 0; k < 4; ++k)
                    for (const auto& [line, distance, what] : { std::tuple { &o.lines.preDelay, o.early[k], "early" },
                                                                std::tuple { &o.lines.tankDelay[k], o.tank[k], "tank" } })
                    {
                        const int i = line->arrival (distance);
                        ASSERT_NE (line->tap (i, distance), 0.0);
                        EXPECT_EQ (o.samples[(size_t) i], (float) (wetScale * wetAt (i) * wetGain))
                            << rate << " Hz, " << flowLabel (flow) << ", " << o.side << ", " << what << " tap " << k + 1
                            << " at sample " << i;
                    }
            }
        }
}
