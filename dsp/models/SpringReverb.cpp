#include "SpringReverb.h"
#include "FilterLanes.h"
#include "LengthHelpers.h"
#include "RateClass.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
using namespace filter_lanes;

// Decimation and loop-line modulation of one sample-rate class (RateClass.h). The
// depths are in samples: the 44100 Hz values scaled by the class's nominal rate.
// Below 23025 Hz the low band is decimated by 2, not 3: at 22050 Hz a factor of 3
// puts the decimated Nyquist frequency (3675 Hz) inside the 4.2 kHz pass band of the
// low-passes around the cascades, the band from 3150 Hz up comes back aliased onto
// itself on every round of the loop, and from Reverb 0.7 with Tone 1 the tail grows
// without bound (+7 dB/s at Reverb 1). With 2 the tail decays as at the other rates.
struct RateSettings
{
    int lowFactor, highFactor;
    bool oversampleLow;  // the low cascades run at twice the sample rate
    float noiseDepth[4]; // low A, low B, high A, high B
    float modDepthA, modDepthB;
};

constexpr std::array<RateSettings, numSampleRateClasses> rateSettings { {
    { 2, 1, false, { 3.0f, 5.0f, 1.5f, 2.5f }, 6.5f, 4.5f },                                     // 22050 Hz
    { 3, 1, false, { 3.2653062f, 5.442177f, 1.6326531f, 2.7210884f }, 7.07483f, 4.897959f },     // 24000 Hz
    { 5, 2, false, { 6.0f, 10.0f, 3.0f, 5.0f }, 13.0f, 9.0f },                                   // 44100 Hz
    { 11, 2, true, { 6.5306125f, 10.884354f, 3.2653062f, 5.442177f }, 14.14966f, 9.795918f },    // 48000 Hz
    { 10, 4, false, { 12.0f, 20.0f, 6.0f, 10.0f }, 26.0f, 18.0f },                               // 88200 Hz
    { 11, 4, false, { 13.061225f, 21.768707f, 6.5306125f, 10.884354f }, 28.29932f, 19.591837f }, // 96000 Hz
    { 20, 8, false, { 24.0f, 40.0f, 12.0f, 20.0f }, 52.0f, 36.0f },                              // 176400 Hz
    { 22, 8, false, { 26.12245f, 43.537415f, 13.061225f, 21.768707f }, 56.59864f, 39.183674f },  // 192000 Hz
} };

// Each depth is its 44100 Hz value times nominal rate / 44100, to single precision.
constexpr bool depthsFollowTheRate()
{
    const auto& reference = rateSettings[(std::size_t) defaultSampleRateClass];
    for (std::size_t c = 0; c < rateSettings.size(); ++c)
    {
        const double scale = nominalRateOfClass[c] / 44100.0;
        const auto close = [scale] (float value, float at44k)
        {
            const double d = (double) value - (double) at44k * scale;
            return (d < 0.0 ? -d : d) <= 1e-6 * (double) at44k * scale;
        };
        for (int k = 0; k < 4; ++k)
            if (! close (rateSettings[c].noiseDepth[k], reference.noiseDepth[k]))
                return false;
        if (! close (rateSettings[c].modDepthA, reference.modDepthA) || ! close (rateSettings[c].modDepthB, reference.modDepthB))
            return false;
    }
    return true;
}
static_assert (depthsFollowTheRate(), "loop-line depths scale with the nominal rate of their class");

// Fixed settings at every rate.
constexpr int numSections = 100;
constexpr float lowCoefficientA = 0.7f, lowCoefficientB = 0.777f;
constexpr float highCoefficientA = -0.5f, highCoefficientB = -0.566f;
constexpr float transitionHz = 4350.0f;                     // low cascades' band edge; also the resonator's stretch
constexpr float springTimeA = 0.06f, springTimeB = 0.0677f; // seconds round the low loop
constexpr float alignHz = 10000.0f;                         // the top band is aligned with the high cascade here
constexpr float lfoHzA = 2.1f, lfoHzB = 1.7f;
constexpr float eqPeakHz = 135.0f, eqBandwidthHz = 1500.0f;
constexpr float lowHighpassHz = 40.0f, highHighpassHz = 4200.0f, inputHighpassHz = 135.0f;
constexpr float gainOuterA = 0.096875f, gainOuterB = 0.090625f;
constexpr float gainInnerA = 0.086249f, gainInnerB = 0.095833f;
constexpr float lineSpread = 0.5f;
constexpr float toneShelfHz = 1000.0f;
constexpr float toneShelfQ = 0.49497f;

// Signal constants: single-precision values used in double arithmetic.
constexpr double leakIntoLow = (double) 0.05f; // high sum into the low loop input
constexpr double highMix = (double) 0.001f;    // high sums in the wet signal
constexpr double wetScale = (double) 0.65f;

// Seeded generator of the loop lines' noise: state = state * 214013 + 2531011
// (mod 2^32); each draw is bits 16 ... 30 of the state.
struct NoiseGenerator
{
    uint32_t state;
    int draw() noexcept
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 32767u);
    }
};
constexpr uint32_t noiseSeed = 5778u;

