/*
 * Tests the reverb frame shared by all models, mostly through NegatingModel, whose flows only
 * negate the signal, so crossfade gains, block splitting, channel dispatch and parameter handling
 * show up as exact sample values. RoomReverb and ConcertHallReverb are checked only for their
 * defaults, index limits and level scaling. NegatingModel supplies its hooks to ReverbModel as its
 * template argument, and the base is a friend so it can call the private applyReverb, stereoFlow
 * and the rest. Channel-arrangement notices are queued by setParameter, handed to the message
 * queue only by postPendingNotices, and counted by NoticeCounter once that queue is run, so call
 * order matters in that test.
 */
#include "ConcertHallReverb.h"
#include "ReverbModel.h"
#include "RoomReverb.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own one-message dispatch step (defined with the message loop).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// A model whose own flow just negates the signal, so the shared frame around it
// (crossfade, buffers, dispatch, parameters) can be checked exactly.
class NegatingModel final : public ReverbModel<NegatingModel>
{
public:
    NegatingModel()
    {
        name = "NegatingModel";
        initialiseModel();
    }
    // Clearing only counts its calls, so tests can see exactly when the frame clears, for instance
    // after a StereoOn change.
    void clear() override { ++clearCount; }
    void reset() override
    {
        wetSmoother.reset();
        drySmoother.reset();
    }
    void update() override
    {
        wetSmoother.startRamp();
        drySmoother.startRamp();
    }
    void setSampleRate (float r) override
    {
        // The base setter runs first so the frame holds the new rate before both level smoothers
        // take it too.
        ReverbModel::setSampleRate (r);
        wetSmoother.setSampleRate (r);
        drySmoother.setSampleRate (r);
    }

    int pendingNoticeCount() const { return pendingNotices.load(); }

    int clearCount = 0;
    int stereoFlows = 0, monoFlows = 0;
    int notices = 0;

private:
    friend class ReverbModel<NegatingModel>;
    static constexpr bool clearsOnPrepare = true;
    // The same rule the tests expect of RoomReverb: the tapered value scaled by 0.99, so 0.5 gives
    // 0.8 * 0.99.
    void applyReverb (float v) { reverbAmount = taper (v) * 0.99f; }
    void applyTone (float v) { toneAmount = taper (v); }
    void toneChanged() {}
    void prepareFixedSettings() {}
    void prepareWorkingValues() {}
    void stereoFlow (float* l, float* r, int n)
    {
        ++stereoFlows;
        // The StereoOn check sits only in the stereo flow, which is why a mono block after a
        // StereoOn change never clears.
        clearIfStereoChanged();
        for (int i = 0; i < n; ++i)
        {
            l[i] = -l[i];
            r[i] = -r[i];
        }
    }
    void monoFlow (float* s, int n)
    {
        ++monoFlows;
        for (int i = 0; i < n; ++i)
            s[i] = -s[i];
    }
};

struct NoticeCounter final : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override
    {
        // Every notice must carry this one text; any other message fails the test.
        EXPECT_EQ (message, "ModuleViewController arrangeModelInputsOutputs");
        ++count;
    }
    int count = 0;
};
} // namespace

