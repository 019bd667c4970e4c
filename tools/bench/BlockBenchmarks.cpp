// Per-sample cost of the building blocks, stereo and mono: each iteration runs a
// 4096-sample buffer of seeded noise through one block called on its concrete type,
// as the models do. Items processed = samples, so items_per_second gives the rate
// and its inverse the cost per sample (one stereo pair counts as one sample).
#include "BiquadFilter.h"
#include "CrossoverFilters.h"
#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "LP4k2_6P.h"
#include "ModDelayingAllpassFilterS.h"
#include "OnePole.h"
#include "WavetableOsc.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// Each timed iteration processes this many samples, and SetItemsProcessed multiplies by the same
// constant.
constexpr int bufferSize = 4096;
constexpr float sampleRate = 44100.0f;

// A fixed seed gives every run and every benchmark the same input. Left and right take alternate
// draws from one generator. The modulation buffers hold one full cycle across the buffer, in 0..1,
// with right a quarter cycle ahead of left.
struct NoiseBuffers
{
    std::vector<double> left, right;
    std::vector<float> modulationLeft, modulationRight; // slow 0..1 sweeps for the modulated allpass

    NoiseBuffers() : left (bufferSize), right (bufferSize), modulationLeft (bufferSize), modulationRight (bufferSize)
    {
        std::mt19937 generator (1234u);
        std::uniform_real_distribution<double> distribution (-1.0, 1.0);
        for (int i = 0; i < bufferSize; ++i)
        {
            left[(size_t) i] = distribution (generator);
            right[(size_t) i] = distribution (generator);
            const double phase = 6.283185307179586 * i / bufferSize;
            modulationLeft[(size_t) i] = (float) (0.5 + 0.5 * std::sin (phase));
            modulationRight[(size_t) i] = (float) (0.5 + 0.5 * std::cos (phase));
        }
    }
};

// The function-local static is built once, on first use, and shared by all benchmarks. Since that
// first use comes before each timing loop starts, the noise generation is never timed.
const NoiseBuffers& noise()
{
    static const NoiseBuffers buffers;
    return buffers;
}