inline Pair loadPair (const double* p) noexcept
{
    Pair v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void storePair (double* p, Pair v) noexcept { std::memcpy (p, &v, sizeof v); }

// A fixed-coefficient low-pass or band split run on its two channels at once: the
// block's coefficients and histories are loaded into Pairs, each step forms the
// block's own sum in the block's order, and store() writes the histories back, so
// the outputs and the block's state are those of its processStereo calls, bit for
// bit. The histories stay in registers instead of being shifted through memory.
class SixthOrderLanes
{
public:
    explicit SixthOrderLanes (LP4k2_6P& f) noexcept
        : filter (f), b0 (splat (f.b0)), b1 (splat (f.b1)), b2 (splat (f.b2)), b3 (splat (f.b3)), a1 (splat (f.a1)),
          a2 (splat (f.a2)), a3 (splat (f.a3)), a4 (splat (f.a4)), a5 (splat (f.a5)), a6 (splat (f.a6))
    {
        const auto& l = f.historyLeft;
        const auto& r = f.historyRight;
        x = pair (l.x, r.x), offset = pair (l.offsetOutput, r.offsetOutput);
        x1 = pair (l.x1, r.x1), x2 = pair (l.x2, r.x2), x3 = pair (l.x3, r.x3);
        x4 = pair (l.x4, r.x4), x5 = pair (l.x5, r.x5), x6 = pair (l.x6, r.x6);
        y1 = pair (l.y1, r.y1), y2 = pair (l.y2, r.y2), y3 = pair (l.y3, r.y3);
        y4 = pair (l.y4, r.y4), y5 = pair (l.y5, r.y5), y6 = pair (l.y6, r.y6);
    }

    Pair step (Pair in) noexcept
    {
        x = in;
        const Pair sum =
            b0 * (x + x6) + b1 * (x1 + x5) + b2 * (x2 + x4) + b3 * x3 + a1 * y1 + a2 * y2 + a3 * y3 + a4 * y4 + a5 * y5 + a6 * y6;
        offset = sum + splat (1e-20);
        const Pair y = offset - splat (1e-20);
        x6 = x5, x5 = x4, x4 = x3, x3 = x2, x2 = x1, x1 = x;
        y6 = y5, y5 = y4, y4 = y3, y3 = y2, y2 = y1, y1 = y;
        return y;
    }

    void store() const noexcept
    {
        auto& l = filter.historyLeft;
        auto& r = filter.historyRight;
        l.x = x[0], r.x = x[1], l.offsetOutput = offset[0], r.offsetOutput = offset[1];
        l.x1 = x1[0], l.x2 = x2[0], l.x3 = x3[0], l.x4 = x4[0], l.x5 = x5[0], l.x6 = x6[0];
        r.x1 = x1[1], r.x2 = x2[1], r.x3 = x3[1], r.x4 = x4[1], r.x5 = x5[1], r.x6 = x6[1];
        l.y1 = y1[0], l.y2 = y2[0], l.y3 = y3[0], l.y4 = y4[0], l.y5 = y5[0], l.y6 = y6[0];
        r.y1 = y1[1], r.y2 = y2[1], r.y3 = y3[1], r.y4 = y4[1], r.y5 = y5[1], r.y6 = y6[1];
    }

private:
    LP4k2_6P& filter;
    const Pair b0, b1, b2, b3, a1, a2, a3, a4, a5, a6;
    Pair x, offset, x1, x2, x3, x4, x5, x6, y1, y2, y3, y4, y5, y6;
};

class TenthOrderLanes
{
public:
    using C = TenthOrderLowpass::CoefficientIndex;
    static constexpr int order = TenthOrderLowpass::order;

    explicit TenthOrderLanes (TenthOrderLowpass& f) noexcept : filter (f)
    {
        for (int k = 0; k < TenthOrderLowpass::numCoefficients; ++k)
            c[k] = splat (f.coeffs[k]);
        for (int k = 0; k < order; ++k)
        {
            x[k] = pair (f.historyLeft.x[k], f.historyRight.x[k]);
            y[k] = pair (f.historyLeft.y[k], f.historyRight.y[k]);
        }
    }

    Pair step (Pair in) noexcept
    {
        const Pair acc = (in + x[9]) * c[C::b0] + (x[0] + x[8]) * c[C::b1] + (x[1] + x[7]) * c[C::b2] + (x[2] + x[6]) * c[C::b3]
                         + (x[3] + x[5]) * c[C::b4] + x[4] * c[C::b5] + c[C::a1] * y[0] + c[C::a2] * y[1] + c[C::a3] * y[2]
                         + c[C::a4] * y[3] + c[C::a5] * y[4] + c[C::a6] * y[5] + c[C::a7] * y[6] + c[C::a8] * y[7]
                         + c[C::a9] * y[8] + c[C::a10] * y[9];
        const Pair out = (acc + splat (1e-20)) - splat (1e-20);
        for (int k = order - 1; k > 0; --k)
        {
            x[k] = x[k - 1];
            y[k] = y[k - 1];
        }
        x[0] = in;
        y[0] = out;
        return out;
    }

    void store() const noexcept
    {
        for (int k = 0; k < order; ++k)
        {
            filter.historyLeft.x[k] = x[k][0];
            filter.historyRight.x[k] = x[k][1];
            filter.historyLeft.y[k] = y[k][0];
            filter.historyRight.y[k] = y[k][1];
        }
    }

private:
    TenthOrderLowpass& filter;
    Pair c[TenthOrderLowpass::numCoefficients];
    Pair x[order], y[order];
};

// Several allpass cascades of equal length run side by side, so that their
// independent chains share the floating-point pipelines: Chains chains (2 or 4),
// chain c on the node array nodes[c] with coefficient a[c], one phase for all,
// samples interleaved (x[i * Chains + c]). Every node value is computed with the
// expression and operands of the cascade's own per-sample step, so outputs and node
// state are those of the per-sample calls, bit for bit. As in the cascade's block
// path, all but the last sample run as a wavefront (section j of a group works on
// sample t - j in step t) and the last sample runs plainly, which leaves every
// node's other slot as the per-sample path would.
template <int Chains, int Width>
struct CascadeChains
{
    static_assert (Chains == 2 || Chains == 4, "chains go in pairs");
    static constexpr int pairs = Chains / 2;
    using NodeSlots = double[2];

    NodeSlots* nodes[Chains];
    double a[Chains];
    int numStages;
    int phase;

    void run (double* x, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;
        if (numSamples > 1)
            wavefront (x, numSamples - 1);
        plainStep (x + (numSamples - 1) * Chains);
    }

private:
    Pair node (int p, int k, int slot) const noexcept
    {
        Pair v;
        v[0] = nodes[2 * p][k][slot];
        v[1] = nodes[2 * p + 1][k][slot];
        return v;
    }

    void setNode (int p, int k, int slot, Pair v) noexcept
    {
        nodes[2 * p][k][slot] = v[0];
        nodes[2 * p + 1][k][slot] = v[1];
    }

    Pair coefficients (int p) const noexcept { return loadPair (a + 2 * p); }

    void plainStep (double* x) noexcept
    {
        const int current = phase & 1, previous = current ^ 1;
        const int m = numStages;
        for (int p = 0; p < pairs; ++p)
        {
            const Pair ap = coefficients (p);
            Pair in = loadPair (x + 2 * p) - ap * node (p, 0, previous);
            setNode (p, 0, current, in);
            for (int k = 1; k < m; ++k)
            {
                const Pair s = (in - node (p, k, previous)) * ap + node (p, k - 1, previous);
                setNode (p, k, current, s);
                in = s;
            }
            const Pair out = in * ap + node (p, m - 1, previous);
            setNode (p, m, current, out);
            storePair (x + 2 * p, out);
        }
        phase = current ^ 1;
    }

    void wavefront (double* x, int n) noexcept
    {
        const int first = phase & 1;
        const int previousSlot = first ^ 1;
        const int latestSlot = (first ^ (n & 1)) ^ 1; // what the sample after these reads as previous
        const int m = numStages;
        Pair carry[pairs]; // the value, before this run, of the node feeding the next pass

        // Node 0: s0 = x - a s0'.
        for (int p = 0; p < pairs; ++p)
        {
            const Pair ap = coefficients (p);
            Pair state = carry[p] = node (p, 0, previousSlot);
            for (int i = 0; i < n; ++i)
            {
                state = loadPair (x + i * Chains + 2 * p) - ap * state;
                storePair (x + i * Chains + 2 * p, state);
            }
            setNode (p, 0, latestSlot, state);
        }

        int k = 1;
        for (; k + Width <= m; k += Width)
            group<Width> (x, n, k, previousSlot, latestSlot, carry);
        static_assert (Width <= 4, "the remainder below covers groups of up to 3 sections");
        switch (m - k)
        {
            case 3: group<3> (x, n, k, previousSlot, latestSlot, carry); break;
            case 2: group<2> (x, n, k, previousSlot, latestSlot, carry); break;
            case 1: group<1> (x, n, k, previousSlot, latestSlot, carry); break;
            default: break;
        }

        // Node M: sM = s(M-1) a + s(M-1)'.
        for (int p = 0; p < pairs; ++p)
        {
            const Pair ap = coefficients (p);
            Pair inputPrevious = carry[p];
            for (int i = 0; i < n; ++i)
            {
                const Pair in = loadPair (x + i * Chains + 2 * p);
                storePair (x + i * Chains + 2 * p, in * ap + inputPrevious);
                inputPrevious = in;
            }
            setNode (p, m, latestSlot, loadPair (x + (n - 1) * Chains + 2 * p));
        }

        phase = first ^ (n & 1);
    }

    // Sections firstNode ... firstNode + W - 1 over n samples: sk = (s(k-1) - sk') a + s(k-1)'.
    // state[j] is the latest value of section j, input[j] that of its input node.
    template <int W>
    void group (double* x, int n, int firstNode, int previousSlot, int latestSlot, Pair (&carry)[pairs]) noexcept
    {
        Pair ap[pairs], state[W][pairs], input[W][pairs];
        for (int p = 0; p < pairs; ++p)
        {
            ap[p] = coefficients (p);
            for (int j = 0; j < W; ++j)
                state[j][p] = node (p, firstNode + j, previousSlot);
            input[0][p] = carry[p];
            for (int j = 1; j < W; ++j)
                input[j][p] = state[j - 1][p];
            carry[p] = state[W - 1][p];
        }

        // Within a step j runs downwards, so state[j - 1] still holds the sample
        // section j works on.
        const auto section = [&] (int j, int i) noexcept
        {
            double* sample = x + i * Chains;
            for (int p = 0; p < pairs; ++p)
            {
                const Pair in = j == 0 ? loadPair (sample + 2 * p) : state[j - 1][p];
                const Pair s = (in - state[j][p]) * ap[p] + input[j][p];
                input[j][p] = in;
                state[j][p] = s;
                if (j == W - 1)
                    storePair (sample + 2 * p, s);
            }
        };

        int t = 0;
        for (; t < W - 1; ++t) // the group fills
            for (int j = std::min (t, W - 1); j >= std::max (0, t - n + 1); --j)
                section (j, t - j);
        for (; t < n; ++t) // every section busy
            for (int j = W - 1; j >= 0; --j)
                section (j, t - j);
        for (; t < n + W - 1; ++t) // the group drains
            for (int j = std::min (t, W - 1); j >= std::max (0, t - n + 1); --j)
                section (j, t - j);

        for (int p = 0; p < pairs; ++p)
            for (int j = 0; j < W; ++j)
                setNode (p, firstNode + j, latestSlot, state[j][p]);
    }
};

// Runs the decimated samples x (slots interleaved) through cascades A and B: in
// stereo their left and right chains, in mono (Slots = 2) their left chains. The two
// always run together with 100 sections, so they share one phase.
template <int Slots, int Width, class Cascade>
void runCascades (Cascade& a, Cascade& b, double* x, int count) noexcept
{
    jassert ((a.phase & 1) == (b.phase & 1) && a.numStages == b.numStages);
    CascadeChains<Slots, Width> chains;
    if constexpr (Slots == 4)
        chains = { { a.nodesLeft, b.nodesLeft, a.nodesRight, b.nodesRight },
                   { a.coefficient, b.coefficient, a.coefficient, b.coefficient },
                   a.numStages,
                   a.phase };
    else
        chains = { { a.nodesLeft, b.nodesLeft }, { a.coefficient, b.coefficient }, a.numStages, a.phase };
    chains.run (x, count);
    a.phase = b.phase = chains.phase;
}

constexpr int stereoWidth = 2; // sections in flight per wavefront group, four chains each
constexpr int monoWidth = 4;   // two chains each
} // namespace

