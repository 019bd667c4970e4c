/*
 * Tests the AmbrelHX2710AudioProcessor through the Harness from ProcessorHarness.h, which prepares
 * it at a chosen rate and block size and returns one processed AudioBuffer per call. The first
 * tests need no audio: parameter ids, texts, clamping and bus layouts. The rest render noise or
 * constant input and read back the on/off ramp, the dry pass-through, the 50 ms delay before a
 * reverbType change switches model, and the linear crossfade between models. Parameters set before
 * prepare() are in place from the first sample with no fade, which several tests use to begin from
 * a known model or on/off state.
 */
#include "RoomReverb.h"
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace testing_support;
using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// WetLevel 0 and DryLevel 0 make every model output silence, so the processor's own
// ramps and pass-through are visible against a constant input.
void silenceModels (AmbrelHX2710AudioProcessor& p)
{
    p.setParameter (AmbrelHX2710AudioProcessor::wetLevelIndex, 0.0f);
    p.setParameter (AmbrelHX2710AudioProcessor::dryLevelIndex, 0.0f);
}
} // namespace

TEST (Processor, ExposesSevenParametersWithIdsDefaultsAndTexts)
{
    AmbrelHX2710AudioProcessor p;
    const char* ids[] = { "onBypass", "reverbType", "stereoOn", "reverb", "tone", "wetLevel", "dryLevel" };
    // Normalised 0 to 1 values; onBypass at 1 means the effect is on.
    const float defaults[] = { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    // Continuous parameters show value x 10 with two decimals, so 0.5 reads "5.00".
    const char* texts[] = { "On", "Room", "Off", "5.00", "5.00", "5.00", "5.00" };

    ASSERT_EQ (p.getParameters().size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        auto* param = dynamic_cast<juce::AudioProcessorParameterWithID*> (p.getParameters()[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->paramID, ids[i]);
        EXPECT_EQ (param->getName (100), ids[i]);
        EXPECT_EQ (p.getParameterName (i), ids[i]);
        EXPECT_FLOAT_EQ (p.getParameterDefaultValue (i), defaults[i]);
        EXPECT_FLOAT_EQ (param->getValue(), defaults[i]);
        EXPECT_EQ (p.getParameterText (i), texts[i]);
    }
    // An index outside 0 to 6 gives an empty name, empty text and a value of 0.
    EXPECT_EQ (p.getParameterName (Processor::dryLevelIndex + 1), "") << "past the last slot";
    EXPECT_EQ (p.getParameterText (-1), "");
    EXPECT_EQ (p.getParameter (Processor::dryLevelIndex + 1), 0.0f);
    EXPECT_EQ (p.getName(), "Ambrel HX2710");
}

TEST (Processor, ParameterTextsFollowTheValue)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    // Any boolean above 0 reads "On". reverbType names follow the ceiling of 4 x value: 0.2500001
    // x 4 is just over 1, so it reads "Plate". Continuous values are value x 10 rounded half up:
    // 0.0625 gives 0.625, shown "0.63", and 0.9999 gives "10.00".
    const Case cases[] = {
        { 0, 0.0f, "Off" },     { 0, 0.01f, "On" },         { 2, 0.0f, "Off" },   { 2, 1.0f, "On" },      { 1, 0.0f, "Room" },
        { 1, 0.25f, "Hall" },   { 1, 0.2500001f, "Plate" }, { 1, 0.5f, "Plate" }, { 1, 0.75f, "Spring" }, { 1, 0.76f, "Shimmer" },
        { 1, 1.0f, "Shimmer" }, { 3, 0.0f, "0.00" },        { 4, 1.0f, "10.00" }, { 5, 0.123f, "1.23" },  { 6, 0.9999f, "10.00" },
        { 3, 0.0625f, "0.63" }, { 4, 0.1125f, "1.13" }, // halves round up
    };
    for (const auto& c : cases)
        EXPECT_EQ (AmbrelHX2710AudioProcessor::parameterTextForValue (c.index, c.value), c.text) << c.index << " " << c.value;
}

TEST (Processor, ReverbTypeSelectsModelByCeilingOfFourTimesValue)
{
    EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (0.0f), 0);
    EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (0.25f), 1);
    // 0.2500001 x 4 = 1.0000004, whose ceiling is 2.
    EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (0.2500001f), 2);
    EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (0.5f), 2);
    EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (0.75f), 3);
    EXPECT_EQ (AmbrelHX2710AudioProcessor::modelIndexForType (1.0f), 4);

    Harness h;
    h.processor->setParameter (Processor::reverbTypeIndex, 0.25f);
    h.prepare();
    EXPECT_EQ (h.processor->getActiveModelIndex(), 1);
    EXPECT_STREQ (h.processor->getModel (1)->getName(), "ConcertHallReverb");
}

