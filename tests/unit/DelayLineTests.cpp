/*
 * Checks both delay types by pushing ramps and requiring each output to equal the input from
 * exactly the set number of samples earlier, with zeros before that. Because the write comes
 * before the read, a delay of 0 returns the sample just pushed. The DelayRing tests also cover
 * one-channel pushes that leave channel 1 as it was, a cleared ring refilling from zeros, and
 * setDelay clamping to the range 0 to maxDelay. The QuadDelayLine tests check that both channels
 * move together and that old samples do not return after clear and a new delay.
 */
#include <gtest/gtest.h>

#include "engine/DelayRing.h"
#include "engine/QuadDelayLine.h"

TEST (DelayRing, DelaysByWholeSamplesWithWriteBeforeRead)
{
    // The edge values 0 and maxDelay are included with typical delays. Each run goes 40000 samples
    // past the delay, so reads continue long after the first nonzero output.
    for (int delay : { 0, 1, 221, 960, DelayRing::maxDelay })
    {
        SCOPED_TRACE (delay);
        DelayRing ring (true);
        ring.setDelay (delay);
        ring.clear();

        for (int i = 0; i < delay + 40000; ++i)
        {
            float left, right;
            ring.pushAndRead ((float) i, (float) -i, left, right);
            // With a delay of 221, outputs 0 to 220 are 0 and output 221 is the 0.0 pushed first.
            // Each ramp value is distinct, so an off-by-one shows as a wrong value.
            const float expected = i >= delay ? (float) (i - delay) : 0.0f;
            ASSERT_EQ (left, expected) << "at " << i;
            ASSERT_EQ (right, -expected) << "at " << i;
        }
    }
}

TEST (DelayRing, OneChannelPushLeavesTheSecondChannelAlone)
{
    DelayRing ring (true);
    ring.setDelay (2);
    float left, right;
    ring.pushAndRead (1.0f, 10.0f, left, right);
    ring.pushAndRead (2.0f);            // mono push: channel 1 keeps its old sample at this slot (0)
    // With a delay of 2, this third push reads the first pushed pair (1, 10).
    ring.pushAndRead (3.0f, 30.0f, left, right);
    EXPECT_EQ (left, 1.0f);
    EXPECT_EQ (right, 10.0f);
    // The fourth push reads slot two: channel 0 has the mono 2, and channel 1 still holds 0
    // because the mono push did not write it.
    ring.pushAndRead (4.0f, 40.0f, left, right);
    EXPECT_EQ (left, 2.0f);
    EXPECT_EQ (right, 0.0f);

    // A ring built with false has no second channel. With a delay of 0 it returns the input at
    // once.
    DelayRing mono (false);
    EXPECT_FALSE (mono.hasSecondChannel());
    mono.setDelay (0);
    EXPECT_EQ (mono.pushAndRead (5.0f), 5.0f);
}

TEST (DelayRing, ClearRestartsAndOversizedDelaysAreHeld)
{
    DelayRing ring (false);
    ring.setDelay (3);
    for (int i = 0; i < 10; ++i)
        ring.pushAndRead (1.0f);
    // Clearing discards the ten 1.0 samples, so the first three reads give 0 and the fourth
    // returns the first 2.0 pushed after the clear.
    ring.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (ring.pushAndRead (2.0f), 0.0f);
    EXPECT_EQ (ring.pushAndRead (2.0f), 2.0f);

    // setDelay clamps: 1 << 20 becomes maxDelay and −5 becomes 0.
    ring.setDelay (1 << 20);
    EXPECT_EQ (ring.getDelay(), DelayRing::maxDelay);
    ring.setDelay (-5);
    EXPECT_EQ (ring.getDelay(), 0);
}

TEST (QuadDelayLine, DelaysLeftAndRightTogether)
{
    for (int delay : { 0, 1, 240, QuadDelayLine::maxDelay })
    {
        SCOPED_TRACE (delay);
        QuadDelayLine line;
        line.setDelay (delay);
        line.clear();

        for (int i = 0; i < delay + 40000; ++i)
        {
            float left, right;
            // The right channel carries twice the left ramp, so swapped or misaligned channels
            // fail.
            line.pushAndRead ((float) i, (float) (2 * i), left, right);
            const float expected = i >= delay ? (float) (i - delay) : 0.0f;
            ASSERT_EQ (left, expected) << "at " << i;
            ASSERT_EQ (right, 2.0f * expected) << "at " << i;
        }
    }
}

TEST (QuadDelayLine, NewDelayRestartsWritingAndClearZeroes)
{
    QuadDelayLine line;
    line.setDelay (4);
    float left, right;
    for (int i = 0; i < 100; ++i)
        line.pushAndRead (7.0f, 7.0f, left, right);

    // The line holds 7.0 from earlier pushes. After clear and a delay of 2, the first two reads
    // must be 0, not leftover 7s.
    line.clear();
    line.setDelay (2);
    EXPECT_EQ (line.getDelay(), 2);
    for (int i = 0; i < 2; ++i)
    {
        line.pushAndRead (1.0f, -1.0f, left, right);
        EXPECT_EQ (left, 0.0f);
        EXPECT_EQ (right, 0.0f);
    }
    // The third push returns the first pair written after the clear.
    line.pushAndRead (1.0f, -1.0f, left, right);
    EXPECT_EQ (left, 1.0f);
    EXPECT_EQ (right, -1.0f);
}
