#include "engine/QuadDelayLine.h"

#include <algorithm>
#include <cstring>

QuadDelayLine::QuadDelayLine()
    : frames (std::make_unique<Frame[]> ((size_t) frameCount))
{
}

void QuadDelayLine::setDelay (int32_t samples) noexcept
{
    delay = Vec4::broadcast ((float) std::clamp (samples, 0, maxDelay));
    writeIndex = 0;
    readPosition = length - delay;
    readPosition -= greaterOrEqual (readPosition, length) & length;
}

void QuadDelayLine::clear() noexcept
{
    std::memset (frames.get(), 0, sizeof (Frame) * (size_t) frameCount);
}

void QuadDelayLine::pushAndReadBlock (const float* left, const float* right, float* delayedLeft, float* delayedRight,
                                      int count) noexcept
{
    constexpr int32_t mask = frameCount - 1;
    auto* f = frames.get();
    int32_t write = writeIndex;
    // Both lanes read the same position: every delay sets all lanes alike.
    int32_t read = (int32_t) readPosition.first();

    for (int done = 0; done < count;)
    {
        // Each stretch is written before it is read: short enough that none of
        // its writes lands on a frame that one of its reads still needs, and
        // that neither its writes nor its reads wrap around the buffer.
        int n = std::min (count - done, (int) (frameCount - ((write - read) & mask)));
        n = std::min (n, (int) std::min (frameCount - write, frameCount - read));

        const float* l = left + done;
        const float* r = right + done;
        Frame* w = f + write;
        int k = 0;
        for (; k + 4 <= n; k += 4)
        {
            const auto lr01 = interleaveLow (Vec4::loadUnaligned (l + k), Vec4::loadUnaligned (r + k));
            const auto lr23 = interleaveHigh (Vec4::loadUnaligned (l + k), Vec4::loadUnaligned (r + k));
            lowHalves (lr01, lr01).store (w[k].lanes);
            highHalves (lr01, lr01).store (w[k + 1].lanes);
            lowHalves (lr23, lr23).store (w[k + 2].lanes);
            highHalves (lr23, lr23).store (w[k + 3].lanes);
        }
        for (; k < n; ++k)
            Vec4::fromLanes (l[k], r[k], l[k], r[k]).store (w[k].lanes);

        const Frame* source = f + read;
        float* dl = delayedLeft + done;
        float* dr = delayedRight + done;
        k = 0;
        for (; k + 4 <= n; k += 4)
        {
            // Lanes 0 and 1 of four frames, into a vector of lefts and one of rights.
            const auto f01 = interleaveLow (Vec4::load (source[k].lanes), Vec4::load (source[k + 1].lanes));
            const auto f23 = interleaveLow (Vec4::load (source[k + 2].lanes), Vec4::load (source[k + 3].lanes));
            lowHalves (f01, f23).storeUnaligned (dl + k);
            highHalves (f01, f23).storeUnaligned (dr + k);
        }
        for (; k < n; ++k)
        {
            dl[k] = source[k].lanes[0];
            dr[k] = source[k].lanes[1];
        }

        write = (write + n) & mask;
        read = (read + n) & mask;
        done += n;
    }

    writeIndex = write;
    readPosition = Vec4::broadcast ((float) read);
}