TEST (Processor, SetParameterClampsIgnoresBadIndicesAndNonFiniteValues)
{
    AmbrelHX2710AudioProcessor p;
    // Values outside 0 to 1 are clamped, both in the reported value and in the live value.
    p.setParameter (Processor::reverbIndex, 1.7f);
    EXPECT_EQ (p.getParameter (Processor::reverbIndex), 1.0f);
    EXPECT_EQ (p.getCurrentValue (Processor::reverbIndex), 1.0f);
    p.setParameter (Processor::toneIndex, -0.3f);
    EXPECT_EQ (p.getParameter (Processor::toneIndex), 0.0f);

    // Non-finite values are dropped and the default 0.5 stays.
    p.setParameter (Processor::wetLevelIndex, std::nanf (""));
    p.setParameter (Processor::wetLevelIndex, INFINITY);
    p.setParameter (Processor::wetLevelIndex, -INFINITY);
    EXPECT_EQ (p.getParameter (Processor::wetLevelIndex), 0.5f);
    EXPECT_EQ (p.getCurrentValue (Processor::wetLevelIndex), 0.5f);

    // Out-of-range indices neither store a value nor raise the refresh flag; a valid set raises
    // it.
    p.refreshControlsFlag = false;
    p.setParameter (Processor::dryLevelIndex + 3, 0.1f);
    p.setParameter (-1, 0.1f);
    EXPECT_FALSE (p.refreshControlsFlag);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (p.getParameter (i), i == Processor::reverbIndex ? 1.0f
                                       : i == Processor::toneIndex ? 0.0f
                                                                   : p.getParameterDefaultValue (i));

    p.setParameter (Processor::dryLevelIndex, 0.25f);
    EXPECT_TRUE (p.refreshControlsFlag);
}

TEST (Processor, HostParameterObjectsRouteToTheProcessor)
{
    AmbrelHX2710AudioProcessor p;
    // Slot 4 is tone; the host object writes through to the processor, and the processor writes
    // back to the host object.
    auto* tone = p.getParameters()[4];
    tone->setValueNotifyingHost (0.8f);
    EXPECT_EQ (p.getParameter (Processor::toneIndex), 0.8f);
    EXPECT_EQ (p.getCurrentValue (Processor::toneIndex), 0.8f);
    p.setParameterNotifyingHost (3, 0.1f);
    EXPECT_EQ (p.getParameters()[3]->getValue(), 0.1f);
    // Text and value convert both ways: 0.25 shows "2.50", "2.5" parses to 0.25, "Spring" to 0.75
    // and "Off" to 0.
    EXPECT_EQ (tone->getText (0.25f, 100), "2.50");
    EXPECT_FLOAT_EQ (tone->getValueForText ("2.5"), 0.25f);
    EXPECT_FLOAT_EQ (p.getParameters()[1]->getValueForText ("Spring"), 0.75f);
    EXPECT_EQ (p.getParameters()[0]->getValueForText ("Off"), 0.0f);
}

TEST (Processor, AcceptsExactlyTheThreeChannelConfigurations)
{
    AmbrelHX2710AudioProcessor p;
    EXPECT_TRUE (p.checkBusesLayoutSupported (makeLayout (Layout::stereo)));
    EXPECT_TRUE (p.checkBusesLayoutSupported (makeLayout (Layout::monoToStereo)));
    EXPECT_TRUE (p.checkBusesLayoutSupported (makeLayout (Layout::mono)));

    juce::AudioProcessor::BusesLayout stereoToMono;
    stereoToMono.inputBuses.add (juce::AudioChannelSet::stereo());
    stereoToMono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (p.checkBusesLayoutSupported (stereoToMono));

    juce::AudioProcessor::BusesLayout surround;
    surround.inputBuses.add (juce::AudioChannelSet::create5point1());
    surround.outputBuses.add (juce::AudioChannelSet::create5point1());
    EXPECT_FALSE (p.checkBusesLayoutSupported (surround));

    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // The default main input is stereo, and channel names are 1-based numbers.
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    // The tail length reported to the host exceeds one second with default settings.
    EXPECT_GT (p.getTailLengthSeconds(), 1.0) << "the default room rings for seconds";
}

