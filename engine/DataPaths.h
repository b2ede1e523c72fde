#pragma once

#include <juce_core/juce_core.h>

// The product's places on disk: the per-user data folder (made when missing) and
// the folder shared by all users, which only an installer creates.
struct DataPaths
{
    explicit DataPaths (const juce::String& productName);

    void resolveDataPaths();

    juce::File userDataFolder;
    juce::File sharedDataFolder;
    juce::String productName;
};
