/*
 * Checks where DataPaths, built from a product name, puts the user and shared data folders, using
 * the fixture's temporary home and common folders. The user folder chain is created on demand, and
 * building it a second time adds nothing. The shared path is only computed: it names the product
 * folder when the maker folder exists and the maker folder otherwise, and it is never created. A
 * plain file in place of a user folder leaves the path set and nothing created.
 */
#include "tests/unit/DataFolderFixture.h"

#include "engine/DataPaths.h"

using DataPathsTest = DataFolderFixture;

TEST_F (DataPathsTest, CreatesTheUserFolderChainWhenMissing)
{
    // The fixture creates only home, so the whole chain is missing at first.
    ASSERT_FALSE (userApplicationSupport().exists());

    const DataPaths paths ("Sorvela");

    EXPECT_EQ (paths.productName, "Sorvela");
    EXPECT_EQ (paths.userDataFolder, userDataFolder());
    EXPECT_TRUE (userDataFolder().isDirectory());

    // Built again over existing folders, it finds the same place and adds nothing.
    const DataPaths again ("Sorvela");
    EXPECT_EQ (again.userDataFolder, userDataFolder());
    // Exactly one entry, the maker folder, shows that the second construction added no siblings.
    // The next line checks that the product folder is empty.
    EXPECT_EQ (userApplicationSupport().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (userDataFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (DataPathsTest, SharedFolderIsNeverCreated)
{
    struct Case { const char* name; bool makerFolderExists; bool productFolderExists; const char* expectedBelowCommon; };
    const Case cases[] = {
        { "no maker folder",             false, false, "Application Support/Tessiq" },
        { "maker folder only",           true,  false, "Application Support/Tessiq/Sorvela" },
        { "maker and product folders",   true,  true,  "Application Support/Tessiq/Sorvela" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case rebuilds common from scratch, so folders made by an earlier case cannot affect
        // a later one.
        common.deleteRecursively();
        common.createDirectory();
        if (c.makerFolderExists)
            sharedMakerFolder().createDirectory();
        if (c.productFolderExists)
            sharedMakerFolder().getChildFile ("Sorvela").createDirectory();

        const DataPaths paths ("Sorvela");

        // With no maker folder the path stops at the maker folder. Once the maker folder exists,
        // it names the product folder below it, even if that folder is missing.
        EXPECT_EQ (paths.sharedDataFolder, common.getChildFile (c.expectedBelowCommon));
        // Both existence checks must match the case setup, which proves the constructor created
        // nothing under common.
        EXPECT_EQ (sharedMakerFolder().exists(), c.makerFolderExists);
        EXPECT_EQ (sharedMakerFolder().getChildFile ("Sorvela").exists(), c.productFolderExists);
    }
}

TEST_F (DataPathsTest, AFileWhereTheUserFolderBelongsLeavesThePathQuietly)
{
    ASSERT_TRUE (userApplicationSupport().createDirectory());
    // A plain file named like the maker folder blocks mkdir for the chain below it. Construction
    // must still finish and report the expected path.
    ASSERT_TRUE (userApplicationSupport().getChildFile ("Tessiq").replaceWithText ("not a folder"));

    const DataPaths paths ("Sorvela");

    EXPECT_EQ (paths.userDataFolder, userDataFolder());
    EXPECT_FALSE (userDataFolder().exists());
}
