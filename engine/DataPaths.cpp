#include "engine/DataPaths.h"

#include "toolkit/TQSpecialFolders.h"

namespace
{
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
    userDataFolder = TQKIT::SpecialFolders::userApplicationData().getChildFile ("Application Support").getChildFile ("Tessiq");
    if (! folderExists (userDataFolder))
        userDataFolder.createDirectory();

    userDataFolder = userDataFolder.getChildFile (productName);
    if (! folderExists (userDataFolder))
        userDataFolder.createDirectory();

    // Without the maker's folder the product's own cannot exist either, so the maker's
    // folder is kept; it lists nothing.
    sharedDataFolder = TQKIT::SpecialFolders::commonApplicationData().getChildFile ("Application Support").getChildFile ("Tessiq");
    if (folderExists (sharedDataFolder))
        sharedDataFolder = sharedDataFolder.getChildFile (productName);
}
