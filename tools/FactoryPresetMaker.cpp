// Writes the factory presets from the readable table in presets/factory: one
// <NN_Category>/<NN_Name>.sorvelapreset per section, through the same state writer and
// header code the plug-in uses.
//
//   SorvelaFactoryPresetMaker <table.txt> <output folder>

#include <juce_core/juce_core.h>

#include <cmath>
#include <iostream>
#include <map>

#include "engine/ParameterSpecs.h"
#include "engine/PluginState.h"
#include "engine/ProductInfo.h"
#include "presets/PresetFile.h"

namespace
{
    // The only error type. readTable() prefixes it with file and line, and main() prints it and
    // exits with 1.
    struct TableError
    {
        juce::String message;
    };

    // Linear search by identifier. It returns the spec's own index, or -1 when nothing matches.
    int findParameter (const juce::String& identifier)
    {
        for (const auto& spec : kParameterSpecs)
            if (identifier == spec.identifier)
                return spec.index;
        return -1;
    }

    // The inverse of ParameterMapping, checked against it so the two cannot drift apart.
    float normalisedFromUnits (int index, const juce::String& text)
    {
        const auto& spec = kParameterSpecs[(size_t) index];
        const auto trimmed = text.trim();

        // These three switches accept exactly On or Off after trimming; the match is
        // case-sensitive.
        if (index == ParameterIndex::listenerSolo || index == ParameterIndex::link || index == ParameterIndex::bypass)
        {
            if (trimmed == "On")  return 1.0f;
            if (trimmed == "Off") return 0.0f;
            throw TableError { "expected On or Off" };
        }

        // The number is the text before the first space. For "-20 dB" that gives "-20" and the
        // unit "dB". The unit may be left out, but if given it must equal the spec's unit.
        const auto number = trimmed.upToFirstOccurrenceOf (" ", false, false);
        const auto unit = trimmed.fromFirstOccurrenceOf (" ", false, false).trim();
        if (! number.containsOnly ("0123456789.-") || number.isEmpty())
            throw TableError { "not a number: " + number };
        if (unit.isNotEmpty() && unit != juce::String (spec.unit))
            throw TableError { "unit " + unit + " where " + juce::String (spec.unit).quoted() + " belongs" };

        const double x = number.getDoubleValue();
        double v = 0.0;
        float mappedBack = 0.0f;

        switch (index)
        {
            case ParameterIndex::detectorLow:
            case ParameterIndex::detectorHigh:
            case ParameterIndex::suppressorLow:
            case ParameterIndex::suppressorHigh:
                // 4500 Hz gives (4500 - 1000) / 14000 = 0.25, and the square root gives 0.5.
                // Values below 1000 clamp to 0 and then fail the map-back test.
                v = std::sqrt (std::max (0.0, (x - 1000.0) / 14000.0));
                mappedBack = ParameterMapping::bandEdgeHz ((float) v);
                break;
            case ParameterIndex::threshold:
                // -48 dB maps to 0, -24 to 0.5, 0 to 1.
                v = (x + 48.0) / 48.0;
                mappedBack = ParameterMapping::thresholdDb ((float) v);
                break;
            case ParameterIndex::ratio:
                // A ratio of 4 gives 3 / 30 = 0.1, so about 0.316.
                v = std::sqrt (std::max (0.0, (x - 1.0) / 30.0));
                mappedBack = ParameterMapping::ratio ((float) v);
                break;
            case ParameterIndex::sensitivity:
            {
                // Entered in dB. 20 dB gives a gain of 10, then 9 / 12 = 0.75, so about 0.866. The
                // mapped gain is turned back into dB for the comparison.
                v = std::sqrt (std::max (0.0, (std::pow (10.0, x / 20.0) - 1.0) / 12.0));
                mappedBack = 20.0f * std::log10 (ParameterMapping::sensitivityGain ((float) v));
                break;
            }
            case ParameterIndex::splitType:
            {
                // The middle of each type's span, well clear of its bounds.
                if (x != 0.0 && x != 1.0 && x != 2.0)
                    throw TableError { "split type must be 0, 1 or 2" };
                // 0, 1 and 2 become 0, 0.5 and 1.
                v = x * 0.5;
                mappedBack = (float) ParameterMapping::splitType ((float) v);
                break;
            }
            case ParameterIndex::attack:
            case ParameterIndex::release:
                // Linear across the spec's minimum to maximum.
                v = (x - spec.minimumValue()) / (spec.maximumValue() - spec.minimumValue());
                mappedBack = ParameterMapping::timeMs (spec, (float) v);
                break;
            default:
                throw TableError { "no unit conversion for this parameter" };
        }

        if (v < 0.0 || v > 1.0)
            throw TableError { "out of range: " + trimmed };
        // The tolerance is relative above 1: 4500 allows 4.5, while 0.5 allows 0.001.
        if (std::abs (mappedBack - x) > 1.0e-3 * std::max (1.0, std::abs (x)))
            throw TableError { "does not map back: " + trimmed + " gives " + juce::String (mappedBack) };

        return (float) v;
    }