TEST (Processor, BuffersHoldAtLeast16384Samples)
{
    Harness h;
    h.prepare (48000.0, 512);
    // Capacity is at least 16384 samples and grows to a longer prepared block: 512 gives 16384,
    // 32768 gives 32768.
    EXPECT_EQ (h.processor->getBufferCapacity(), 16384);
    h.prepare (48000.0, 32768);
    EXPECT_EQ (h.processor->getBufferCapacity(), 32768);
}

TEST (Processor, OffAndSettledPassesThroughExactly)
{
    for (auto layout : { Layout::stereo, Layout::monoToStereo, Layout::mono })
    {
        Harness h (layout);
        // Set before prepare, so the ramp is already settled off and the output must be a
        // bit-exact copy.
        h.processor->setParameter (Processor::onBypassIndex, 0.0f);
        h.prepare();
        const auto left = noise (512, 3), right = noise (512, 4);
        const auto out = h.process (left, right);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ (out.getSample (0, i), left[(size_t) i]);
            // Mono checks only channel 0; mono-to-stereo copies the input to both outputs.
            if (layout == Layout::stereo)
            {
                ASSERT_EQ (out.getSample (1, i), right[(size_t) i]);
            }
            if (layout == Layout::monoToStereo)
            {
                ASSERT_EQ (out.getSample (1, i), left[(size_t) i]);
            }
        }
    }
}

TEST (Processor, MonoInputReachesBothOutputsInEveryPath)
{
    Harness h (Layout::monoToStereo);
    h.processor->setParameter (Processor::reverbTypeIndex, 0.0f);
    h.prepare (44100.0, 256);
    const auto input = noise (256, 7);

    const auto checkEqualChannels = [] (const juce::AudioBuffer<float>& out)
    {
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << i;
    };

    checkEqualChannels (h.process (input)); // on
    h.processor->setParameter (Processor::onBypassIndex, 0.0f);
    // Ten 256-sample blocks are 2560 samples, more than the 2048-sample ramp at 44.1 kHz, so the
    // fade ends within them.
    for (int b = 0; b < 10; ++b)
        checkEqualChannels (h.process (input)); // fading out, then bypassed
    EXPECT_EQ (h.processor->getRampGain(), 0.0f);
    h.processor->setParameter (Processor::onBypassIndex, 1.0f);
    checkEqualChannels (h.process (input)); // fading in
}

TEST (Processor, OnOffRampIsLinearOverTheRateClassLength)
{
    struct Case
    {
        double rate;
        int length;
    };
    // Rates below 34050 use 1024 samples, below 68000 use 2048, below 136000 use 4096, and above
    // that 8192.
    const Case cases[] = { { 32000, 1024 },  { 34049, 1024 },  { 34050, 2048 },  { 44100, 2048 },
                           { 48000, 2048 },  { 67999, 2048 },  { 68000, 4096 },  { 96000, 4096 },
                           { 135999, 4096 }, { 136000, 8192 }, { 176400, 8192 }, { 192000, 8192 } };
    for (const auto& c : cases)
    {
        Harness h;
        silenceModels (*h.processor);
        h.prepare (c.rate, 512);
        EXPECT_EQ (h.processor->getRampLength(), c.length) << c.rate;

        h.processor->setParameter (Processor::onBypassIndex, 0.0f);
        const auto out = h.process (constant (c.length + 16, 1.0f));
        // Processed signal is silence: the output is (1 - gain) x dry, gain falling linearly.
        for (int i = 0; i < c.length; ++i)
            ASSERT_NEAR (out.getSample (0, i), (float) (i + 1) / (float) c.length, 1e-4f) << c.rate << " " << i;
        // Once the ramp ends, the dry signal passes at exactly full level.
        for (int i = c.length; i < c.length + 16; ++i)
            ASSERT_EQ (out.getSample (0, i), 1.0f);
        EXPECT_EQ (h.processor->getRampGain(), 0.0f);

        const auto input = noise (64, 9);
        // Settled off, noise passes bit for bit.
        const auto passed = h.process (input);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (passed.getSample (0, i), input[(size_t) i]);

        // Switching on again fades in over the same length from the dry signal.
        h.processor->setParameter (Processor::onBypassIndex, 1.0f);
        // With silent models the output is the dry input x (1 - gain), so the rise of the gain
        // shows as a falling level.
        const auto in = h.process (constant (c.length, 1.0f));
        for (int i = 0; i < c.length; ++i)
            ASSERT_NEAR (in.getSample (0, i), 1.0f - (float) (i + 1) / (float) c.length, 1e-4f) << c.rate << " " << i;
    }
}

