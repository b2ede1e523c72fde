/*
 * Keeps the list of preset categories and the entry that is current, built from the folders on
 * disk and navigated by category and preset index. A full rescan empties everything and appends
 * factory sub-folders, then user sub-folders, then the user root as the last category; each append
 * scans its folder at once. A scan lists only files with the preset extension that read as preset
 * data, and re-finds the current entry by its path. Navigation steps through presets in list order
 * and crosses into the nearest category that holds any.
 */
#include "presets/PresetLibrary.h"

PresetLibrary::PresetLibrary (juce::int32 fileVersion, const juce::String& fileExtension, juce::int32 rawSize,
                              const juce::String& factoryFolder, const juce::String& userFolder,
                              const juce::String& productName)
    : version (fileVersion),
      extension (fileExtension),
      expectedRawSize (rawSize),
      paths (productName),
      factoryFolderName (factoryFolder),
      userFolderName (userFolder)
{
    // The lists are filled before the constructor returns, so a new library can be searched and
    // navigated at once.
    rescanPresets();
}

void PresetLibrary::clearCategories()
{
    categories.clear();
}

void PresetLibrary::rescanPresets()
{
    clearCategories();
    categories.minimiseStorageOverheads();

    // Nothing is current while the folders are read; callers that want the previous
    // preset back ask for it by name afterwards.
    current.valid = false;
    current.name = "missing preset";

    // The index is taken before the add, so it equals the category's position in the array, which
    // scanCategory needs to look it up.
    const auto appendAndScan = [this] (bool isUser, const juce::String& name, const juce::String& folder, bool strip)
    {
        PresetCategory category;
        category.isUser = isUser;
        category.name = name;
        category.folder = folder;
        category.index = categories.size();
        categories.add (category);
        scanCategory (category.index, strip);
    };

    // Factory categories come first and the user root last; rescanCategory tells the root apart by
    // its being the last index.
    for (const auto& sub : listChildFilesSorted (getFactoryFolder(), juce::File::findDirectories, "*"))
        appendAndScan (false, displayNameFromFileName (sub.getFileName(), false), sub.getFileName(), false);

    for (const auto& sub : listChildFilesSorted (getUserPresetsFolder(), juce::File::findDirectories, "*"))
        appendAndScan (true, displayNameFromFileName (sub.getFileName(), false),
                       userFolderName + "/" + sub.getFileName(), true);

    // Added with stripping off, so its presets keep their prefixes, while the user sub-folders
    // above strip theirs.
    appendAndScan (true, userFolderName, userFolderName, false);
}

bool PresetLibrary::liesInUserPresetsFolder (const PresetEntry& entry) const
{
    return entry.isUser && juce::File (entry.path).getParentDirectory() == getUserPresetsFolder();
}

juce::File PresetLibrary::getCategoryFolder (const PresetCategory& category) const
{
    return category.isUser ? paths.userDataFolder.getChildFile (category.folder)
                           : paths.sharedDataFolder.getChildFile (factoryFolderName + "/" + category.folder);
}

bool PresetLibrary::scanCategory (int index, bool stripPrefixes)
{
    if (! juce::isPositiveAndBelow (index, categories.size()))
        return false;

    auto& category = categories.getReference (index);
    const auto folder = getCategoryFolder (category);

    // A missing folder leaves the category's old preset list as it was and returns false.
    if (! folder.exists())
        return false;

    category.presets.clear();
    category.presets.minimiseStorageOverheads();

    // Factory categories (isUser false) always drop prefixes; a user category keeps them unless
    // stripPrefixes is asked.
    const bool keepPrefix = stripPrefixes ? false : category.isUser;
    // Taken before the loop, because a match below replaces current with the fresh entry.
    const bool currentIsHere = current.valid && current.categoryIndex == index;
    bool currentFound = false;

    for (const auto& file : listChildFilesSorted (folder, juce::File::findFiles, "*." + extension))
    {
        if (! isPresetFile (file))
            continue;

        PresetEntry entry;
        entry.valid = true;
        entry.name = displayNameFromFileName (file.getFileName(), keepPrefix);
        entry.index = category.presets.size();
        entry.categoryIndex = index;
        entry.isUser = category.isUser;
        entry.path = file.getFullPathName();
        category.presets.add (entry);

        // The current preset follows its own file, found by path: two files can share a
        // display name, and Save must never move over to the other one.
        if (currentIsHere && current.path == entry.path)
        {
            current = entry;
            currentFound = true;
        }
    }

    // Its file is gone: nothing is current, and the name bar keeps the name.
    if (currentIsHere && ! currentFound)
        current.valid = false;

    return true;
}

bool PresetLibrary::rescanCategory (int index)
{
    if (! juce::isPositiveAndBelow (index, categories.size()))
        return false;

    // User sub-folders show their presets without prefixes, the user root with them.
    const auto& category = categories.getReference (index);
    // With three categories, index 2 is the user root and is scanned with its prefixes; a user
    // category at index 1 has them stripped.
    return scanCategory (index, category.isUser && index != categories.size() - 1);
}

