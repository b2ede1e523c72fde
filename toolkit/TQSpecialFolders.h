#pragma once

#include <juce_core/juce_core.h>

namespace TQKIT
{
// JUCE's common application data folder ("/opt" on Linux), through one seam so that
// tests can point the shared data at a temporary folder. Nothing but tests sets it.
struct SpecialFolders
{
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
