#include "engine/DelayRing.h"

#include <algorithm>

DelayRing::DelayRing (bool twoChannels)
    : channel0 (std::make_unique<float[]> ((size_t) length)),
      channel1 (twoChannels ? std::make_unique<float[]> ((size_t) length) : nullptr)
{
}

void DelayRing::setDelay (int32_t samples) noexcept
{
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