SpringReverb::SpringReverb()
{
    name = "SpringReverb";

    // The table, then each line's start: the next four draws scaled to the table.
    NoiseGenerator generator { noiseSeed };
    for (auto& value : noise)
        value = (float) generator.draw() / 32767.0f;
    for (auto* line : { &lowLineA, &lowLineB, &highLineA, &highLineB })
    {
        const int start = (int) (((float) generator.draw() / 32767.0f) * 65535.0f);
        line->setNoiseTable (noise, std::clamp (start, 0, noiseTableLength - 1));
    }

    initialiseModel();
}

void SpringReverb::applyReverb (float v)
{
    reverbAmount = std::log (80.0f * v + 1.0f) / std::log (81.0f);
    for (auto& g : loopGains)
        g = reverbAmount * -0.815f;
}

void SpringReverb::applyTone (float v)
{
    toneAmount = std::log (4.445f * v + 1.0f) / std::log (5.445f);
    setToneShelves();
}

void SpringReverb::setToneShelves()
{
    const float db = (1.0f - toneAmount) * -6.0f;
    toneFilterA.setHighShelf (toneShelfHz, toneShelfQ, db);
    toneFilterB.setHighShelf (toneShelfHz, toneShelfQ, db);
}

void SpringReverb::toneChanged()
{
    toneFilterA.update();
    toneFilterB.update();
}

void SpringReverb::configureForRate (float rate)
{
    const auto& s = rateSettings[(std::size_t) sampleRateClass (rate)];
    lowFactor = s.lowFactor;
    lowCounterMax = s.lowFactor - 1;
    highFactor = s.highFactor;
    highMask = s.highFactor - 1;
    oversampleLow = s.oversampleLow;
    if (oversampleLow)
    {
        for (auto* f : { &oversampleInA, &oversampleInB, &oversampleOutA, &oversampleOutB })
            f->setSampleRate (rate);
        for (auto* f : { &oversamplePreA, &oversamplePreB, &oversamplePostA, &oversamplePostB })
            f->setSampleRate (2.0f * rate);
    }
}

void SpringReverb::clearWorkingState()
{
    std::fill (std::begin (lowLoopOut), std::end (lowLoopOut), 0.0);
    std::fill (std::begin (highLoopOut), std::end (highLoopOut), 0.0);
    lowCounter = highCounter = 0;
    std::fill (std::begin (highSum), std::end (highSum), 0.0);
    std::fill (std::begin (inputLineLeft), std::end (inputLineLeft), 0.0);
    std::fill (std::begin (inputLineRight), std::end (inputLineRight), 0.0);
    inputWriteIndex = 0;
}

