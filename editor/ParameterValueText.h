#pragma once

#include "engine/ParameterSpecs.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// Levels in decibels: whole numbers above 6 dB, two decimals near 0 dB, one below -10 dB.
inline juce::String formatDecibels (float decibels)
{
    if (decibels > 6.0f)
        return juce::String ((int) std::lround (decibels)) + " dB";
    if (decibels > -10.0f)
        return juce::String (decibels, 2) + " dB";
    return juce::String (decibels, 1) + " dB";
}

// The text of a parameter's normalised value, in the units the signal path uses; an index
// outside the table gives no text.
inline juce::String formatParameterText (int index, float v)
{
    if (index < 0 || index >= ParameterIndex::count)
        return {};

    const auto& spec = kParameterSpecs[(size_t) index];

    if (std::strcmp (spec.unit, "Hz") == 0)
        return juce::String (ParameterMapping::bandEdgeHz (v) * 0.001f, 2) + " kHz";
    if (index == ParameterIndex::sensitivity)
        return formatDecibels (20.0f * std::log10 (ParameterMapping::sensitivityGain (v)));
    if (index == ParameterIndex::ratio)
        return juce::String (ParameterMapping::ratio (v), 1);
    if (index == ParameterIndex::threshold)
        return formatDecibels (ParameterMapping::thresholdDb (v));

    const auto x = spec.minimumValue() + v * (spec.maximumValue() - spec.minimumValue());
    if (std::strcmp (spec.unit, "ms") == 0)
        return juce::String (juce::roundToInt (x)) + " ms";

    // The shortest form with up to six significant digits: 0, 0.5, 1.
    char number[32];
    std::snprintf (number, sizeof (number), "%g", (double) x);
    return juce::String (number) + spec.unit;
}
