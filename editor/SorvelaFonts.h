#pragma once

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

// Roboto Mono Medium, the face of the preset name bar and the zoom list. Held through
// juce::SharedResourcePointer: one typeface for every window of the process, let go
// with the last one, so it never outlives JUCE itself.
struct RobotoMonoMediumFont
{
    juce::Font font = []
    {
        if (auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMonoMedium_ttf,
                                                                    (size_t) BinaryData::RobotoMonoMedium_ttfSize))
            return juce::Font (typeface);
        return juce::Font();
    }();
};

// Roboto Mono Regular, the face of the version label and the timeline's scale.
struct RobotoMonoRegularFont
{
    juce::Font font = []
    {
        if (auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMonoRegular_ttf,
                                                                    (size_t) BinaryData::RobotoMonoRegular_ttfSize))
            return juce::Font (typeface);
        return juce::Font();
    }();
};