// Loop lengths of one spring, in single precision: the low line is the spring time
// less the low cascade's group delay at 0 Hz (100 sections of coefficient a, each
// stretched to K = rate / 2 / transitionHz samples); the high line is 1 / 2.3 of it.
void SpringReverb::configureSpring (float time, float transition, float a, ChirpDelayLine& lowLine, ChirpDelayLine& highLine,
                                    ChirpFractionalDelay& highAlign, float highCoefficient)
{
    const float fs = sampleRate;
    const float k = fs * 0.5f / transition;
    const float groupDelay = ((1.0f - a) / (a + 1.0f)) * (k * 100.0f);
    const int n = (int) groupDelay;
    const int lowLength = nextPrime (roundHalfUp (fs * time - (float) n));
    lowLine.setDelay (lowLength, k);
    const int highLength = nextPrime (roundHalfUp ((float) lowLength / 2.3f));
    highLine.setDelay (highLength, fs * 5.0f / 44100.0f);
    highAlign.matchGroupDelay ((float) numSections, (float) highFactor, highCoefficient, alignHz);
}

void SpringReverb::prepareFixedSettings()
{
    lowEq.setTransitionFrequency (transitionHz);
    lowChirpA.setNumStages ((float) numSections);
    lowChirpA.setCoefficient (lowCoefficientA);
    lowChirpB.setNumStages ((float) numSections);
    lowChirpB.setCoefficient (lowCoefficientB);
    configureSpring (springTimeA, transitionHz, lowCoefficientA, lowLineA, highLineA, highAlignA, highCoefficientA);
    configureSpring (springTimeB, transitionHz, lowCoefficientB, lowLineB, highLineB, highAlignB, highCoefficientB);
    highChirpA.setNumStages ((float) numSections);
    highChirpA.setCoefficient (highCoefficientA);
    highChirpB.setNumStages ((float) numSections);
    highChirpB.setCoefficient (highCoefficientB);

    const auto& s = rateSettings[(std::size_t) sampleRateClass (sampleRate)];
    ChirpDelayLine* const lines[4] = { &lowLineA, &lowLineB, &highLineA, &highLineB };
    for (int k = 0; k < 4; ++k)
        lines[k]->setNoiseDepth (s.noiseDepth[k]);
    lowLineA.setModDepth (s.modDepthA);
    highLineA.setModDepth (s.modDepthA);
    lowLineB.setModDepth (s.modDepthB);
    highLineB.setModDepth (s.modDepthB);

    for (auto* line : { &lowLineA, &highLineA })
    {
        line->setGainOuter (gainOuterA);
        line->setGainInner (gainInnerA);
    }
    for (auto* line : { &lowLineB, &highLineB })
    {
        line->setGainOuter (gainOuterB);
        line->setGainInner (gainInnerB);
    }
    for (auto* line : lines)
        line->setSpread (lineSpread);

    // Input-line read distances. The alternatives (StereoOn) add 7 samples at 44100 Hz,
    // o scaled to the rate: to the low taps, and to 1 / 2.3 of the high taps.
    const float o = sampleRate * 7.0f / 44100.0f;
    tapLowA = lowLineA.length;
    tapHighA = highLineA.length;
    tapLowB = lowLineB.length;
    tapHighB = highLineB.length;
    altTapLowA = nextPrime ((int) ((float) tapLowA + o));
    altTapHighA = nextPrime ((int) ((float) tapHighA / 2.3f + o));
    altTapLowB = nextPrime ((int) ((float) tapLowB + o));
    altTapHighB = nextPrime ((int) ((float) tapHighB / 2.3f + o));

    lfoA.setFrequency (lfoHzA);
    lfoB.setFrequency (lfoHzB);

    lowEq.setPeakFrequency (eqPeakHz);
    lowEq.setBandwidth (eqBandwidthHz);
    lowHighpassA.setCutoff (lowHighpassHz);
    lowHighpassB.setCutoff (lowHighpassHz);
    highHighpassA.setCutoff (highHighpassHz);
    highHighpassB.setCutoff (highHighpassHz);
    inputHighpass.setCutoff (inputHighpassHz);

    // A chunk must stay below every line's first use of its own input (partC, and the
    // read at about its length) and must not reach round the input lines to the taps.
    int limit = chunkCapacity;
    for (auto* line : lines)
        limit = std::min ({ limit, line->partC, line->length - 1 });
    for (int tap : { tapLowA, tapLowB, tapHighA, tapHighB, altTapLowA, altTapLowB, altTapHighA, altTapHighB })
        limit = std::min (limit, inputLineLength - 1 - tap);
    chunkLimit = std::max (limit, 1);
}

void SpringReverb::prepareWorkingValues()
{
    for (auto& g : loopGains)
        g = reverbAmount * -0.815f;
    setToneShelves();
}

SpringReverb::Lengths SpringReverb::getLengths() const noexcept
{
    const auto line = [] (const ChirpDelayLine& l) { return LineLengths { l.length, l.partA, l.partB, l.partC }; };
    return { line (lowLineA),
             line (lowLineB),
             line (highLineA),
             line (highLineB),
             tapLowA,
             tapLowB,
             tapHighA,
             tapHighB,
             altTapLowA,
             altTapLowB,
             altTapHighA,
             altTapHighB,
             highAlignA.delaySamples,
             highAlignB.delaySamples,
             highAlignA.coefficient,
             highAlignB.coefficient,
             lowFactor,
             lowCounterMax,
             highFactor,
             highMask,
             oversampleLow };
}

SpringReverb::Depths SpringReverb::getDepths() const noexcept
{
    return { { lowLineA.noiseDepth, lowLineB.noiseDepth, highLineA.noiseDepth, highLineB.noiseDepth },
             lowLineA.modDepth,
             lowLineB.modDepth };
}

int SpringReverb::getNoiseStart (int line) const noexcept
{
    const ChirpDelayLine* const lines[4] = { &lowLineA, &lowLineB, &highLineA, &highLineB };
    return (unsigned) line < 4u ? lines[line]->noiseStart : 0;
}

//==============================================================================
// Plain per-sample order.

