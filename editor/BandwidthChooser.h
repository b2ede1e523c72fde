#pragma once

#include "editor/GridView.h"
#include "engine/AnalyserFifo.h"
#include "toolkit/TQSpectrumAnalyzerComponent.h"

// The details section's spectrum display: the input, scaled by the detector's
// sensitivity, under a frequency grid. The band sliders lie over it, so the bands are
// set against what is heard. The editor's timer drains `fifo` into `analyser`.
class BandwidthChooser : public juce::Component
{
public:
    explicit BandwidthChooser (AnalyserFifo& feed)
        : fifo (&feed), analyser (AnalyserFifo::capacity)
    {
        analyser.setFillPath (true);
        analyser.setCornerRadius (8.0f);
        analyser.setFrequencyRange (minFrequency, maxFrequency);
        analyser.setDecibelRange (minDecibels, maxDecibels);
        analyser.setColour (juce::Colour (0xffe9b800));
        analyser.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (analyser);

        grid.minDecibels = minDecibels;
        grid.maxDecibels = maxDecibels;
        grid.minFrequency = minFrequency;
        grid.maxFrequency = maxFrequency;
        addAndMakeVisible (grid);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xffe5eaee));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);
    }

    void resized() override
    {
        analyser.setBounds (getLocalBounds());
        grid.setBounds (getLocalBounds());
    }

    // Called every tick with the processor's rate, which is 0 until the host prepares it.
    void setSampleRate (double rate)
    {
        if (rate == sampleRate)
            return;

        if (rate <= 0.0)
            rate = 44100.0;

        sampleRate = rate;
        analyser.setSampleRate (rate);
    }

    static constexpr float minFrequency = 1000.0f, maxFrequency = 15000.0f;
    static constexpr float minDecibels = -80.0f, maxDecibels = -20.0f;

    AnalyserFifo* fifo;
    TQSpectrumAnalyzerComponent analyser;
    GridView grid;
    double sampleRate = 0.0;
};
