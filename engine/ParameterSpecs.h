#pragma once

#include <array>
#include <cstdint>

// One row per automatable parameter, in host index order. The processor, the
// state blob, the signal path and the editor all address parameters by row.
struct ParameterSpec
{
    enum Kind : int32_t { kFloat = 0, kInt = 1, kBool = 2, kChoice = 4 };

    // Float for float parameters, a 32-bit integer for every other kind.
    union Number
    {
        float asFloat;
        int32_t asInt;
        constexpr Number (float f) : asFloat (f) {}
        constexpr Number (int32_t i) : asInt (i) {}
    };

    int32_t index;
    int32_t kind;
    Number minimum;
    Number maximum;
    Number defaultValue;
    const char* identifier;
    const char* unit;
    const char* longName;
    const char* const* valueLabels;

    // Hosts know these rows by their identifiers as they stand, spaces and all, and by
    // their long names with no unit label; the other rows by identifiers without spaces,
    // named by the identifier and labelled with the unit. Saved host projects rely on both.
    bool hostIdKeepsSpaces;

    float minimumValue() const noexcept      { return kind == kFloat ? minimum.asFloat : (float) minimum.asInt; }
    float maximumValue() const noexcept      { return kind == kFloat ? maximum.asFloat : (float) maximum.asInt; }
    float defaultInUnits() const noexcept    { return kind == kFloat ? defaultValue.asFloat : (float) defaultValue.asInt; }

    // The default as the 0..1 value the host sees.
    float normalisedDefault() const noexcept
    {
        return (defaultInUnits() - minimumValue()) / (maximumValue() - minimumValue());
    }
};

namespace ParameterIndex
{
    enum : int
    {
        detectorLow = 0,
        detectorHigh,
        suppressorLow,
        suppressorHigh,
        threshold,
        ratio,
        sensitivity,
        listenerSolo,
        splitType,
        attack,
        release,
        link,
        bypass,
        count
    };
}

extern const std::array<ParameterSpec, ParameterIndex::count> kParameterSpecs;

// Mappings from a normalised value v to the parameter's own units. The signal path
// and the value texts both use these, so what is heard and what is shown agree.
namespace ParameterMapping
{
    // Square law shared by the four band edges: v = 0.5 lands on 4500 Hz.
    inline float bandEdgeHz (float v) noexcept        { return v * v * 14000.0f + 1000.0f; }
    inline float thresholdDb (float v) noexcept       { return v * 48.0f - 48.0f; }
    inline float ratio (float v) noexcept             { return v * v * 30.0f + 1.0f; }
    inline float sensitivityGain (float v) noexcept   { return (2.0f * v) * (2.0f * v) * 3.0f + 1.0f; }
    inline bool isOn (float v) noexcept               { return v >= 0.5f; }

    inline int splitType (float v) noexcept
    {
        if (v < 0.33f)
            return 0;
        return v <= 0.66f ? 1 : 2;
    }

    // Attack and Release are linear over their own range in milliseconds.
    inline float timeMs (const ParameterSpec& spec, float v) noexcept
    {
        return spec.minimumValue() + v * (spec.maximumValue() - spec.minimumValue());
    }
}
