#include "PlateReverb3.h"
#include "ChirpCascade.h"
#include "CrossoverFilters.h"
#include "ModelStartup.h"
#include "ModelTestSupport.h"
#include "OnePole.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace model_tests;

namespace
{
struct Settings
{
    float rate = 44100.0f;
    float reverb = 0.5f, tone = 0.5f, wet = 0.5f, dry = 0.0f;
    bool stereo = false;
};

// A plate started as the processor starts it.
void configure (PlateReverb3& plate, const Settings& s)
{
    startModel (plate, s.rate, 16384, CommonValues { s.stereo ? 1.0f : 0.0f, s.reverb, s.tone, s.wet, s.dry });
}

// The three signal flows: stereo (StereoOn off), mono to stereo (StereoOn on), mono.
enum class Flow
{
    stereo,
    monoToStereo,
    mono
};

const char* flowName (Flow f) { return f == Flow::stereo ? "stereo" : f == Flow::monoToStereo ? "mono-to-stereo" : "mono"; }

// Renders (left, right) through the flow in blocks of `block`; the mono flow takes
// the left input and leaves right empty.
Rendered render (PlateReverb3& plate, Flow flow, std::vector<float> left, std::vector<float> right, int block = 512)
{
    if (flow != Flow::mono)
        return runStereo (plate, std::move (left), std::move (right), block);
    for (size_t start = 0; start < left.size(); start += (size_t) block)
        plate.processMonoBlock (left.data() + start, (int) std::min ((size_t) block, left.size() - start));
    return { std::move (left), {} };
}

Rendered renderFresh (const Settings& base, Flow flow, const std::vector<float>& left, const std::vector<float>& right,
                      int block = 512)
{
    Settings s = base;
    s.stereo = flow == Flow::monoToStereo;
    PlateReverb3 plate;
    configure (plate, s);
    return render (plate, flow, left, right, block);
}

std::vector<float> silence (int n) { return std::vector<float> ((size_t) n, 0.0f); }

double energy (const std::vector<float>& v)
{
    double e = 0.0;
    for (float x : v)
        e += (double) x * x;
    return e;
}

int firstNonZero (const std::vector<float>& v)
{
    const auto it = std::find_if (v.begin(), v.end(), [] (float x) { return x != 0.0f; });
    return (int) (it - v.begin());
}

// Output index at which a tap's first sample appears: a tap at distance d reads the
// sample written d - 1 samples earlier; distance 0 reads the oldest sample of the line.
int arrivalIndex (int tap, int lineLength) { return (tap == 0 ? lineLength : tap) - 1; }

// First output of a block for a unit impulse.
template <class Block>
double firstOutput (Block& block)
{
    double x = 1.0;
    block.processMono (x);
    return x;
}

const double wetScale = (double) 0.312f;
const double leftWeights[4] = { 1.5, 1.2, 0.8, 1.0 };
const double rightWeights[4] = { 0.8, 1.2, 1.5, 1.0 };

// Zero-phase band-pass (a constant-peak RBJ band-pass run forward, then backward).
std::vector<double> bandPass (const std::vector<float>& x, double centreHz, double rate, double q)
{
    const double w = 2.0 * 3.141592653589793 * centreHz / rate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> y (x.begin(), x.end());
    for (int pass = 0; pass < 2; ++pass)
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& v : y)
        {
            const double out = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
        std::reverse (y.begin(), y.end());
    }
    return y;
}

// Energy centroid in samples.
double arrivalTime (const std::vector<double>& y)
{
    double sum = 0.0, weighted = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
    {
        sum += y[i] * y[i];
        weighted += (double) i * y[i] * y[i];
    }
    return weighted / sum;
}

// Group delay, in samples of the host rate, of n first-order allpass sections of
// coefficient a run on every k-th sample: (1 - a^2) / (1 + 2a cos(k w) + a^2) per section.
double cascadeGroupDelay (double hz, double rate, int k, double a, int n)
{
    const double w = 2.0 * 3.141592653589793 * hz / rate * k;
    return n * k * (1.0 - a * a) / (1.0 + 2.0 * a * std::cos (w) + a * a);
}
} // namespace

