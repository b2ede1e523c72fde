#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/SorvelaAudioProcessor.h"

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Tone plus noise, the default material: sibilant enough to keep the gain computer busy.
    juce::AudioBuffer<float> toneAndNoise (int length)
    {
        juce::AudioBuffer<float> source (2, length);
        juce::Random random (1234);
        for (int i = 0; i < length; ++i)
        {
            const float tone = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / (float) sampleRate);
            source.setSample (0, i, tone + 0.2f * (random.nextFloat() - 0.5f));
            source.setSample (1, i, tone - 0.2f * (random.nextFloat() - 0.5f));
        }
        return source;
    }

    void runBlocks (benchmark::State& state, SorvelaAudioProcessor& processor, const juce::AudioBuffer<float>& source)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int offset = 0;

        for (auto _ : state)
        {
            block.copyFrom (0, 0, source, 0, offset, blockSize);
            block.copyFrom (1, 0, source, 1, offset, blockSize);
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            offset = (offset + blockSize) % source.getNumSamples();
        }

        // Real-time factor: seconds of audio per second of CPU; and ns per stereo frame.
        const double frames = (double) state.iterations() * blockSize;
        state.counters["realtime_factor"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
        state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

// Stereo 512-sample blocks at 48 kHz with default parameters.
static void BM_ProcessBlockStereo512At48k (benchmark::State& state)
{
    SorvelaAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    runBlocks (state, processor, toneAndNoise (blockSize * 64));
}
BENCHMARK (BM_ProcessBlockStereo512At48k)->Unit (benchmark::kMicrosecond);

// Silence after a loud passage: the decaying filter states must not fall into
// denormal arithmetic, so this should cost the same as signal.
static void BM_ProcessBlockSilenceAfterLoudPassage (benchmark::State& state)
{
    SorvelaAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    auto loud = toneAndNoise (blockSize * 64);
    loud.applyGain (3.0f);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int offset = 0; offset < loud.getNumSamples(); offset += blockSize)
    {
        block.copyFrom (0, 0, loud, 0, offset, blockSize);
        block.copyFrom (1, 0, loud, 1, offset, blockSize);
        processor.processBlock (block, midi);
    }

    juce::AudioBuffer<float> silence (2, blockSize * 4);
    silence.clear();
    runBlocks (state, processor, silence);
}
BENCHMARK (BM_ProcessBlockSilenceAfterLoudPassage)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
