/*
 * Allocates the rings and moves samples through them in blocks, alongside the single-sample calls
 * in the header. Both indices advance together and stay delay apart modulo the length, because
 * setDelay and clear place readIndex relative to writeIndex. Each block stretch is copied with at
 * most two memcpy calls per channel and direction.
 */
#include "engine/DelayRing.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Copies `count` samples into the ring from `position` on, wrapping at its end.
    void writeWrapped (float* ring, int32_t position, const float* source, int count) noexcept
    {
        // first is the part before the ring's end, and the rest, possibly none, goes to the start.
        // Example: position 16380, count 10 copies 4, then 6.
        const int first = std::min (count, (int) (DelayRing::length - position));
        std::memcpy (ring + position, source, sizeof (float) * (size_t) first);
        std::memcpy (ring, source + first, sizeof (float) * (size_t) (count - first));
    }

    void readWrapped (const float* ring, int32_t position, float* destination, int count) noexcept
    {
        const int first = std::min (count, (int) (DelayRing::length - position));
        std::memcpy (destination, ring + position, sizeof (float) * (size_t) first);
        std::memcpy (destination + first, ring, sizeof (float) * (size_t) (count - first));
    }
}

DelayRing::DelayRing (bool twoChannels)
    : channel0 (std::make_unique<float[]> ((size_t) length)),
      channel1 (twoChannels ? std::make_unique<float[]> ((size_t) length) : nullptr)
{
}

void DelayRing::setDelay (int32_t samples) noexcept
{
    // The mask wraps a negative difference: writeIndex 3 with delay 5 gives readIndex 16382.
    delay = std::clamp (samples, 0, maxDelay);
    readIndex = (writeIndex - delay) & mask;
}

void DelayRing::clear() noexcept
{
    std::fill_n (channel0.get(), length, 0.0f);
    if (channel1 != nullptr)
        std::fill_n (channel1.get(), length, 0.0f);
    writeIndex = 0;
    readIndex = (0 - delay) & mask;
}

void DelayRing::pushAndReadBlock (const float* x, float* y, int count) noexcept
{
    for (int done = 0; done < count;)
    {
        // writableAhead is the length minus the delay, so a stretch's writes skip exactly the
        // delay-many slots its reads still need from before it; a delay of 0 allows the whole
        // ring.
        const int n = std::min (count - done, writableAhead());
        writeWrapped (channel0.get(), writeIndex, x + done, n);
        readWrapped (channel0.get(), readIndex, y + done, n);
        readIndex = (readIndex + n) & mask;
        writeIndex = (writeIndex + n) & mask;
        done += n;
    }
}

void DelayRing::pushAndReadBlock (const float* x0, const float* x1, float* y0, float* y1, int count) noexcept
{
    for (int done = 0; done < count;)
    {
        const int n = std::min (count - done, writableAhead());
        writeWrapped (channel0.get(), writeIndex, x0 + done, n);
        writeWrapped (channel1.get(), writeIndex, x1 + done, n);
        readWrapped (channel0.get(), readIndex, y0 + done, n);
        readWrapped (channel1.get(), readIndex, y1 + done, n);
        readIndex = (readIndex + n) & mask;
        writeIndex = (writeIndex + n) & mask;
        done += n;
    }
}
