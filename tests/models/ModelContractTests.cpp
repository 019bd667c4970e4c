// The contract every reverb model keeps, one typed suite over the five models: the
// block size does not change the output (every flow), every tap reads inside its line
// and every sweep stays inside its allpass at every rate, the decay time of the
// impulse response grows with Reverb, and at maximum Reverb a long run of noise stays
// finite and bounded and its tail falls second by second. Each
// model's case (rates, settings, flows, lengths) is in its ContractCase below; the
// model files keep what only their design fixes.
#include "ConcertHallReverb.h"
#include "ModelTestSupport.h"
#include "PlateReverb3.h"
#include "RoomReverb.h"
#include "ShimmerReverb.h"
#include "SpringReverb.h"
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace model_tests;

namespace
{
constexpr ModelFlow everyFlow[] = { ModelFlow::stereoOff, ModelFlow::stereoOn, ModelFlow::mono };

// A long run at maximum Reverb: `seconds` of seeded noise per flow, then `tailSeconds`
// of silence whose per-second energies must fall, the first above `firstTailEnergy`.
struct LongRun
{
    float rate;
    CommonValues values;
    std::vector<ModelFlow> flows;
    std::vector<int> seconds; // per flow
    int tailSeconds;
    unsigned seeds[2];
    int block;
    double firstTailEnergy;
};

// The decay time (T60) of the stereo impulse response at 48 kHz for three Reverb
// settings, low to high: each at least `growth` times the one before, and within the
// bounds the model's design sets (0 where it sets none).
struct DecayGrowth
{
    CommonValues values; // Reverb is set per measurement
    int seconds;         // impulse response length
    float reverbs[3];
    double growth[2];
    double firstMax, middleMin, middleMax, lastMin;
};

// A read distance (a tap, a sweep depth) and what holds it: lowest <= distance and
// distance < limit, or distance <= limit where the line's own length is readable.
struct Reach
{
    std::string what;
    int distance, lowest, limit;
    bool limitIncluded;
};

template <class Model>
struct ContractCase;

template <>
struct ContractCase<RoomReverb>
{
    static constexpr const char* name = "room";
    static std::vector<float> blockRates() { return { 48000.0f }; }
    static CommonValues blockValues() { return { 0.0f, 0.7f, 0.3f, 0.6f, 0.4f }; }
    static std::vector<Reach> reaches (const RoomReverb& m)
    {
        const auto l = m.getLengths();
        std::vector<Reach> r;
        for (int k = 0; k < 4; ++k)
        {
            const auto n = std::to_string (k);
            r.push_back ({ "tank tap left " + n, l.tankTapsLeft[k], 0, l.tankDelay[k], true });
            r.push_back ({ "tank tap right " + n, l.tankTapsRight[k], 0, l.tankDelay[k], true });
            r.push_back ({ "early tap left " + n, l.earlyTapsLeft[k], 0, l.preDelay, true });
            r.push_back ({ "early tap right " + n, l.earlyTapsRight[k], 0, l.preDelay, true });
            r.push_back ({ "sweep " + n, l.depth, 0, l.tankModAllpass[k], false });
        }
        return r;
    }
    static DecayGrowth decay()
    {
        // Reverb 0: the tank gets no feedback, a short tail of the taps.
        return { { 0.0f, 0.0f, 0.5f, 1.0f, 0.0f }, 8, { 0.0f, 0.5f, 1.0f }, { 1.0, 1.0 }, 0.5, 0.0, 0.0, 2.0 };
    }
    static LongRun longRun()
    {
        return { 48000.0f, { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f }, { ModelFlow::stereoOff }, { 10 }, 6, { 3, 3 }, 512, 0.0 };
    }
};

template <>
struct ContractCase<ConcertHallReverb>
{
    static constexpr const char* name = "hall";
    static std::vector<float> blockRates() { return { 48000.0f }; }
    static CommonValues blockValues() { return { 0.0f, 0.8f, 0.3f, 0.6f, 0.4f }; }
    static std::vector<Reach> reaches (const ConcertHallReverb& m)
    {
        const auto l = m.getLengths();
        // tapA..tapH read delayB2, delayB1, delayA2, delayB3, delayA2, delayA1, delayB2, delayB3.
        const int lines[8] = { l.delayB[1], l.delayB[0], l.delayA[1], l.delayB[2],
                               l.delayA[1], l.delayA[0], l.delayB[1], l.delayB[2] };
        std::vector<Reach> r;
        for (int k = 0; k < 8; ++k)
            r.push_back ({ "tap " + std::to_string (k), l.taps[k], 0, lines[k], true });
        for (int length : { l.modAllpassA[0], l.modAllpassA[1], l.modAllpassB[0], l.modAllpassB[1] })
            r.push_back ({ "sweep", l.depth, 0, length, false });
        return r;
    }
    static DecayGrowth decay()
    {
        return { { 0.0f, 0.0f, 0.5f, 1.0f, 0.0f }, 12, { 0.0f, 0.5f, 1.0f }, { 1.5, 1.5 }, 0.0, 1.0, 6.0, 0.0 };
    }
    static LongRun longRun()
    {
        return { 48000.0f,
                 { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
                 { ModelFlow::stereoOff, ModelFlow::stereoOn },
                 { 60, 60 },
                 6,
                 { 13, 14 },
                 512,
                 0.0 };
    }
};

template <>
struct ContractCase<PlateReverb3>
{
    static constexpr const char* name = "plate";
    static std::vector<float> blockRates() { return { 32000.0f, 44100.0f, 96000.0f }; }
    static CommonValues blockValues() { return { 0.0f, 0.8f, 0.3f, 0.6f, 0.4f }; }
    static std::vector<Reach> reaches (const PlateReverb3& m)
    {
        const auto l = m.getLengths();
        std::vector<Reach> r;
        for (int k = 0; k < 4; ++k)
        {
            const auto n = std::to_string (k);
            r.push_back ({ "tap left " + n, l.tapsLeft[k], 0, l.tankDelay[k], false });
            r.push_back ({ "tap right " + n, l.tapsRight[k], 0, l.tankDelay[k], false });
            r.push_back ({ "sweep " + n, l.depth, 0, l.tankModAllpass[k], false });
        }
        return r;
    }
    static DecayGrowth decay()
    {
        // Reverb 0: no feedback, only the ringing of the allpasses.
        return { { 0.0f, 0.0f, 1.0f, 0.5f, 0.0f }, 10, { 0.0f, 0.5f, 1.0f }, { 2.0, 1.5 }, 1.0, 0.0, 0.0, 2.0 };
    }
    static LongRun longRun()
    {
        return { 48000.0f,
                 { 0.0f, 1.0f, 1.0f, 0.5f, 0.0f },
                 { ModelFlow::stereoOff, ModelFlow::stereoOn },
                 { 60, 60 },
                 6,
                 { 8, 9 },
                 512,
                 0.0 };
    }
};

template <>
struct ContractCase<SpringReverb>
{
    static constexpr const char* name = "spring";
    static std::vector<float> blockRates() { return { 32000.0f, 48000.0f }; }
    static CommonValues blockValues() { return { 0.0f, 0.8f, 0.4f, 0.6f, 0.4f }; }
    static std::vector<Reach> reaches (const SpringReverb& m)
    {
        // The input-line taps, the alternatives included, inside the input line.
        const auto l = m.getLengths();
        std::vector<Reach> r;
        for (int tap : { l.tapLowA, l.tapLowB, l.tapHighA, l.tapHighB, l.altTapLowA, l.altTapLowB, l.altTapHighA, l.altTapHighB })
            r.push_back ({ "input tap", tap, 1, SpringReverb::inputLineLength, false });
        return r;
    }
    static DecayGrowth decay()
    {
        return { { 0.0f, 0.0f, 0.5f, 0.5f, 0.0f }, 8, { 0.0f, 0.5f, 1.0f }, { 1.0, 1.0 }, 0.0, 0.0, 0.0, 0.0 };
    }
    static LongRun longRun()
    {
        return { 48000.0f, { 0.0f, 1.0f, 1.0f, 0.5f, 0.0f }, { ModelFlow::stereoOff }, { 60 }, 5, { 61, 61 }, 4096, 0.0 };
    }
};

template <>
struct ContractCase<ShimmerReverb>
{
    static constexpr const char* name = "shimmer";
    static std::vector<float> blockRates() { return { 48000.0f }; }
    static CommonValues blockValues() { return { 0.0f, 0.7f, 0.3f, 0.6f, 0.4f }; }
    static std::vector<Reach> reaches (const ShimmerReverb& m)
    {
        const auto l = m.getLengths();
        std::vector<Reach> r;
        for (int k = 0; k < 4; ++k)
        {
            const auto n = std::to_string (k);
            r.push_back ({ "tap left " + n, l.tapsLeft[k], 0, l.tankDelay[k], false });
            r.push_back ({ "tap right " + n, l.tapsRight[k], 0, l.tankDelay[k], false });
            r.push_back ({ "sweep " + n, l.depth, 0, l.tankModAllpass[k], false });
            r.push_back ({ "diffuser length " + n, l.diffuser[k], 1, INT_MAX, false });
        }
        return r;
    }
    static DecayGrowth decay()
    {
        return { { 0.0f, 0.0f, 0.5f, 0.5f, 0.0f }, 12, { 0.0f, 0.5f, 0.8f }, { 1.5, 1.5 }, 0.0, 0.0, 0.0, 0.0 };
    }
    static LongRun longRun()
    {
        return { 44100.0f,
                 { 0.0f, 1.0f, 0.5f, 0.5f, 0.0f },
                 { everyFlow[0], everyFlow[1], everyFlow[2] },
                 { 60, 20, 20 },
                 5,
                 { 51, 52 },
                 4096,
                 1.0 };
    }
};

// A model started as the processor starts it; the spring is about 2 MB, so all live
// on the heap.
template <class Model>
std::unique_ptr<Model> started (float rate, CommonValues values, ModelFlow flow)
{
    values.stereoOn = flow == ModelFlow::stereoOn ? 1.0f : 0.0f;
    auto model = std::make_unique<Model>();
    startModel (*model, rate, 16384, values);
    return model;
}

// The flow's output; the mono flow takes the left input and gives its output on both sides.
template <class Model>
Rendered run (Model& model, ModelFlow flow, const std::vector<float>& left, const std::vector<float>& right, int block)
{
    if (flow == ModelFlow::mono)
    {
        auto out = runMonoFlow (model, left, block);
        return { out, out };
    }
    return runStereo (model, left, right, block);
}

template <class Model>
class ModelContract : public ::testing::Test
{};

using Models = ::testing::Types<RoomReverb, ConcertHallReverb, PlateReverb3, SpringReverb, ShimmerReverb>;
TYPED_TEST_SUITE (ModelContract, Models);
} // namespace

TYPED_TEST (ModelContract, BlockSizeDoesNotChangeTheOutput)
{
    using Case = ContractCase<TypeParam>;
    const auto x = noise (12000, 15), y = noise (12000, 16);
    for (float rate : Case::blockRates())
        for (ModelFlow flow : everyFlow)
        {
            std::vector<Rendered> results;
            for (int block : { 1, 7, 64, 480, 512, 4096 })
            {
                auto model = started<TypeParam> (rate, Case::blockValues(), flow);
                results.push_back (run (*model, flow, x, y, block));
            }
            for (size_t k = 1; k < results.size(); ++k)
            {
                EXPECT_EQ (results[k].left, results[0].left) << Case::name << " " << rate << " " << flowLabel (flow) << " " << k;
                EXPECT_EQ (results[k].right, results[0].right)
                    << Case::name << " " << rate << " " << flowLabel (flow) << " " << k;
            }
        }
}

TYPED_TEST (ModelContract, TapsAndSweepsStayInsideTheirLinesAtEveryRate)
{
    using Case = ContractCase<TypeParam>;
    for (float rate : everyRate)
    {
        const auto model = started<TypeParam> (rate, {}, ModelFlow::stereoOff);
        for (const Reach& r : Case::reaches (*model))
        {
            EXPECT_GE (r.distance, r.lowest) << Case::name << " " << rate << " " << r.what;
            if (r.limitIncluded)
            {
                EXPECT_LE (r.distance, r.limit) << Case::name << " " << rate << " " << r.what;
            }
            else
            {
                EXPECT_LT (r.distance, r.limit) << Case::name << " " << rate << " " << r.what;
            }
        }
    }
}

TYPED_TEST (ModelContract, DecayTimeGrowsWithReverb)
{
    using Case = ContractCase<TypeParam>;
    const DecayGrowth c = Case::decay();
    double t[3];
    for (int k = 0; k < 3; ++k)
    {
        CommonValues v = c.values;
        v.reverb = c.reverbs[k];
        auto model = started<TypeParam> (48000.0f, v, ModelFlow::stereoOff);
        const auto out = runStereo (*model, impulse (48000 * c.seconds), impulse (48000 * c.seconds));
        const auto measured = signal_stats::decayTime60 (asBuffer (out), 0, 48000.0);
        ASSERT_TRUE (measured.has_value()) << Case::name << " Reverb " << c.reverbs[k];
        t[k] = *measured;
    }
    EXPECT_GT (t[0], 0.0) << Case::name;
    EXPECT_GT (t[1], c.growth[0] * t[0]) << Case::name << " " << t[0] << " s to " << t[1] << " s";
    EXPECT_GT (t[2], c.growth[1] * t[1]) << Case::name << " " << t[1] << " s to " << t[2] << " s";
    if (c.firstMax > 0.0)
    {
        EXPECT_LT (t[0], c.firstMax) << Case::name;
    }
    if (c.middleMin > 0.0)
    {
        EXPECT_GT (t[1], c.middleMin) << Case::name;
    }
    if (c.middleMax > 0.0)
    {
        EXPECT_LT (t[1], c.middleMax) << Case::name;
    }
    if (c.lastMin > 0.0)
    {
        EXPECT_GT (t[2], c.lastMin) << Case::name;
    }
}

TYPED_TEST (ModelContract, MaximumReverbStaysFiniteAndBoundedAndItsTailFalls)
{
    using Case = ContractCase<TypeParam>;
    const LongRun c = Case::longRun();
    const int rate = (int) c.rate;
    for (size_t f = 0; f < c.flows.size(); ++f)
    {
        const ModelFlow flow = c.flows[f];
        const int seconds = c.seconds[f];
        auto model = started<TypeParam> (c.rate, c.values, flow);
        auto left = noise (rate * seconds, c.seeds[0]), right = noise (rate * seconds, c.seeds[1]);
        left.resize ((size_t) rate * (size_t) (seconds + c.tailSeconds), 0.0f);
        right.resize (left.size(), 0.0f);
        const auto out = run (*model, flow, left, right, c.block);

        float peak = 0.0f;
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]))
                << Case::name << " " << flowLabel (flow) << " " << i;
            peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
        }
        EXPECT_LT (peak, 20.0f) << Case::name << " " << flowLabel (flow);

        const auto energies = signal_stats::windowEnergies (asBuffer (out), rate * seconds, rate);
        ASSERT_EQ (energies.size(), (size_t) c.tailSeconds);
        EXPECT_GT (energies[0], c.firstTailEnergy) << Case::name << " " << flowLabel (flow);
        for (size_t k = 1; k < energies.size(); ++k)
            EXPECT_LT (energies[k], energies[k - 1]) << Case::name << " " << flowLabel (flow) << " second " << k;
    }
}
