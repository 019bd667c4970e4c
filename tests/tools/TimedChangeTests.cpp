// The renderer's timed parameter changes: what --at accepts and refuses, and that a
// change is in force from exactly its sample, whatever the block size.
#include "OfflineRenderer.h"
#include "RenderOptions.h"
#include <gtest/gtest.h>

namespace
{
using P = AmbrelHX2710AudioProcessor;

// Fills the buffer with noise in [-0.25, 0.25) from a fixed seed of 11, so every call returns the
// same samples and two renders of it differ only through their parameter changes.
juce::AudioBuffer<float> noise (int channels, int n)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random random (11);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
    return b;
}

// The first sample at which the two renders differ in any channel, or -1.
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The outer loop runs over samples and the inner one over channels, so the earliest differing
    // sample is found whichever channel it is in. The comparison is exact, so any change in value
    // counts.
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}
} // namespace

TEST (TimedChanges, AtTakesATimeAndNameValueChanges)
{
    struct Case
    {
        juce::StringArray args;
        std::vector<TimedChange> expected;
    };
    // Each name=value after an --at becomes its own change at that time, in the order written.
    // Short names such as algorithm, wet, dry and stereo give the same indices as the long ones.
    // Algorithm names become normalised values (hall 0.25, shimmer 1.0), on and off become 1 and
    // 0, and numbers pass through. A name repeated within one --at, such as stereoOn then stereo,
    // is kept twice in list order.
    const Case cases[] = {
        { { "--at", "2.5", "tone=0" }, { { 2.5, P::toneIndex, 0.0f } } },
        { { "--at", "0", "algorithm=hall,wet=0.3", "--at", "4", "onBypass=off" },
          { { 0.0, P::reverbTypeIndex, 0.25f }, { 0.0, P::wetLevelIndex, 0.3f }, { 4.0, P::onBypassIndex, 0.0f } } },
        { { "--at", "1e-3", "reverbType=shimmer,stereoOn=on,stereo=0,dryLevel=1,dry=0.5" },
          { { 0.001, P::reverbTypeIndex, 1.0f },
            { 0.001, P::stereoOnIndex, 1.0f },
            { 0.001, P::stereoOnIndex, 0.0f },
            { 0.001, P::dryLevelIndex, 1.0f },
            { 0.001, P::dryLevelIndex, 0.5f } } },
        { { "--at", "3", "reverbType=0.5,reverb=0.25,wetLevel=1,onBypass=1,stereo=off" },
          { { 3.0, P::reverbTypeIndex, 0.5f },
            { 3.0, P::reverbIndex, 0.25f },
            { 3.0, P::wetLevelIndex, 1.0f },
            { 3.0, P::onBypassIndex, 1.0f },
            { 3.0, P::stereoOnIndex, 0.0f } } },
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.addArray ({ "in.wav", "out.wav" });
        const auto parsed = parseRenderArguments (args);
        ASSERT_EQ (parsed.exitCode, exitOk) << parsed.error;
        const auto& changes = parsed.options.timedChanges;
        ASSERT_EQ (changes.size(), c.expected.size()) << args.joinIntoString (" ");
        for (size_t k = 0; k < changes.size(); ++k)
        {
            EXPECT_EQ (changes[k].seconds, c.expected[k].seconds) << args.joinIntoString (" ") << " #" << k;
            EXPECT_EQ (changes[k].index, c.expected[k].index) << args.joinIntoString (" ") << " #" << k;
            EXPECT_EQ (changes[k].value, c.expected[k].value) << args.joinIntoString (" ") << " #" << k;
        }
        EXPECT_EQ (parsed.options.inputPath, "in.wav");
    }

    // Seconds times the sample rate, rounded to the nearest sample: 2.5 × 48000 = 120000, 0.0123 ×
    // 48000 = 590.4 gives 590, and 1.5 samples gives 2.
    EXPECT_EQ (timedChangeSample (2.5, 48000.0), 120000);
    EXPECT_EQ (timedChangeSample (0.0123, 48000.0), 590); // 590.4: the nearest sample
    EXPECT_EQ (timedChangeSample (1.0 / 44100.0 * 1.5, 44100.0), 2);
}

