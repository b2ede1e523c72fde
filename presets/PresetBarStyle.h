#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// How the preset name bar looks; the editor builds it from its archive images.
struct PresetBarStyle
{
    juce::Font font;
    float fontHeight = 13.0f;
    juce::Image backgroundImage;
    juce::Colour textColour { 0xff6e5234 };
    juce::Colour missingTextColour { 0xff804a4a };
    std::array<juce::Image, 3> previousImages;  // normal, pressed, disabled
    std::array<juce::Image, 3> nextImages;      // normal, pressed, disabled
    juce::Point<float> buttonSize { 24.0f, 24.0f };
};
