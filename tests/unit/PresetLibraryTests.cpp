/*
 * Tests PresetLibrary against the factory and user data folders provided by DataFolderFixture.
 * Each test writes preset files, builds a library, and checks category order and naming, which
 * files are listed, and how the current entry moves under find, select, rescan and next/previous.
 * The helpers build every library with the same arguments and flatten category or preset names
 * into string arrays, so a whole listing is compared in one expectation. The last test builds a
 * processor to check which preset it starts on.
 */
#include "tests/unit/DataFolderFixture.h"

#include "engine/SorvelaAudioProcessor.h"
#include "presets/PresetLibrary.h"

#include <sys/stat.h>

namespace
{
    std::unique_ptr<PresetLibrary> makeLibrary()
    {
        // Every test uses these same arguments; the user root category named "User Presets" in the
        // expectations comes from this call.
        return std::make_unique<PresetLibrary> (0x01000000, "sorvelapreset", -1, "Factory Presets", "User Presets", "Sorvela");
    }

    juce::StringArray categoryNames (const PresetLibrary& library)
    {
        // Collects names in category order, so one comparison checks both naming and sorting.
        juce::StringArray names;
        for (const auto& category : library.categories)
            names.add (category.name);
        return names;
    }

    juce::StringArray presetNames (const PresetCategory& category)
    {
        juce::StringArray names;
        for (const auto& entry : category.presets)
            names.add (entry.name);
        return names;
    }
}

using PresetLibraryTest = DataFolderFixture;