TEST (ReverbModel, DefaultsAfterConstruction)
{
    RoomReverb room;
    EXPECT_EQ (room.getNumParameters(), 6);
    EXPECT_EQ (room.getParameter (RoomReverb::bypassIndex), 1.0f);
    EXPECT_EQ (room.getParameter (RoomReverb::stereoOnIndex), 0.0f);
    for (int i : { RoomReverb::reverbIndex, RoomReverb::toneIndex, RoomReverb::dryLevelIndex, RoomReverb::wetLevelIndex })
        EXPECT_EQ (room.getParameter (i), 0.5f);
    EXPECT_FLOAT_EQ (room.getReverbAmount(), 0.8f * 0.99f);
    EXPECT_FLOAT_EQ (room.getToneAmount(), 0.8f);
    EXPECT_STREQ (room.getParameterName (RoomReverb::toneIndex), "Tone");
    // An index one past the last parameter yields an empty name and a default of 0 instead of
    // failing.
    EXPECT_STREQ (room.getParameterName (RoomReverb::wetLevelIndex + 1), "") << "past the last slot";
    EXPECT_EQ (room.getDefaultParameterValue (RoomReverb::wetLevelIndex + 1), 0.0f);

    ConcertHallReverb hall;
    EXPECT_EQ (hall.getNumParameters(), 7);
    // The hall has seven slots to the room's six; the one after bypass has no name and holds 0.
    constexpr int unnamedSlot = ConcertHallReverb::bypassIndex + 1; // the hall's extra slot
    EXPECT_EQ (hall.getParameter (unnamedSlot), 0.0f);
    EXPECT_EQ (hall.getParameter (ConcertHallReverb::stereoOnIndex), 0.0f);
    EXPECT_EQ (hall.getParameter (ConcertHallReverb::toneIndex), 0.5f);
    EXPECT_STREQ (hall.getParameterName (unnamedSlot), "");
    EXPECT_STREQ (hall.getParameterName (ConcertHallReverb::stereoOnIndex), "StereoOn");
    EXPECT_STREQ (hall.getParameterName (ConcertHallReverb::wetLevelIndex), "WetLevel");
    // Unlike the room's tone, 0.5 stays 0.5 here, where the room's tapered tone reads 0.8.
    EXPECT_FLOAT_EQ (hall.getToneAmount(), 0.5f) << "the hall's tone is linear";
}

TEST (ReverbModel, TaperCurve)
{
    EXPECT_EQ (taper (0.0f), 0.0f);
    // The ends map to themselves and 0.5 lifts to 0.8, so the curve raises the middle of the
    // range.
    EXPECT_FLOAT_EQ (taper (0.5f), 0.8f);
    EXPECT_EQ (taper (1.0f), 1.0f);
}

TEST (ReverbModel, OutOfRangeIndicesChangeNothing)
{
    RoomReverb room;
    // Indices past the end and negative ones are ignored, so every parameter keeps its default.
    room.setParameter (RoomReverb::wetLevelIndex + 1, 0.9f);
    room.setParameter (-1, 0.9f);
    for (int i = 0; i < room.getNumParameters(); ++i)
        EXPECT_EQ (room.getParameter (i), room.getDefaultParameterValue (i));
    ConcertHallReverb hall;
    hall.setParameter (ConcertHallReverb::wetLevelIndex, 0.25f);
    EXPECT_EQ (hall.getParameter (ConcertHallReverb::wetLevelIndex), 0.25f);
    // One past the hall's last index must be ignored too, without failing.
    hall.setParameter (ConcertHallReverb::wetLevelIndex + 1, 0.9f);
}

TEST (ReverbModel, CrossfadeLengthFollowsTheRateClass)
{
    struct Case
    {
        float rate;
        int length;
    };
    // The fade length doubles with each rate class: 32000 gives 1024, 44100 gives 2048, 96000
    // gives 4096, and 136000 and above give 8192.
    for (const auto& c :
         { Case { 32000, 1024 }, Case { 44100, 2048 }, Case { 96000, 4096 }, Case { 136000, 8192 }, Case { 192000, 8192 } })
    {
        NegatingModel m;
        m.setSampleRate (c.rate);
        m.prepare();
        EXPECT_EQ (m.getFadeLength(), c.length) << c.rate;
    }
}

