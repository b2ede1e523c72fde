/*
 * Gives each test a private temporary root with home and common folders below it. The constructor
 * points HOME at that home and unsets XDG_CONFIG_HOME, while commonOverride redirects the common
 * application data folder to common for as long as the fixture lives. The destructor puts back a
 * HOME that was set before and deletes the whole tree. The folder accessors spell out the expected
 * layout independently of the code under test, and the static helpers write preset files in the
 * program's own format.
 */
#pragma once

// Points the user's home and the common application data at a fresh temporary
// folder for one test, so data folders, settings and presets are real files that no
// other test or user shares.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

#include "engine/ParameterSpecs.h"
#include "engine/PluginState.h"
#include "presets/PresetFile.h"
#include "toolkit/TQSpecialFolders.h"

class DataFolderFixture : public ::testing::Test
{
protected:
    // A fresh UUID in the folder name keeps runs from sharing a root. Members are initialised in
    // declaration order, so commonOverride must stay declared after common.
    DataFolderFixture()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("sorvela-test-" + juce::Uuid().toString())),
          home (root.getChildFile ("home")),
          common (root.getChildFile ("common")),
          commonOverride (common)
    {
        home.createDirectory();
        common.createDirectory();

        // HOME is saved only if it is set; previousHome stays empty otherwise.
        if (const char* previous = std::getenv ("HOME"))
            previousHome = previous;
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    ~DataFolderFixture() override
    {
        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    // These accessors give the expected layout that the data-path tests compare against.
    juce::File userApplicationSupport() const { return home.getChildFile (".config/Application Support"); }
    juce::File userDataFolder() const         { return userApplicationSupport().getChildFile ("Tessiq/Sorvela"); }
    juce::File userPresetsFolder() const      { return userDataFolder().getChildFile ("User Presets"); }
    juce::File sharedMakerFolder() const      { return common.getChildFile ("Application Support/Tessiq"); }
    juce::File factoryFolder() const          { return sharedMakerFolder().getChildFile ("Sorvela/Factory Presets"); }

    // A preset file as the program writes it: header, then the preset-mode blob.
    static juce::MemoryBlock presetFileContent (float firstValue = 0.25f)
    {
        // Every parameter starts at its normalised default, and only parameter 0 is overridden, so
        // tests can tell presets apart by firstValue.
        PluginState state;
        for (const auto& spec : kParameterSpecs)
            state.parameterValues[(size_t) spec.index] = spec.normalisedDefault();
        state.parameterValues[0] = firstValue;

        juce::MemoryBlock block;
        {
            // The inner scope ends the stream before the header is prepended, so the block holds
            // the complete state blob.
            juce::MemoryOutputStream out (block, true);
            state.writeTo (out, true);
        }
        // The header goes in front of the blob that writeTo produced.
        prependPresetFileHeader (block, 0x01000000);
        return block;
    }

    static void writePreset (const juce::File& file, float firstValue = 0.25f)
    {
        // ASSERT_TRUE inside a void helper returns only from the helper. The calling test carries
        // on, but the failure is still recorded.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        const auto content = presetFileContent (firstValue);
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));
    }

    // The declaration order here fixes the construction order that the constructor depends on.
    juce::File root, home, common;
    TQKIT::ScopedCommonApplicationData commonOverride;
    juce::String previousHome;
};