TEST (PlateReverb3, LengthsTapsAndDepthAt44100)
{
    PlateReverb3 plate;
    plate.setSampleRate (44100.0f);
    const auto l = plate.getLengths();
    struct Row
    {
        const char* what;
        const int* actual;
        int expected[4];
    };
    const Row rows[] = {
        { "diffuser", l.diffuser, { 149, 223, 331, 431 } },
        { "tankModAllpass", l.tankModAllpass, { 751, 617, 557, 359 } },
        { "tankAllpassA", l.tankAllpassA, { 1181, 907, 751, 557 } },
        { "tankAllpassB", l.tankAllpassB, { 1399, 1097, 941, 1151 } },
        { "tankDelay", l.tankDelay, { 1499, 1867, 1607, 2347 } },
        { "tapsLeft", l.tapsLeft, { 0, 331, 281, 1721 } },
        { "tapsRight", l.tapsRight, { 0, 887, 0, 2179 } },
    };
    for (const auto& row : rows)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (row.actual[k], row.expected[k]) << row.what << " [" << k << "]";
    EXPECT_EQ (l.depth, 33);
    EXPECT_EQ (plate.getDecimationFactor(), 2);
}

TEST (PlateReverb3, AtTheReferenceRateTheFourthAllpassTakesTheThirdModulatedLengthMadePrime)
{
    PlateReverb3 plate;
    plate.setSampleRate (46000.0f);
    const auto l = plate.getLengths();
    EXPECT_EQ (l.depth, 35);
    EXPECT_EQ (l.tankModAllpass[2], 587) << "582 made prime";
    EXPECT_EQ (l.tankAllpassA[3], 587);
    EXPECT_EQ (l.tapsLeft[0], 0);
    EXPECT_EQ (l.tapsRight[2], 0);
}

TEST (PlateReverb3, TheFourthAllpassTakesTheThirdModulatedLengthAtEveryRate)
{
    for (float rate : everyRate)
    {
        PlateReverb3 plate;
        plate.setSampleRate (rate);
        const auto l = plate.getLengths();
        EXPECT_EQ (l.tankAllpassA[3], l.tankModAllpass[2]) << rate;
    }
}

// The low band as it leaves the decimation, sample by sample, against a cascade of
// the same class fed every n-th output of a 10 kHz low band-split filter.
TEST (PlateReverb3, TheCascadeTakesEveryNthSampleAfterClearAndItsOutputIsScaledByN)
{
    struct Case
    {
        float rate;
        int n;
    };
    const Case cases[] = { { 22050.0f, 1 }, { 32000.0f, 1 }, { 44100.0f, 2 },  { 48000.0f, 2 },
                           { 88200.0f, 4 }, { 96000.0f, 4 }, { 176400.0f, 8 }, { 192000.0f, 8 } };
    const auto x = noise (203, 1), y = noise (203, 2);
    for (const auto& c : cases)
        for (Flow flow : { Flow::stereo, Flow::monoToStereo, Flow::mono })
        {
            const auto label = testing::Message() << c.rate << " Hz, " << flowName (flow);
            Settings s;
            s.rate = c.rate;
            s.stereo = flow == Flow::monoToStereo;
            PlateReverb3 plate;
            configure (plate, s);
            EXPECT_EQ (plate.getDecimationFactor(), c.n) << label;

            // An odd number of samples first, so that only clear can bring the count back.
            render (plate, flow, noise (5, 3), noise (5, 4), 1);
            plate.clear();

            CrossLow10k split;
            split.setSampleRate (c.rate);
            ChirpHighDS cascade;
            cascade.setNumStages (100.0f);
            cascade.setCoefficient (-0.85f);
            for (size_t i = 0; i < x.size(); ++i)
            {
                double low = flow == Flow::monoToStereo ? ((double) y[i] + (double) x[i]) * 0.5 : (double) x[i];
                split.processMono (low);
                double expected = 0.0;
                if (i % (size_t) c.n == 0)
                {
                    cascade.processMono (low);
                    expected = low * c.n;
                }
                render (plate, flow, { x[i] }, { y[i] }, 1);
                ASSERT_EQ (plate.getLastDecimatedLowBand(), expected) << label << ", sample " << i;
            }
        }
}