void SpringReverb::referenceStereoFlow (float* left, float* right, int numSamples)
{
    const double gLA = loopGains[0], gLB = loopGains[1], gHA = loopGains[2], gHB = loopGains[3];
    const double lowScale = (double) lowFactor, highScale = (double) highFactor;
    for (int i = 0; i < numSamples; ++i)
    {
        const float modA = lfoA.nextValue();
        const float modB = lfoB.nextValue();
        const int w = inputWriteIndex & inputLineMask;
        inputWriteIndex = w;

        double xL = left[i], xR = right[i];
        double inL = xL, inR = xR;
        inputHighpass.highpassStereo (inL, inR);
        inputLineLeft[w] = -inL;
        inputLineRight[w] = -inR;
        const auto l = [this, w] (int d) { return inputLineLeft[(w - d) & inputLineMask]; };
        const auto r = [this, w] (int d) { return inputLineRight[(w - d) & inputLineMask]; };

        // Low band.
        double cAL, cBL, cAR, cBR;
        if (! stereoOn)
        {
            cAL = leakIntoLow * highSum[aLeft] + l (tapLowA) + gLA * lowLoopOut[aLeft];
            cBL = leakIntoLow * highSum[bLeft] + l (tapLowB) + gLB * lowLoopOut[bLeft];
            cAR = leakIntoLow * highSum[aRight] + r (tapLowA) + gLA * lowLoopOut[aRight];
            cBR = leakIntoLow * highSum[bRight] + r (tapLowB) + gLB * lowLoopOut[bRight];
        }
        else
        {
            cAL = leakIntoLow * highSum[aLeft] + l (altTapLowA) + gLA * lowLoopOut[aLeft];
            cBL = leakIntoLow * highSum[bLeft] + l (tapLowB) - gLB * lowLoopOut[bLeft];
            cAR = leakIntoLow * highSum[aRight] + r (tapLowA) - gLA * lowLoopOut[aRight];
            cBR = leakIntoLow * highSum[bRight] + r (altTapLowB) + gLB * lowLoopOut[bRight];
        }
        lowHighpassA.highpassStereo (cAL, cAR);
        lowHighpassB.highpassStereo (cBL, cBR);

        const auto lowCounterStep = [&]
        {
            if (lowCounter == 0)
            {
                lowChirpA.processStereo (cAL, cAR);
                lowChirpB.processStereo (cBL, cBR);
                cAL *= lowScale;
                cAR *= lowScale;
                cBL *= lowScale;
                cBR *= lowScale;
            }
            else
                cAL = cAR = cBL = cBR = 0.0;
            lowCounter = lowCounter < lowCounterMax ? lowCounter + 1 : 0;
        };
        if (! oversampleLow)
        {
            lowPreFilterA.processStereo (cAL, cAR);
            lowPreFilterB.processStereo (cBL, cBR);
            lowCounterStep();
            lowPostFilterA.processStereo (cAL, cAR);
            lowPostFilterB.processStereo (cBL, cBR);
        }
        else
        {
            oversampleInA.processStereo (cAL, cAR);
            oversampleInB.processStereo (cBL, cBR);
            cAL *= 2.0;
            cAR *= 2.0;
            cBL *= 2.0;
            cBR *= 2.0;
            for (int pass = 0; pass < 2; ++pass)
            {
                if (pass == 1)
                    cAL = cAR = cBL = cBR = 0.0;
                oversamplePreA.processStereo (cAL, cAR);
                oversamplePreB.processStereo (cBL, cBR);
                lowCounterStep();
                oversamplePostA.processStereo (cAL, cAR);
                oversamplePostB.processStereo (cBL, cBR);
            }
            oversampleOutA.processStereo (cAL, cAR);
            oversampleOutB.processStereo (cBL, cBR);
        }

        lowLoopOut[aLeft] = cAL;
        lowLoopOut[aRight] = cAR;
        lowLineA.processStereoModulated (lowLoopOut[aLeft], lowLoopOut[aRight], modA);
        lowLoopOut[bLeft] = cBL;
        lowLoopOut[bRight] = cBR;
        lowLineB.processStereoModulated (lowLoopOut[bLeft], lowLoopOut[bRight], modB);
        toneFilterA.processStereo (lowLoopOut[aLeft], lowLoopOut[aRight]);
        toneFilterB.processStereo (lowLoopOut[bLeft], lowLoopOut[bRight]);

        double sL = cBL + cAL, sR = cBR + cAR;
        lowEq.processStereo (sL, sR);
        lowOutputFilter.processStereo (sL, sR);

        // High band.
        double hAL, hBL, hAR, hBR;
        if (! stereoOn)
        {
            hAL = gHA * highLoopOut[aLeft] + l (tapHighA);
            hBL = gHB * highLoopOut[bLeft] + l (tapHighB);
            hAR = gHA * highLoopOut[aRight] + r (tapHighA);
            hBR = gHB * highLoopOut[bRight] + r (tapHighB);
        }
        else
        {
            hAL = gHA * highLoopOut[aLeft] + l (altTapHighA);
            hBL = l (tapHighB) - gHB * highLoopOut[bLeft];
            hAR = r (tapHighA) - gHA * highLoopOut[aRight];
            hBR = gHB * highLoopOut[bRight] + r (altTapHighB);
        }
        highHighpassA.highpassStereo (hAL, hAR);
        highHighpassB.highpassStereo (hBL, hBR);
        double tAL = hAL, tAR = hAR, tBL = hBL, tBR = hBR;

        chirpBandPreA.processStereo (hAL, hAR);
        chirpBandPreB.processStereo (hBL, hBR);
        highCounter &= highMask;
        if (highCounter == 0)
        {
            highChirpA.processStereo (hAL, hAR);
            highChirpB.processStereo (hBL, hBR);
            hAL *= highScale;
            hAR *= highScale;
            hBL *= highScale;
            hBR *= highScale;
        }
        else
            hAL = hAR = hBL = hBR = 0.0;
        highCounter += 1;
        chirpBandPostA.processStereo (hAL, hAR);
        chirpBandPostB.processStereo (hBL, hBR);

        topSplitA1.processStereo (tAL, tAR);
        topSplitB1.processStereo (tBL, tBR);
        topSplitA2.processStereo (tAL, tAR);
        topSplitB2.processStereo (tBL, tBR);
        highAlignA.processStereo (tAL, tAR);
        highAlignB.processStereo (tBL, tBR);

        highSum[aLeft] = hAL + tAL;
        highSum[aRight] = hAR + tAR;
        highSum[bLeft] = hBL + tBL;
        highSum[bRight] = hBR + tBR;
        highLoopOut[aLeft] = highSum[aLeft];
        highLoopOut[aRight] = highSum[aRight];
        highLineA.processStereoModulated (highLoopOut[aLeft], highLoopOut[aRight], modA);
        highLoopOut[bLeft] = highSum[bLeft];
        highLoopOut[bRight] = highSum[bRight];
        highLineB.processStereoModulated (highLoopOut[bLeft], highLoopOut[bRight], modB);

        double wetL = ((highSum[bLeft] + highSum[aLeft]) * highMix + sL) * wetScale;
        double wetR = ((highSum[bRight] + highSum[aRight]) * highMix + sR) * wetScale;
        wetSmoother.processStereo (wetL, wetR);
        drySmoother.processStereo (xL, xR);
        left[i] = (float) (wetL + xL);
        right[i] = (float) (wetR + xR);
        inputWriteIndex += 1;
    }
}

