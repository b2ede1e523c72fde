/*
 * Holds a processor and its window for the tests, created on demand and with the window always
 * dropped before the fixture ends. installArchive copies the build's shared-data folder into the
 * maker folder so a window can find its artwork. playSine feeds stereo blocks straight into
 * processBlock, and the phase carries over from one call to the next, so calls continue one
 * unbroken sine.
 */
#pragma once

// A processor and its window in this process, on temporary data folders, with or without
// the build's asset archive installed where the window looks for it.

#include "DataFolderFixture.h"
#include "ToolkitTestSupport.h"

#include "editor/SorvelaAudioProcessorEditor.h"
#include "engine/SorvelaAudioProcessor.h"

#include <cmath>
#include <memory>

class EditorFixture : public DataFolderFixture
{
protected:
    ~EditorFixture() override { close(); }

    void installArchive()
    {
        const auto built = juce::File (SORVELA_BINARY_DIR).getChildFile ("shared-data");
        ASSERT_TRUE (built.getChildFile ("appdata/Assets.tqa").existsAsFile()) << "the build makes the archive";
        const auto product = sharedMakerFolder().getChildFile ("Sorvela");
        ASSERT_TRUE (product.createDirectory());
        ASSERT_TRUE (built.copyDirectoryTo (product));
    }

    void open()
    {
        // A processor the test made beforehand is kept, so settings such as detailsExpanded reach
        // the new window; a reopen replaces only the window.
        if (processor == nullptr)
            processor = std::make_unique<SorvelaAudioProcessor>();
        editor.reset (static_cast<SorvelaAudioProcessorEditor*> (processor->createEditor()));
    }

    void close() { editor.reset(); }

    juce::RangedAudioParameter& parameter (int index) { return processor->getParameterObject (index); }

    void setParameter (int index, float v) { parameter (index).setValueNotifyingHost (v); }

    // Runs blocks of a sine through the processor, as the host's audio thread would.
    void playSine (float amplitude, float frequency, int numBlocks, int blockSize = 512)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = amplitude * std::sin (phase);
                // The step assumes 44100 Hz; at 1000 Hz it is about 0.1425 radians per sample.
                phase += juce::MathConstants<float>::twoPi * frequency / 44100.0f;
                // Wrapping keeps the phase small, so float precision holds over long runs.
                if (phase > juce::MathConstants<float>::twoPi)
                    phase -= juce::MathConstants<float>::twoPi;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor->processBlock (buffer, midi);
        }
    }

    std::unique_ptr<SorvelaAudioProcessor> processor;
    std::unique_ptr<SorvelaAudioProcessorEditor> editor;
    float phase = 0.0f;
};