TEST (Processor, SwitchingOnClearsTheOldTail)
{
    Harness h;
    h.processor->setParameter (Processor::wetLevelIndex, 1.0f);
    h.processor->setParameter (Processor::dryLevelIndex, 0.0f);
    h.prepare (48000.0, 512);
    auto* room = h.processor->getModel (0);
    // 4800 samples are 100 ms of noise at full wet level, enough to fill the room's tail.
    h.process (noise (4800, 2)); // fill the tank

    h.processor->setParameter (Processor::onBypassIndex, 0.0f);
    // 8 x 512 = 4096 samples, past the 2048-sample ramp.
    for (int b = 0; b < 8; ++b)
        h.process (constant (512, 0.0f));
    ASSERT_EQ (h.processor->getRampGain(), 0.0f);

    h.processor->setParameter (Processor::onBypassIndex, 1.0f);
    // With silent input, wet 1 and dry 0, any non-zero sample could only come from the old tail,
    // so switching on must have cleared it.
    const auto out = h.process (constant (512, 0.0f));
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << "old tail returned at " << i;
    EXPECT_STREQ (room->getName(), "RoomReverb");
}

namespace
{
// Processes `n` samples of noise in blocks of at most 512.
void processSamples (Harness& h, int n)
{
    while (n > 0)
    {
        const int block = std::min (n, 512);
        // The seed changes with the remaining count, so each block gets different noise.
        h.process (noise (block, (unsigned) n));
        n -= block;
    }
}
} // namespace

TEST (Processor, AlgorithmSwitchStartsExactlyFiftyMillisecondsOfAudioAfterTheLastChange)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Harness h;
        h.prepare (rate, 512);
        auto& p = *h.processor;
        const int delay = p.getSwitchDelaySamples();
        // round(0.05 x rate): 2205 samples at 44.1 kHz, 2400 at 48 kHz, 4800 at 96 kHz.
        EXPECT_EQ (delay, (int) std::lround (0.05 * rate));

        // A burst of changes 20 ms apart switches once, to the last value, 50 ms
        // after the last change.
        p.setParameter (Processor::reverbTypeIndex, 0.25f);
        processSamples (h, (int) (0.02 * rate));
        p.setParameter (Processor::reverbTypeIndex, 0.5f);
        processSamples (h, (int) (0.02 * rate));
        p.setParameter (Processor::reverbTypeIndex, 0.75f);
        // Exactly delay samples after the last change the switch has not yet happened; the single
        // sample that follows starts it.
        processSamples (h, delay);
        EXPECT_EQ (p.getSelectedModelIndex(), 0) << rate << ": no switch before the delay has run out";
        EXPECT_FALSE (p.isSwitchFadeActive());

        // The switch selects model 3 (ceiling of 0.75 x 4), while model 0 stays active until the
        // crossfade ends.
        h.process (noise (1));
        EXPECT_EQ (p.getSelectedModelIndex(), 3) << rate;
        EXPECT_EQ (p.getActiveModelIndex(), 0);
        EXPECT_TRUE (p.isSwitchFadeActive());

        // The crossfade lasts one ramp length: 2048 samples at 44.1 and 48 kHz, 4096 at 96 kHz.
        processSamples (h, p.getRampLength());
        EXPECT_EQ (p.getActiveModelIndex(), 3);
        EXPECT_FALSE (p.isSwitchFadeActive());

        // Selecting the model already selected does nothing.
        p.setParameter (Processor::reverbTypeIndex, 0.7f);
        // 0.7 x 4 = 2.8 has the ceiling 3, the model already selected.
        processSamples (h, 2 * delay);
        EXPECT_FALSE (p.isSwitchFadeActive());
        EXPECT_EQ (p.getActiveModelIndex(), 3);
    }
}

