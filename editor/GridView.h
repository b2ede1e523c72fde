#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// The frequency and level lines over the spectrum, on the analyser's own square-root
// frequency scale, so a line sits where that frequency's energy is drawn.
class GridView : public juce::Component
{
public:
    GridView() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        const auto width = (float) getWidth(), height = (float) getHeight();
        g.setColour (juce::Colour (0x1a000000));
        g.setFont (8.0f);

        // Whole kilohertz up to 10k; the range reaches 15k, but labels there would crowd.
        for (int k = 1; k <= 10; ++k)
        {
            const auto span = maxFrequency - minFrequency;
            const auto fraction = span > 0.0f ? ((float) k * 1000.0f - minFrequency) / span : 0.0f;
            const auto x = std::sqrt (juce::jmax (0.0f, fraction)) * width;
            g.fillRect (juce::Rectangle<float> (x, 0.0f, 0.5f, height));
            g.drawText (juce::String (k) + "k", juce::Rectangle<float> (x + 2.0f, height - 21.0f, 80.0f, 20.0f),
                        juce::Justification::bottomLeft, true);
        }

        g.drawText ("Hz", juce::Rectangle<float> (width - 82.0f, height - 21.0f, 80.0f, 20.0f),
                    juce::Justification::bottomRight, true);

        if (minDecibels < maxDecibels)
            for (auto v = minDecibels; v < maxDecibels; v += 12.0f)
                g.fillRect (juce::Rectangle<float> (0.0f, height + (minDecibels - v) * height / (maxDecibels - minDecibels),
                                                    width, 0.5f));
    }

    float minDecibels = 0.0f;
    float maxDecibels = 0.0f;
    float minFrequency = 0.0f;
    float maxFrequency = 0.0f;
};
