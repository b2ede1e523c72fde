#pragma once

#include <juce_core/juce_core.h>

#include <array>

#include "engine/ParameterSpecs.h"

// The byte string a host project and a preset file keep. No header, length or
// checksum: the reader tells the two layouts apart by size alone.
//
//   current: 13 float32 values | int32 version 0x00010201 | uint8 details flag
//            | int32 category hash | int32 preset hash   (hashes: host copy with a preset only)
//   legacy (1..40 bytes): float32 values of parameters 0..5, one unused, 7, 8, 9
struct PluginState
{
    static constexpr juce::int32 versionMarker = 0x00010201;
    static constexpr int valuesSize = 4 * ParameterIndex::count;    // 52
    static constexpr int presetBodySize = valuesSize + 4 + 1;      // 57
    static constexpr int hostSizeWithPreset = presetBodySize + 8;  // 65
    static constexpr int legacyMaximumSize = 40;

    std::array<float, ParameterIndex::count> parameterValues {};
    bool detailsFlag = false;
    bool hasPresetReference = false;
    juce::int32 categoryHash = 0;
    juce::int32 presetHash = 0;

    // Appends the blob; the preset reference only when presetOnly is false and one is set.
    void writeTo (juce::OutputStream& out, bool presetOnly) const;

    // What a blob asks of the processor, in the order the processor applies it.
    struct Decoded
    {
        enum class Change : juce::uint8 { keep, setValue, setDefault };
        struct ParameterChange
        {
            Change change = Change::keep;
            float value = 0.0f;
        };

        std::array<ParameterChange, ParameterIndex::count> parameters {};

        // True when the blob held all of its values: only then do the flag, the preset
        // reference and the change message follow.
        bool complete = false;
        bool detailsFlag = false;
        bool hasPresetReference = false;
        juce::int32 categoryHash = 0;
        juce::int32 presetHash = 0;
    };

    // Never fails: any byte string is read as far as it reaches. A value that is not a
    // finite number is left out so that the parameter keeps what it had; any other is
    // limited to 0..1.
    static Decoded decode (const void* data, int size);
};
