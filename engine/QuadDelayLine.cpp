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
