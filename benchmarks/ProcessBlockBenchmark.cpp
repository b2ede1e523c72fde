#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/SorvelaAudioProcessor.h"

#include <cmath>

// Stereo 512-sample blocks at 48 kHz with default parameters; reports the
// real-time factor (seconds of audio per second of CPU) and ns per stereo frame.
static void BM_ProcessBlockStereo512At48k (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    SorvelaAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> source (2, blockSize * 64);
    juce::Random random (1234);
    for (int i = 0; i < source.getNumSamples(); ++i)
    {
        const float tone = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / (float) sampleRate);
        source.setSample (0, i, tone + 0.2f * (random.nextFloat() - 0.5f));
        source.setSample (1, i, tone - 0.2f * (random.nextFloat() - 0.5f));
    }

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

    const double frames = (double) state.iterations() * blockSize;
    state.counters["realtime_factor"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_ProcessBlockStereo512At48k)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