TEST (ReverbModel, FadeInFromBypassedStartsDryAndEngagesAfterFadeLengthPlusOne)
{
    NegatingModel m;
    m.setSampleRate (44100.0f);
    m.setParameter (NegatingModel::bypassIndex, 0.0f);
    // Preparing while bypass is 0 puts the model straight into the bypassed state, with no fade.
    m.prepare();
    ASSERT_EQ (m.getTransitionState(), TransitionState::bypassed);

    std::vector<float> left (512, 1.0f), right (512, 1.0f);
    m.processStereoBlock (left.data(), right.data(), 512);
    for (float v : left)
        ASSERT_EQ (v, 1.0f) << "state 0 passes the block unchanged";
    // While bypassed the model's stereo flow is never called.
    EXPECT_EQ (m.stereoFlows, 0);

    m.setParameter (NegatingModel::bypassIndex, 1.0f);
    // setParameter alone stores the value; parameterChanged is what starts the fade toward
    // engaged.
    m.parameterChanged (NegatingModel::bypassIndex);
    ASSERT_EQ (m.getTransitionState(), TransitionState::engaging);

    std::vector<float> out;
    for (int b = 0; b < 5; ++b)
    {
        std::vector<float> l (512, 1.0f), r (512, 1.0f);
        m.processStereoBlock (l.data(), r.data(), 512);
        out.insert (out.end(), l.begin(), l.end());
        // After four blocks, 2048 samples, the fade still runs, since it spans 2049 samples.
        if (b == 3)
        {
            EXPECT_EQ (m.getTransitionState(), TransitionState::engaging) << "2048 samples: not yet engaged";
        }
    }
    EXPECT_EQ (out[0], 1.0f) << "first faded sample is all unprocessed";
    // Each faded sample is dry * (1 - i/2048) plus wet * (i/2048) with wet -1, so 1 - 2i/2048:
    // sample 0 is 1, sample 1024 is 0, sample 2048 is -1, and sample 2049 is the first fully
    // processed one.
    for (int i = 0; i <= 2048; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], 1.0f - 2.0f * (float) i / 2048.0f) << i;
    EXPECT_EQ (out[2049], -1.0f);
    EXPECT_EQ (m.getTransitionState(), TransitionState::engaged);

    // Turning off fades back the same way and settles in state 0.
    m.setParameter (NegatingModel::bypassIndex, 0.0f);
    m.parameterChanged (NegatingModel::bypassIndex);
    EXPECT_EQ (m.getTransitionState(), TransitionState::disengaging);
    for (int b = 0; b < 5; ++b)
    {
        std::vector<float> l (512, 1.0f), r (512, 1.0f);
        m.processStereoBlock (l.data(), r.data(), 512);
    }
    // Five blocks, 2560 samples, outlast the 2049-sample fade back, so the model ends bypassed.
    EXPECT_EQ (m.getTransitionState(), TransitionState::bypassed);
}

// A block longer than announced (the processor never sends one) runs in announced
// pieces: the same output, and no allocation on the audio thread.
TEST (ReverbModel, BlocksLongerThanAnnouncedRunInAnnouncedPieces)
{
    NegatingModel m;
    m.setSampleRate (48000.0f);
    m.setBlockSize (64);
    m.setParameter (NegatingModel::bypassIndex, 0.0f);
    m.prepare();
    m.setParameter (NegatingModel::bypassIndex, 1.0f);
    m.parameterChanged (NegatingModel::bypassIndex);

    std::vector<float> l (1000, 0.5f), r (1000, 0.5f);
    // A zero-length call leaves the input untouched and keeps the announced size of 64.
    m.processStereoBlock (l.data(), r.data(), 0);
    EXPECT_EQ (m.getBlockSize(), 64);
    EXPECT_EQ (l[0], 0.5f);
    m.processStereoBlock (l.data(), r.data(), 1000);
    EXPECT_EQ (m.getBlockSize(), 64);
    EXPECT_EQ (l[0], 0.5f);
    // Sample 999 lies 999 samples into the 2048-sample fade: 0.5 * (1 - 2 * 999/2048) = 0.5 -
    // 999/2048, as one unsplit block would give.
    EXPECT_NEAR (l[999], 0.5f - 999.0f / 2048.0f, 1e-5f);
    EXPECT_EQ (l[999], r[999]);
}

TEST (ReverbModel, DispatchByInputChannelCount)
{
    NegatingModel m;
    m.setSampleRate (48000.0f);
    m.prepare();
    std::vector<float> l { 1.0f, 2.0f }, r { 5.0f, 6.0f };

    // Before setNumInputChannels is called, the right channel's own 5 and 6 are ignored: it ends
    // as a copy of the processed left.
    m.process (l.data(), r.data(), 2); // one input channel, StereoOn off: mono flow, then copy
    EXPECT_EQ (m.monoFlows, 1);
    EXPECT_EQ (r, (std::vector<float> { -1.0f, -2.0f }));

    m.setParameter (NegatingModel::stereoOnIndex, 1.0f);
    l = { 1.0f, 2.0f };
    r = { 5.0f, 6.0f };
    m.process (l.data(), r.data(), 2); // StereoOn on: copy first, then stereo flow
    EXPECT_EQ (m.stereoFlows, 1);
    EXPECT_EQ (r, (std::vector<float> { -1.0f, -2.0f }));

    // With two inputs the right channel is processed on its own, so 5 and 6 become -5 and -6.
    m.setNumInputChannels (2);
    r = { 5.0f, 6.0f };
    m.process (l.data(), r.data(), 2);
    EXPECT_EQ (r, (std::vector<float> { -5.0f, -6.0f }));
    // Three inputs still take the stereo flow, raising its count to two.
    m.setNumInputChannels (3);
    m.process (l.data(), r.data(), 2);
    EXPECT_EQ (m.stereoFlows, 2);
}

