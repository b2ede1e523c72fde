/*
 * Implements the single-producer, single-consumer block queue. The producer fills buffer 0, and
 * finishBlock copies it into the slot the AbstractFifo reserves, stamping that slot with the
 * current generation. popBlock copies the oldest slot out, or hands out zeros when its stamp is
 * older than the last prepare().
 */
#include "engine/AnalyserFifo.h"

#include <algorithm>
#include <cmath>

AnalyserFifo::AnalyserFifo()
    : storage (std::make_unique<float[]> ((size_t) bufferCount * maxBlockLength))
{
}

int AnalyserFifo::blockLengthFor (double sampleRate) noexcept
{
    // 1024 / 44100 s
    const double length = sampleRate * 0.023219954648526078;
    // Catches zero, negative and NaN rates, since a NaN fails every comparison. A block length of
    // 0 makes push and pushBlock do nothing.
    if (! (length > 0.0))
        return 0;
    // At 48 kHz, 48000 × 0.02322 ≈ 1114.6 truncates to 1114; at 192 kHz the result of about 4458
    // is clamped to 4096.
    return (int) std::min (length, (double) maxBlockLength);
}

void AnalyserFifo::prepare (double sampleRate) noexcept
{
    const int length = blockLengthFor (sampleRate);

    ready.store (false, std::memory_order_release);
    blockSize.store (length, std::memory_order_release);
    std::fill_n (buffer (0), maxBlockLength, 0.0f);
    writePosition = 0;
    // Only the producer writes generation, so a relaxed load and a store suffice. Slots stamped
    // before this point now read as zeros.
    generation.store (generation.load (std::memory_order_relaxed) + 1, std::memory_order_release);
    ready.store (true, std::memory_order_release);
}

void AnalyserFifo::pushBlock (const float* samples, int count) noexcept
{
    const int length = blockSize.load (std::memory_order_acquire);
    if (length <= 0)
        return;

    for (int done = 0; done < count;)
    {
        // A full block is queued only when the next sample arrives, so the last full block of a
        // run waits until more input comes.
        if (writePosition >= length)
            finishBlock (length);

        const int n = std::min (count - done, length - writePosition);
        std::copy_n (samples + done, n, buffer (0) + writePosition);
        writePosition += n;
        done += n;
    }
}

void AnalyserFifo::finishBlock (int length) noexcept
{
    int start1, size1, start2, size2;
    queue.prepareToWrite (1, start1, size1, start2, size2);

    // With the queue full, size1 is 0: the filled block is dropped, but writePosition still resets
    // and filling starts over.
    if (size1 > 0)
    {
        // Slot s lives in buffer s + 1, because buffer 0 is the one being filled.
        std::copy_n (buffer (0), length, buffer (start1 + 1));
        slotGeneration[start1] = generation.load (std::memory_order_relaxed);
    }

    writePosition = 0;
    queue.finishedWrite (size1);
}

int AnalyserFifo::popBlock (float* destination, int destinationCapacity) noexcept
{
    if (destination == nullptr || destinationCapacity < 1 || queue.getNumReady() < 1)
        return 0;

    int start1, size1, start2, size2;
    queue.prepareToRead (1, start1, size1, start2, size2);
    if (size1 < 1)
        return 0;

    // The length follows the current block size and is cut to the caller's capacity, so a smaller
    // buffer receives only the block's start.
    const int length = std::min (blockSize.load (std::memory_order_acquire), std::max (destinationCapacity, 0));
    if (slotGeneration[start1] == generation.load (std::memory_order_acquire))
        std::copy_n (buffer (start1 + 1), length, destination);
    else
        std::fill_n (destination, length, 0.0f);

    queue.finishedRead (size1);
    return length;
}
