/*
 * Checks a single-producer, single-consumer queue of fixed-length sample blocks whose length
 * prepare sets from the sample rate. Samples go in one at a time through push, and a block is
 * queued only when the first sample of the next block arrives. popBlock copies out the oldest
 * queued block. The cases cover the length rule, a capacity of twenty-nine blocks with overflow
 * dropped, a second prepare while blocks wait, an unprepared queue, and a consumer thread draining
 * while the producer pushes.
 */
#include <gtest/gtest.h>

#include "engine/AnalyserFifo.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    // Pops one block into a vector sized for the largest block, then shrinks it to the count
    // popBlock returned, so an empty queue gives an empty vector.
    std::vector<float> popped (AnalyserFifo& fifo)
    {
        std::vector<float> block (AnalyserFifo::maxBlockLength);
        block.resize ((size_t) fifo.popBlock (block.data(), (int) block.size()));
        return block;
    }
}

TEST (AnalyserFifo, BlockLengthFollowsTheRate)
{
    struct Case { double rate; int length; };
    // The lengths fit 1024 samples at 44100 Hz scaled by rate / 44100, rounded down and capped at
    // 4096: 48000 gives 1114.56, so 1114; 192000 would give 4458, so 4096. A zero rate gives zero.
    for (const auto& c : { Case { 44100.0, 1024 }, Case { 48000.0, 1114 }, Case { 96000.0, 2229 },
                           Case { 176400.0, 4096 }, Case { 192000.0, 4096 }, Case { 0.0, 0 } })
    {
        EXPECT_EQ (AnalyserFifo::blockLengthFor (c.rate), c.length) << c.rate << " Hz";

        if (c.length == 0)
            continue;

        // A block is queued when the sample after its last one arrives.
        AnalyserFifo fifo;
        fifo.prepare (c.rate);
        EXPECT_TRUE (fifo.isReady());
        // Pushing 3 × length samples fills three blocks, but only two of them have been followed
        // by a sample.
        for (int i = 0; i < 3 * c.length; ++i)
            fifo.push ((float) i);
        EXPECT_EQ (fifo.getNumReady(), 2) << c.rate << " Hz";
        fifo.push (0.0f);
        EXPECT_EQ (fifo.getNumReady(), 3) << c.rate << " Hz";

        // Each sample is its own index, so the first block runs from 0 to length − 1 and the
        // second starts at length.
        const auto first = popped (fifo);
        ASSERT_EQ ((int) first.size(), c.length);
        EXPECT_EQ (first.front(), 0.0f);
        EXPECT_EQ (first.back(), (float) (c.length - 1));
        EXPECT_EQ (popped (fifo).front(), (float) c.length);
    }
}

TEST (AnalyserFifo, HoldsTwentyNineBlocksAndDropsTheRest)
{
    AnalyserFifo fifo;
    fifo.prepare (44100.0);
    const int n = 1024;
    auto pushBlock = [&] (float value) { for (int i = 0; i < n; ++i) fifo.push (value); };

    // Forty blocks of 1024 samples; once the −1 below arrives, all forty are complete but only 29
    // fit in the queue.
    for (int block = 0; block < 40; ++block)
        pushBlock ((float) block);
    fifo.push (-1.0f);  // finishes block 39
    EXPECT_EQ (fifo.getNumReady(), 29);

    // Blocks 0 to 28 were kept; 29 to 39 found the queue full.
    EXPECT_EQ (popped (fifo).front(), 0.0f);
    // The first 1023 values fill the block that started with −1. The last value starts the next
    // block, which queues the −1 block in the slot the pop above freed.
    pushBlock (-2.0f);  // finishes the block that started with -1 and queues it
    EXPECT_EQ (fifo.getNumReady(), 29);

    for (int block = 1; block < 29; ++block)
        ASSERT_EQ (popped (fifo).front(), (float) block);
    EXPECT_EQ (popped (fifo).front(), -1.0f);
    EXPECT_TRUE (popped (fifo).empty());
}