    struct Preset
    {
        juce::String category, name;
        std::array<float, ParameterIndex::count> values {};
    };

    juce::Array<Preset> readTable (const juce::File& tableFile)
    {
        juce::StringArray lines;
        lines.addLines (tableFile.loadFileAsString());

        juce::Array<Preset> presets;
        // Counted from 1 so error messages give the line as an editor shows it.
        for (int lineNumber = 1; lineNumber <= lines.size(); ++lineNumber)
        {
            const auto line = lines[lineNumber - 1].trim();
            try
            {
                if (line.isEmpty() || line.startsWithChar ('#'))
                    continue;

                if (line.startsWithChar ('['))
                {
                    const auto title = line.fromFirstOccurrenceOf ("[", false, false).upToLastOccurrenceOf ("]", false, false);
                    Preset preset;
                    preset.category = title.upToFirstOccurrenceOf ("/", false, false).trim();
                    preset.name = title.fromFirstOccurrenceOf ("/", false, false).trim();
                    // After trimming, "[Vocals/Soft]" is accepted. "[Vocals]" has no name, and
                    // "[Vocals/Soft] x" does not end in ']', so both fail.
                    if (! line.endsWithChar (']') || preset.category.isEmpty() || preset.name.isEmpty())
                        throw TableError { "expected [Category/Preset]" };

                    // Every parameter starts at its default; later value lines override single
                    // entries.
                    for (const auto& spec : kParameterSpecs)
                        preset.values[(size_t) spec.index] = spec.normalisedDefault();

                    presets.add (preset);
                    continue;
                }

                if (presets.isEmpty())
                    throw TableError { "a value before the first [Category/Preset]" };

                const auto identifier = line.upToFirstOccurrenceOf ("=", false, false).trim();
                const auto index = findParameter (identifier);
                // A line without '=' takes the whole line as the identifier and fails here.
                if (index < 0 || ! line.containsChar ('='))
                    throw TableError { "unknown parameter " + identifier.quoted() };

                // A parameter given twice keeps its last value.
                presets.getReference (presets.size() - 1).values[(size_t) index]
                    = normalisedFromUnits (index, line.fromFirstOccurrenceOf ("=", false, false));
            }
            catch (const TableError& e)
            {
                // For example "table.txt:12: expected On or Off".
                throw TableError { tableFile.getFileName() + ":" + juce::String (lineNumber) + ": " + e.message };
            }
        }

        return presets;
    }

    juce::String numbered (int number, const juce::String& name)
    {
        // 3 and "Soft" give "03_Soft". Numbers of 100 or more keep all their digits.
        return juce::String (number).paddedLeft ('0', 2) + "_" + name;
    }

    void writePresets (const juce::Array<Preset>& presets, const juce::File& outputFolder)
    {
        std::map<juce::String, int> categoryNumbers;
        std::map<juce::String, int> presetCounts;

        for (const auto& preset : presets)
        {
            // Categories are numbered by first appearance, starting at 1. In C++17 the right side
            // is evaluated before the key is inserted.
            if (categoryNumbers.count (preset.category) == 0)
                categoryNumbers[preset.category] = (int) categoryNumbers.size() + 1;

            const auto folder = outputFolder.getChildFile (numbered (categoryNumbers[preset.category], preset.category));
            // Counts run per category from 1, so a category split across the table continues its
            // numbering and equal names get different files.
            const auto file = folder.getChildFile (numbered (++presetCounts[preset.category], preset.name) + "." + ProductInfo::presetExtension);

            PluginState state;
            state.parameterValues = preset.values;

            juce::MemoryBlock content;
            {
                // The stream ends with its scope, so content holds the whole state before the
                // header goes in front.
                juce::MemoryOutputStream out (content, true);
                state.writeTo (out, true);
            }
            prependPresetFileHeader (content, ProductInfo::presetFormatVersion);

            // An existing folder counts as created, and an existing file is replaced.
            if (! folder.createDirectory() || ! file.replaceWithData (content.getData(), content.getSize()))
                throw TableError { "cannot write " + file.getFullPathName() };
        }
    }
}

int main (int argc, char** argv)
{
    // Exit codes: 2 for wrong usage, 1 for table or write errors, 0 on success.
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " <table.txt> <output folder>\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Relative arguments resolve against the working directory; absolute ones are used as given.
    const auto tableFile = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto outputFolder = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));

    try
    {
        if (! tableFile.existsAsFile())
            throw TableError { "no table at " + tableFile.getFullPathName() };

        writePresets (readTable (tableFile), outputFolder);
    }
    catch (const TableError& e)
    {
        std::cerr << e.message << "\n";
        return 1;
    }

    return 0;
}
