// The plate's flows: the input pass (band splits, the decimated cascade, the high
// band's alignment and the diffusers) and the tank passes, block-wise on local views
// of the blocks. Audio thread; no allocation.

// The 32-byte vectors of the band split are only passed between inlined functions,
// so GCC's note on their calling convention without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "PlateReverb3.h"
#include "BlockViews.h"
#include "FilterLanes.h"
#include "OscillatorQuad.h"
#include "TankRun.h"
#include "TankStage.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace
{
// Tap weights of tankDelay1 ... tankDelay4 per output, and the wet scale (single-precision constant).
constexpr double tapWeightsLeft[4] = { 1.5, 1.2, 0.8, 1.0 };
constexpr double tapWeightsRight[4] = { 0.8, 1.2, 1.5, 1.0 };
constexpr double wetScale = (double) 0.312f;

using namespace block_views;

// The tank stage's tone section: the blend l + (x - l) t with the low-pass (the
// operations of stageMono after the second allpass).
template <class Frame>
struct PlateTone
{
    Pole<Frame> lowpass;

    explicit PlateTone (OnePoleV2& l) noexcept : lowpass (l) {}

    inline Frame operator() (Frame x, Frame t) noexcept
    {
        const Frame l = lowpass.lowpass (x);
        return l + (x - l) * t;
    }
};

using StageStereo = TankStage<Pair, 2, PlateTone<Pair>>;
using StageMono = TankStage<double, 2, PlateTone<double>>;

// left[i], right[i] = wet g + dry h, each lane rounded to single precision.
inline void storeMix (float* left, float* right, int i, Pair wet, double g, Pair dry, double h) noexcept
{
    const simd::Float2 out = __builtin_convertvector(wet * splat (g) + dry * splat (h), simd::Float2);
    left[i] = out[0];
    right[i] = out[1];
}

// The tone glide and the four read points of each step of the run (tone moves on),
// and input (k), which finishes the input stage of step k: one loop for work whose
// chains (the glides, the oscillators' phases, the band split's recursion) would each
// keep a loop of their own waiting.
template <class Input>
[[gnu::always_inline]] inline void prepareRun (RunValues& run, float& tone, float toneTarget, float smoothing,
                                               OscillatorQuad& mods, ModQuad& sweeps, Input&& input) noexcept
{
    sweeps.startRun();
    for (int k = 0; k < run.length; ++k)
    {
        tone = (tone - toneTarget) * smoothing + toneTarget;
        run.tones[k] = (double) tone;
        sweeps.at (k, mods.next(), run.readPoints[k]);
        input (k);
    }
}

// The second 10 kHz band split on frames of four doubles (low left, low right, high
// left, high right), in place: one bank of four lanes on AVX2 vectors, two of two
// lanes elsewhere.
template <class Vec>
class SecondSplit
{
public:
    SecondSplit (const Crossover10k& low, const Crossover10k& high, CrossoverHistory* const (&h)[4]) noexcept
        : banks (low, high, h)
    {}
    ~SecondSplit() { banks.store(); }
    SecondSplit (const SecondSplit&) = delete;
    SecondSplit& operator= (const SecondSplit&) = delete;

    // The split frame's low and high band pairs.
    [[gnu::always_inline]] inline void step (const double* frame, Pair& low, Pair& high) noexcept
    {
        banks.step (frame, low, high);
    }

private:
    struct Quads
    {
        filter_lanes::FilterBank<Crossover10k, simd::Quad> bank;
        Quads (const Crossover10k& low, const Crossover10k& high, CrossoverHistory* const (&h)[4]) noexcept
            : bank ({ &low, &low, &high, &high }, h)
        {}
        [[gnu::always_inline]] void step (const double* frame, Pair& low, Pair& high) noexcept
        {
            const simd::Quad y = bank.step (simd::loadQuad (frame));
            low = __builtin_shufflevector (y, y, 0, 1);
            high = __builtin_shufflevector (y, y, 2, 3);
        }
        void store() const noexcept { bank.store(); }
    };
    struct Pairs
    {
        filter_lanes::FilterBank<Crossover10k, Pair> low, high;
        Pairs (const Crossover10k& l, const Crossover10k& h, CrossoverHistory* const (&histories)[4]) noexcept
            : low ({ &l, &l }, { histories[0], histories[1] }), high ({ &h, &h }, { histories[2], histories[3] })
        {}
        [[gnu::always_inline]] void step (const double* frame, Pair& l, Pair& h) noexcept
        {
            l = low.step (simd::loadPair (frame));
            h = high.step (simd::loadPair (frame + 2));
        }
        void store() const noexcept
        {
            low.store();
            high.store();
        }
    };
    std::conditional_t<std::is_same_v<Vec, simd::Quad>, Quads, Pairs> banks;
};

} // namespace

