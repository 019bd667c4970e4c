/*
 * Tests a stereo delay line with a settable length: output timing, tap reads counted back from the
 * latest write, clear, and how setLength treats the write position. Taps are read after a process
 * call. Tap 1 is the sample just written and tap length is the oldest, the one the next call
 * outputs; tap 0 reads the same place. The tests reach into writeIndex and length to pin the rules
 * for moving the write position.
 */
#include "DelayLineS.h"
#include "BlockTestSupport.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
// Seed for the repeatable noise inputs.
constexpr unsigned noiseSeed = 20240611u;
} // namespace

TEST (DelayLineS, CarriesItsNameText)
{
    DelayLineS line;
    EXPECT_STREQ (line.getName(), "DelayLineS");
}

TEST (DelayLineS, LengthThreeLineFedOneToFiveOutputsThreeZerosThenOneAndTwo)
{
    DelayLineS line;
    line.setLength (3);
    // Input 1 appears on the fourth call: three zeros, then each input three calls late.
    const double expected[] = { 0.0, 0.0, 0.0, 1.0, 2.0 };
    for (int i = 0; i < 5; ++i)
    {
        double sample = i + 1.0;
        line.processMono (sample);
        EXPECT_EQ (sample, expected[i]) << "sample " << i;
    }
}

TEST (DelayLineS, StereoDelaysBothChannelsByTheLengthIndependently)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    // An odd length with 2 * length + 17 samples makes the write position wrap twice.
    const int length = 3001;
    const auto left = noise (2 * length + 17, noiseSeed);
    const auto right = noise (2 * length + 17, noiseSeed + 1);

    DelayLineS line;
    line.setLength (length);
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i];
        line.processStereo (l, r);
        const bool inside = i >= (size_t) length;
        ASSERT_EQ (l, inside ? left[i - (size_t) length] : 0.0) << i;
        ASSERT_EQ (r, inside ? right[i - (size_t) length] : 0.0) << i;
    }
}

TEST (DelayLineS, TapOneIsTheSampleJustWrittenAndTapLengthIsTheNextOutput)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const int length = 5;
    const auto input = noise (40, noiseSeed);

    DelayLineS line;
    line.setLength (length);
    double previousTapAtLength = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        double sample = input[i];
        line.processMono (sample);
        // This call's output equals tap length as read after the previous call.
        EXPECT_EQ (sample, previousTapAtLength) << i;
        EXPECT_EQ (line.readTap (1), input[i]) << i;
        if (i >= 2)
        {
            // Tap 3 lies two calls back; it is only checked once two earlier inputs exist.
            EXPECT_EQ (line.readTap (3), input[i - 2]) << i;
        }
        previousTapAtLength = line.readTap (length);
    }
}

TEST (DelayLineS, TapZeroReadsTheOldestSampleLikeTapLength)
{
    SCOPED_TRACE ("seed " + std::to_string (noiseSeed));
    const int length = 7;
    const auto left = noise (30, noiseSeed);
    const auto right = noise (30, noiseSeed + 1);

    DelayLineS line;
    line.setLength (length);
    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i];
        line.processStereo (l, r);
        // The line is full after length writes; for length 7 at i = 6 the oldest sample is
        // left[0].
        const bool filled = i + 1 >= (size_t) length;
        const double oldestLeft = filled ? left[i + 1 - (size_t) length] : 0.0;
        EXPECT_EQ (line.readTap (0), oldestLeft) << i;
        EXPECT_EQ (line.readTap (0), line.readTap (length)) << i;
        // Starts at 1.0 so that a read that leaves an output untouched would show.
        double tapLeft = 1.0, tapRight = 1.0;
        line.readTapStereo (0, tapLeft, tapRight);
        EXPECT_EQ (tapLeft, oldestLeft) << i;
        EXPECT_EQ (tapRight, filled ? right[i + 1 - (size_t) length] : 0.0) << i;
    }
}

TEST (DelayLineS, StereoTapReadsTheSamePositionFromBothBuffers)
{
    DelayLineS line;
    line.setLength (4);
    for (int i = 1; i <= 6; ++i)
    {
        double l = i, r = -10.0 * i;
        line.processStereo (l, r);
    }
    double l = 0.0, r = 0.0;
    line.readTapStereo (2, l, r);
    // After writing 1 to 6 with length 4, tap 2 is the sample written one call earlier: 5 left and
    // -50 right.
    EXPECT_EQ (l, 5.0);
    EXPECT_EQ (r, -50.0);
    EXPECT_EQ (line.readTap (2), 5.0);
}

TEST (DelayLineS, ClearSilencesTheNextLengthOutputsAndKeepsTheWritePosition)
{
    DelayLineS line;
    line.setLength (7);
    for (int i = 0; i < 10; ++i)
    {
        double l = 1.0 + i, r = 2.0 + i;
        line.processStereo (l, r);
    }
    const int positionBefore = line.writeIndex;
    line.clear();
    // clear zeroes the contents but leaves the write position where it was.
    EXPECT_EQ (line.writeIndex, positionBefore);
    for (int i = 0; i < 7; ++i)
    {
        double l = 5.0, r = 6.0;
        line.processStereo (l, r);
        EXPECT_EQ (l, 0.0) << i;
        EXPECT_EQ (r, 0.0) << i;
    }
}

TEST (DelayLineS, ShrinkingBelowTheWritePositionRestartsItWhileGrowingKeepsIt)
{
    DelayLineS line;
    line.setLength (10);
    for (int i = 0; i < 6; ++i)
    {
        double sample = 1.0;
        line.processMono (sample);
    }
    ASSERT_EQ (line.writeIndex, 6);

    line.setLength (20);
    // Growing keeps the write position.
    EXPECT_EQ (line.writeIndex, 6);
    EXPECT_EQ (line.length, 20);

    line.setLength (6);
    EXPECT_EQ (line.writeIndex, 0) << "a position equal to the new length no longer fits";

    for (int i = 0; i < 3; ++i)
    {
        double sample = 1.0;
        line.processMono (sample);
    }
    line.setLength (4);
    // Position 3 still fits in length 4, so it stays.
    EXPECT_EQ (line.writeIndex, 3);
    line.setLength (2);
    // Position 3 is not below length 2, so it restarts at 0.
    EXPECT_EQ (line.writeIndex, 0);
    line.setLength (4);
    // The line shrank to 2 and grew back to 4, and none of the earlier samples survive, so it
    // outputs zeros for its full length.
    for (int i = 0; i < 4; ++i)
    {
        double sample = 3.0;
        line.processMono (sample);
        EXPECT_EQ (sample, 0.0) << "new buffers start silent, sample " << i;
    }
}

TEST (DelayLineS, ProcessClearProcessMatchesAFreshLineBitForBit)
{
    DelayLineS used, fresh;
    // An odd length that does not divide the block sizes the flush helper uses.
    used.setLength (1553);
    fresh.setLength (1553);
    expectFlushedBlockMatchesFresh (used, fresh, noiseSeed, 4000, [] (auto& b) { b.clear(); });
}
