#pragma once

#include <juce_core/juce_core.h>

// The product's names and numbers, in one place. Name, maker, version and codes come
// from the build (juce_add_plugin), so the plug-in, its files and its tools agree.
namespace ProductInfo
{
    inline constexpr const char* name = JucePlugin_Name;
    inline constexpr const char* vendor = JucePlugin_Manufacturer;
    inline constexpr const char* version = JucePlugin_VersionString;

    // 'Tesq' marks the maker's preset files; hosts see only the plug-in code 'zbwt'.
    inline constexpr juce::uint32 manufacturerCode = JucePlugin_ManufacturerCode;
    inline constexpr juce::uint32 pluginCode = JucePlugin_PluginCode;

    inline constexpr const char* presetExtension = "sorvelapreset";
    inline constexpr juce::int32 presetFormatVersion = 0x01000000;
    inline constexpr const char* factoryPresetsFolder = "Factory Presets";
    inline constexpr const char* userPresetsFolder = "User Presets";
}