TEST (ReverbModel, StereoOnChangeClearsBeforeTheNextStereoBlockOnly)
{
    NegatingModel m;
    m.setSampleRate (48000.0f);
    m.prepare();
    std::vector<float> l (8, 1.0f), r (8, 1.0f);
    m.processStereoBlock (l.data(), r.data(), 8);
    // The count is taken after a first stereo block, so clears from prepare or that first check
    // are left out.
    const int clears = m.clearCount;

    m.setParameter (NegatingModel::stereoOnIndex, 1.0f);
    m.processMonoBlock (l.data(), 8);
    EXPECT_EQ (m.clearCount, clears) << "the mono flow does not check";
    m.processStereoBlock (l.data(), r.data(), 8);
    // The first stereo block after the change clears once; the next finds no change and does not.
    EXPECT_EQ (m.clearCount, clears + 1);
    m.processStereoBlock (l.data(), r.data(), 8);
    EXPECT_EQ (m.clearCount, clears + 1);
}

TEST (ReverbModel, ChannelArrangementNoticeOncePerChange)
{
    NegatingModel m;
    // The constructor already queued one notice before any listener exists.
    EXPECT_EQ (m.pendingNoticeCount(), 1) << "the constructor's arrangement";
    m.postPendingNotices(); // no listener yet: nothing to deliver
    NoticeCounter counter;
    m.addActionListener (&counter);

    // Nothing is sent where a change happens, on the message thread (which also runs
    // offline renders) or an audio thread: the changes wait for postPendingNotices.
    for (int i = 0; i < 3; ++i)
        m.setParameter (NegatingModel::stereoOnIndex, 1.0f);
    for (int i = 0; i < 3; ++i)
        m.setParameter (NegatingModel::stereoOnIndex, 0.0f);
    // Repeating the same value queues nothing more: only the changes to 1 and back to 0 count.
    EXPECT_EQ (m.pendingNoticeCount(), 2);
    std::thread audio (
        [&m]
        {
            for (int i = 0; i < 3; ++i)
                m.setParameter (NegatingModel::stereoOnIndex, 1.0f);
            m.setParameter (NegatingModel::stereoOnIndex, 0.0f);
        });
    audio.join();
    // The other thread adds two more changes, to 1 and then back to 0, bringing the queue to four.
    EXPECT_EQ (m.pendingNoticeCount(), 4);
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {}
    // Running the message queue delivers nothing, since no notice has been posted yet.
    EXPECT_EQ (counter.count, 0);
    m.postPendingNotices();
    EXPECT_EQ (m.pendingNoticeCount(), 0);

    // Notices are posted: deliver what is queued (the loop keeps running for later tests).
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {}
    // The four queued changes arrive as four separate notices.
    EXPECT_EQ (counter.count, 4);
    m.removeActionListener (&counter);
}

TEST (ReverbModel, LevelsAreTwiceTheParameterAfterPrepare)
{
    RoomReverb room;
    room.setSampleRate (44100.0f);
    // Levels are twice the parameter: 0.25 gives a dry gain of 0.5 and 0 a wet gain of 0, so every
    // output sample is 0.5 from the first.
    room.setParameter (RoomReverb::dryLevelIndex, 0.25f); // dry 0.5
    room.setParameter (RoomReverb::wetLevelIndex, 0.0f);  // wet 0
    room.prepare();
    std::vector<float> l (64, 1.0f), r (64, 1.0f);
    room.processStereoBlock (l.data(), r.data(), 64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (l[(size_t) i], 0.5f) << "first start of the level ramp jumps to its target";
}