TEST (AnalyserFifo, PrepareKeepsWaitingBlocksButHandsThemOutAsZeros)
{
    AnalyserFifo fifo;
    fifo.prepare (44100.0);
    // The extra sample starts a fourth block, and that queues the third.
    for (int i = 0; i < 3 * 1024 + 1; ++i)
        fifo.push (1.0f);
    ASSERT_EQ (fifo.getNumReady(), 3);

    // A rate change while blocks wait: the queue keeps them, at the new length, as zeros.
    fifo.prepare (192000.0);
    EXPECT_EQ (fifo.getBlockSize(), 4096);
    EXPECT_EQ (fifo.getNumReady(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto block = popped (fifo);
        ASSERT_EQ (block.size(), 4096u);
        for (float v : block)
            ASSERT_EQ (v, 0.0f);
    }

    // The partly filled block was restarted: the next block holds only new samples.
    for (int i = 0; i < 4097; ++i)
        fifo.push (2.0f);
    const auto fresh = popped (fifo);
    ASSERT_EQ (fresh.size(), 4096u);
    EXPECT_EQ (fresh.front(), 2.0f);
    EXPECT_EQ (fresh.back(), 2.0f);

    // A small caller buffer gets the head of the block; the block is consumed.
    for (int i = 0; i < 4096; ++i)
        fifo.push (3.0f);
    float head[10] {};
    // A null buffer or a zero capacity returns 0 and leaves the block queued.
    EXPECT_EQ (fifo.popBlock (nullptr, 10), 0);
    EXPECT_EQ (fifo.popBlock (head, 0), 0);
    EXPECT_EQ (fifo.getNumReady(), 1) << "no room: nothing taken";
    EXPECT_EQ (fifo.popBlock (head, 10), 10);
    // The block begun by the last 2.0 above holds that 2.0 followed by 3.0s, and the final 3.0
    // queued it.
    EXPECT_EQ (head[0], 2.0f);
    EXPECT_EQ (head[9], 3.0f);
    EXPECT_EQ (fifo.getNumReady(), 0);
}

TEST (AnalyserFifo, UnpreparedFifoIgnoresSamples)
{
    AnalyserFifo fifo;
    EXPECT_FALSE (fifo.isReady());
    EXPECT_EQ (fifo.getBlockSize(), 0);
    // Without prepare the block size is zero, so no number of pushes queues anything.
    for (int i = 0; i < 100000; ++i)
        fifo.push (1.0f);
    EXPECT_EQ (fifo.getNumReady(), 0);
}

TEST (AnalyserFifo, ConsumerOnAnotherThreadSeesWholeBlocksInOrder)
{
    AnalyserFifo fifo;
    fifo.prepare (44100.0);
    constexpr int blocks = 400;
    std::atomic<bool> producerDone { false };
    std::vector<float> firsts;
    bool consistent = true;

    // The consumer reads the stop flag before draining, so its last pass, made after the flag is
    // set, still empties every block pushed before it. consistent and firsts are touched only here
    // and read after join.
    std::thread consumer ([&] {
        std::vector<float> block (AnalyserFifo::maxBlockLength);
        for (;;)
        {
            const bool done = producerDone.load();
            int length;
            while ((length = fifo.popBlock (block.data(), (int) block.size())) > 0)
            {
                // A whole block is 1024 samples long with the same value at both ends; a torn
                // block would break that.
                consistent = consistent && length == 1024 && block[0] == block[(size_t) length - 1];
                firsts.push_back (block[0]);
            }
            if (done)
                break;
            std::this_thread::yield();
        }
    });

    // Blocks 0 to 400 are each filled with their own index. Block 400 is never followed by a
    // sample, so it is never queued, and full-queue drops mean only the order is checked, not the
    // count.
    for (int b = 0; b <= blocks; ++b)
        for (int i = 0; i < 1024; ++i)
            fifo.push ((float) b);
    producerDone = true;
    consumer.join();

    EXPECT_TRUE (consistent);
    ASSERT_FALSE (firsts.empty());
    // Strictly rising first values show that blocks arrive in push order and none is repeated.
    for (size_t i = 1; i < firsts.size(); ++i)
        ASSERT_LT (firsts[i - 1], firsts[i]);
}
