#pragma once

#include <juce_core/juce_core.h>

namespace TQKIT
{
// The maker's name as its folders spell it: every product keeps its data in
// "Application Support/Tessiq/<product>" below the user's and the shared application data.
inline constexpr const char* makerFolderName = "Tessiq";

// JUCE's common application data folder ("/opt" on Linux), through one seam so that
// tests can point the shared data at a temporary folder. Nothing but tests sets it.
struct SpecialFolders
{
    static juce::File makerFolder (const juce::File& applicationData)
    {
        return applicationData.getChildFile ("Application Support").getChildFile (makerFolderName);
    }

    // Paths only: whether they exist is for the caller to check.
    static juce::File sharedMakerFolder() { return makerFolder (commonApplicationData()); }
    static juce::File userMakerFolder()   { return makerFolder (userApplicationData()); }

    static juce::File commonApplicationData()
    {
        const auto& override = commonApplicationDataOverride();
        return override != juce::File() ? override
                                        : juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
    }

    static juce::File userApplicationData()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    static juce::File& commonApplicationDataOverride()
    {
        static juce::File override;
        return override;
    }
};

// Points the common application data at another folder while it lives; for tests.
struct ScopedCommonApplicationData
{
    explicit ScopedCommonApplicationData (const juce::File& folder)
        : previous (SpecialFolders::commonApplicationDataOverride())
    {
        SpecialFolders::commonApplicationDataOverride() = folder;
    }

    ~ScopedCommonApplicationData() { SpecialFolders::commonApplicationDataOverride() = previous; }

    juce::File previous;
};
}