void PlateReverb3::stereoFlow (float* left, float* right, int numSamples)
{
    clearIfStereoChanged();
    for (int start = 0; start < numSamples; start += passLength)
    {
        const int n = std::min (passLength, numSamples - start);
        if (stereoOn)
            processMonoToStereoPass (left + start, right + start, n);
        else
            processStereoPass (left + start, right + start, n);
    }
}

void PlateReverb3::monoFlow (float* samples, int numSamples)
{
    for (int start = 0; start < numSamples; start += passLength)
        processMonoPass (samples + start, std::min (passLength, numSamples - start));
}

// The input stage of one pass up to the cascade, ahead of the tank: it depends on the
// input only, so running it for the whole pass first changes no result. The low band
// is taken up to the cascade for every sample and the cascade runs once on the
// samples it takes (its block path gives exactly the results of per-sample calls);
// then each sample's low band lane holds its cascade output times the decimation
// factor (or 0). The rest of the input stage (the second band split, the high band's
// alignment, the high-pass and the diffusers) runs inside the tank's runs.
void PlateReverb3::inputPassStereo (const float* left, const float* right, int numSamples) noexcept
{
    // Both band splits at once on both channels: the four lanes of bands are the low
    // and high band of left and right.
    CrossoverHistory* const firstHistories[4] = { &bandSplitLow1.historyLeft, &bandSplitLow1.historyRight,
                                                  &bandSplitHigh1.historyLeft, &bandSplitHigh1.historyRight };
    for (int i = 0; i < numSamples; ++i)
    {
        const Pair x = pairOf ((double) left[i], (double) right[i]);
        simd::storePair (bands + 4 * i, x);
        simd::storePair (bands + 4 * i + 2, x);
    }
    filter_lanes::runCrossoverQuads ({ &bandSplitLow1, &bandSplitLow1, &bandSplitHigh1, &bandSplitHigh1 }, firstHistories, bands,
                                     numSamples);

    // The samples the cascade takes: every decimationFactor-th from firstTaken.
    const int firstTaken = firstTakenSample();
    int gathered = 0;
    for (int i = firstTaken; i < numSamples; i += decimationFactor)
        simd::storePair (dispersionFrames + 2 * gathered++, simd::loadPair (bands + 4 * i));
    dispersion.processFramesBlock (dispersionFrames, gathered);

    const Pair factor = splat ((double) decimationFactor);
    for (int i = 0; i < numSamples; ++i)
        simd::storePair (bands + 4 * i, splat (0.0));
    int taken = 0;
    for (int i = firstTaken; i < numSamples; i += decimationFactor)
        simd::storePair (bands + 4 * i, simd::loadPair (dispersionFrames + 2 * taken++) * factor);
    advanceDecimation (numSamples);
}

// The same in mono on the left memories: the input is the mean of left and right, or
// left alone when right is null. The low band goes to diffused, the high band to bands.
void PlateReverb3::inputPassMono (const float* left, const float* right, int numSamples) noexcept
{
    // The band splits on the left memories, two filters side by side.
    double* const low = diffused;
    for (int i = 0; i < numSamples; ++i)
        low[i] = right != nullptr ? ((double) right[i] + (double) left[i]) * 0.5 : (double) left[i];
    {
        filter_lanes::CrossoverLanes split (bandSplitLow1, bandSplitLow1.historyLeft, bandSplitHigh1, bandSplitHigh1.historyLeft);
        for (int i = 0; i < numSamples; ++i)
        {
            const Pair y = split.step (pairOf (low[i], low[i]));
            low[i] = y[0];
            bands[i] = y[1];
        }
        split.store();
    }

    const int firstTaken = firstTakenSample();
    int gathered = 0;
    for (int i = firstTaken; i < numSamples; i += decimationFactor)
        dispersionFrames[gathered++] = low[i];
    dispersion.processMonoBlock (dispersionFrames, gathered);
    for (int i = 0; i < numSamples; ++i)
        low[i] = 0.0;
    for (int i = firstTaken, taken = 0; i < numSamples; i += decimationFactor)
        low[i] = dispersionFrames[taken++] * (double) decimationFactor;
    advanceDecimation (numSamples);
}

