#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// Blocks of the analyser signal handed from the audio thread to the spectrum
// display: one producer (the audio thread) and one consumer (the message
// thread), lock-free on both sides.
//
// Producer: prepare() outside processing, then push() once per sample. Every
// `getBlockSize()` samples a finished block is queued, or dropped when 29
// blocks already wait.
//
// Consumer: call popBlock() until it returns 0. Each call copies the oldest
// waiting block into the caller's buffer and returns its length (at most
// maxBlockLength); pass a buffer of maxBlockLength floats to always get whole
// blocks.
//
// Why prepare() never frees what the consumer may be reading: all buffers are
// allocated once, at the largest block length, when the fifo is made.
// prepare() then touches only memory the producer owns (the block being
// filled) and bumps a generation number; a waiting block stamped with an
// older generation is handed out as zeros of the new length, exactly as if
// its buffer had been replaced by a zeroed one, without writing to it.
class AnalyserFifo
{
public:
    static constexpr int capacity = 30;                 // queue slots; one stays free
    static constexpr int bufferCount = capacity + 1;    // buffer 0 fills, 1..30 hold the slots
    static constexpr int maxBlockLength = 4096;

    AnalyserFifo();

    // About 23.2 ms of audio (1024 samples at 44.1 kHz), at most maxBlockLength.
    static int blockLengthFor (double sampleRate) noexcept;

    // Producer side -----------------------------------------------------------

    // Sets the block length for the rate and restarts the block being filled.
    // Blocks already waiting stay queued and read as zeros. Allocates nothing.
    void prepare (double sampleRate) noexcept;

    void push (float sample) noexcept
    {
        const int length = blockSize.load (std::memory_order_acquire);
        if (length <= 0)
            return;  // not prepared yet: there is no block length to fill

        if (writePosition >= length)
            finishBlock (length);

        buffer (0)[writePosition++] = sample;
    }

    // push() for `count` samples in a row.
    void pushBlock (const float* samples, int count) noexcept;

    // Drops the samples of the block being filled, so that a block handed on after a
    // pause in the feed holds none from before it.
    void restartBlock() noexcept { writePosition = 0; }

    // Consumer side -----------------------------------------------------------

    int getNumReady() const noexcept        { return queue.getNumReady(); }
    int getBlockSize() const noexcept       { return blockSize.load (std::memory_order_acquire); }
    bool isReady() const noexcept           { return ready.load (std::memory_order_acquire); }

    // Copies the oldest waiting block (or its first `destinationCapacity`
    // samples) into `destination`, takes it off the queue and returns the
    // number of samples copied; 0, taking nothing, when nothing waits or there
    // is no room.
    int popBlock (float* destination, int destinationCapacity) noexcept;

private:
    float* buffer (int index) const noexcept   { return storage.get() + (size_t) index * maxBlockLength; }
    void finishBlock (int length) noexcept;

    int writePosition = 0;                      // producer only
    std::atomic<bool> ready { false };
    std::atomic<int> blockSize { 0 };
    std::atomic<uint32_t> generation { 0 };     // written by the producer side only
    std::unique_ptr<float[]> storage;           // bufferCount blocks of maxBlockLength
    uint32_t slotGeneration[capacity] {};       // published with the slot
    juce::AbstractFifo queue { capacity };

    JUCE_DECLARE_NON_COPYABLE (AnalyserFifo)
};