TEST (Processor, AlgorithmSwitchLandsOnTheSameSampleWhateverTheBlockSizes)
{
    // The switch starts inside a block: the block is split at the exact sample, so
    // two renders of the same automation with different block sizes agree (the
    // change itself arrives at a block start, as hosts deliver it).
    const auto input = noise (48000, 21);
    const auto render = [&input] (int blockSize)
    {
        Harness h;
        h.prepare (48000.0, 512);
        std::vector<float> out;
        for (int start = 0; start < (int) input.size(); start += blockSize)
        {
            // 4800 is a multiple of 480, 960 and 64, so the change arrives at a block start in
            // every render.
            if (start == 4800)
                h.processor->setParameter (Processor::reverbTypeIndex, 0.25f);
            const int n = std::min (blockSize, (int) input.size() - start);
            const auto block = h.process (std::vector<float> (input.begin() + start, input.begin() + start + n));
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
        }
        return out;
    };
    // The change arrives at sample 4800 in every render; the switch is due at 7200,
    // inside a block for 960 and 64.
    const auto reference = render (480);
    EXPECT_EQ (render (960), reference);
    EXPECT_EQ (render (64), reference);
}

TEST (Processor, AlgorithmSwitchWaitsFiftyMillisecondsOfWallClockInALiveHost)
{
    // Blocks paced as a sound card runs them: the switch must not come before 50 ms.
    Harness h;
    // 480 samples at 48 kHz are 10 ms, so the switch should come in about the fifth paced block.
    h.prepare (48000.0, 480);
    auto& p = *h.processor;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    p.setParameter (Processor::reverbTypeIndex, 0.25f);
    double switchedAfter = -1.0;
    for (int block = 0; block < 40 && switchedAfter < 0.0; ++block)
    {
        const double due = started + 10.0 * (block + 1); // 480 samples = 10 ms
        while (juce::Time::getMillisecondCounterHiRes() < due)
            juce::Thread::sleep (1);
        h.process (noise (480));
        if (p.getSelectedModelIndex() == 1)
            switchedAfter = juce::Time::getMillisecondCounterHiRes() - started;
    }
    // 49 rather than 50 leaves a millisecond of slack for the timer; 200 bounds how late the
    // switch may come.
    EXPECT_GE (switchedAfter, 49.0);
    EXPECT_LT (switchedAfter, 200.0);
}

namespace
{
// Wet-only output of one model, run alone from a fresh prepare on the same input.
// At 36 kHz the model crossfade (2048 samples) outlasts the 50 ms switch delay
// (1800 samples), so a new selection can arrive while a fade still runs.
constexpr double fadeTestRate = 36000.0;

struct ModelReference
{
    // Parameters are set before prepare, so the reference starts on its model with no fade and
    // with a cleared tank.
    ModelReference (float reverbType)
    {
        h.processor->setParameter (Processor::reverbTypeIndex, reverbType);
        h.processor->setParameter (Processor::wetLevelIndex, 1.0f);
        h.processor->setParameter (Processor::dryLevelIndex, 0.0f);
        h.prepare (fadeTestRate, 512);
    }
    std::vector<float> run (const std::vector<float>& input)
    {
        const auto out = h.process (input);
        return std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
    }
    Harness h;
};

void expectMix (const juce::AudioBuffer<float>& out, const std::vector<float>& a, const std::vector<float>& b,
                float firstWeightOfB, float weightStep)
{
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        // The weight of b grows or shrinks by weightStep each sample and is clamped to 0 and 1, so
        // it holds once a fade ends.
        const float wb = juce::jlimit (0.0f, 1.0f, firstWeightOfB + weightStep * (float) i);
        const float expected = wb * b[(size_t) i] + (1.0f - wb) * a[(size_t) i];
        // Absolute tolerance 1e-5 plus 1e-4 of the expected value.
        ASSERT_NEAR (out.getSample (0, i), expected, 1e-5f + 1e-4f * std::abs (expected)) << i;
    }
}
} // namespace

