#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

namespace artwork
{
struct Fonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr semiBold;

    juce::Font plain (float height, float tracking = 0.0f) const
    {
        return juce::Font (regular).withHeight (height).withExtraKerningFactor (tracking);
    }

    juce::Font strong (float height, float tracking = 0.0f) const
    {
        return juce::Font (semiBold).withHeight (height).withExtraKerningFactor (tracking);
    }
};

// One image: its name (the archive entry or the compiled-in file), its size in pixels,
// and a painter that draws it in logical units (half the pixel size; the Graphics
// already carries the scale of 2).
struct Entry
{
    std::string name;
    int pixelWidth;
    int pixelHeight;
    std::function<void (juce::Graphics&, float width, float height, const Fonts&)> paint;
};

std::vector<Entry> archiveEntries();
std::vector<Entry> compiledEntries();

juce::Image render (const Entry& entry, const Fonts& fonts);
}