juce::Array<juce::File> PresetLibrary::listChildFilesSorted (const juce::File& folder, int whatToLookFor,
                                                             const juce::String& wildcard)
{
    juce::Array<juce::File> children;

    // An empty path would otherwise name the working folder.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return children;

    // Non-recursive, so a link that points back up the tree cannot make this loop.
    for (const auto& child : juce::RangedDirectoryIterator (folder, false, wildcard, whatToLookFor,
                                                            juce::File::FollowSymlinks::yes))
    {
        // Hidden files and folders are not presets or categories.
        if (! child.getFile().getFileName().startsWithChar ('.'))
            children.add (child.getFile());
    }

    // Case is ignored as on the file systems the presets were first made on; the exact
    // comparison only breaks ties, so the order never depends on the directory's.
    std::sort (children.begin(), children.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto ignoringCase = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        // "alpha" sorts before "Beta" although an exact comparison puts capitals first; "Pad" and
        // "pad" fall back to the exact order, "Pad" first.
        return ignoringCase != 0 ? ignoringCase < 0 : a.getFullPathName().compare (b.getFullPathName()) < 0;
    });

    return children;
}

// With keepPrefix false, "01_Warm_Pad.ext" splits at underscores, loses "01" and rejoins as
// "Warm_Pad.ext", then loses its last dotted piece: "Warm_Pad". A name without an underscore
// becomes "Unknown name".
juce::String PresetLibrary::displayNameFromFileName (const juce::String& fileName, bool keepPrefix)
{
    juce::String name = fileName;

    if (! keepPrefix)
    {
        juce::StringArray pieces;
        pieces.addTokens (fileName, "_", {});
        if (pieces.size() < 2)
            return "Unknown name";

        pieces.remove (0);
        name = pieces.joinIntoString ("_");
    }

    juce::StringArray pieces;
    pieces.addTokens (name, ".", {});
    if (pieces.size() < 2)
        return name;

    pieces.remove (pieces.size() - 1);
    // Remaining pieces are joined with nothing between them, so "My.Big.Pad.ext" shows as
    // "MyBigPad".
    return pieces.joinIntoString ({});
}

bool PresetLibrary::selectPreset (int categoryIndex, int presetIndex)
{
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return false;

    const auto& presets = categories.getReference (categoryIndex).presets;
    if (! juce::isPositiveAndBelow (presetIndex, presets.size()))
        return false;

    // The entry is copied; later scans refresh it only when it lies in the scanned category.
    current = presets.getReference (presetIndex);
    return true;
}

bool PresetLibrary::selectPresetByPath (const juce::String& path)
{
    // The first entry with that exact path wins; categories are searched in list order.
    for (const auto& category : categories)
    {
        for (const auto& entry : category.presets)
        {
            if (entry.path == path)
            {
                current = entry;
                return true;
            }
        }
    }

    return false;
}

bool PresetLibrary::findPreset (const juce::String& categoryName, const juce::String& presetName, bool factoryOnly)
{
    for (const auto& category : categories)
    {
        if (category.name != categoryName || (factoryOnly && category.isUser))
            continue;

        for (const auto& entry : category.presets)
        {
            // Names can repeat, so the first match in list order is taken.
            if (entry.name == presetName)
            {
                current = entry;
                return true;
            }
        }
    }

    // Nothing found: the name is kept so it can still be shown, but the entry cannot be saved over
    // or stepped from.
    current.valid = false;
    current.name = presetName;
    return false;
}

std::optional<PresetPosition> PresetLibrary::findNextPreset() const
{
    if (! current.valid || current.categoryIndex < 0)
        return std::nullopt;

    const auto c = current.categoryIndex;
    // Within the category first; past its end, the first later category with any presets supplies
    // its first entry.
    if (c < categories.size() && current.index + 1 < categories.getReference (c).presets.size())
        return PresetPosition { c, juce::jmax (0, current.index + 1) };

    for (int k = c + 1; k < categories.size(); ++k)
        if (! categories.getReference (k).presets.isEmpty())
            return PresetPosition { k, 0 };

    return std::nullopt;
}

std::optional<PresetPosition> PresetLibrary::findPreviousPreset() const
{
    if (! current.valid || current.categoryIndex < 0)
        return std::nullopt;

    // Clamped so an index from before a rescan stays usable.
    const auto c = juce::jmin (current.categoryIndex, categories.size());
    if (c < categories.size())
    {
        // If the entry's index is now past the list end (5 in a list of 3), the step lands on the
        // last entry, 2; index 0 gives -1 and moves to an earlier category.
        const auto previous = juce::jmin (current.index, categories.getReference (c).presets.size()) - 1;
        if (previous >= 0)
            return PresetPosition { c, previous };
    }

    // Empty categories are skipped, landing on the last preset of the nearest earlier one that
    // holds any.
    for (int k = c - 1; k >= 0; --k)
        if (const auto count = categories.getReference (k).presets.size(); count > 0)
            return PresetPosition { k, count - 1 };

    return std::nullopt;
}

bool PresetLibrary::hasNextPreset() const
{
    return findNextPreset().has_value();
}

bool PresetLibrary::hasPreviousPreset() const
{
    return findPreviousPreset().has_value();
}
