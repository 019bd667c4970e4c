// Whole-model and whole-processor cost, stereo, block 512. Each iteration processes
// one second of seeded noise; "realtime_x" is seconds of audio per second of CPU,
// "cycles_per_sample" the processor cycles per sample (time-stamp counter ticks
// where the hardware counters are not offered; "tsc" is then 1) and
// "instr_per_sample" the instructions per sample where they are counted.
// Arguments: sample rate in Hz, StereoOn (0/1).
#include "ConcertHallReverb.h"
#include "CpuCounters.h"
#include "PlateReverb3.h"
#include "PluginProcessor.h"
#include "RoomReverb.h"
#include "ShimmerReverb.h"
#include "SpringReverb.h"
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 512;

struct Signal
{
    explicit Signal (int n) : left ((size_t) n), right ((size_t) n)
    {
        std::mt19937 generator (2710u);
        std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = distribution (generator);
            right[(size_t) i] = distribution (generator);
        }
    }
    std::vector<float> left, right;
};

void setRealtimeCounter (benchmark::State& state, double seconds)
{
    state.counters["realtime_x"] = benchmark::Counter (seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void setCpuCounters (benchmark::State& state, const CpuCounters& counters, int samplesPerIteration)
{
    const double samples = (double) samplesPerIteration * (double) state.iterations();
    if (samples <= 0.0)
        return;
    state.counters["cycles_per_sample"] = (double) counters.cyclesOrTicks() / samples;
    state.counters["tsc"] = counters.hasHardwareCycles() ? 0.0 : 1.0;
    if (counters.hasInstructions())
        state.counters["instr_per_sample"] = (double) counters.instructions / samples;
}

// One model driven as the processor drives it: prepared, then stereo blocks.
template <class Model>
void modelBenchmark (benchmark::State& state, int stereoOnIndex)
{
    const auto rate = (float) state.range (0);
    const int samples = (int) rate;
    const Signal source (samples);
    Model model;
    model.setSampleRate (rate);
    model.setBlockSize (16384);
    model.clearAndReset();
    model.setParameter (stereoOnIndex, (float) state.range (1));
    model.prepare();

    std::vector<float> left (source.left), right (source.right);
    CpuCounters counters;
    // The cheapest full block, in time-stamp counter ticks per frame: on a shared
    // machine the minimum over the thousands of blocks of a run moves less between
    // runs than the run's total does.
    double blockMinimum = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        left = source.left;
        right = source.right;
        state.ResumeTiming();
        counters.start();
        for (int start = 0; start < samples; start += blockSize)
        {
            const int n = std::min (blockSize, samples - start);
            const uint64_t before = __rdtsc();
            model.processStereoBlock (left.data() + start, right.data() + start, n);
            const double ticks = (double) (__rdtsc() - before) / (double) n;
            if (n == blockSize && (blockMinimum == 0.0 || ticks < blockMinimum))
                blockMinimum = ticks;
        }
        counters.stop();
        benchmark::DoNotOptimize (left.data());
    }
    setRealtimeCounter (state, 1.0);
    setCpuCounters (state, counters, samples);
    state.counters["block_min_ticks_per_frame"] = blockMinimum;
}

void BM_RoomReverb (benchmark::State& state) { modelBenchmark<RoomReverb> (state, 1); }
void BM_ConcertHallReverb (benchmark::State& state) { modelBenchmark<ConcertHallReverb> (state, 2); }
void BM_PlateReverb3 (benchmark::State& state) { modelBenchmark<PlateReverb3> (state, PlateReverb3::stereoOnIndex); }
void BM_ShimmerReverb (benchmark::State& state) { modelBenchmark<ShimmerReverb> (state, ShimmerReverb::stereoOnIndex); }
void BM_SpringReverb (benchmark::State& state) { modelBenchmark<SpringReverb> (state, SpringReverb::stereoOnIndex); }

// The whole processor as a host runs it: (2,2) buses, parameters through the host
// parameter objects, blocks of 512. Argument 2: algorithm index (Algorithms::table).
void BM_Processor (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int samples = (int) rate;
    const Signal source (samples);
    AmbrelHX2710AudioProcessor processor;
    processor.getParameters()[AmbrelHX2710AudioProcessor::reverbTypeIndex]->setValue (
        Algorithms::typeForIndex ((int) state.range (2)));
    processor.getParameters()[AmbrelHX2710AudioProcessor::stereoOnIndex]->setValue ((float) state.range (1));
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    CpuCounters counters;
    for (auto _ : state)
    {
        counters.start();
        for (int start = 0; start < samples; start += blockSize)
        {
            const int n = std::min (blockSize, samples - start);
            block.setSize (2, n, false, false, true);
            block.copyFrom (0, 0, source.left.data() + start, n);
            block.copyFrom (1, 0, source.right.data() + start, n);
            processor.processBlock (block, midi);
        }
        counters.stop();
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    setRealtimeCounter (state, 1.0);
    setCpuCounters (state, counters, samples);
}
} // namespace

BENCHMARK (BM_RoomReverb)->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ConcertHallReverb)->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlateReverb3)->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ShimmerReverb)->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpringReverb)->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Processor)->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 }, { 0, 1, 2, 3, 4 } })->Unit (benchmark::kMillisecond);
