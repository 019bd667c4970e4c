// The algorithm switch on its own: the debounce delay counted in samples and the
// crossfade between the old model's output (1) and the new one's (0).
#include "ModelSwitch.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Debounce delay and fade length in samples, handed to the switch by makeSteady.
constexpr int delay = 2205;
constexpr int16_t fadeLength = 2048;

void makeSteady (ModelSwitch& s, int model)
{
    // setLengths comes before settle, which leaves the switch at one model with no fade running.
    s.setLengths (delay, fadeLength);
    s.settle (model);
}

// Runs the audio thread's side for numSamples samples in segments of at most
// blockSize; returns the sample at which a switch became due (-1: none).
int run (ModelSwitch& s, int numSamples, int blockSize)
{
    // Each segment first polls requests and takes any switch now due, and limitSegment can cut a
    // segment short so it ends where the delay runs out. The poll after the loop catches a switch
    // that falls due exactly at the end, which is reported as numSamples.
    int dueAt = -1;
    for (int at = 0; at < numSamples;)
    {
        s.pollRequests();
        if (s.takeDueSwitch())
            dueAt = at;
        const int n = s.limitSegment (std::min (blockSize, numSamples - at));
        s.advance (n);
        at += n;
    }
    s.pollRequests();
    return s.takeDueSwitch() ? numSamples : dueAt;
}

std::vector<float> fade (ModelSwitch& s, int numSamples)
{
    // The old model's output is 1 everywhere and the new one's 0, so each sample crossfade writes
    // back is the old model's remaining weight; the right channels are passed as null.
    std::vector<float> left ((size_t) numSamples, 1.0f);
    const std::vector<float> incoming ((size_t) numSamples, 0.0f);
    s.crossfade (left.data(), nullptr, incoming.data(), nullptr, numSamples);
    return left;
}
} // namespace

TEST (ModelSwitch, ARequestFallsDueExactlyWhenTheDelayHasRunOutWhateverTheBlocks)
{
    // Block sizes run from 1 to 4096, which is longer than the whole delay; limitSegment must
    // still make the switch fall due on the exact sample.
    for (int blockSize : { 1, 7, 64, 480, 4096 })
    {
        ModelSwitch s;
        makeSteady (s, 0);
        s.requestSwitch();
        EXPECT_EQ (run (s, delay - 1, blockSize), -1) << blockSize;
        EXPECT_EQ (run (s, 1, blockSize), 1) << blockSize << ": due after the delay's last sample";
        // A due switch is handed out once; a second takeDueSwitch returns false.
        EXPECT_FALSE (s.takeDueSwitch()) << "taken once";
        EXPECT_EQ (run (s, 10000, blockSize), -1);
    }
}

TEST (ModelSwitch, ARequestDuringTheDelayRestartsIt)
{
    ModelSwitch s;
    makeSteady (s, 0);
    // After 1000 samples of the first delay, two more requests start the full delay again, so the
    // switch falls due 2205 samples after them, not 1205; the burst yields one switch while all
    // three requests are counted.
    s.requestSwitch();
    EXPECT_EQ (run (s, 1000, 64), -1);
    s.requestSwitch();
    s.requestSwitch(); // a burst: one switch
    EXPECT_EQ (run (s, delay, 64), delay);
    EXPECT_EQ (s.getRequestCount(), 3u);
}

TEST (ModelSwitch, RequestsBeforeSettlingAreTakenAsSeen)
{
    ModelSwitch s;
    s.setLengths (delay, fadeLength);
    s.requestSwitch();
    // settle (2) takes in the request made before it: nothing falls due over three delays and both
    // active and selected are 2.
    s.settle (2);
    EXPECT_EQ (run (s, 3 * delay, 512), -1);
    EXPECT_EQ (s.getActiveModel(), 2);
    EXPECT_EQ (s.getSelectedModel(), 2);
    EXPECT_FALSE (s.isFading());
}

TEST (ModelSwitch, CrossfadeIsLinearAndEndsWithTheSelectedModelActive)
{
    ModelSwitch s;
    makeSteady (s, 0);
    // Beginning with the model already active starts nothing.
    EXPECT_EQ (s.begin (0), ModelSwitch::Transition::none);
    EXPECT_FALSE (s.isFading());

    ASSERT_EQ (s.begin (3), ModelSwitch::Transition::started);
    EXPECT_EQ (s.getActiveModel(), 0);
    EXPECT_EQ (s.getSelectedModel(), 3);
    const auto out = fade (s, fadeLength + 64);
    // The weight falls by 1/2048 each sample: sample 0 gives 1 − 1/2048 and sample 1023 gives 0.5;
    // after 2048 samples the fade is over and the last 64 samples are pure new model.
    for (int i = 0; i < fadeLength - 1; ++i)
        ASSERT_NEAR (out[(size_t) i], 1.0f - (float) (i + 1) / fadeLength, 1e-5f) << i;
    EXPECT_FALSE (s.isFading());
    EXPECT_EQ (s.getActiveModel(), 3);
    EXPECT_EQ (out.back(), 0.0f) << "only the new model is heard";
}

TEST (ModelSwitch, GoingBackToTheModelStillSoundingTurnsTheFadeAround)
{
    ModelSwitch s;
    makeSteady (s, 1);
    ASSERT_EQ (s.begin (4), ModelSwitch::Transition::started);
    (void) fade (s, fadeLength / 4);

    // After 512 of 2048 samples the old hall weighs 0.75 and the shimmer 0.25. Going back swaps
    // their roles: the shimmer becomes the active, fading-out model at 0.25, with no new
    // preparation.
    ASSERT_EQ (s.begin (1), ModelSwitch::Transition::reversed) << "the hall is still sounding: no preparation";
    EXPECT_EQ (s.getActiveModel(), 4);
    EXPECT_EQ (s.getSelectedModel(), 1);
    EXPECT_NEAR (s.getFadeGain(), 0.25f, 1e-5f) << "the shimmer's weight carries on from where it was";
    // Outputs swapped roles: the old model's output (1) is now the shimmer's.
    const auto after = fade (s, fadeLength);
    // The fade goes on down from 0.25 at the same rate, so it ends after 512 more samples, well
    // within the 2048 rendered.
    EXPECT_NEAR (after.front(), 0.25f - 1.0f / fadeLength, 1e-5f);
    EXPECT_FALSE (s.isFading());
    EXPECT_EQ (s.getActiveModel(), 1);
}
