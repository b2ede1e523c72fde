/*
 * Checks where the global settings file lives, its on-disk form and when it is written, each test
 * starting from the user data folder DataFolderFixture provides. A value set through
 * TQGlobalSettings' properties file is not written at once: it reaches disk after a delay or when
 * the owning processor is destroyed, and a new instance reads it back. Timers fire only when
 * messages are dispatched, so the delay test pumps the queue itself.
 */
#include "tests/unit/DataFolderFixture.h"

#include "engine/SorvelaAudioProcessor.h"
#include "engine/TQGlobalSettings.h"

#include <juce_events/juce_events.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    // Reads through a separate PropertiesFile with the same options, so the result reflects the
    // disk, not the live object; "none" marks a missing key.
    juce::String zoomOnDisk (const juce::File& file)
    {
        juce::PropertiesFile reader (file, TQGlobalSettings::settingsFileOptions ("Sorvela"));
        return reader.getValue ("Zoom", "none");
    }

    juce::String firstFourBytes (const juce::File& file)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        // A file shorter than four bytes gives an empty string instead of reading past the data.
        return content.getSize() >= 4 ? juce::String (static_cast<const char*> (content.getData()), 4) : juce::String();
    }
}

using SettingsTest = DataFolderFixture;

TEST_F (SettingsTest, LivesInTheUserDataFolderInCompressedFormAndIsSavedWhenTheProcessorGoes)
{
    const auto settingsFile = userDataFolder().getChildFile ("Sorvela.settings");
    {
        SorvelaAudioProcessor processor;
        auto& properties = *processor.getSettings().propertiesFile;
        EXPECT_EQ (properties.getFile(), settingsFile);
        EXPECT_EQ (properties.getValue ("Zoom", "100"), "100");

        properties.setValue ("Zoom", "150");
        EXPECT_FALSE (settingsFile.exists()) << "saved before its delay";
    }

    ASSERT_TRUE (settingsFile.existsAsFile());
    EXPECT_EQ (zoomOnDisk (settingsFile), "150");
    EXPECT_EQ (firstFourBytes (settingsFile), "CPRP") << "JUCE's compressed binary properties format";

    // The next instance loads it at once.
    SorvelaAudioProcessor next;
    EXPECT_EQ (next.getSettings().propertiesFile->getValue ("Zoom"), "150");
}

TEST_F (SettingsTest, ChangesReachTheDiskAboutThreeSecondsLaterWithoutAnExplicitSave)
{
    TQGlobalSettings settings;
    const auto settingsFile = settings.propertiesFile->getFile();
    settings.propertiesFile->setValue ("Zoom", "125");

    const auto start = juce::Time::getMillisecondCounter();
    // Polls for up to 6 seconds, dispatching all pending messages and then sleeping 20 ms, so the
    // save timer can fire on this thread.
    while (! settingsFile.exists() && juce::Time::getMillisecondCounter() - start < 6000)
    {
        // JUCE's timers fire as messages on this thread.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::Thread::sleep (20);
    }
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    ASSERT_TRUE (settingsFile.exists());
    // At least 2900 ms, so an early save fails, with a little slack under three seconds.
    EXPECT_GE (elapsed, 2900u);
    EXPECT_EQ (zoomOnDisk (settingsFile), "125");
}

TEST_F (SettingsTest, AnUnreadableSettingsFileGivesDefaults)
{
    ASSERT_TRUE (userDataFolder().createDirectory());
    ASSERT_TRUE (userDataFolder().getChildFile ("Sorvela.settings").replaceWithText ("CPRP garbage that is not zlib"));

    // The header matches but the body does not decompress, and reading must fall back to defaults
    // instead of failing.
    TQGlobalSettings settings;
    EXPECT_EQ (settings.propertiesFile->getValue ("Zoom", "100"), "100");
}
