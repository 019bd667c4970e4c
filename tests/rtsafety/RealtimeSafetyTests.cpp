// The audio path allocates nothing and takes no lock. The processor runs thousands
// of blocks of every layout while a host moves every parameter from the audio
// thread, switches between every pair of algorithms, toggles the effect and StereoOn,
// feeds bad samples and resets between blocks; the probe counts every heap and lock
// call made meanwhile. The probe's own cases show that it sees such calls.
#include "AudioThreadProbe.h"
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <vector>

using namespace testing_support;
namespace probe = audio_thread_probe;

namespace
{
void* volatile sink = nullptr; // keeps the compiler from eliding an allocation

struct alignas (64) OverAligned
{
    float values[16];
};

std::mutex mutex;
std::shared_mutex sharedMutex;
juce::CriticalSection criticalSection;

struct ProbeCase
{
    const char* name;
    void (*run)();
    int64_t heap, locks;
};

const ProbeCase probeCases[] = {
    { "new, delete",
      []
      {
          auto* p = new int (1);
          sink = p;
          delete p;
      },
      2, 0 },
    { "new[], delete[]",
      []
      {
          auto* p = new float[64];
          sink = p;
          delete[] p;
      },
      2, 0 },
    { "nothrow new, delete",
      []
      {
          auto* p = new (std::nothrow) int (1);
          sink = p;
          delete p;
      },
      2, 0 },
    { "over-aligned new, delete",
      []
      {
          auto* p = new OverAligned();
          sink = p;
          delete p;
      },
      2, 0 },
    { "malloc, free",
      []
      {
          void* p = std::malloc (16);
          sink = p;
          std::free (p);
      },
      2, 0 },
    { "calloc, free",
      []
      {
          void* p = std::calloc (4, 16);
          sink = p;
          std::free (p);
      },
      2, 0 },
    { "realloc twice, free",
      []
      {
          void* p = std::realloc (nullptr, 16);
          sink = p;
          p = std::realloc (p, 1 << 16);
          sink = p;
          std::free (p);
      },
      3, 0 },
    { "posix_memalign, free",
      []
      {
          void* p = nullptr;
          if (posix_memalign (&p, 64, 256) == 0)
              sink = p;
          std::free (p);
      },
      2, 0 },
    { "aligned_alloc, free",
      []
      {
          void* p = std::aligned_alloc (64, 256);
          sink = p;
          std::free (p);
      },
      2, 0 },
    { "std::vector growth",
      []
      {
          std::vector<float> v;
          v.push_back (1.0f);
          sink = v.data();
      },
      2, 0 },
    { "juce::String from a number",
      []
      {
          juce::String s (123456);
          sink = (void*) s.toRawUTF8();
      },
      2, 0 },
    { "std::mutex", [] { const std::lock_guard<std::mutex> lock (mutex); }, 0, 1 },
    { "std::mutex::try_lock",
      []
      {
          if (mutex.try_lock())
              mutex.unlock();
      },
      0, 1 },
    { "std::shared_mutex, exclusive", [] { const std::unique_lock<std::shared_mutex> lock (sharedMutex); }, 0, 1 },
    { "std::shared_mutex, shared", [] { const std::shared_lock<std::shared_mutex> lock (sharedMutex); }, 0, 1 },
    { "juce::CriticalSection", [] { const juce::ScopedLock lock (criticalSection); }, 0, 1 },
    { "arithmetic",
      []
      {
          volatile float x = 1.0f;
          x = std::sqrt (x * 2.0f);
      },
      0, 0 },
};

//==============================================================================
struct Session
{
    const char* name;
    Layout layout;
    double rate;
    int maxBlockSize;
    bool ownAudioThread; // else the audio callback runs on the message thread, as in offline renders
    unsigned seed;
};

const Session sessions[] = {
    { "stereo 48 kHz", Layout::stereo, 48000.0, 512, true, 1 },
    { "mono to stereo 44.1 kHz", Layout::monoToStereo, 44100.0, 256, false, 2 },
    { "mono 96 kHz", Layout::mono, 96000.0, 1024, true, 3 },
    { "stereo 22.05 kHz", Layout::stereo, 22050.0, 128, false, 4 },
};

constexpr int blocksPerSession = 4000;

struct SessionResult
{
    probe::Counts counts;
    std::string countedCalls;
    std::set<std::pair<int, int>> switches; // (from, to) of every completed algorithm switch
    int fadingBlocks = 0, blocksFullyOff = 0, blocksMidRamp = 0, resets = 0;
};

// A host's events at a fixed rate of audio time: `due` says whether the period has
// passed since the last time it fired.
struct Every
{
    double seconds;
    double next;