TEST (PresetLibraryNames, DisplayNameFromFileName)
{
    // With keepPrefix false, everything up to the first underscore is dropped: "A_B_C" gives
    // "B_C", and a name with no underscore such as "Preset" gives "Unknown name". With keepPrefix
    // true, only the last extension goes and the remaining dots are stripped: "My.Preset.v2" gives
    // "MyPresetv2".
    struct Case { const char* fileName; bool keepPrefix; const char* expected; };
    const Case cases[] = {
        { "01_Soft Voice.sorvelapreset",   false, "Soft Voice" },
        { "A_B_C.sorvelapreset",           false, "B_C" },
        { "Preset.sorvelapreset",          false, "Unknown name" },
        { "_Warm.sorvelapreset",           false, "Warm" },
        { "01_Drums",                      false, "Drums" },
        { "Misc",                          false, "Unknown name" },
        { "",                              false, "Unknown name" },
        { "My.Preset.v2.sorvelapreset",    true,  "MyPresetv2" },
        { "My_Song.sorvelapreset",         true,  "My_Song" },
        { "Warm",                          true,  "Warm" },
        { "** Imported **",                true,  "** Imported **" },
        { "",                              true,  "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetLibrary::displayNameFromFileName (c.fileName, c.keepPrefix), c.expected)
            << c.fileName << (c.keepPrefix ? " keeping the prefix" : "");
}

// With no preset folders written, the user root is still listed, and the current entry is invalid
// with a placeholder name.
TEST_F (PresetLibraryTest, WithNoFoldersThereIsOnlyTheEmptyUserRoot)
{
    auto library = makeLibrary();
    ASSERT_EQ (library->categories.size(), 1);
    EXPECT_EQ (library->categories[0].name, "User Presets");
    EXPECT_TRUE (library->categories[0].isUser);
    EXPECT_TRUE (library->categories[0].presets.isEmpty());
    EXPECT_FALSE (library->current.valid);
    EXPECT_EQ (library->current.name, "missing preset");
}

TEST_F (PresetLibraryTest, OrdersCategoriesIgnoringCaseAndNamesThemFromTheirFolders)
{
    // Sorting by folder name ignores case: 01_Drums, 02_Vocals, a_Alpha, B_Beta, Misc. "Misc" has
    // no prefix, so its category is named "Unknown name".
    for (auto name : { "02_Vocals", "01_Drums", "Misc", "B_Beta", "a_Alpha" })
        writePreset (factoryFolder().getChildFile (name).getChildFile ("01_One.sorvelapreset"));
    // User sub-folders sort the same way (2_Live before Mine) and come after every factory
    // category, with the user root last.
    for (auto name : { "Mine", "2_Live" })
        writePreset (userPresetsFolder().getChildFile (name).getChildFile ("My_Song.sorvelapreset"));
    writePreset (userPresetsFolder().getChildFile ("My_Song.sorvelapreset"));

    auto library = makeLibrary();

    EXPECT_EQ (categoryNames (*library),
               juce::StringArray ({ "Drums", "Vocals", "Alpha", "Beta", "Unknown name", "Live", "Unknown name", "User Presets" }));

    for (int i = 0; i < library->categories.size(); ++i)
    {
        const auto& category = library->categories[i];
        SCOPED_TRACE (category.folder.toStdString());
        EXPECT_EQ (category.index, i);
        // Five factory folders were written, so indices 5 to 7 are the two user sub-folders and
        // the user root.
        EXPECT_EQ (category.isUser, i >= 5);
        ASSERT_EQ (category.presets.size(), 1);
        EXPECT_EQ (category.presets[0].categoryIndex, i);
        EXPECT_EQ (category.presets[0].isUser, category.isUser);
        EXPECT_TRUE (juce::File (category.presets[0].path).existsAsFile());
    }

    EXPECT_EQ (library->categories[0].folder, "01_Drums");
    // Factory categories record their bare folder name, while user ones carry the user root's name
    // in front.
    EXPECT_EQ (library->categories[6].folder, "User Presets/Mine");
    EXPECT_EQ (library->categories[7].folder, "User Presets");

    // Prefixes are dropped in sub-folders and kept in the root.
    EXPECT_EQ (library->categories[0].presets[0].name, "One");
    // "My_Song" in the Mine sub-folder loses its prefix and becomes "Song"; the same file name in
    // the root stays whole.
    EXPECT_EQ (library->categories[6].presets[0].name, "Song");
    EXPECT_EQ (library->categories[7].presets[0].name, "My_Song");
}

// Of twelve entries in the folder, only the two well-formed files and the link to a good file are
// expected. The empty, 3-byte, 40-byte truncated and huge files, the directory, the wrong
// extension, the looping link, the link to a folder and the FIFO must all be skipped without
// stalling the scan.
TEST_F (PresetLibraryTest, ListsOnlyReadablePresetFilesAndSurvivesHostileFolderContents)
{
    const auto folder = factoryFolder().getChildFile ("01_General");
    writePreset (folder.getChildFile ("01_Good.sorvelapreset"));
    // Only the last extension is removed, so the inner ".SORVELAPRESET" just loses its dot.
    writePreset (folder.getChildFile ("05_Also Good.SORVELAPRESET.sorvelapreset"));

    ASSERT_TRUE (folder.getChildFile ("02_Empty.sorvelapreset").create());
    ASSERT_TRUE (folder.getChildFile ("03_Short.sorvelapreset").replaceWithData ("abc", 3));
    ASSERT_TRUE (folder.getChildFile ("04_Folder.sorvelapreset").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("06_Other.txt").replaceWithText ("not a preset"));

    auto truncated = presetFileContent();
    truncated.setSize (40);
    ASSERT_TRUE (folder.getChildFile ("07_Truncated.sorvelapreset").replaceWithData (truncated.getData(), truncated.getSize()));

    // A sparse file far beyond any preset: refused without being read.
    {
        juce::FileOutputStream huge (folder.getChildFile ("08_Huge.sorvelapreset"));
        ASSERT_TRUE (huge.openedOk());
        // 64 << 20 is 67108864 bytes (64 MiB); seeking there and writing one byte gives a file of
        // that length without writing the bytes before it.
        huge.setPosition (64 << 20);
        huge.writeByte (1);
    }

    // A link that points at itself cannot be resolved.
    ASSERT_EQ (::symlink ("09_Loop.sorvelapreset", folder.getChildFile ("09_Loop.sorvelapreset").getFullPathName().toRawUTF8()), 0);
    // ".." makes a link to the parent folder that carries a preset file name.
    ASSERT_EQ (::symlink ("..", folder.getChildFile ("10_Up.sorvelapreset").getFullPathName().toRawUTF8()), 0);
    // Opening a FIFO for reading would wait for a writer that never comes.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("11_Pipe.sorvelapreset").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("01_Good.sorvelapreset", folder.getChildFile ("12_Link.sorvelapreset").getFullPathName().toRawUTF8()), 0);

    auto library = makeLibrary();

    // The two categories are 01_General and the user root.
    ASSERT_EQ (library->categories.size(), 2);
    EXPECT_EQ (presetNames (library->categories[0]), juce::StringArray ({ "Good", "Also GoodSORVELAPRESET", "Link" }));
    // Indices count only listed entries, so the link from file 12 is entry 2.
    EXPECT_EQ (library->categories[0].presets[2].index, 2);
}

TEST_F (PresetLibraryTest, FindSelectAndRescanMoveTheCurrentPreset)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"));
    writePreset (factoryFolder().getChildFile ("01_General/02_Bright.sorvelapreset"));
    // A second category with the same name: the search goes on into it.
    writePreset (factoryFolder().getChildFile ("02_General/01_Late.sorvelapreset"));

    auto library = makeLibrary();

    // Two folders both display as "General", so finding "Late" has to search past the first one
    // into category 1.
    EXPECT_TRUE (library->findPreset ("General", "Late"));
    EXPECT_EQ (library->current.categoryIndex, 1);
    EXPECT_FALSE (library->findPreset ("general", "Default")) << "names compare with case";
    // A failed find leaves current invalid but records the name it searched for.
    EXPECT_FALSE (library->current.valid);
    EXPECT_EQ (library->current.name, "Default");

    struct Select { int category, preset; bool accepted; };
    // There are three categories: 01_General, 02_General and the empty user root. (0,2) is past
    // the two presets, (-1,0) and (3,0) are outside the categories, and (2,0) is in the empty
    // root. A rejected selection leaves Default current.
    for (const auto& s : { Select { 0, 1, true }, Select { 0, 2, false }, Select { -1, 0, false }, Select { 3, 0, false },
                           Select { 2, 0, false }, Select { 0, -1, false } })
    {
        ASSERT_TRUE (library->findPreset ("General", "Default"));
        EXPECT_EQ (library->selectPreset (s.category, s.preset), s.accepted) << s.category << "/" << s.preset;
        EXPECT_EQ (library->current.name, s.accepted ? "Bright" : "Default");
    }

    // A new file ahead of the current one: the current entry follows its file.
    ASSERT_TRUE (library->selectPreset (0, 1));
    // "00_Added" sorts ahead of "02_Bright", so the current preset moves from index 1 to 2 but
    // keeps its name.
    writePreset (factoryFolder().getChildFile ("01_General/00_Added.sorvelapreset"));
    EXPECT_TRUE (library->scanCategory (0, false));
    EXPECT_TRUE (library->current.valid);
    EXPECT_EQ (library->current.index, 2);
    EXPECT_EQ (library->current.name, "Bright");

    // A vanished folder keeps its old entries.
    ASSERT_TRUE (factoryFolder().getChildFile ("01_General").deleteRecursively());
    // scanCategory reports failure on a missing folder and leaves the category's three entries in
    // place.
    EXPECT_FALSE (library->scanCategory (0, false));
    EXPECT_EQ (library->categories[0].presets.size(), 3);

    // A full rescan drops the vanished category, so the current entry can no longer be found.
    library->rescanPresets();
    EXPECT_FALSE (library->current.valid);
    EXPECT_EQ (library->current.name, "missing preset");
}

TEST_F (PresetLibraryTest, TwinDisplayNamesAreBothListedAndARescanKeepsTheCurrentOneOnItsOwnFile)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Twin.sorvelapreset"));
    writePreset (factoryFolder().getChildFile ("01_General/02_Twin.sorvelapreset"));
    auto library = makeLibrary();

    ASSERT_EQ (presetNames (library->categories[0]), juce::StringArray ({ "Twin", "Twin" }));
    ASSERT_TRUE (library->findPreset ("General", "Twin"));
    EXPECT_EQ (library->current.index, 0);

    // A file added ahead moves both twins; each stays current on its own file.
    const auto added = factoryFolder().getChildFile ("01_General/00_Added.sorvelapreset");
    // Each pass first restores two files (juce::File::deleteFile also returns true when the file
    // is already absent), selects one twin, then adds a file ahead of it. The names are identical,
    // so matching the current entry by its path is the only way both twins land on index twin + 1.
    for (int twin : { 0, 1 })
    {
        SCOPED_TRACE (twin);
        ASSERT_TRUE (added.deleteFile());
        ASSERT_TRUE (library->scanCategory (0, false));
        ASSERT_TRUE (library->selectPreset (0, twin));
        const auto path = library->current.path;
        writePreset (added);

        EXPECT_TRUE (library->scanCategory (0, false));
        EXPECT_TRUE (library->current.valid);
        EXPECT_EQ (library->current.path, path);
        EXPECT_EQ (library->current.index, twin + 1);
    }

    // Its file gone, nothing is current, and the name stays for the name bar.
    ASSERT_TRUE (juce::File (library->current.path).deleteFile());
    EXPECT_TRUE (library->scanCategory (0, false));
    EXPECT_FALSE (library->current.valid);
    EXPECT_EQ (library->current.name, "Twin");
}