TEST (Processor, ModelCrossfadeIsLinearAndRestartsOnANewSelection)
{
    const auto input = noise (16384, 11);
    const auto part = [&input] (int start, int n)
    { return std::vector<float> (input.begin() + start, input.begin() + start + n); };

    // room never switches; fed the same input, it gives the Room output the fade mixes from.
    ModelReference switching (0.0f), room (0.0f);
    auto& p = *switching.h.processor;
    const int delay = p.getSwitchDelaySamples();
    // 0.05 x 36000 = 1800 samples, while 36 kHz falls in the 2048-sample rate class.
    ASSERT_EQ (delay, 1800);
    ASSERT_EQ (p.getRampLength(), 2048);
    EXPECT_EQ (switching.run (part (0, 512)), room.run (part (0, 512)));

    // Room -> Hall: nothing changes for 50 ms, then the hall starts from a cleared tank.
    p.setParameter (Processor::reverbTypeIndex, 0.25f);
    EXPECT_EQ (switching.run (part (512, delay)), room.run (part (512, delay)));
    int at = 512 + delay;
    ModelReference hall (0.25f);
    const auto first = switching.h.process (part (at, 100));
    // The first fade sample gives the hall a weight of 1/2048, rising 1/2048 per sample; the fresh
    // hall reference stands for a cleared tank.
    expectMix (first, room.run (part (at, 100)), hall.run (part (at, 100)), 1.0f / 2048.0f, 1.0f / 2048.0f);
    at += 100;

    // A new selection during the fade: the fade goes on for 50 ms, then restarts
    // from the still-active Room toward the plate.
    p.setParameter (Processor::reverbTypeIndex, 0.5f);
    const auto stillFading = switching.h.process (part (at, delay));
    // The fade goes on while the new delay runs: sample 100 of the fade weighs 101/2048, and 1800
    // samples later the weight is 1900/2048, still short of 1.
    expectMix (stillFading, room.run (part (at, delay)), hall.run (part (at, delay)), 101.0f / 2048.0f, 1.0f / 2048.0f);
    at += delay;
    ModelReference plate (0.5f);
    // The hall is dropped and the fade restarts at 1/2048 from Room toward the plate; 2040 samples
    // leave the last 8 of the fade still to run.
    const auto second = switching.h.process (part (at, 2040));
    EXPECT_EQ (p.getActiveModelIndex(), 0) << "fade restarted: 2048 samples not yet done";
    expectMix (second, room.run (part (at, 2040)), plate.run (part (at, 2040)), 1.0f / 2048.0f, 1.0f / 2048.0f);
    EXPECT_EQ (p.getSelectedModelIndex(), 2);
    at += 2040;

    const auto after = switching.h.process (part (at, 32));
    EXPECT_EQ (p.getActiveModelIndex(), 2);
    EXPECT_FALSE (p.isSwitchFadeActive());
    // The first sample of this block weighs 2041/2048; the weight reaches 1 at the eighth sample
    // and then stays there.
    expectMix (after, room.run (part (at, 32)), plate.run (part (at, 32)), 2041.0f / 2048.0f, 1.0f / 2048.0f);
}

TEST (Processor, ReturningToTheSoundingModelTurnsTheFadeAround)
{
    const auto input = noise (16384, 12);
    const auto part = [&input] (int start, int n)
    { return std::vector<float> (input.begin() + start, input.begin() + start + n); };

    ModelReference switching (0.0f), room (0.0f);
    auto& p = *switching.h.processor;
    const int delay = p.getSwitchDelaySamples();
    switching.run (part (0, 512));
    room.run (part (0, 512));

    p.setParameter (Processor::reverbTypeIndex, 0.25f);
    switching.run (part (512, delay));
    room.run (part (512, delay));
    int at = 512 + delay;
    ModelReference hall (0.25f);
    switching.h.process (part (at, 100));
    room.run (part (at, 100));
    hall.run (part (at, 100));
    at += 100;

    // Back to Room 100 samples into the fade; 50 ms later the hall weighs 1900/2048.
    // Neither model is cleared: the mix turns around and falls back to Room.
    p.setParameter (Processor::reverbTypeIndex, 0.0f);
    switching.h.process (part (at, delay));
    room.run (part (at, delay));
    hall.run (part (at, delay));
    at += delay;
    const auto back = switching.h.process (part (at, 2048));
    // The hall's weight falls from 1899/2048 by 1/2048 per sample, reaches 0 within the 2048
    // samples and holds there, leaving Room active.
    expectMix (back, room.run (part (at, 2048)), hall.run (part (at, 2048)), 1899.0f / 2048.0f, -1.0f / 2048.0f);
    EXPECT_EQ (p.getActiveModelIndex(), 0);
    EXPECT_FALSE (p.isSwitchFadeActive());
}

