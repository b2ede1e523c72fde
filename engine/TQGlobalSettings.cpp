#include "engine/TQGlobalSettings.h"

#include "engine/ProductInfo.h"

TQGlobalSettings::TQGlobalSettings()
    : paths (ProductInfo::name),
      propertiesFile (std::make_unique<juce::PropertiesFile> (
          paths.userDataFolder.getChildFile (paths.productName + ".settings"),
          settingsFileOptions (paths.productName)))
{
}

juce::PropertiesFile::Options TQGlobalSettings::settingsFileOptions (const juce::String& productName)
{
    // The file is opened by its full path, so the folder options only document where
    // it lives; the format and the save delay are what count.
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".settings";
    options.folderName = ProductInfo::vendor;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;
    return options;
}