void SpringReverb::referenceMonoFlow (float* samples, int numSamples)
{
    const double gLA = loopGains[0], gLB = loopGains[1], gHA = loopGains[2], gHB = loopGains[3];
    const double lowScale = (double) lowFactor, highScale = (double) highFactor;
    for (int i = 0; i < numSamples; ++i)
    {
        const float modA = lfoA.nextValue();
        const float modB = lfoB.nextValue();
        const int w = inputWriteIndex & inputLineMask;
        inputWriteIndex = w;

        double x = samples[i];
        double in = x;
        inputHighpass.highpassMono (in);
        inputLineLeft[w] = -in;
        const auto l = [this, w] (int d) { return inputLineLeft[(w - d) & inputLineMask]; };

        double cA = leakIntoLow * highSum[aLeft] + l (tapLowA) + gLA * lowLoopOut[aLeft];
        double cB = leakIntoLow * highSum[bLeft] + l (tapLowB) + gLB * lowLoopOut[bLeft];
        lowHighpassA.highpassStereo (cA, cB);

        const auto lowCounterStep = [&]
        {
            if (lowCounter == 0)
            {
                lowChirpA.processMono (cA);
                lowChirpB.processMono (cB);
                cA *= lowScale;
                cB *= lowScale;
            }
            else
                cA = cB = 0.0;
            lowCounter = lowCounter < lowCounterMax ? lowCounter + 1 : 0;
        };
        if (! oversampleLow)
        {
            lowPreFilterA.processStereo (cA, cB);
            lowCounterStep();
            lowPostFilterA.processStereo (cA, cB);
        }
        else
        {
            oversampleInA.processStereo (cA, cB);
            cA *= 2.0;
            cB *= 2.0;
            for (int pass = 0; pass < 2; ++pass)
            {
                if (pass == 1)
                    cA = cB = 0.0;
                oversamplePreA.processStereo (cA, cB);
                lowCounterStep();
                oversamplePostA.processStereo (cA, cB);
            }
            oversampleOutA.processStereo (cA, cB);
        }

        lowLoopOut[aLeft] = cA;
        lowLineA.processMonoModulated (lowLoopOut[aLeft], modA);
        lowLoopOut[bLeft] = cB;
        lowLineB.processMonoModulated (lowLoopOut[bLeft], modB);
        toneFilterA.processStereo (lowLoopOut[aLeft], lowLoopOut[bLeft]);

        double s = cB + cA;
        lowEq.processMono (s);
        lowOutputFilter.processMono (s);

        double hA = gHA * highLoopOut[aLeft] + l (tapHighA);
        double hB = gHB * highLoopOut[bLeft] + l (tapHighB);
        highHighpassA.highpassStereo (hA, hB);
        double tA = hA, tB = hB;

        chirpBandPreA.processStereo (hA, hB);
        highCounter &= highMask;
        if (highCounter == 0)
        {
            highChirpA.processMono (hA);
            highChirpB.processMono (hB);
            hA *= highScale;
            hB *= highScale;
        }
        else
            hA = hB = 0.0;
        highCounter += 1;
        chirpBandPostA.processStereo (hA, hB);

        topSplitA1.processStereo (tA, tB);
        topSplitA2.processStereo (tA, tB);
        highAlignA.processMono (tA);
        highAlignB.processMono (tB);

        highSum[aLeft] = hA + tA;
        highSum[bLeft] = hB + tB;
        highLoopOut[aLeft] = highSum[aLeft];
        highLineA.processMonoModulated (highLoopOut[aLeft], modA);
        highLoopOut[bLeft] = highSum[bLeft];
        highLineB.processMonoModulated (highLoopOut[bLeft], modB);

        double wet = ((highSum[bLeft] + highSum[aLeft]) * highMix + s) * wetScale;
        wetSmoother.processMono (wet);
        drySmoother.processMono (x);
        samples[i] = (float) (wet + x);
        inputWriteIndex += 1;
    }
}

//==============================================================================
// Chunked order. Within a chunk every block still sees its own inputs in sample
// order; what changes is only which block runs first. That is possible because a
// loop line's output at sample t depends on its inputs up to t - partC alone: each
// line is stepped over the chunk with a placeholder input (the step never reads the
// slot it writes within partC samples) and the real input is written into that slot
// once the chunk has computed it. Stage by stage, the cascades run block-wise four
// chains at a time and the fixed filters on both channels at once (the lane and
// chain helpers above); the reference flows check all of it bit for bit.

SpringReverb::Routing SpringReverb::routing (bool stereo) const noexcept
{
    const double gLA = loopGains[0], gLB = loopGains[1], gHA = loopGains[2], gHB = loopGains[3];
    if (! stereo)
        return { { tapLowA, tapLowB, tapLowA, tapLowB },
                 { tapHighA, tapHighB, tapHighA, tapHighB },
                 { gLA, gLB, gLA, gLB },
                 { gHA, gHB, gHA, gHB } };
    // StereoOn: the A-left and B-right inputs read the alternative distances; the
    // B-left and A-right loops feed back inverted (x - g y is x + (-g) y exactly).
    return { { altTapLowA, tapLowB, tapLowA, altTapLowB },
             { altTapHighA, tapHighB, tapHighA, altTapHighB },
             { gLA, -gLB, -gLA, gLB },
             { gHA, -gHB, -gHA, gHB } };
}

void SpringReverb::stereoFlow (float* left, float* right, int numSamples)
{
    const Routing r = routing (stereoOn);
    for (int start = 0; start < numSamples;)
    {
        const int n = std::min (chunkLimit, numSamples - start);
        stereoChunk (left + start, right + start, n, r);
        start += n;
    }
}

void SpringReverb::monoFlow (float* samples, int numSamples)
{
    const Routing r = routing (false);
    for (int start = 0; start < numSamples;)
    {
        const int n = std::min (chunkLimit, numSamples - start);
        monoChunk (samples + start, n, r);
        start += n;
    }
}

// The samples where the counter fires go through the cascades and come back times
// the factor; the others become 0.
void SpringReverb::lowCascades (int slots, int n)
{
    auto& c = work.low;
    double* d = work.decimated;
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        const bool fire = lowCounter == 0;
        work.fired[i] = fire;
        if (fire)
        {
            for (int k = 0; k < slots; ++k)
                d[m * slots + k] = c[k][i];
            ++m;
        }
        lowCounter = lowCounter < lowCounterMax ? lowCounter + 1 : 0;
    }
    if (slots == numSlots)
        runCascades<numSlots, stereoWidth> (lowChirpA, lowChirpB, d, m);
    else
        runCascades<2, monoWidth> (lowChirpA, lowChirpB, d, m);
    const double scale = (double) lowFactor;
    m = 0;
    for (int i = 0; i < n; ++i)
    {
        const bool fired = work.fired[i];
        for (int k = 0; k < slots; ++k)
            c[k][i] = fired ? d[m * slots + k] * scale : 0.0;
        m += fired ? 1 : 0;
    }
}

void SpringReverb::highCascades (int slots, int n)
{
    auto& h = work.high;
    double* d = work.decimated;
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        highCounter &= highMask;
        const bool fire = highCounter == 0;
        work.fired[i] = fire;
        if (fire)
        {
            for (int k = 0; k < slots; ++k)
                d[m * slots + k] = h[k][i];
            ++m;
        }
        highCounter += 1;
    }
    if (slots == numSlots)
        runCascades<numSlots, stereoWidth> (highChirpA, highChirpB, d, m);
    else
        runCascades<2, monoWidth> (highChirpA, highChirpB, d, m);
    const double scale = (double) highFactor;
    m = 0;
    for (int i = 0; i < n; ++i)
    {
        const bool fired = work.fired[i];
        for (int k = 0; k < slots; ++k)
            h[k][i] = fired ? d[m * slots + k] * scale : 0.0;
        m += fired ? 1 : 0;
    }
}

