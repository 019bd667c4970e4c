// ambrel-memory: what the plug-in costs in memory, and whether that stays put.
//
//   ambrel-memory [--instances N] [--soak AUDIO_SECONDS] [--max-growth-kib K]
//
// Reports the resident memory (RSS, from /proc/self/statm) of the process before any
// processor exists, after the first instance is created, prepared at 48 kHz and has
// run a second of audio through every algorithm, and for each further instance the
// same way. Then it soaks one instance: blocks of noise of varying length, random
// values for all seven parameters, program changes, and the full state and a program
// state saved and loaded back every few blocks, as a host does when it autosaves. The
// soak is counted in seconds of audio, so a run does the same work on any machine
// (a second of audio takes a few milliseconds here). Growth is measured from the end
// of the first tenth of the soak (allocator pools settle) to its end. Exit 1 when it
// grew by more than the allowed amount (default 256 KiB).
#include "PluginProcessor.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int maxBlock = 512;

long residentKiB()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf (_SC_PAGESIZE) / 1024);
}

void processSeconds (AmbrelHX2710AudioProcessor& p, double seconds, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    for (int done = 0; done < (int) (seconds * rate);)
    {
        const int n = 1 + random.nextInt (maxBlock);
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
        p.processBlock (buffer, midi);
        done += n;
    }
}

std::unique_ptr<AmbrelHX2710AudioProcessor> makeInstance (juce::Random& random)
{
    auto p = std::make_unique<AmbrelHX2710AudioProcessor>();
    p->setRateAndBufferSizeDetails (rate, maxBlock);
    p->prepareToPlay (rate, maxBlock);
    // Every algorithm runs once, so every model's memory is touched.
    for (int a = 0; a < AmbrelHX2710AudioProcessor::numModels; ++a)
    {
        p->setParameter (AmbrelHX2710AudioProcessor::reverbTypeIndex,
                         (float) a / (float) (AmbrelHX2710AudioProcessor::numModels - 1));
        processSeconds (*p, 0.2, random);
    }
    return p;
}

void thrash (AmbrelHX2710AudioProcessor& p, juce::Random& random, int block)
{
    for (int i = 0; i < AmbrelHX2710AudioProcessor::numHostParameters; ++i)
        if (random.nextInt (4) == 0)
            p.setParameter (i, random.nextFloat());
    if (block % 50 == 0)
        p.setCurrentProgram (random.nextInt (AmbrelHX2710AudioProcessor::numProgramSlots));
    if (block % 20 == 0)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        p.setStateInformation (state.getData(), (int) state.getSize());
        juce::MemoryBlock program;
        p.getCurrentProgramStateInformation (program);
        p.setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
    }
}

int run (int instances, double soakSeconds, long maxGrowthKiB)
{
    juce::Random random (2710);
    const long baseline = residentKiB();
    std::printf ("RSS before any instance: %ld KiB\n", baseline);

    std::vector<std::unique_ptr<AmbrelHX2710AudioProcessor>> open;
    long previous = baseline;
    for (int k = 1; k <= instances; ++k)
    {
        open.push_back (makeInstance (random));
        const long now = residentKiB();
        std::printf ("instance %d: +%ld KiB (RSS %ld KiB)\n", k, now - previous, now);
        previous = now;
    }
    open.resize (1);

    if (soakSeconds <= 0.0)
        return 0;

    auto& p = *open.front();
    constexpr double step = 0.01; // seconds of audio between changes
    const int steps = (int) (soakSeconds / step);
    long settled = residentKiB(), peak = 0;
    int block = 0;
    for (; block < steps; ++block)
    {
        thrash (p, random, block);
        processSeconds (p, step, random);
        if (block == steps / 10)
            settled = residentKiB();
        if (block % 1000 == 0)
            peak = std::max (peak, residentKiB());
    }
    const long end = residentKiB();
    const long growth = end - settled;
    std::printf (
        "soak: %d changes over %.0f s of audio, RSS %ld KiB after the first tenth, %ld KiB at the end (peak %ld): growth %ld KiB\n",
        block, soakSeconds, settled, end, std::max (peak, end), growth);
    if (growth > maxGrowthKiB)
    {
        std::printf ("FAILED: grew by more than %ld KiB\n", maxGrowthKiB);
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    int instances = 4;
    double soak = 0.0;
    long maxGrowth = 256;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--instances")
            instances = juce::jlimit (1, 64, value.getIntValue());
        else if (option == "--soak")
            soak = juce::jmax (0.0, value.getDoubleValue());
        else if (option == "--max-growth-kib")
            maxGrowth = juce::jmax (0, value.getIntValue());
        else
        {
            std::fprintf (stderr, "usage: ambrel-memory [--instances N] [--soak AUDIO_SECONDS] [--max-growth-kib K]\n");
            return 2;
        }
    }
    if (argc % 2 == 0)
    {
        std::fprintf (stderr, "usage: ambrel-memory [--instances N] [--soak AUDIO_SECONDS] [--max-growth-kib K]\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    return run (instances, soak, maxGrowth);
}
