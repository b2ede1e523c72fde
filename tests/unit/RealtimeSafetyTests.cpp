/*
 * Replaces the global allocation operators with a counter so a test can show that processBlock and
 * processBlockBypassed make no heap allocation. The counter counts only while a thread-local flag
 * is set, and each AllocationWatch resets it and sets the flag until the watch goes out of scope.
 * Each case prepares the processor and fills its buffer before the watch starts, so only the 40
 * audio calls are measured.
 */
#include <gtest/gtest.h>

#include "tests/unit/SignalPathTestSupport.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Counts heap allocations made on the current thread while a watch is active:
// the audio callbacks must make none, whatever the rate, layout or block size.
namespace
{
    // Thread-local, so allocations made by other threads while the test thread watches are not
    // counted; the counter itself is atomic.
    thread_local bool watching = false;
    std::atomic<int> allocationsWhileWatching { 0 };

    void* countedAllocation (std::size_t size)
    {
        if (watching)
            allocationsWhileWatching.fetch_add (1);
        // A zero-size request still gets one byte so each call returns a distinct non-null
        // pointer; a failed malloc throws bad_alloc, as the plain form of new must.
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    struct AllocationWatch
    {
        AllocationWatch()  { allocationsWhileWatching = 0; watching = true; }
        ~AllocationWatch() { watching = false; }
        int count() const  { return allocationsWhileWatching.load(); }
    };
}

// Every unaligned form is replaced, so that whatever one of them allocates,
// another one frees consistently (the sanitizers check that pairing).
void* operator new (std::size_t size)                 { return countedAllocation (size); }
void* operator new[] (std::size_t size)               { return countedAllocation (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn that exception into a null return.
    try { return countedAllocation (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocation (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept          { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept        { std::free (p); }

TEST (RealtimeSafety, AudioCallbacksAllocateNothing)
{
    struct Case { double rate; int channels; int blockSize; bool hostBypass; float split; };
    // The cases span rates, mono and stereo, a block of 8192 frames against the 512 prepared, a
    // single frame, an empty block and host bypass.
    const Case cases[] = {
        { 44100.0, 2, 512, false, 0.0f },
        { 192000.0, 2, 8192, false, 0.5f },   // larger than prepared
        { 22050.0, 1, 1, false, 1.0f },
        { 44100.0, 2, 0, false, 0.0f },
        { 96000.0, 1, 300, true, 0.0f },
        { 48000.0, 2, 300, true, 0.0f },
    };

    ProcessorRig rig;
    juce::MidiBuffer midi;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.channels << " channels, blocks of " << c.blockSize);
        // A host that changes rate calls prepareToPlay again without releaseResources.
        rig.processor.setPlayConfigDetails (c.channels, c.channels, c.rate, 512);
        rig.processor.prepareToPlay (c.rate, 512);
        rig.set (ParameterIndex::splitType, c.split);

        juce::AudioBuffer<float> buffer (c.channels, c.blockSize);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.37f * (float) i));

        // Started only after preparation, the parameter change and the buffer allocation, all of
        // which may allocate; its destructor ends watching before the next case prepares.
        AllocationWatch watch;
        for (int repeat = 0; repeat < 40; ++repeat)
        {
            if (c.hostBypass)
                rig.processor.processBlockBypassed (buffer, midi);
            else
                rig.processor.processBlock (buffer, midi);
        }
        EXPECT_EQ (watch.count(), 0);
    }
}