void SpringReverb::stereoChunk (float* left, float* right, int n, const Routing& r)
{
    auto& lowFeedback = work.lowFeedback;
    auto& highFeedback = work.highFeedback;
    auto& sums = work.sums;
    auto& c = work.low;
    auto& h = work.high;
    auto& t = work.top;
    constexpr int lineMask = ChirpDelayLine::bufferMask;

    // Modulation values and the input lines.
    const int w0 = inputWriteIndex & inputLineMask;
    for (int i = 0; i < n; ++i)
    {
        work.modA[i] = lfoA.nextValue();
        work.modB[i] = lfoB.nextValue();
        double inL = left[i], inR = right[i];
        inputHighpass.highpassStereo (inL, inR);
        const int w = (w0 + i) & inputLineMask;
        inputLineLeft[w] = -inL;
        inputLineRight[w] = -inR;
    }

    // Loop-line outputs over the chunk; the tone shelves act on the low lines' outputs.
    for (int k = 0; k < numSlots; ++k)
    {
        lowFeedback[k][0] = lowLoopOut[k];
        highFeedback[k][0] = highLoopOut[k];
        sums[k][0] = highSum[k];
    }
    const int lowStartA = lowLineA.writeIndex, lowStartB = lowLineB.writeIndex;
    const int highStartA = highLineA.writeIndex, highStartB = highLineB.writeIndex;
    for (int i = 0; i < n; ++i)
    {
        double aL = 0.0, aR = 0.0, bL = 0.0, bR = 0.0;
        lowLineA.processStereoModulated (aL, aR, work.modA[i]);
        lowLineB.processStereoModulated (bL, bR, work.modB[i]);
        toneFilterA.processStereo (aL, aR);
        toneFilterB.processStereo (bL, bR);
        lowFeedback[aLeft][i + 1] = aL;
        lowFeedback[aRight][i + 1] = aR;
        lowFeedback[bLeft][i + 1] = bL;
        lowFeedback[bRight][i + 1] = bR;

        aL = aR = bL = bR = 0.0;
        highLineA.processStereoModulated (aL, aR, work.modA[i]);
        highLineB.processStereoModulated (bL, bR, work.modB[i]);
        highFeedback[aLeft][i + 1] = aL;
        highFeedback[aRight][i + 1] = aR;
        highFeedback[bLeft][i + 1] = bL;
        highFeedback[bRight][i + 1] = bR;
    }

    // High band: loop inputs, 4200 Hz high-pass, the chirp band through the
    // decimated cascades, the top band through its alignment delay.
    for (int i = 0; i < n; ++i)
    {
        const int w = (w0 + i) & inputLineMask;
        for (int k = 0; k < numSlots; ++k)
        {
            const double* line = k < aRight ? inputLineLeft : inputLineRight;
            h[k][i] = r.highGain[k] * highFeedback[k][i] + inputTap (line, w, r.highTap[k]);
        }
        highHighpassA.highpassStereo (h[aLeft][i], h[aRight][i]);
        highHighpassB.highpassStereo (h[bLeft][i], h[bRight][i]);
        for (int k = 0; k < numSlots; ++k)
            t[k][i] = h[k][i];
    }
    runLanes<CrossoverLanes> (chirpBandPreA, h[aLeft], h[aRight], chirpBandPreB, h[bLeft], h[bRight], n);
    highCascades (numSlots, n);
    runLanes<CrossoverLanes> (chirpBandPostA, h[aLeft], h[aRight], chirpBandPostB, h[bLeft], h[bRight], n);
    runLanes<CrossoverLanes> (topSplitA1, t[aLeft], t[aRight], topSplitB1, t[bLeft], t[bRight], n);
    runLanes<CrossoverLanes> (topSplitA2, t[aLeft], t[aRight], topSplitB2, t[bLeft], t[bRight], n);
    for (int i = 0; i < n; ++i)
    {
        highAlignA.processStereo (t[aLeft][i], t[aRight][i]);
        highAlignB.processStereo (t[bLeft][i], t[bRight][i]);
        for (int k = 0; k < numSlots; ++k)
            sums[k][i + 1] = h[k][i] + t[k][i];
        highLineA.bufferLeft[(highStartA + i) & lineMask] = sums[aLeft][i + 1];
        highLineA.bufferRight[(highStartA + i) & lineMask] = sums[aRight][i + 1];
        highLineB.bufferLeft[(highStartB + i) & lineMask] = sums[bLeft][i + 1];
        highLineB.bufferRight[(highStartB + i) & lineMask] = sums[bRight][i + 1];
    }

    // Low band: loop inputs with the high sums of the sample before, 40 Hz
    // high-pass, the decimated cascades between their low-passes.
    for (int i = 0; i < n; ++i)
    {
        const int w = (w0 + i) & inputLineMask;
        for (int k = 0; k < numSlots; ++k)
        {
            const double* line = k < aRight ? inputLineLeft : inputLineRight;
            c[k][i] = leakIntoLow * sums[k][i] + inputTap (line, w, r.lowTap[k]) + r.lowGain[k] * lowFeedback[k][i];
        }
        lowHighpassA.highpassStereo (c[aLeft][i], c[aRight][i]);
        lowHighpassB.highpassStereo (c[bLeft][i], c[bRight][i]);
    }
    if (! oversampleLow)
    {
        runLanes<TenthOrderLanes> (lowPreFilterA, c[aLeft], c[aRight], lowPreFilterB, c[bLeft], c[bRight], n);
        lowCascades (numSlots, n);
        runLanes<TenthOrderLanes> (lowPostFilterA, c[aLeft], c[aRight], lowPostFilterB, c[bLeft], c[bRight], n);
    }
    else
    {
        runLanes<SixthOrderLanes> (oversampleInA, c[aLeft], c[aRight], oversampleInB, c[bLeft], c[bRight], n);
        // Doubled rate: each sample times 2, then a zero; the first pass's output is dropped.
        for (int i = n - 1; i >= 0; --i)
            for (int k = 0; k < numSlots; ++k)
            {
                c[k][2 * i] = c[k][i] * 2.0;
                c[k][2 * i + 1] = 0.0;
            }
        runLanes<SixthOrderLanes> (oversamplePreA, c[aLeft], c[aRight], oversamplePreB, c[bLeft], c[bRight], 2 * n);
        lowCascades (numSlots, 2 * n);
        runLanes<SixthOrderLanes> (oversamplePostA, c[aLeft], c[aRight], oversamplePostB, c[bLeft], c[bRight], 2 * n);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < numSlots; ++k)
                c[k][i] = c[k][2 * i + 1];
        runLanes<SixthOrderLanes> (oversampleOutA, c[aLeft], c[aRight], oversampleOutB, c[bLeft], c[bRight], n);
    }

    // Low loop-line inputs, the low output (in the top band's buffers, free now) and the wet mix.
    double* sL = t[aLeft];
    double* sR = t[aRight];
    for (int i = 0; i < n; ++i)
    {
        lowLineA.bufferLeft[(lowStartA + i) & lineMask] = c[aLeft][i];
        lowLineA.bufferRight[(lowStartA + i) & lineMask] = c[aRight][i];
        lowLineB.bufferLeft[(lowStartB + i) & lineMask] = c[bLeft][i];
        lowLineB.bufferRight[(lowStartB + i) & lineMask] = c[bRight][i];
        sL[i] = c[bLeft][i] + c[aLeft][i];
        sR[i] = c[bRight][i] + c[aRight][i];
        lowEq.processStereo (sL[i], sR[i]);
    }
    runLanes<TenthOrderLanes> (lowOutputFilter, sL, sR, n);
    for (int i = 0; i < n; ++i)
    {
        double wetL = ((sums[bLeft][i + 1] + sums[aLeft][i + 1]) * highMix + sL[i]) * wetScale;
        double wetR = ((sums[bRight][i + 1] + sums[aRight][i + 1]) * highMix + sR[i]) * wetScale;
        double xL = left[i], xR = right[i];
        wetSmoother.processStereo (wetL, wetR);
        drySmoother.processStereo (xL, xR);
        left[i] = (float) (wetL + xL);
        right[i] = (float) (wetR + xR);
    }

    for (int k = 0; k < numSlots; ++k)
    {
        lowLoopOut[k] = lowFeedback[k][n];
        highLoopOut[k] = highFeedback[k][n];
        highSum[k] = sums[k][n];
    }
    inputWriteIndex = ((w0 + n - 1) & inputLineMask) + 1;
}

