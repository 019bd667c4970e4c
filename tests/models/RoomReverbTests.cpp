#include "RoomReverb.h"
#include "SignalStats.h"
#include "ModelTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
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
    room.setParameter (0, 1.0f);
    room.setParameter (1, stereo ? 1.0f : 0.0f);
    room.setParameter (2, reverb);
    room.setParameter (3, tone);
    room.setParameter (5, wet);
    room.setParameter (4, dry);
    room.prepare();
}

double decayTime (float reverb)
{
    RoomReverb room;
    configure (room, 48000.0f, reverb, 0.5f, 1.0f, 0.0f);
    const auto out = runStereo (room, impulse (48000 * 8), impulse (48000 * 8));
    const auto t = signal_stats::decayTime60 (asBuffer (out), 0, 48000.0);
    return t ? *t : 0.0;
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

TEST (RoomReverb, TapsStayInsideTheirLinesAtEveryRate)
{
    for (float rate : { 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
    {
        RoomReverb room;
        room.setSampleRate (rate);
        const auto l = room.getLengths();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_LE (l.tankTapsLeft[k], l.tankDelay[k]) << rate;
            EXPECT_LE (l.tankTapsRight[k], l.tankDelay[k]) << rate;
            EXPECT_LE (l.earlyTapsLeft[k], l.preDelay) << rate;
            EXPECT_LE (l.earlyTapsRight[k], l.preDelay) << rate;
            EXPECT_LT (l.depth, l.tankModAllpass[k]) << rate;
        }
    }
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

TEST (RoomReverb, DecayTimeGrowsWithReverbAndTheLoopStaysStable)
{
    const double t0 = decayTime (0.0f), tHalf = decayTime (0.5f), t1 = decayTime (1.0f);
    EXPECT_GT (t0, 0.0);
    EXPECT_LT (t0, 0.5) << "Reverb 0: the tank gets no feedback, a short tail of the taps";
    EXPECT_GT (tHalf, t0);
    EXPECT_GT (t1, tHalf);
    EXPECT_GT (t1, 2.0);

    // Reverb 1: after ten seconds of noise, the energy of successive seconds keeps falling.
    RoomReverb room;
    configure (room, 48000.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    auto in = noise (48000 * 10, 3);
    in.resize (48000 * 16, 0.0f);
    const auto out = runStereo (room, in, in);
    const auto energies = signal_stats::windowEnergies (asBuffer (out), 48000 * 10, 48000);
    ASSERT_EQ (energies.size(), 6u);
    for (size_t s = 1; s < energies.size(); ++s)
    {
        EXPECT_TRUE (std::isfinite (energies[s]));
        EXPECT_LT (energies[s], energies[s - 1]) << "second " << s;
    }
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
    room.setParameter (1, 1.0f);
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

    room.setParameter (3, 1.0f);
    std::vector<float> l (2205, 0.0f), r (2205, 0.0f); // 50 ms
    room.processStereoBlock (l.data(), r.data(), (int) l.size());
    const float start = taper (0.25f);
    const float expected = 1.0f - (1.0f - start) * std::exp (-6.2831855f); // one time constant per 50 ms / 2 pi
    EXPECT_NEAR (room.getToneCurrent(), expected, 1e-3f);
}

TEST (RoomReverb, BlockSizeDoesNotChangeTheOutput)
{
    const auto in = noise (9000, 6);
    const auto other = noise (9000, 7);
    for (bool stereoOn : { false, true })
    {
        std::vector<Rendered> results;
        for (int block : { 1, 7, 64, 480, 4096 })
        {
            RoomReverb room;
            configure (room, 48000.0f, 0.7f, 0.3f, 0.6f, 0.4f, stereoOn);
            results.push_back (runStereo (room, in, other, block));
        }
        for (size_t k = 1; k < results.size(); ++k)
        {
            EXPECT_EQ (results[k].left, results[0].left) << stereoOn << " " << k;
            EXPECT_EQ (results[k].right, results[0].right) << stereoOn << " " << k;
        }
    }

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
                room.setParameter (2, sizes.nextFloat());
                room.setParameter (3, sizes.nextFloat());
            }
            if (change % 11 == 5)
            {
                room.setParameter (4, sizes.nextFloat());
                room.parameterChanged (4);
                room.setParameter (5, sizes.nextFloat());
                room.parameterChanged (5);
            }
            if (change == 40 || change == 44)
            {
                room.setParameter (0, change == 40 ? 0.0f : 1.0f);
                room.parameterChanged (0);
            }
            if (change == 70)
                room.setParameter (1, stereoOn ? 0.0f : 1.0f);
            if (change == 90)
                room.setParameter (1, stereoOn ? 1.0f : 0.0f);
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
    struct Case { float value, taper; };
    const Case cases[] = { { 0.0f, 0.0f }, { 0.25f, 1.0f - (std::pow (16.0f, 0.75f) - 1.0f) / 15.0f }, { 0.5f, 0.8f }, { 1.0f, 1.0f } };
    for (const auto& c : cases)
    {
        RoomReverb room;
        room.setParameter (2, c.value);
        room.setParameter (3, c.value);
        EXPECT_NEAR (room.getReverbAmount(), c.taper * 0.99f, 1e-6f) << c.value;
        EXPECT_NEAR (room.getToneAmount(), c.taper, 1e-6f) << c.value;
    }
}
