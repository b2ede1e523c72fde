#pragma once

#include <juce_core/juce_core.h>

#include "engine/ProductInfo.h"

#include <optional>

// The 16 bytes in front of the state blob in every preset file the program writes.
// All fields little-endian; the four-character codes therefore read backwards on disk
// ("qseTtwbz").
struct PresetFileHeader
{
    static constexpr int size = 16;
    static constexpr juce::uint32 tessiqManufacturerCode = ProductInfo::manufacturerCode;
    static constexpr juce::uint32 sorvelaPluginCode = ProductInfo::pluginCode;

    // Larger files are refused unread: a preset body is 57 bytes, and scans read every
    // candidate whole.
    static constexpr juce::int64 maximumFileSize = 1 << 20;

    juce::uint32 manufacturerCode = tessiqManufacturerCode;
    juce::uint32 pluginCode = sorvelaPluginCode;
    juce::int32 version = 0;
    juce::uint32 totalLength = 0;

    static bool startsWithManufacturerCode (const void* data, int size) noexcept;
    static PresetFileHeader read (const void* data) noexcept;  // needs size bytes
    void write (void* destination) const noexcept;             // writes size bytes
};

// Where the body of accepted preset data lies, or nothing when it is rejected.
// Data with the header must hold exactly the length the header gives and at least
// one body byte; data without it is a bare body, accepted when expectedRawSize is -1
// or equals its size.
struct PresetBodyRange
{
    int offset = 0;
    int size = 0;
};
std::optional<PresetBodyRange> findPresetBody (const void* data, int size, juce::int32 expectedRawSize) noexcept;

// Whether data without the header reads as a state blob: every value there,
// each a normalised number, and nothing beyond what the state reader takes. A picture or
// a text file renamed to a preset fails this where the bare acceptance rule would not.
bool isPlausibleStateBody (const void* data, int size) noexcept;

// The body of data that reads as a preset: accepted with the header, or without it only
// when it reads as a whole state. What an import applies and what Overwrite may replace.
std::optional<PresetBodyRange> findRecognisedPresetBody (const void* data, int size, juce::int32 expectedRawSize) noexcept;

// Puts the header in front of a preset-mode state blob, in place.
void prependPresetFileHeader (juce::MemoryBlock& block, juce::int32 version);
