#pragma once

#include "toolkit/TQNumberText.h"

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
// A JUCE parameter of the same kind, private and never set, formats the texts, so that
// hosts see exactly JUCE's texts, steps and defaults. A text is read as JUCE reads it, but
// with a number reader that takes any exponent, and a text that names no value (a NaN)
// changes nothing: it reads as the value held, which JUCE's wrapper then leaves alone.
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

    // Clamped while still a double: a double beyond the float's range has no float value.
    float getValueForText (const juce::String& text) const override
    {
        const auto number = TQKIT::readNumberText (text);
        if (std::isnan (number))
            return getValue();
        const auto& range = getNormalisableRange();
        return convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, number));
    }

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

    // JUCE's words, then a number, on when its whole part is not zero, as JUCE's reading of
    // the text's integer gives for every text without an exponent.
    float getValueForText (const juce::String& text) const override
    {
        static const juce::StringArray onWords { TRANS ("on"), TRANS ("yes"), TRANS ("true") };
        static const juce::StringArray offWords { TRANS ("off"), TRANS ("no"), TRANS ("false") };

        const auto lowercase = text.toLowerCase();
        if (onWords.contains (lowercase))
            return 1.0f;
        if (offWords.contains (lowercase))
            return 0.0f;

        const auto number = TQKIT::readNumberText (text);
        if (std::isnan (number))
            return getValue();
        return std::abs (number) >= 1.0 ? 1.0f : 0.0f;
    }

    void setValue (float newValue) override
    {
        if (std::isnan (newValue))
            return;
        heldValue = juce::jlimit (0.0f, 1.0f, newValue);
    }

    std::atomic<float> heldValue;
};
