#pragma once

#include "engine/SorvelaAudioProcessor.h"

#include <vector>

// A processor prepared as a host would prepare it, fed whole signals in blocks.
struct ProcessorRig
{
    using Signal = std::vector<std::vector<float>>;

    SorvelaAudioProcessor processor;

    explicit ProcessorRig (double sampleRate = 44100.0, int channels = 2, int blockSize = 512)
    {
        processor.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (int index, float normalised)
    {
        processor.getParameterObject (index).setValueNotifyingHost (normalised);
    }

    // Processes `audio` in place, in blocks of the given sizes (cycled).
    void run (Signal& audio, std::vector<int> blockSizes, bool bypassedByHost = false)
    {
        const size_t length = audio[0].size();
        std::vector<float*> channels;
        for (auto& c : audio)
            channels.push_back (c.data());

        juce::MidiBuffer midi;
        size_t start = 0;
        // Sizes of 0 are passed on as empty blocks; the cycle must hold a size above 0.
        for (size_t b = 0; start < length; ++b)
        {
            const int n = (int) std::min ((size_t) blockSizes[b % blockSizes.size()], length - start);
            juce::AudioBuffer<float> buffer (channels.data(), (int) channels.size(), (int) start, n);
            if (bypassedByHost)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);
            start += (size_t) n;
        }
    }
};