// StereoOn off: each channel through its own memories; both outputs use the left taps.
// The tank runs on local views, both channels as one pair of doubles, stage after
// stage over each run (see runStage). Vec is the second band split's vector.
template <class Vec>
[[gnu::always_inline]] inline void PlateReverb3::stereoPass (float* left, float* right, int numSamples)
{
    inputPassStereo (left, right, numSamples);
    if (numSamples <= 0)
        return;

    // The input stage's tail: bands (low band from the cascade, high band from the
    // first split) through the second split; the high band aligned, the sum
    // high-passed and diffused.
    CrossoverHistory* const secondHistories[4] = { &bandSplitLow2.historyLeft, &bandSplitLow2.historyRight,
                                                   &bandSplitHigh2.historyLeft, &bandSplitHigh2.historyRight };
    SecondSplit<Vec> split (bandSplitLow2, bandSplitHigh2, secondHistories);
    ChirpFractionalDelay::Frames align (highBandDelay);
    PoleStereo highpass (inputHighpass);
    Line d1 (diffuser1), d2 (diffuser2), d3 (diffuser3), d4 (diffuser4);
    const Pair g1 = splat ((double) diffuser1.coefficient), g2 = splat ((double) diffuser2.coefficient);
    const Pair g3 = splat ((double) diffuser3.coefficient), g4 = splat ((double) diffuser4.coefficient);
    const auto diffuse = [&] (int i) __attribute__ ((always_inline))
    {
        Pair low, high;
        split.step (bands + 4 * i, low, high);
        Pair y = highpass.highpass (align.step (high) + low);
        y = allpassStereo (d1, y, g1);
        y = allpassStereo (d2, y, g2);
        y = allpassStereo (d3, y, g3);
        y = allpassStereo (d4, y, g4);
        simd::storePair (diffused + 2 * i, y);
    };

    const Pair g = splat ((double) reverbAmount);
    StageStereo stage1 (tankModAllpass1, { &tankAllpassA1, &tankAllpassB1 }, tankDelay1, tankLowpass1);
    StageStereo stage2 (tankModAllpass2, { &tankAllpassA2, &tankAllpassB2 }, tankDelay2, tankLowpass2);
    StageStereo stage3 (tankModAllpass3, { &tankAllpassA3, &tankAllpassB3 }, tankDelay3, tankLowpass3);
    StageStereo stage4 (tankModAllpass4, { &tankAllpassA4, &tankAllpassB4 }, tankDelay4, tankLowpass4);
    Pair feedback = pairOf (feedbackLeft, feedbackRight);

    OscillatorQuad mods (modOsc1, modOsc2, modOsc3, modOsc4);
    ModQuad sweeps (stage1.modAllpass, stage2.modAllpass, stage3.modAllpass, stage4.modAllpass);
    Volume dryView (drySmoother), wetView (wetSmoother);
    RunValues run { runTones, runReadPoints, runStageValues, runWetSums, 0 };
    for (int i = 0; i < numSamples; i += run.length)
    {
        const TapCursor taps[4] = { { stage1.delay, tapsLeft[0] },
                                    { stage2.delay, tapsLeft[1] },
                                    { stage3.delay, tapsLeft[2] },
                                    { stage4.delay, tapsLeft[3] } };
        run.length = std::min ({ numSamples - i, tankRunLength, stage1.framesToEnd(), stage2.framesToEnd(), stage3.framesToEnd(),
                                 stage4.framesToEnd(), taps[0].framesToEnd(), taps[1].framesToEnd(), taps[2].framesToEnd(),
                                 taps[3].framesToEnd() });
        prepareRun (
            run, toneCurrent, toneAmount, toneSmoothing, mods,
            sweeps, [&] (int k) __attribute__ ((always_inline)) { diffuse (i + k); });
        startFeedback (run, feedback, stage4.delay);

        const double* const d = diffused + 2 * i;
        runStage (run, stage1, 0, g, d, [&taps] (int k) noexcept { return splat (tapWeightsLeft[0]) * taps[0].pairAt (k); });
        runStage (run, stage2, 1, g, d, [&taps] (int k) noexcept { return splat (tapWeightsLeft[1]) * taps[1].pairAt (k); });
        runStage (run, stage3, 2, g, d, [&taps] (int k) noexcept { return splat (tapWeightsLeft[2]) * taps[2].pairAt (k); });
        runStage (run, stage4, 3, g, d, [&taps] (int k) noexcept { return splat (tapWeightsLeft[3]) * taps[3].pairAt (k); });
        feedback = simd::loadPair (run.stageValues + 2 * (run.length - 1));

        for (int k = 0; k < run.length; ++k)
        {
            const int j = i + k;
            const Pair wet = splat (wetScale) * simd::loadPair (run.wetSums + 2 * k);
            const double dryGain = dryView.next();
            storeMix (left, right, j, wet, wetView.next(), pairOf ((double) left[j], (double) right[j]), dryGain);
        }
        stage1.skip (run.length), stage2.skip (run.length), stage3.skip (run.length), stage4.skip (run.length);
    }

    feedbackLeft = lane0 (feedback);
    feedbackRight = lane1 (feedback);
}