// Springs A and B in the aLeft and bLeft slots, the two channels of every two-channel block.
void SpringReverb::monoChunk (float* samples, int n, const Routing& r)
{
    auto& lowFeedback = work.lowFeedback;
    auto& highFeedback = work.highFeedback;
    auto& sums = work.sums;
    auto& c = work.low;
    auto& h = work.high;
    auto& t = work.top;
    constexpr int lineMask = ChirpDelayLine::bufferMask;
    constexpr int a = aLeft, b = bLeft;

    const int w0 = inputWriteIndex & inputLineMask;
    for (int i = 0; i < n; ++i)
    {
        work.modA[i] = lfoA.nextValue();
        work.modB[i] = lfoB.nextValue();
        double in = samples[i];
        inputHighpass.highpassMono (in);
        inputLineLeft[(w0 + i) & inputLineMask] = -in;
    }

    for (int k : { a, b })
    {
        lowFeedback[k][0] = lowLoopOut[k];
        highFeedback[k][0] = highLoopOut[k];
        sums[k][0] = highSum[k];
    }
    const int lowStartA = lowLineA.writeIndex, lowStartB = lowLineB.writeIndex;
    const int highStartA = highLineA.writeIndex, highStartB = highLineB.writeIndex;
    for (int i = 0; i < n; ++i)
    {
        double lowA = 0.0, lowB = 0.0, highA = 0.0, highB = 0.0;
        lowLineA.processMonoModulated (lowA, work.modA[i]);
        lowLineB.processMonoModulated (lowB, work.modB[i]);
        toneFilterA.processStereo (lowA, lowB);
        lowFeedback[a][i + 1] = lowA;
        lowFeedback[b][i + 1] = lowB;
        highLineA.processMonoModulated (highA, work.modA[i]);
        highLineB.processMonoModulated (highB, work.modB[i]);
        highFeedback[a][i + 1] = highA;
        highFeedback[b][i + 1] = highB;
    }

    for (int i = 0; i < n; ++i)
    {
        const int w = (w0 + i) & inputLineMask;
        for (int k : { a, b })
            h[k][i] = r.highGain[k] * highFeedback[k][i] + inputTap (inputLineLeft, w, r.highTap[k]);
        highHighpassA.highpassStereo (h[a][i], h[b][i]);
        t[a][i] = h[a][i];
        t[b][i] = h[b][i];
    }
    runLanes<CrossoverLanes> (chirpBandPreA, h[a], h[b], n);
    highCascades (2, n);
    runLanes<CrossoverLanes> (chirpBandPostA, h[a], h[b], n);
    runLanes<CrossoverLanes> (topSplitA1, t[a], t[b], n);
    runLanes<CrossoverLanes> (topSplitA2, t[a], t[b], n);
    for (int i = 0; i < n; ++i)
    {
        highAlignA.processMono (t[a][i]);
        highAlignB.processMono (t[b][i]);
        sums[a][i + 1] = h[a][i] + t[a][i];
        sums[b][i + 1] = h[b][i] + t[b][i];
        highLineA.bufferLeft[(highStartA + i) & lineMask] = sums[a][i + 1];
        highLineB.bufferLeft[(highStartB + i) & lineMask] = sums[b][i + 1];
    }

    for (int i = 0; i < n; ++i)
    {
        const int w = (w0 + i) & inputLineMask;
        for (int k : { a, b })
            c[k][i] = leakIntoLow * sums[k][i] + inputTap (inputLineLeft, w, r.lowTap[k]) + r.lowGain[k] * lowFeedback[k][i];
        lowHighpassA.highpassStereo (c[a][i], c[b][i]);
    }
    if (! oversampleLow)
    {
        runLanes<TenthOrderLanes> (lowPreFilterA, c[a], c[b], n);
        lowCascades (2, n);
        runLanes<TenthOrderLanes> (lowPostFilterA, c[a], c[b], n);
    }
    else
    {
        runLanes<SixthOrderLanes> (oversampleInA, c[a], c[b], n);
        for (int i = n - 1; i >= 0; --i)
            for (int k : { a, b })
            {
                c[k][2 * i] = c[k][i] * 2.0;
                c[k][2 * i + 1] = 0.0;
            }
        runLanes<SixthOrderLanes> (oversamplePreA, c[a], c[b], 2 * n);
        lowCascades (2, 2 * n);
        runLanes<SixthOrderLanes> (oversamplePostA, c[a], c[b], 2 * n);
        for (int i = 0; i < n; ++i)
        {
            c[a][i] = c[a][2 * i + 1];
            c[b][i] = c[b][2 * i + 1];
        }
        runLanes<SixthOrderLanes> (oversampleOutA, c[a], c[b], n);
    }

    for (int i = 0; i < n; ++i)
    {
        lowLineA.bufferLeft[(lowStartA + i) & lineMask] = c[a][i];
        lowLineB.bufferLeft[(lowStartB + i) & lineMask] = c[b][i];

        double s = c[b][i] + c[a][i];
        lowEq.processMono (s);
        lowOutputFilter.processMono (s);

        double wet = ((sums[b][i + 1] + sums[a][i + 1]) * highMix + s) * wetScale;
        double x = samples[i];
        wetSmoother.processMono (wet);
        drySmoother.processMono (x);
        samples[i] = (float) (wet + x);
    }

    for (int k : { a, b })
    {
        lowLoopOut[k] = lowFeedback[k][n];
        highLoopOut[k] = highFeedback[k][n];
        highSum[k] = sums[k][n];
    }
    inputWriteIndex = ((w0 + n - 1) & inputLineMask) + 1;
}
