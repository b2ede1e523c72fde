#pragma once

#include <cstdint>
#include <memory>

// Delay line of one or two channels over a power-of-two ring. The write comes
// before the read, so a delay of 0 returns the value just written.
class DelayRing
{
public:
    static constexpr int32_t length = 16384;  // holds 5 ms at up to 3.2 MHz
    static constexpr int32_t maxDelay = length - 1;

    explicit DelayRing (bool twoChannels);

    // Delays beyond the ring are held at its length - 1.
    void setDelay (int32_t samples) noexcept;
    int32_t getDelay() const noexcept   { return delay; }
    bool hasSecondChannel() const noexcept { return channel1 != nullptr; }

    // Zeroes the samples and restarts the indices at the current delay.
    void clear() noexcept;

    // On a two-channel ring this writes channel 0 only; channel 1 keeps its old contents.
    float pushAndRead (float x) noexcept
    {
        channel0[(size_t) writeIndex] = x;
        const auto y = channel0[(size_t) readIndex];
        advance();
        return y;
    }

    // Only for a ring made with two channels.
    void pushAndRead (float x0, float x1, float& y0, float& y1) noexcept
    {
        channel0[(size_t) writeIndex] = x0;
        channel1[(size_t) writeIndex] = x1;
        y0 = channel0[(size_t) readIndex];
        y1 = channel1[(size_t) readIndex];
        advance();
    }

    // pushAndRead for `count` samples in a row. Each stretch is written before
    // it is read, which gives the same values as long as no write of the
    // stretch lands on a slot that an earlier read of it still needs.
    void pushAndReadBlock (const float* x, float* y, int count) noexcept;
    void pushAndReadBlock (const float* x0, const float* x1, float* y0, float* y1, int count) noexcept;

private:
    // How many samples can be written ahead of the reads without overwriting an unread one.
    int writableAhead() const noexcept   { return (int) (length - ((writeIndex - readIndex) & mask)); }

    void advance() noexcept
    {
        readIndex = (readIndex + 1) & mask;
        writeIndex = (writeIndex + 1) & mask;
    }

    std::unique_ptr<float[]> channel0, channel1;
    static constexpr int32_t mask = length - 1;
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
    int32_t delay = 0;
};