    bool due (double now)
    {
        if (now < next)
            return false;
        next += seconds;
        return true;
    }
};

// The host's side of a session: blocks of varying length, the events before each
// block (set from the callback, as hosts deliver automation) and the resets.
void playSession (const Session& s, Harness& h, SessionResult& result)
{
    using P = AmbrelHX2710AudioProcessor;
    auto& p = *h.processor;

    std::array<juce::AudioProcessorParameter*, P::numHostParameters> parameters {};
    for (int i = 0; i < P::numHostParameters; ++i)
        parameters[(size_t) i] = p.getParameters()[i];

    // Every ordered pair of algorithms: a, then b, then the next pair.
    std::vector<int> algorithmPath;
    for (int a = 0; a < Algorithms::count; ++a)
        for (int b = 0; b < Algorithms::count; ++b)
            if (a != b)
                algorithmPath.insert (algorithmPath.end(), { a, b });

    std::vector<float> left ((size_t) s.maxBlockSize), right ((size_t) s.maxBlockSize);
    float* channels[] = { left.data(), right.data() };
    juce::MidiBuffer midi;
    juce::Random random (s.seed);

    Every algorithmStep { 0.12, 0.05 }, burst { 1.3, 0.6 }, offLong { 1.7, 0.3 }, offShort { 0.7, 0.5 }, levelJump { 0.5, 0.25 },
        stereoToggle { 0.37, 0.1 }, resetDue { 1.1, 0.9 }, badSample { 0.9, 0.4 }, hugeBlock { 2.3, 1.5 };
    double offUntil = -1.0;
    size_t pathPosition = 0;
    bool stereoOn = false;

    int previousActive = p.getActiveModelIndex();
    double now = 0.0;
    probe::clearCounts();

    for (int block = 0; block < blocksPerSession; ++block)
    {
        const int n = block % 9 == 0 ? s.maxBlockSize : 1 + random.nextInt (s.maxBlockSize);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
            right[(size_t) i] = s.layout == Layout::monoToStereo ? 12345.0f : 0.5f * (random.nextFloat() - 0.5f);
        }
        if (badSample.due (now))
            left[(size_t) (n / 2)] =
                (block & 1) != 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        if (hugeBlock.due (now))
            std::fill (left.begin(), left.begin() + n, 3.0e38f); // overflows a tank: the model is cleared

        // This block's host events, decided before the callback.
        std::array<std::pair<int, float>, 12> events;
        int numEvents = 0;
        const auto add = [&] (int index, float value) { events[(size_t) numEvents++] = { index, value }; };
        if (algorithmStep.due (now))
            add (P::reverbTypeIndex, Algorithms::typeForIndex (algorithmPath[pathPosition++ % algorithmPath.size()]));
        if (burst.due (now))
        {
            add (P::reverbTypeIndex, Algorithms::typeForIndex (random.nextInt (Algorithms::count)));
            add (P::reverbTypeIndex, random.nextFloat()); // within the switch delay: one switch, to this value
        }
        if (offShort.due (now))
            offUntil = now + 0.02; // back on in the middle of the ramp
        if (offLong.due (now))
            offUntil = now + 0.2; // ramped fully off, then the input passes through
        add (P::onBypassIndex, now < offUntil ? 0.0f : 1.0f);
        if (stereoToggle.due (now))
            add (P::stereoOnIndex, (stereoOn = ! stereoOn) ? 1.0f : 0.0f);
        if (levelJump.due (now))
            for (int index : { P::reverbIndex, P::toneIndex, P::wetLevelIndex, P::dryLevelIndex })
                add (index, (float) random.nextInt (2));
        else if (random.nextInt (3) == 0)
            add (P::reverbIndex + random.nextInt (4), random.nextFloat());
        const bool resetAfter = resetDue.due (now);

        juce::AudioBuffer<float> buffer (channels, h.numChannels(), n);
        {
            probe::ScopedAudioCallback callback;
            for (int e = 0; e < numEvents; ++e)
                parameters[(size_t) events[(size_t) e].first]->setValue (events[(size_t) e].second);
            p.processBlock (buffer, midi);
            if (resetAfter)
                p.reset();
        }

        now += (double) n / s.rate;
        result.resets += resetAfter ? 1 : 0;
        result.fadingBlocks += p.isSwitchFadeActive() ? 1 : 0;
        result.blocksFullyOff += p.getRampGain() == 0.0f ? 1 : 0;
        result.blocksMidRamp += p.getRampGain() > 0.0f && p.getRampGain() < 1.0f ? 1 : 0;
        if (p.getActiveModelIndex() != previousActive && ! resetAfter)
            result.switches.insert ({ previousActive, p.getActiveModelIndex() });
        previousActive = p.getActiveModelIndex();
    }

