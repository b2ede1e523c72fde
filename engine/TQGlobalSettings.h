#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/DataPaths.h"

// The per-user settings file, "<product>.settings" in the user data folder. JUCE saves
// it 3 s after the last change and again when the object goes.
class TQGlobalSettings
{
public:
    TQGlobalSettings();

    static juce::PropertiesFile::Options settingsFileOptions (const juce::String& productName);

    DataPaths paths;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;

private:
    JUCE_DECLARE_NON_COPYABLE (TQGlobalSettings)
};
