#pragma once

#include "engine/Vec4.h"

#include <cstdint>
#include <memory>

// The lookahead delay of the band signal: frames of four lanes, of which lanes
// 0 and 1 carry left and right. Read positions are whole numbers held in floats.
class QuadDelayLine
{
public:
    static constexpr int32_t frameCount = 16384;
    static constexpr int32_t maxDelay = frameCount - 1;

    QuadDelayLine();

    // Restarts writing at frame 0; delays beyond the buffer are held at its length - 1.
    void setDelay (int32_t samples) noexcept;
    int32_t getDelay() const noexcept   { return (int32_t) delay.first(); }

    // Zeroes the frames; the positions stay where they are.
    void clear() noexcept;

    void pushAndRead (float left, float right, float& delayedLeft, float& delayedRight) noexcept
    {
        Vec4::fromLanes (left, right, left, right).store (frames[(size_t) writeIndex].lanes);

        alignas (16) float position[4];
        readPosition.store (position);
        delayedLeft = frames[(size_t) position[0]].lanes[0];
        delayedRight = frames[(size_t) position[1]].lanes[1];

        readPosition += Vec4::broadcast (1.0f);
        readPosition -= greaterOrEqual (readPosition, length) & length;
        writeIndex = (writeIndex + 1) & (frameCount - 1);
    }

    // pushAndRead for `count` frames in a row, with whole-number indices: the
    // read positions are whole numbers below 16384, which floats hold exactly.
    void pushAndReadBlock (const float* left, const float* right, float* delayedLeft, float* delayedRight, int count) noexcept;

private:
    struct alignas (16) Frame { float lanes[4]; };

    Vec4 length = Vec4::broadcast ((float) frameCount);
    Vec4 delay = Vec4::zero();
    std::unique_ptr<Frame[]> frames;
    int32_t writeIndex = 0;
    Vec4 readPosition = Vec4::zero();
};