    result.counts = probe::getCounts();
    result.countedCalls = probe::describeCountedCalls();
}

// Created and prepared on the message thread; played there or on an audio thread.
SessionResult runSession (const Session& s)
{
    Harness h (s.layout);
    h.prepare (s.rate, s.maxBlockSize);
    SessionResult result;
    if (s.ownAudioThread)
        std::thread ([&] { playSession (s, h, result); }).join();
    else
        playSession (s, h, result);
    return result;
}
} // namespace

TEST (AudioThreadProbe, CountsHeapAndLockCallsInsideTheCallbackOnly)
{
    for (const auto& c : probeCases)
    {
        probe::clearCounts();
        {
            probe::ScopedAudioCallback callback;
            c.run();
        }
        const auto inside = probe::getCounts();
        EXPECT_EQ (inside.heap, c.heap) << c.name << "\n" << probe::describeCountedCalls();
        EXPECT_EQ (inside.locks, c.locks) << c.name << "\n" << probe::describeCountedCalls();

        probe::clearCounts();
        c.run();
        const auto outside = probe::getCounts();
        EXPECT_EQ (outside.heap + outside.locks, 0) << c.name << " outside the callback";
    }
}

TEST (AudioThreadProbe, NewOnAMarkedThreadCountsOnceWithItsCaller)
{
    probe::clearCounts();
    int* first = nullptr;
    {
        probe::ScopedAudioCallback callback;
        first = new int (1);
        sink = first;
    }
    delete first;
    EXPECT_EQ (probe::getCounts().heap, 1);
    const auto calls = probe::describeCountedCalls();
    EXPECT_NE (calls.find ("operator new"), std::string::npos) << calls;
    EXPECT_NE (calls.find ("NewOnAMarkedThreadCountsOnceWithItsCaller"), std::string::npos) << calls;

    // The mark is per thread: a marked audio thread of its own is counted as well.
    probe::clearCounts();
    int* second = nullptr;
    std::thread audio (
        [&second]
        {
            probe::ScopedAudioCallback callback;
            second = new int (2);
            sink = second;
        });
    audio.join();
    delete second;
    EXPECT_EQ (probe::getCounts().heap, 1);
}

TEST (RealtimeSafety, AudioCallbackAndResetNeitherAllocateNorLock)
{
    for (const auto& s : sessions)
    {
        const auto result = runSession (s);

        EXPECT_EQ (result.counts.heap, 0) << s.name << ": heap calls in the callback\n" << result.countedCalls;
        EXPECT_EQ (result.counts.locks, 0) << s.name << ": lock calls in the callback\n" << result.countedCalls;

        // The session reached what it is meant to exercise.
        EXPECT_EQ (result.switches.size(), (size_t) (Algorithms::count * (Algorithms::count - 1)))
            << s.name << ": every ordered pair switched";
        EXPECT_GT (result.fadingBlocks, 100) << s.name;
        EXPECT_GT (result.blocksFullyOff, 20) << s.name;
        EXPECT_GT (result.blocksMidRamp, 20) << s.name;
        EXPECT_GT (result.resets, 5) << s.name;
    }
}
