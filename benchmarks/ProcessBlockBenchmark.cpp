/*
 * Measures what the processor's processBlock costs on stereo audio at 48 kHz, and from the same
 * executable records or checks a table of signal-path identity hashes. main looks for an identity
 * flag first. If it finds one, it runs identity mode and exits without benchmarking; otherwise it
 * hands the arguments to Google Benchmark. Each benchmark builds and prepares its own processor,
 * then feeds it consecutive blocks cut from a prebuilt source buffer, wrapping round. After the
 * timed loop it sets rate counters for real-time factor and time per frame.
 */
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/SorvelaAudioProcessor.h"
#include "tests/identity/SignalPathIdentityTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
    constexpr double sampleRate = 48000.0;

    // Tone plus noise, the default material: sibilant enough to keep the gain computer busy.
    juce::AudioBuffer<float> toneAndNoise (int length)
    {
        juce::AudioBuffer<float> source (2, length);
        // A fixed seed gives every run the same noise, so timings are comparable between builds.
        juce::Random random (1234);
        for (int i = 0; i < length; ++i)
        {
            // A 440 Hz tone at 0.3 plus noise in ±0.1, so each sample stays within ±0.4; the two
            // channels draw separate noise values and subtract them, so they differ.
            const float tone = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / (float) sampleRate);
            source.setSample (0, i, tone + 0.2f * (random.nextFloat() - 0.5f));
            source.setSample (1, i, tone - 0.2f * (random.nextFloat() - 0.5f));
        }
        return source;
    }

    void runBlocks (benchmark::State& state, SorvelaAudioProcessor& processor, const juce::AudioBuffer<float>& source,
                    int blockSize)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int offset = 0;

        // The offset wraps modulo the source length, so that length must be a whole number of
        // blocks: 32768 samples is 64 blocks of 512 or 512 blocks of 64.
        for (auto _ : state)
        {
            block.copyFrom (0, 0, source, 0, offset, blockSize);
            block.copyFrom (1, 0, source, 1, offset, blockSize);
            processor.processBlock (block, midi);
            // Keeps the processed output observable, so the optimiser cannot drop the work.
            benchmark::DoNotOptimize (block.getReadPointer (0));
            offset = (offset + blockSize) % source.getNumSamples();
        }

        // Real-time factor: seconds of audio per second of CPU; and ns per stereo frame.
        const double frames = (double) state.iterations() * blockSize;
        // kIsRate divides by the measured time: 1000 iterations of 512 frames is 512000 frames, or
        // about 10.67 s of audio, and if that took 0.1 s the factor is about 107.
        state.counters["realtime_factor"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
        // kInvert turns the rate into time divided by frames × 1e-9: 0.1 s over 512000 frames is
        // about 195 ns per frame.
        state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

// Stereo blocks at 48 kHz with default parameters.
static void processStereoAt48k (benchmark::State& state, int blockSize)
{
    SorvelaAudioProcessor processor;
    // The bus layout of two inputs and two outputs at this block size is set before prepareToPlay,
    // which then allocates for it.
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // 32768 samples is about 0.68 s of audio before the loop wraps.
    runBlocks (state, processor, toneAndNoise (512 * 64), blockSize);
}
// BENCHMARK registers functions that take only the State, so each block size gets its own wrapper.
static void BM_ProcessBlockStereo512At48k (benchmark::State& state) { processStereoAt48k (state, 512); }
static void BM_ProcessBlockStereo64At48k (benchmark::State& state)  { processStereoAt48k (state, 64); }
BENCHMARK (BM_ProcessBlockStereo512At48k)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockStereo64At48k)->Unit (benchmark::kMicrosecond);

// Silence after a loud passage: the decaying filter states must not fall into
// denormal arithmetic, so this should cost the same as signal.
static void BM_ProcessBlockSilenceAfterLoudPassage (benchmark::State& state)
{
    constexpr int blockSize = 512;
    SorvelaAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    auto loud = toneAndNoise (blockSize * 64);
    // Peaks rise to about 1.2, past full scale, so the filters and gain stage hold large state
    // when silence begins.
    loud.applyGain (3.0f);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // The warm-up runs untimed and passes once through all 64 loud blocks.
    for (int offset = 0; offset < loud.getNumSamples(); offset += blockSize)
    {
        block.copyFrom (0, 0, loud, 0, offset, blockSize);
        block.copyFrom (1, 0, loud, 1, offset, blockSize);
        processor.processBlock (block, midi);
    }

    // Four blocks of zeros repeat, and the processor carries its decaying state across every timed
    // iteration.
    juce::AudioBuffer<float> silence (2, blockSize * 4);
    silence.clear();
    runBlocks (state, processor, silence, blockSize);
}
BENCHMARK (BM_ProcessBlockSilenceAfterLoudPassage)->Unit (benchmark::kMicrosecond);

namespace
{
    // One digest per case, in the order cases() gives them, which is the order a check compares
    // them in.
    std::vector<SignalPathIdentity::Digest> identityDigests()
    {
        std::vector<SignalPathIdentity::Digest> digests;
        for (const auto& c : SignalPathIdentity::cases())
            digests.push_back (SignalPathIdentity::digestOf (c, SignalPathIdentity::run (c)));
        return digests;
    }

    // --write-identity=<file>: records this build's results as the expected table.
    // --check-identity=<file>: every case's hash must match the recorded one, bit for bit.
    int runIdentity (const char* argument)
    {
        // 17 is the length of either prefix; anything that is not a write is a check, because main
        // calls this only with one of the two.
        const bool write = std::strncmp (argument, "--write-identity=", 17) == 0;
        // The path is everything after the first '='; main's prefix match guarantees there is one.
        const char* path = std::strchr (argument, '=') + 1;
        const auto digests = identityDigests();

        if (write)
        {
            std::ofstream (path) << SignalPathIdentity::format (digests);
            std::printf ("wrote %zu cases to %s\n", digests.size(), path);
            return 0;
        }

        std::ifstream file (path);
        std::stringstream text;
        text << file.rdbuf();
        const auto expected = SignalPathIdentity::parse (text.str());
        // A difference in the case count counts as one mismatch; only the shared leading cases are
        // compared pair by pair.
        int mismatches = expected.size() == digests.size() ? 0 : 1;
        for (size_t i = 0; i < digests.size() && i < expected.size(); ++i)
        {
            // Name and hash must both match, so a renamed or reordered case reads as different.
            const bool same = digests[i].hash == expected[i].hash && digests[i].name == expected[i].name;
            mismatches += same ? 0 : 1;
            std::printf ("%-48s %016llx %s\n", digests[i].name.c_str(), (unsigned long long) digests[i].hash,
                         same ? "identical" : "DIFFERS");
        }
        std::printf ("%s\n", mismatches == 0 ? "bit-identical to the recorded table" : "results differ from the recorded table");
        // The exit status is 0 only when everything matched, so a script can gate on it.
        return mismatches == 0 ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The first identity flag wins and benchmark::Initialize never sees it.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], "--write-identity=", 17) == 0 || std::strncmp (argv[i], "--check-identity=", 17) == 0)
            return runIdentity (argv[i]);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