// With Reverb 0 and an impulse, the first sample each output sees is its earliest tap's
// first sample: the tap weight times the wet scale and the first-sample gains on the
// way (band-split low-pass, cascade, decimation gain, second low-pass, 50 Hz high-pass,
// four diffusers, three tank allpasses, tone blend). The high band is still inside its
// alignment delay then. The tone blend checks the tone taper at 0.5 (t = 0.8).
TEST (PlateReverb3, FirstArrivalCarriesTheTapWeightTheWetScaleAndTheGainsOnTheWay)
{
    struct Case
    {
        float rate, tone;
        double blend; // tone blend t the setting must give
        int n;        // decimation factor of the rate
    };
    const Case cases[] = { { 44100.0f, 0.5f, 0.8, 2 }, { 44100.0f, 0.0f, 0.0, 2 }, { 44100.0f, 1.0f, 1.0, 2 },
                           { 32000.0f, 0.5f, 0.8, 1 }, { 96000.0f, 0.5f, 0.8, 4 }, { 192000.0f, 0.5f, 0.8, 8 } };
    for (const auto& c : cases)
    {
        CrossLow10k split;
        split.setSampleRate (c.rate);
        ChirpHighDS cascade;
        cascade.setNumStages (100.0f);
        cascade.setCoefficient (-0.85f);
        OnePoleV2 highpass, toneLowpass;
        for (auto* f : { &highpass, &toneLowpass })
        {
            f->setSampleRate (c.rate);
            f->clearAndReset();
        }
        highpass.setCutoff (50.0f);
        toneLowpass.setCutoff (1000.0f);
        highpass.update();
        toneLowpass.update();
        double unit = 1.0;
        highpass.highpassMono (unit);
        const double lowpassFirst = firstOutput (toneLowpass);

        const double splitFirst = firstOutput (split);
        const double lowBand = splitFirst * firstOutput (cascade) * c.n * splitFirst;
        const double diffused = lowBand * unit * std::pow ((double) 0.65f, 4);
        const double stage = diffused * std::pow ((double) 0.6f, 3) * (lowpassFirst + (1.0 - lowpassFirst) * c.blend);

        for (Flow flow : { Flow::stereo, Flow::monoToStereo, Flow::mono })
        {
            Settings s;
            s.rate = c.rate;
            s.reverb = 0.0f;
            s.tone = c.tone;
            s.stereo = flow == Flow::monoToStereo;
            PlateReverb3 plate;
            configure (plate, s);
            const auto l = plate.getLengths();
            const auto out = render (plate, flow, impulse (8000), impulse (8000));

            struct Output
            {
                const std::vector<float>* samples;
                const int* taps;
                const double* weights;
            };
            std::vector<Output> outputs { { &out.left, l.tapsLeft, leftWeights } };
            if (flow == Flow::monoToStereo)
                outputs.push_back ({ &out.right, l.tapsRight, rightWeights });
            else if (flow == Flow::stereo)
                outputs.push_back ({ &out.right, l.tapsLeft, leftWeights });

            for (const auto& o : outputs)
            {
                int earliest = 0;
                for (int k = 1; k < 4; ++k)
                    if (arrivalIndex (o.taps[k], l.tankDelay[k]) < arrivalIndex (o.taps[earliest], l.tankDelay[earliest]))
                        earliest = k;
                const int at = arrivalIndex (o.taps[earliest], l.tankDelay[earliest]);
                const auto label = testing::Message() << c.rate << " Hz, tone " << c.tone << ", " << flowName (flow)
                                                      << (o.samples == &out.right ? " right" : " left");
                ASSERT_EQ (firstNonZero (*o.samples), at) << label;
                const double expected = wetScale * o.weights[earliest] * stage;
                EXPECT_NEAR ((*o.samples)[(size_t) at], expected, 1e-5 * std::abs (expected)) << label;
            }
        }
    }
}

