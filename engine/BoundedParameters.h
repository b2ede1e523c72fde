#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// JUCE's float and boolean parameters keep what a host sends: AudioParameterFloat's clamp
// lets a NaN through, and AudioParameterBool stores any number and hands it back. These
// two hold every value within 0 and 1, whatever arrives from the host, a state or the
// window; a NaN leaves the value as it was.
//
// JUCE keeps its setValue private, so they hold the value themselves and override both
// virtual accessors. The base classes' own copy stays at the default: read these
// parameters through getValue or their own get, never through the bases' non-virtual get.

class BoundedFloatParameter : public juce::AudioParameterFloat
{
public:
    BoundedFloatParameter (const juce::ParameterID& id, const juce::String& parameterName,
                           juce::NormalisableRange<float> unitRange, float defaultValue,
                           const juce::AudioParameterFloatAttributes& attributes = {})
        : juce::AudioParameterFloat (id, parameterName, unitRange, defaultValue, attributes), unitValue (defaultValue)
    {
    }

    // In the parameter's own units (milliseconds for Attack and Release).
    float get() const noexcept { return unitValue.load(); }

private:
    float getValue() const override { return convertTo0to1 (get()); }

    void setValue (float newValue) override
    {
        if (std::isnan (newValue))
            return;
        unitValue = convertFrom0to1 (juce::jlimit (0.0f, 1.0f, newValue));
        valueChanged (get());
    }

    std::atomic<float> unitValue;
};

class BoundedBoolParameter : public juce::AudioParameterBool
{
public:
    BoundedBoolParameter (const juce::ParameterID& id, const juce::String& parameterName, bool defaultValue,
                          const juce::AudioParameterBoolAttributes& attributes = {})
        : juce::AudioParameterBool (id, parameterName, defaultValue, attributes), heldValue (defaultValue ? 1.0f : 0.0f)
    {
    }

    bool get() const noexcept { return heldValue.load() >= 0.5f; }

private:
    float getValue() const override { return heldValue.load(); }

    void setValue (float newValue) override
    {
        if (std::isnan (newValue))
            return;
        heldValue = juce::jlimit (0.0f, 1.0f, newValue);
        valueChanged (get());
    }

    std::atomic<float> heldValue;
};