TEST (TimedChanges, BadTimesNamesAndValuesAreRefused)
{
    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    // Messages are matched as substrings, so each case pins only the part it cares about. Names
    // are case-sensitive, as 'Tone' shows. A trailing comma yields an empty item that is refused.
    // An option such as --tone right after the time is not read as a change. The alias algorithm
    // takes only names, while reverbType takes a number or a name.
    const Case cases[] = {
        { { "--at", "-1", "tone=0" }, "--at needs a time in seconds, 0 or more, not '-1'" },
        { { "--at", "soon", "tone=0" }, "--at needs a time in seconds" },
        { { "--at", "inf", "tone=0" }, "--at needs a time in seconds" },
        { { "--at", "1e999", "tone=0" }, "--at needs a time in seconds" },
        { { "--at", "" }, "--at needs a time in seconds" },
        { { "--at", "1" }, "--at 1 needs changes after the time" },
        { { "--at", "1", "--tone", "0" }, "--at 1 needs changes after the time" },
        { { "--at", "1", "tone" }, "--at 1: 'tone' is not name=value" },
        { { "--at", "1", "=0" }, "'=0' is not name=value" },
        { { "--at", "1", "tone=0," }, "'' is not name=value" },
        { { "--at", "1", "volume=1" },
          "unknown parameter 'volume' (onBypass, reverbType, stereoOn, reverb, tone, wetLevel, dryLevel, algorithm, wet, dry, stereo)" },
        { { "--at", "1", "Tone=1" }, "unknown parameter 'Tone'" },
        { { "--at", "1", "tone=1.5" }, "--at 1: tone needs a value from 0 to 1, not '1.5'" },
        { { "--at", "1", "wet=" }, "wet needs a value from 0 to 1, not ''" },
        { { "--at", "1", "dryLevel=-0.1" }, "dryLevel needs a value from 0 to 1" },
        { { "--at", "1", "algorithm=0.25" }, "algorithm needs room, hall, plate, spring or shimmer, not '0.25'" },
        { { "--at", "1", "reverbType=cathedral" }, "reverbType needs a value from 0 to 1 or room, hall" },
        { { "--at", "1", "onBypass=maybe" }, "onBypass needs on, off or a value from 0 to 1" },
        { { "--at", "1", "stereo=2" }, "stereo needs on, off or a value from 0 to 1" },
    };
    for (const auto& c : cases)
    {
        // The paths come first here, so --at is the last option and its missing-operand cases
        // reach the end of the arguments.
        juce::StringArray args { "in.wav", "out.wav" };
        args.addArray (c.args);
        const auto parsed = parseRenderArguments (args);
        EXPECT_EQ (parsed.exitCode, exitUsage) << args.joinIntoString (" ");
        EXPECT_TRUE (parsed.error.contains (c.says)) << args.joinIntoString (" ") << "\n" << parsed.error;
    }
}

TEST (TimedChanges, AChangeActsFromExactlyItsSample)
{
    // The algorithm case expects its first difference this many samples after the change.
    const int switchDelay = 2400; // 50 ms at 48 kHz
    struct Case
    {
        const char* what;
        std::vector<offline::ParameterChange> changes;
        int blockSize;
        int firstDifferent; // -1: the render does not change
    };
    // Block sizes from 1 to 4096, and a change at 10240 = 20 × 512 on a block boundary, check that
    // a change lands on its exact sample however the render is split. When changes are listed out
    // of order, the earliest one still shows first. Two changes at one sample are applied in list
    // order, so -1 holds only because 0.5 is dryLevel's starting value. A change at 24000 equals
    // the input length, so it falls past the last sample.
    const Case cases[] = {
        { "dry level", { { 12345, P::dryLevelIndex, 0.1f } }, 512, 12345 },
        { "wet level, block of 1", { { 12345, P::wetLevelIndex, 1.0f } }, 1, 12345 },
        { "off", { { 12345, P::onBypassIndex, 0.0f } }, 4096, 12345 },
        { "stereo on", { { 777, P::stereoOnIndex, 1.0f } }, 100, 777 },
        { "at the first sample", { { 0, P::dryLevelIndex, 0.0f } }, 512, 0 },
        { "on a block boundary", { { 10240, P::dryLevelIndex, 0.0f } }, 512, 10240 },
        { "algorithm: the switch starts 50 ms later", { { 12345, P::reverbTypeIndex, 0.25f } }, 512, 12345 + switchDelay },
        { "listed out of order", { { 20000, P::dryLevelIndex, 0.0f }, { 9000, P::wetLevelIndex, 0.0f } }, 512, 9000 },
        { "one sample, list order: back to the start value",
          { { 5000, P::dryLevelIndex, 0.0f }, { 5000, P::dryLevelIndex, 0.5f } },
          512,
          -1 },
        { "past the end: not applied", { { 24000, P::dryLevelIndex, 0.0f } }, 512, -1 },
    };

    const auto input = noise (2, 24000);
    // Each render builds its own processor, so no state carries over from an earlier render.
    const auto render = [&input] (const std::vector<offline::ParameterChange>& changes, int blockSize)
    {
        P processor;
        offline::RenderRequest request;
        request.blockSize = blockSize;
        request.changes = changes;
        return offline::render (processor, input, request);
    };

    for (const auto& c : cases)
    {
        // Both renders use the same block size, so any difference comes from the changes alone.
        const auto plain = render ({}, c.blockSize);
        const auto changed = render (c.changes, c.blockSize);
        EXPECT_EQ (firstDifference (plain, changed), c.firstDifferent) << c.what;
    }
}