TEST (Processor, ParameterChangeReachesTheSelectedModelOncePerRealChange)
{
    // A DryLevel change restarts the selected model's dry ramp: once gives one linear
    // 2048-sample ramp; a restart in every block would bend it.
    Harness h;
    auto& p = *h.processor;
    p.setParameter (Processor::wetLevelIndex, 0.0f);
    h.prepare (44100.0, 512);
    h.process (constant (512, 1.0f));

    // Dry gain goes from 1.0 to 0.5, so the output falls as 1 - 0.5 x (i + 1) / 2048 and then
    // stays at exactly 0.5.
    p.setParameter (Processor::dryLevelIndex, 0.25f); // dry gain 1.0 -> 0.5
    std::vector<float> out;
    for (int b = 0; b < 5; ++b)
    {
        const auto block = h.process (constant (512, 1.0f));
        for (int i = 0; i < 512; ++i)
            out.push_back (block.getSample (0, i));
    }
    for (int i = 0; i < 2048; ++i)
        ASSERT_NEAR (out[(size_t) i], 1.0f - 0.5f * (float) (i + 1) / 2048.0f, 1e-5f) << i;
    for (size_t i = 2048; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.5f);
}

TEST (Processor, BlocksLongerThanTheBuffersAreProcessedInPieces)
{
    Harness a, b;
    a.prepare (48000.0, 512);
    b.prepare (48000.0, 512);
    const auto left = noise (40000, 5), right = noise (40000, 6);

    const auto whole = a.process (left, right);
    std::vector<float> pieceL, pieceR;
    // 16384 is the buffer capacity at a 512 block, so the 40000-sample call must be cut inside the
    // processor; the two renders must agree bit for bit.
    for (int start = 0; start < 40000; start += 16384)
    {
        const int n = std::min (16384, 40000 - start);
        const auto part = b.process (std::vector<float> (left.begin() + start, left.begin() + start + n),
                                     std::vector<float> (right.begin() + start, right.begin() + start + n));
        for (int i = 0; i < n; ++i)
        {
            pieceL.push_back (part.getSample (0, i));
            pieceR.push_back (part.getSample (1, i));
        }
    }
    for (int i = 0; i < 40000; ++i)
    {
        ASSERT_EQ (whole.getSample (0, i), pieceL[(size_t) i]) << i;
        ASSERT_EQ (whole.getSample (1, i), pieceR[(size_t) i]) << i;
    }
}

TEST (Processor, ResetProcessingStatePushesLiveValuesWithoutAFade)
{
    Harness h;
    auto& p = *h.processor;
    // Set before prepare: reverbType 1 selects model 4 (ceiling of 4 x 1), and the processor
    // starts off, so the ramp gain starts at 0.
    p.setParameter (Processor::reverbTypeIndex, 1.0f);
    p.setParameter (Processor::stereoOnIndex, 1.0f);
    p.setParameter (Processor::onBypassIndex, 0.0f);
    h.prepare (96000.0, 1024);
    EXPECT_EQ (p.getActiveModelIndex(), 4);
    EXPECT_EQ (p.getSelectedModelIndex(), 4);
    EXPECT_FALSE (p.isSwitchFadeActive());
    EXPECT_EQ (p.getRampGain(), 0.0f);
    EXPECT_EQ (p.getRampLength(), 4096);
    for (int m = 0; m < 5; ++m)
    {
        auto* model = p.getModel (m);
        const int offset = m == 1 ? 1 : 0; // the hall's slots are one higher
        // Every model, not just the active one, has the live values at prepare: with the processor
        // off, each model's bypass slot reads 1, stereoOn 1 and reverb the default 0.5.
        EXPECT_EQ (model->getParameter (RoomReverb::bypassIndex), 1.0f) << m;
        EXPECT_EQ (model->getParameter (RoomReverb::stereoOnIndex + offset), 1.0f) << m;
        EXPECT_EQ (model->getParameter (RoomReverb::reverbIndex + offset), 0.5f) << m;
    }
}