void PlateReverb3::processStereoPass (float* left, float* right, int numSamples)
{
#if defined(__x86_64__)
    if (simd::wide)
        return processStereoPassWide (left, right, numSamples);
#endif
    stereoPass<Pair> (left, right, numSamples);
}

#if defined(__x86_64__)
__attribute__ ((target ("avx2"))) void PlateReverb3::processStereoPassWide (float* left, float* right, int numSamples)
{
    stereoPass<simd::Quad> (left, right, numSamples);
}
#endif

// StereoOn on: one tank fed the mean of both inputs; the two tap sets give L and R.
void PlateReverb3::processMonoToStereoPass (float* left, float* right, int numSamples)
{
    inputPassMono (left, right, numSamples);
    monoTankPass (left, right, numSamples);
}

// Mono: the StereoOn flow on the one input, left taps only.
void PlateReverb3::processMonoPass (float* samples, int numSamples)
{
    inputPassMono (samples, nullptr, numSamples);
    monoTankPass (samples, nullptr, numSamples);
}

// The tank on the left memories, fed diffused, in runs as the stereo pass; with
// right null the left taps give the one output.
template <class Vec>
[[gnu::always_inline]] inline void PlateReverb3::monoTank (float* left, float* right, int numSamples)
{
    // The input stage's tail, as the stereo pass's on the left memories: the second
    // split of the low band (in diffused) and the high band (in bands) side by side.
    filter_lanes::CrossoverLanes split (bandSplitLow2, bandSplitLow2.historyLeft, bandSplitHigh2, bandSplitHigh2.historyLeft);
    PoleMono highpass (inputHighpass);
    Line d1 (diffuser1), d2 (diffuser2), d3 (diffuser3), d4 (diffuser4);
    const double g1 = (double) diffuser1.coefficient, g2 = (double) diffuser2.coefficient;
    const double g3 = (double) diffuser3.coefficient, g4 = (double) diffuser4.coefficient;
    const auto diffuse = [&] (int i) __attribute__ ((always_inline))
    {
        const Pair y2 = split.step (pairOf (diffused[i], bands[i]));
        double hi = y2[1];
        highBandDelay.processMono (hi);
        double y = highpass.highpass (hi + y2[0]);
        y = allpassMono (d1, y, g1);
        y = allpassMono (d2, y, g2);
        y = allpassMono (d3, y, g3);
        y = allpassMono (d4, y, g4);
        diffused[i] = y;
    };

    const double g = (double) reverbAmount;
    StageMono stage1 (tankModAllpass1, { &tankAllpassA1, &tankAllpassB1 }, tankDelay1, tankLowpass1);
    StageMono stage2 (tankModAllpass2, { &tankAllpassA2, &tankAllpassB2 }, tankDelay2, tankLowpass2);
    StageMono stage3 (tankModAllpass3, { &tankAllpassA3, &tankAllpassB3 }, tankDelay3, tankLowpass3);
    StageMono stage4 (tankModAllpass4, { &tankAllpassA4, &tankAllpassB4 }, tankDelay4, tankLowpass4);
    double feedback = feedbackLeft;

    OscillatorQuad mods (modOsc1, modOsc2, modOsc3, modOsc4);
    ModQuad sweeps (stage1.modAllpass, stage2.modAllpass, stage3.modAllpass, stage4.modAllpass);
    Volume dryView (drySmoother), wetView (wetSmoother);
    RunValues run { runTones, runReadPoints, runStageValues, runWetSums, 0 };
    // The right taps are read only when there is a right output.
    const int* const rightTaps = right != nullptr ? tapsRight : tapsLeft;
    for (int i = 0; i < numSamples; i += run.length)
    {
        const TapCursor tapL[4] = { { stage1.delay, tapsLeft[0] },
                                    { stage2.delay, tapsLeft[1] },
                                    { stage3.delay, tapsLeft[2] },
                                    { stage4.delay, tapsLeft[3] } };
        const TapCursor tapR[4] = { { stage1.delay, rightTaps[0] },
                                    { stage2.delay, rightTaps[1] },
                                    { stage3.delay, rightTaps[2] },
                                    { stage4.delay, rightTaps[3] } };
        run.length = std::min ({ numSamples - i, tankRunLength, stage1.framesToEnd(), stage2.framesToEnd(), stage3.framesToEnd(),
                                 stage4.framesToEnd() });
        for (int j = 0; j < 4; ++j)
            run.length = std::min ({ run.length, tapL[j].framesToEnd(), tapR[j].framesToEnd() });
        prepareRun (
            run, toneCurrent, toneAmount, toneSmoothing, mods,
            sweeps, [&] (int k) __attribute__ ((always_inline)) { diffuse (i + k); });
        startFeedback (run, feedback, stage4.delay);

        const double* const d = diffused + i;
        if (right != nullptr)
        {
            // The left and right tap sets as the lanes of one sum.
            const auto stage = [&] (StageMono& s, int j) noexcept
            {
                const Pair w = pairOf (tapWeightsLeft[j], tapWeightsRight[j]);
                runStage (run, s, j, g, d, [&, w, j] (int k) noexcept { return w * pairOf (*tapL[j].at (k), *tapR[j].at (k)); });
            };
            stage (stage1, 0), stage (stage2, 1), stage (stage3, 2), stage (stage4, 3);
            for (int k = 0; k < run.length; ++k)
            {
                const int j = i + k;
                const Pair wet = splat (wetScale) * simd::loadPair (run.wetSums + 2 * k);
                const double dryGain = dryView.next(), wetGain = wetView.next();
                storeMix (left, right, j, wet, wetGain, pairOf ((double) left[j], (double) right[j]), dryGain);
            }
        }
        else
        {
            const auto stage = [&] (StageMono& s, int j) noexcept
            { runStage (run, s, j, g, d, [&, j] (int k) noexcept { return tapWeightsLeft[j] * *tapL[j].at (k); }); };
            stage (stage1, 0), stage (stage2, 1), stage (stage3, 2), stage (stage4, 3);
            for (int k = 0; k < run.length; ++k)
            {
                const double wet = wetScale * run.wetSums[k];
                const double dryGain = dryView.next(), wetGain = wetView.next();
                left[i + k] = (float) (wet * wetGain + (double) left[i + k] * dryGain);
            }
        }
        feedback = run.stageValues[run.length - 1];
        stage1.skip (run.length), stage2.skip (run.length), stage3.skip (run.length), stage4.skip (run.length);
    }

    feedbackLeft = feedback;
    split.store();
}

void PlateReverb3::monoTankPass (float* left, float* right, int numSamples)
{
#if defined(__x86_64__)
    if (simd::wide)
        return monoTankPassWide (left, right, numSamples);
#endif
    monoTank<Pair> (left, right, numSamples);
}

#if defined(__x86_64__)
__attribute__ ((target ("avx2"))) void PlateReverb3::monoTankPassWide (float* left, float* right, int numSamples)
{
    monoTank<simd::Quad> (left, right, numSamples);
}
#endif