// The nearest preset in a category that holds one; empty categories are stepped over
// and never make a step that cannot land.
TEST_F (PresetLibraryTest, NextAndPreviousPresetsStepOverEmptyCategories)
{
    auto library = makeLibrary();

    // counts gives the number of presets in each category; next and previous are the expected
    // (category, index) positions, or none.
    struct Case { std::vector<int> counts; int category, index; std::optional<std::pair<int, int>> next, previous; };
    const std::optional<std::pair<int, int>> none;
    const Case cases[] = {
        { { 3, 0, 0 }, 0, 2, none, std::make_pair (0, 1) },     // only empty categories after
        { { 3, 2, 0 }, 1, 0, std::make_pair (1, 1), std::make_pair (0, 2) },
        { { 3, 2, 0 }, 1, 1, none, std::make_pair (1, 0) },
        { { 3, 2, 2 }, 1, 1, std::make_pair (2, 0), std::make_pair (1, 0) },
        { { 3, 2, 2 }, 2, 0, std::make_pair (2, 1), std::make_pair (1, 1) },
        { { 3, 2, 2 }, 2, 1, none, std::make_pair (2, 0) },
        { { 1, 0, 0, 1 }, 0, 0, std::make_pair (3, 0), none },  // over two empty ones
        { { 1, 0, 0, 1 }, 3, 0, none, std::make_pair (0, 0) },
        { { 0, 0, 2 }, 2, 0, std::make_pair (2, 1), none },     // only empty categories before
        { { 0 },       0, 0, none, none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << ::testing::PrintToString (c.counts) << " from " << c.category << "/" << c.index);
        // Categories are built in memory rather than from files, so the shapes can include empty
        // categories in any position.
        library->categories.clear();
        for (size_t i = 0; i < c.counts.size(); ++i)
        {
            PresetCategory category;
            category.index = (int) i;
            for (int p = 0; p < c.counts[i]; ++p)
                category.presets.add (PresetEntry { true, "p" + juce::String (p), p, (int) i, false, {} });
            library->categories.add (category);
        }

        // The current entry is placed directly at the case's starting position; its name does not
        // affect stepping.
        library->current = PresetEntry { true, "x", c.index, c.category, false, {} };
        const auto next = library->findNextPreset();
        const auto previous = library->findPreviousPreset();
        EXPECT_EQ (library->hasNextPreset(), c.next.has_value());
        EXPECT_EQ (library->hasPreviousPreset(), c.previous.has_value());
        // Positions are compared only when both are present, because the has-checks above already
        // cover presence.
        if (c.next && next)
        {
            EXPECT_EQ (std::make_pair (next->categoryIndex, next->index), *c.next);
        }
        if (c.previous && previous)
        {
            EXPECT_EQ (std::make_pair (previous->categoryIndex, previous->index), *c.previous);
        }

        // An invalid current entry disables stepping in both directions, whatever its position.
        library->current.valid = false;
        EXPECT_FALSE (library->hasNextPreset());
        EXPECT_FALSE (library->hasPreviousPreset());
    }
}

