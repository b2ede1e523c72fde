#pragma once

#include "engine/SorvelaAudioProcessor.h"

// The plug-in window.
class SorvelaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit SorvelaAudioProcessorEditor (SorvelaAudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        setSize (512, 204);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff1c1d21));
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.setFont (18.0f);
        g.drawText ("Sorvela", getLocalBounds(), juce::Justification::centred);
    }
};