// setup runs before timing starts. The input is copied so processing can write into the buffers
// without touching the shared noise. The copies are not refreshed between iterations.
template <class Block, class Setup>
void runStereo (benchmark::State& state, Setup setup)
{
    Block block;
    setup (block);
    const auto& in = noise();
    std::vector<double> left (in.left), right (in.right);
    for (auto _ : state)
    {
        for (int i = 0; i < bufferSize; ++i)
            block.processStereo (left[(size_t) i], right[(size_t) i]);
        // Passing the buffers to DoNotOptimize and then ClobberMemory makes their stores count as
        // observable, so the compiler cannot remove the per-sample loop as dead work.
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    // One item per sample index, so a stereo pair counts once, as in the file's opening comment.
    state.SetItemsProcessed ((int64_t) state.iterations() * bufferSize);
}

template <class Block, class Setup>
void runMono (benchmark::State& state, Setup setup)
{
    Block block;
    setup (block);
    std::vector<double> samples (noise().left);
    for (auto _ : state)
    {
        for (int i = 0; i < bufferSize; ++i)
            block.processMono (samples[(size_t) i]);
        benchmark::DoNotOptimize (samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * bufferSize);
}

void setupDelay (DelayLineS& d) { d.setLength (3001); }

void setupAllpass (DelayingAllpassFilterS& a)
{
    a.setLength (1553);
    a.setCoefficient (0.5f);
}

void setupModAllpass (ModDelayingAllpassFilterS& a)
{
    a.setLengthAndDepth (1259, 40);
    a.setCoefficient (0.6f);
}

// One template serves both OnePole and OnePoleV2, so both are measured with identical settings.
// update is called last, after reset and the setters, as in setupBiquad.
template <class Filter>
void setupOnePole (Filter& f)
{
    f.reset();
    f.setSampleRate (sampleRate);
    f.setCutoff (1000.0f);
    f.update();
}

void setupBiquad (BiquadFilter& f)
{
    f.setSampleRate (sampleRate);
    f.setHighShelf (3000.0f, 0.7f, -6.0f);
    f.update();
}

// These fixed filters get only the sample rate here and no other setting.
template <class Filter>
void setupFixed (Filter& f)
{
    f.setSampleRate (sampleRate);
}

void BM_DelayLineS_Stereo (benchmark::State& s) { runStereo<DelayLineS> (s, setupDelay); }
void BM_DelayLineS_Mono (benchmark::State& s) { runMono<DelayLineS> (s, setupDelay); }

// Like the plain stereo delay run, but each sample also reads a tap 2423 samples back inside the
// 3001-sample line and adds it to the buffer. The difference from BM_DelayLineS_Stereo is
// therefore the cost of one tap read.
void BM_DelayLineS_TapStereo (benchmark::State& state)
{
    DelayLineS line;
    setupDelay (line);
    const auto& in = noise();
    std::vector<double> left (in.left), right (in.right);
    for (auto _ : state)
    {
        for (int i = 0; i < bufferSize; ++i)
        {
            line.processStereo (left[(size_t) i], right[(size_t) i]);
            // Both outputs are zeroed before the call fills them.
            double l = 0.0, r = 0.0;
            line.readTapStereo (2423, l, r);
            left[(size_t) i] += l;
            right[(size_t) i] += r;
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * bufferSize);
}

void BM_DelayingAllpassFilterS_Stereo (benchmark::State& s) { runStereo<DelayingAllpassFilterS> (s, setupAllpass); }
void BM_DelayingAllpassFilterS_Mono (benchmark::State& s) { runMono<DelayingAllpassFilterS> (s, setupAllpass); }

// Written out in full rather than through runStereo because processStereo here also takes one
// modulation value per channel. Those are read straight from the shared buffers, since they are
// never written.
void BM_ModDelayingAllpassFilterS_Stereo (benchmark::State& state)
{
    ModDelayingAllpassFilterS allpass;
    setupModAllpass (allpass);
    const auto& in = noise();
    std::vector<double> left (in.left), right (in.right);
    for (auto _ : state)
    {
        for (int i = 0; i < bufferSize; ++i)
            allpass.processStereo (left[(size_t) i], right[(size_t) i], in.modulationLeft[(size_t) i],
                                   in.modulationRight[(size_t) i]);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * bufferSize);
}

void BM_ModDelayingAllpassFilterS_Mono (benchmark::State& state)
{
    ModDelayingAllpassFilterS allpass;
    setupModAllpass (allpass);
    const auto& in = noise();
    std::vector<double> samples (in.left);
    for (auto _ : state)
    {
        for (int i = 0; i < bufferSize; ++i)
            allpass.processMono (samples[(size_t) i], in.modulationLeft[(size_t) i]);
        benchmark::DoNotOptimize (samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * bufferSize);
}

void BM_OnePole_Stereo (benchmark::State& s) { runStereo<OnePole> (s, setupOnePole<OnePole>); }
void BM_OnePole_Mono (benchmark::State& s) { runMono<OnePole> (s, setupOnePole<OnePole>); }
void BM_OnePoleV2_Stereo (benchmark::State& s) { runStereo<OnePoleV2> (s, setupOnePole<OnePoleV2>); }
void BM_OnePoleV2_Mono (benchmark::State& s) { runMono<OnePoleV2> (s, setupOnePole<OnePoleV2>); }
void BM_BiquadFilter_Stereo (benchmark::State& s) { runStereo<BiquadFilter> (s, setupBiquad); }
void BM_BiquadFilter_Mono (benchmark::State& s) { runMono<BiquadFilter> (s, setupBiquad); }
void BM_LP4k2_6P_Stereo (benchmark::State& s) { runStereo<LP4k2_6P> (s, setupFixed<LP4k2_6P>); }
void BM_LP4k2_6P_Mono (benchmark::State& s) { runMono<LP4k2_6P> (s, setupFixed<LP4k2_6P>); }
void BM_CrossLow10k_Stereo (benchmark::State& s) { runStereo<CrossLow10k> (s, setupFixed<CrossLow10k>); }
void BM_CrossLow10k_Mono (benchmark::State& s) { runMono<CrossLow10k> (s, setupFixed<CrossLow10k>); }
void BM_CrossHigh10k_Stereo (benchmark::State& s) { runStereo<CrossHigh10k> (s, setupFixed<CrossHigh10k>); }
void BM_CrossHigh10k_Mono (benchmark::State& s) { runMono<CrossHigh10k> (s, setupFixed<CrossHigh10k>); }

// smoothed is a template argument, so the choice between nextSmoothedValue and nextValue is fixed
// at compile time and adds no branch cost to the loop. The oscillators take no input; only their
// output buffer is kept.
template <class Osc, bool smoothed>
void BM_OscillatorTick (benchmark::State& state)
{
    Osc osc;
    osc.setSampleRate (sampleRate);
    osc.setFrequency (0.4f);
    osc.update();
    std::vector<float> out (bufferSize);
    for (auto _ : state)
    {
        for (int i = 0; i < bufferSize; ++i)
            out[(size_t) i] = smoothed ? osc.nextSmoothedValue() : osc.nextValue();
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * bufferSize);
}
} // namespace

BENCHMARK (BM_DelayLineS_Stereo);
BENCHMARK (BM_DelayLineS_Mono);
BENCHMARK (BM_DelayLineS_TapStereo);
BENCHMARK (BM_DelayingAllpassFilterS_Stereo);
BENCHMARK (BM_DelayingAllpassFilterS_Mono);
BENCHMARK (BM_ModDelayingAllpassFilterS_Stereo);
BENCHMARK (BM_ModDelayingAllpassFilterS_Mono);
BENCHMARK (BM_OnePole_Stereo);
BENCHMARK (BM_OnePole_Mono);
BENCHMARK (BM_OnePoleV2_Stereo);
BENCHMARK (BM_OnePoleV2_Mono);
BENCHMARK (BM_BiquadFilter_Stereo);
BENCHMARK (BM_BiquadFilter_Mono);
BENCHMARK (BM_LP4k2_6P_Stereo);
BENCHMARK (BM_LP4k2_6P_Mono);
BENCHMARK (BM_CrossLow10k_Stereo);
BENCHMARK (BM_CrossLow10k_Mono);
BENCHMARK (BM_CrossHigh10k_Stereo);
BENCHMARK (BM_CrossHigh10k_Mono);
// Template instantiations get explicit names so the report shows the oscillator and the method
// instead of the template arguments.
BENCHMARK_TEMPLATE (BM_OscillatorTick, WavetableSineOsc, false)->Name ("BM_WavetableSineOsc_nextValue");
BENCHMARK_TEMPLATE (BM_OscillatorTick, WavetableSineOsc, true)->Name ("BM_WavetableSineOsc_nextSmoothedValue");
BENCHMARK_TEMPLATE (BM_OscillatorTick, WavetableCosOsc, false)->Name ("BM_WavetableCosOsc_nextValue");
BENCHMARK_TEMPLATE (BM_OscillatorTick, WavetableCosOsc, true)->Name ("BM_WavetableCosOsc_nextSmoothedValue");