TEST_F (PresetLibraryTest, HiddenFilesAndFoldersAreNotListed)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"));
    writePreset (factoryFolder().getChildFile ("01_General/.02_Hidden.sorvelapreset"));
    // A dot folder such as .git produces no category at all, and a dot file in the user root
    // leaves that root empty.
    writePreset (factoryFolder().getChildFile (".git/01_Stray.sorvelapreset"));
    writePreset (userPresetsFolder().getChildFile (".Mine.sorvelapreset"));

    auto library = makeLibrary();
    EXPECT_EQ (categoryNames (*library), juce::StringArray ({ "General", "User Presets" }));
    EXPECT_EQ (presetNames (library->categories[0]), juce::StringArray ({ "Default" }));
    EXPECT_TRUE (library->categories[1].presets.isEmpty());
}

TEST_F (PresetLibraryTest, ProcessorStartsOnTheFactoryDefaultWhenThereIsOne)
{
    {
        // With no factory file, the processor still names its current preset "Default" but marks
        // it invalid.
        SorvelaAudioProcessor processor;
        EXPECT_FALSE (processor.getPresetLibrary().current.valid);
        EXPECT_EQ (processor.getPresetLibrary().current.name, "Default");
    }

    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"), 0.0f);
    SorvelaAudioProcessor processor;
    const auto& current = processor.getPresetLibrary().current;
    EXPECT_TRUE (current.valid);
    EXPECT_EQ (current.name, "Default");
    // Marked current without reading it: the parameters keep the table's defaults.
    EXPECT_FLOAT_EQ (processor.getParameterValue (0), kParameterSpecs[0].normalisedDefault());
}
