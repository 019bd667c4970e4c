// Playback in a host: the same passage played (or exported) twice from silence gives
// the same samples, however long the host idled between, and a start while the tail
// still rings leaves the sound alone.
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace testing_support;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;

struct TestPlayHead final : juce::AudioPlayHead
{
    bool known = true;
    bool playing = false;
    int64_t time = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! known)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (time);
        return info;
    }
};

// A host around the processor: it calls the processor every block, playing or not,
// and moves its play position while playing.
struct Host
{
    explicit Host (int algorithm)
    {
        auto& p = *h.processor;
        p.setParameter (AmbrelHX2710AudioProcessor::reverbTypeIndex, Algorithms::typeForIndex (algorithm));
        p.setParameter (AmbrelHX2710AudioProcessor::reverbIndex, 0.2f);
        p.setPlayHead (&head);
        h.prepare (rate, block);
    }

    std::vector<float> run (const std::vector<float>& input)
    {
        std::vector<float> out;
        for (size_t start = 0; start < input.size(); start += block)
        {
            const std::vector<float> in (input.begin() + (long) start, input.begin() + (long) start + block);
            const auto buffer = h.process (in, in);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
            out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
            if (head.playing)
                head.time += block;
        }
        return out;
    }

    void idle (int blocks) { run (constant (blocks * block, 0.0f)); }

    // Idles (transport stopped) until the tail has died away below -120 dBFS.
    void idleUntilQuiet()
    {
        head.playing = false;
        for (int b = 0, quietBlocks = 0; b < 100 * 60 && quietBlocks < 20; ++b)
        {
            const auto out = run (constant (block, 0.0f));
            const bool quiet = std::all_of (out.begin(), out.end(), [] (float x) { return std::abs (x) < 1.0e-6f; });
            quietBlocks = quiet ? quietBlocks + 1 : 0;
        }
    }

    Harness h;
    TestPlayHead head;
};

// Half a second of noise, then a second of its tail.
std::vector<float> passage()
{
    auto v = noise (24000, 7);
    v.resize (72000, 0.0f);
    return v;
}
} // namespace

TEST (Transport, PlayingFromSilenceAgainGivesTheSameSamples)
{
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
    {
        SCOPED_TRACE (Algorithms::table[(size_t) algorithm].name);
        Host host (algorithm);
        host.idle (37);

        host.head.playing = true;
        const auto first = host.run (passage());

        // Stop, idle an odd while, then play the passage again from the same place.
        host.idleUntilQuiet();
        host.idle (53);
        host.head.time = 0;
        host.head.playing = true;
        EXPECT_EQ (host.run (passage()), first) << "after a stop and a new start";

        // A jump back while playing after silence (a loop, a locate) does the same.
        host.idleUntilQuiet();
        host.head.playing = true;
        host.idle (11);
        host.head.time = 0;
        EXPECT_EQ (host.run (passage()), first) << "after a jump while playing";
    }
}

TEST (Transport, WithoutAHostPositionTheModulationRunsOn)
{
    // The control: the tank modulation of these two really depends on where it stands,
    // so the test above could not pass by accident.
    for (const int algorithm : { 2, 4 })
    {
        SCOPED_TRACE (Algorithms::table[(size_t) algorithm].name);
        Host host (algorithm);
        host.head.known = false;
        const auto first = host.run (passage());
        host.idleUntilQuiet();
        host.idle (53);
        EXPECT_NE (host.run (passage()), first);
    }
}

TEST (Transport, AStartOrJumpWhileTheTailRingsChangesNothing)
{
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
    {
        SCOPED_TRACE (Algorithms::table[(size_t) algorithm].name);
        Host steady (algorithm), interrupted (algorithm);
        steady.head.playing = interrupted.head.playing = true;
        const auto input = passage();
        const auto firstHalf = std::vector<float> (input.begin(), input.begin() + 36000);
        const auto secondHalf = std::vector<float> (input.begin() + 36000, input.end());

        auto expected = steady.run (firstHalf);
        const auto rest = steady.run (constant (960, 0.0f));
        const auto tail = steady.run (secondHalf);

        auto got = interrupted.run (firstHalf);
        interrupted.head.playing = false; // a stop ...
        const auto stopped = interrupted.run (constant (480, 0.0f));
        interrupted.head.playing = true; // ... and a start somewhere else
        interrupted.head.time = 1000000;
        const auto started = interrupted.run (constant (480, 0.0f));
        expected.insert (expected.end(), rest.begin(), rest.end());
        expected.insert (expected.end(), tail.begin(), tail.end());
        got.insert (got.end(), stopped.begin(), stopped.end());
        got.insert (got.end(), started.begin(), started.end());
        interrupted.head.time = 5; // and a jump while playing
        const auto jumped = interrupted.run (secondHalf);
        got.insert (got.end(), jumped.begin(), jumped.end());
        EXPECT_EQ (got, expected);
    }
}
