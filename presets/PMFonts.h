#pragma once

#include <juce_graphics/juce_graphics.h>

#include <BinaryData.h>

// The preset browser's compiled-in typefaces, built once and shared by every window of
// the process; let go with the last window, so they never outlive JUCE itself.
struct PMFonts
{
    static juce::Typeface::Ptr makeTypeface (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    static juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
    {
        return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
    }

    juce::Font overpassRegular (float height) const  { return fontOf (regular, height); }
    juce::Font overpassSemiBold (float height) const { return fontOf (semiBold, height); }

    juce::Typeface::Ptr regular = makeTypeface (BinaryData::OverpassRegular_ttf, BinaryData::OverpassRegular_ttfSize);
    juce::Typeface::Ptr semiBold = makeTypeface (BinaryData::OverpassSemiBold_ttf, BinaryData::OverpassSemiBold_ttfSize);
};

// A compiled-in image by its BinaryData name; empty when it is missing.
inline juce::Image loadCompiledImage (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}
