#pragma once

#include <juce_core/juce_core.h>

#include "engine/DataPaths.h"

#include <optional>

// One preset file as the browser lists it.
struct PresetEntry
{
    bool valid = false;
    juce::String name;
    int index = 0;
    int categoryIndex = 0;
    bool isUser = false;
    juce::String path;
};

// Where an entry lies: its category's index and its index within that category.
struct PresetPosition
{
    int categoryIndex = 0;
    int index = 0;
};

// One preset folder. `folder` is relative to the factory folder for a factory
// category and relative to the user data folder for a user category.
struct PresetCategory
{
    bool isUser = false;
    juce::String name;
    juce::String folder;
    int index = 0;
    juce::Array<PresetEntry> presets;
};

// The preset folders and the current preset. Categories are the factory folder's
// sub-folders, then the user presets folder's, then the user presets folder itself.
class PresetLibrary
{
public:
    PresetLibrary (juce::int32 fileVersion, const juce::String& fileExtension, juce::int32 rawSize,
                   const juce::String& factoryFolder, const juce::String& userFolder,
                   const juce::String& productName);

    void clearCategories();
    void rescanPresets();
    bool scanCategory (int index, bool stripPrefixes);
    // Rescans one category with the names a full rescan gives it.
    bool rescanCategory (int index);
    static juce::Array<juce::File> listChildFilesSorted (const juce::File& folder, int whatToLookFor,
                                                         const juce::String& wildcard);
    static juce::String displayNameFromFileName (const juce::String& fileName, bool keepPrefix);

    bool selectPreset (int categoryIndex, int presetIndex);
    // With `factoryOnly` a user category of that name is passed over.
    bool findPreset (const juce::String& categoryName, const juce::String& presetName, bool factoryOnly = false);
    // Makes the listed entry of this file current; false, and nothing changed, when
    // no entry has that path.
    bool selectPresetByPath (const juce::String& path);
    bool hasNextPreset() const;
    bool hasPreviousPreset() const;

    // The nearest preset after or before the current one, stepping over empty
    // categories; nothing when there is none or no preset is current.
    std::optional<PresetPosition> findNextPreset() const;
    std::optional<PresetPosition> findPreviousPreset() const;

    // Preset files.
    void prependPresetFileHeader (juce::MemoryBlock& block) const;
    std::unique_ptr<juce::MemoryBlock> parsePresetData (const void* data, int size) const;
    std::unique_ptr<juce::MemoryBlock> loadFileData (const juce::String& path) const;
    bool isPresetFile (const juce::File& file) const;
    // True when the file was written; a refused name or category, or a failed write,
    // leaves the old file (if any) and gives false. Without `mayReplace` an existing
    // file of that name is left as it is and nothing is written; with it, only a file
    // that replaceFileContent may replace.
    bool savePresetFile (juce::MemoryBlock& state, const juce::String& name, int category, bool mayReplace = true);

    // The file a save under this name writes, whether or not it exists.
    juce::File presetFileFor (const juce::String& name) const;

    // Whether the entry's file lies in "User Presets" itself, not in one of its sub-folders.
    bool liesInUserPresetsFolder (const PresetEntry& entry) const;

    // Writes over a listed user preset's own file, wherever it lies and whatever its
    // display name, and keeps it current. False when nothing was written.
    bool savePresetOver (juce::MemoryBlock& state, const PresetEntry& entry);

    // A typed name becomes a file name: it must name one visible file inside the folder,
    // short enough for the file system with the extension added.
    static bool isSafePresetName (const juce::String& name);
    static constexpr int maximumFileNameBytes = 255;

    // Writes beside the target and renames over it, so a failed write keeps the old file.
    // A link is written through to the file it names. Only a regular file that holds what
    // an import would take (preset data with the header, or a whole state without it) is
    // replaced: never a text file, a FIFO, a device, a socket or a folder, never a file the
    // user may not write or that has no write bit for anyone (root included), nor, without
    // `mayReplace`, any existing file, nor one that took the name during the write. The
    // replacement keeps the old file's mode, and its owner, group and extended attributes
    // (the ACL among them) as far as the process may set them.
    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& content, bool mayReplace = true) const;

    juce::File getFactoryFolder() const     { return paths.sharedDataFolder.getChildFile (factoryFolderName); }
    juce::File getUserPresetsFolder() const { return paths.userDataFolder.getChildFile (userFolderName); }
    juce::File getCategoryFolder (const PresetCategory& category) const;

    juce::int32 version;
    juce::String extension;
    juce::int32 expectedRawSize;
    PresetEntry current;
    juce::Array<PresetCategory> categories;
    DataPaths paths;
    juce::String factoryFolderName;
    juce::String userFolderName;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
