#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <utility>

// JUCE's float and boolean parameters keep what a host sends: AudioParameterFloat's clamp
// lets a NaN through, and AudioParameterBool stores any number and hands it back. These
// two hold every value within 0 and 1, whatever arrives from the host, a state or the
// window; a NaN leaves the value as it was.
//
// JUCE keeps its setValue private, and its classes keep a value of their own that their
// non-virtual get, operator float and operator bool read. So these are not JUCE's classes
// but ranged parameters that hold the value themselves, and nothing can read a stale copy.
// A JUCE parameter of the same kind, private and never set, formats and parses the texts,
// so that hosts see exactly JUCE's texts, steps and defaults.
template <typename JuceParameter>
class JuceFormattedParameter : public juce::RangedAudioParameter
{
public:
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return formatter.getNormalisableRange(); }

protected:
    template <typename... FormatterArguments>
    JuceFormattedParameter (const juce::ParameterID& id, const juce::String& parameterName,
                            const juce::AudioProcessorParameterWithIDAttributes& attributes, FormatterArguments&&... arguments)
        : juce::RangedAudioParameter (id, parameterName, attributes),
          formatter (id, parameterName, std::forward<FormatterArguments> (arguments)...)
    {
    }

private:
    // JUCE's overrides are private; through the base class they are public.
    const juce::AudioProcessorParameter& format() const noexcept { return formatter; }

    float getDefaultValue() const override                            { return format().getDefaultValue(); }
    int getNumSteps() const override                                  { return format().getNumSteps(); }
    bool isDiscrete() const override                                  { return format().isDiscrete(); }
    bool isBoolean() const override                                   { return format().isBoolean(); }
    juce::String getText (float value, int maximumLength) const override { return format().getText (value, maximumLength); }
    float getValueForText (const juce::String& text) const override    { return format().getValueForText (text); }

    const JuceParameter formatter;
};

class BoundedFloatParameter : public JuceFormattedParameter<juce::AudioParameterFloat>
{
public:
    BoundedFloatParameter (const juce::ParameterID& id, const juce::String& parameterName,
                           juce::NormalisableRange<float> unitRange, float defaultValue,
                           const juce::AudioParameterFloatAttributes& attributes = {})
        : JuceFormattedParameter (id, parameterName, attributes.getAudioProcessorParameterWithIDAttributes(),
                                  unitRange, defaultValue, attributes),
          unitValue (defaultValue)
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
    }

    std::atomic<float> unitValue;
};

class BoundedBoolParameter : public JuceFormattedParameter<juce::AudioParameterBool>
{
public:
    BoundedBoolParameter (const juce::ParameterID& id, const juce::String& parameterName, bool defaultValue,
                          const juce::AudioParameterBoolAttributes& attributes = {})
        : JuceFormattedParameter (id, parameterName, attributes.getAudioProcessorParameterWithIDAttributes(),
                                  defaultValue, attributes),
          heldValue (defaultValue ? 1.0f : 0.0f)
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
    }

    std::atomic<float> heldValue;
};