// StereoOn on: the two outputs read one tank fed the mean of both inputs. The mono flow
// is its left output; swapping the inputs changes nothing in the wet signal; and until
// the modulated allpasses start to return their delayed signal (about 16 samples into
// the stage at the start of the sine modulation) every stage carries the same signal,
// so the right output's earliest tap (tank 2, weight 1.2) repeats the left output's
// earliest tap (tank 3, weight 0.8) sample for sample, reweighted.
TEST (PlateReverb3, MonoToStereoOutputsDifferOnlyByTheirTapsAndWeights)
{
    Settings s;
    s.reverb = 0.7f;
    s.tone = 0.3f;
    s.stereo = true;
    const auto x = noise (6000, 5), y = noise (6000, 6);

    PlateReverb3 mono, wide;
    Settings m = s;
    m.stereo = false;
    configure (mono, m);
    configure (wide, s);
    const auto both = render (wide, Flow::monoToStereo, x, x);
    EXPECT_EQ (render (mono, Flow::mono, x, {}).left, both.left);
    EXPECT_NE (both.left, both.right);

    PlateReverb3 forward, swapped;
    configure (forward, s);
    configure (swapped, s);
    const auto a = render (forward, Flow::monoToStereo, x, y), b = render (swapped, Flow::monoToStereo, y, x);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);

    PlateReverb3 plate;
    configure (plate, s);
    const auto l = plate.getLengths();
    const auto out = render (plate, Flow::monoToStereo, impulse (3000), impulse (3000));
    const int left = l.tapsLeft[2] - 1, right = l.tapsRight[1] - 1;
    ASSERT_EQ (firstNonZero (out.left), left);
    ASSERT_EQ (firstNonZero (out.right), right);
    for (int j = 0; j < 12; ++j)
    {
        const double l3 = out.left[(size_t) (left + j)], r2 = out.right[(size_t) (right + j)];
        ASSERT_NE (l3, 0.0) << j;
        EXPECT_NEAR (r2 / l3, rightWeights[1] / leftWeights[2], 1e-6) << j;
    }
}

TEST (PlateReverb3, WetLevelZeroGivesTheInputTimesTheDryGain)
{
    const auto x = noise (4096, 6), y = noise (4096, 7);
    Settings s;
    s.reverb = 1.0f;
    s.wet = 0.0f;
    s.dry = 0.3f;
    const double gain = (double) (2.0f * 0.3f);
    for (Flow flow : { Flow::stereo, Flow::monoToStereo, Flow::mono })
    {
        const auto out = renderFresh (s, flow, x, y);
        for (size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_EQ (out.left[i], (float) ((double) x[i] * gain)) << flowName (flow) << " " << i;
            if (flow != Flow::mono)
            {
                ASSERT_EQ (out.right[i], (float) ((double) y[i] * gain)) << flowName (flow) << " " << i;
            }
        }
    }
}

// The dispersion: in the wet impulse response a band around 300 Hz arrives later than
// one around 5 kHz by the cascade's group delay difference.
TEST (PlateReverb3, HighFrequenciesArriveBeforeLowOnesByTheCascadeGroupDelay)
{
    struct Case
    {
        float rate;
        int n;
    };
    for (const auto& c : { Case { 32000.0f, 1 }, Case { 44100.0f, 2 }, Case { 96000.0f, 4 } })
    {
        Settings s;
        s.rate = c.rate;
        s.reverb = 0.0f;
        s.tone = 1.0f;
        const int length = (int) c.rate; // 1 s: the Reverb 0 response has died away by then
        const auto out = renderFresh (s, Flow::mono, impulse (length), {});
        const double low = arrivalTime (bandPass (out.left, 300.0, c.rate, 2.0));
        const double high = arrivalTime (bandPass (out.left, 5000.0, c.rate, 2.0));
        const double expected =
            cascadeGroupDelay (300.0, c.rate, c.n, -0.85, 100) - cascadeGroupDelay (5000.0, c.rate, c.n, -0.85, 100);
        EXPECT_NEAR (low - high, expected, 0.2 * expected) << c.rate << " Hz: low " << low << ", high " << high;
    }
}

