#include "engine/DataPaths.h"

#include "engine/ProductInfo.h"
#include "toolkit/TQSpecialFolders.h"

namespace
{
    constexpr bool sameText (const char* a, const char* b)
    {
        return *a == *b && (*a == 0 || sameText (a + 1, b + 1));
    }

    // The folders carry the maker's name that the plug-in reports to hosts.
    static_assert (sameText (TQKIT::makerFolderName, ProductInfo::vendor));

    bool folderExists (const juce::File& folder)
    {
        return folder.getFullPathName().isNotEmpty() && folder.exists();
    }
}

DataPaths::DataPaths (const juce::String& name) : productName (name)
{
    resolveDataPaths();
}

void DataPaths::resolveDataPaths()
{
    // A folder that cannot be made is left as a path: later reads find nothing and
    // later writes fail quietly.
    userDataFolder = TQKIT::SpecialFolders::userMakerFolder();
    if (! folderExists (userDataFolder))
        userDataFolder.createDirectory();

    userDataFolder = userDataFolder.getChildFile (productName);
    if (! folderExists (userDataFolder))
        userDataFolder.createDirectory();

    // Without the maker's folder the product's own cannot exist either, so the maker's
    // folder is kept; it lists nothing.
    sharedDataFolder = TQKIT::SpecialFolders::sharedMakerFolder();
    if (folderExists (sharedDataFolder))
        sharedDataFolder = sharedDataFolder.getChildFile (productName);
}