TEST (PlateReverb3, EveryRateClassRendersFiniteOutputInEveryFlow)
{
    for (float rate : { 22050.0f, 24000.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
        for (Flow flow : { Flow::stereo, Flow::monoToStereo, Flow::mono })
        {
            Settings s;
            s.rate = rate;
            s.reverb = 1.0f;
            s.tone = 1.0f;
            s.wet = 0.5f;
            const int n = (int) rate / 2;
            auto x = noise (n, 10), y = noise (n, 11);
            x.resize ((size_t) n * 2, 0.0f);
            y.resize ((size_t) n * 2, 0.0f);
            const auto out = renderFresh (s, flow, x, y);
            for (const auto* channel : { &out.left, &out.right })
                for (size_t i = 0; i < channel->size(); ++i)
                    ASSERT_TRUE (std::isfinite ((*channel)[i])) << rate << " " << flowName (flow) << " " << i;
            std::vector<float> tail (out.left.begin() + n, out.left.end());
            EXPECT_GT (energy (tail), 1.0) << rate << " " << flowName (flow) << ": the tail rings";
        }
}

// Blocks of 1 run the cascade one sample at a time, the plain per-sample order; longer
// blocks gather up to a pass of its samples and use its block path. Every block size
// must give the same output, bit for bit.
TEST (PlateReverb3, ClearFlushesEveryMemoryAndARewoundRestartEqualsAFreshPlate)
{
    for (Flow flow : { Flow::stereo, Flow::monoToStereo, Flow::mono })
    {
        Settings s;
        s.reverb = 1.0f;
        s.stereo = flow == Flow::monoToStereo;
        PlateReverb3 used;
        configure (used, s);
        render (used, flow, noise (7777, 14), noise (7777, 15));
        used.clear();
        const auto quiet = render (used, flow, silence (4096), silence (4096));
        EXPECT_EQ (quiet.left, silence (4096)) << flowName (flow);

        render (used, flow, noise (3333, 16), noise (3333, 17));
        used.rewind();
        configure (used, s);
        const auto x = noise (8000, 18), y = noise (8000, 19);
        const auto again = render (used, flow, x, y);
        const auto fresh = renderFresh (s, flow, x, y);
        EXPECT_GT (energy (fresh.left), 1.0);
        EXPECT_EQ (again.left, fresh.left) << flowName (flow);
        EXPECT_EQ (again.right, fresh.right) << flowName (flow);
    }
}

TEST (PlateReverb3, TheFirstStereoBlockAfterPrepareKeepsTheStateAndAStereoOnChangeClears)
{
    for (bool stereoOn : { false, true })
    {
        Settings s;
        s.reverb = 1.0f;
        s.tone = 0.25f;
        s.stereo = stereoOn;
        PlateReverb3 plate;
        configure (plate, s);
        ASSERT_EQ (plate.getToneCurrent(), plate.getToneAmount());

        // A clear would restart the tone glide from 0.
        runStereo (plate, noise (1, 20), noise (1, 21));
        EXPECT_EQ (plate.getToneCurrent(), plate.getToneAmount()) << stereoOn;
        runStereo (plate, noise (8192, 22), noise (8192, 23));

        plate.setParameter (PlateReverb3::stereoOnIndex, stereoOn ? 0.0f : 1.0f);
        const auto out = runStereo (plate, silence (2048), silence (2048));
        EXPECT_EQ (out.left, silence (2048)) << stereoOn;
        EXPECT_EQ (out.right, silence (2048)) << stereoOn;
        EXPECT_LT (plate.getToneCurrent(), plate.getToneAmount()) << "the glide restarted from 0";
    }
}

// Tone goes through the taper (0.5 gives 0.8) and blends each stage linearly between
// its 1000 Hz low-pass (tone 0) and the stage itself (tone 1): with Reverb 0 no stage
// feeds another, so the output at a mid-range tone lies on the line between the two.
TEST (PlateReverb3, ToneFollowsTheTaperAndBlendsLinearlyAtMidRange)
{
    const auto in = noise (12000, 7);
    for (Flow flow : { Flow::stereo, Flow::monoToStereo, Flow::mono })
    {
        const auto render = [&] (float tone)
        {
            Settings s;
            s.reverb = 0.0f;
            s.tone = tone;
            return renderFresh (s, flow, in, in).left;
        };
        const auto low = render (0.0f), whole = render (1.0f);
        double largestDifference = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
            largestDifference = std::max (largestDifference, std::abs ((double) whole[i] - low[i]));
        ASSERT_GT (largestDifference, 0.01) << flowName (flow);

        for (float tone : { 0.25f, 0.5f, 0.75f })
        {
            PlateReverb3 plate;
            plate.setParameter (PlateReverb3::toneIndex, tone);
            const float t = 1.0f - (std::pow (16.0f, 1.0f - tone) - 1.0f) / 15.0f;
            ASSERT_NEAR (plate.getToneAmount(), t, 1e-6f) << tone;
            const auto out = render (tone);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_NEAR (out[i], low[i] + t * ((double) whole[i] - low[i]), 2e-6)
                    << flowName (flow) << " " << tone << " " << i;
        }
    }
}
