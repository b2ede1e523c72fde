/*
 * Checks the asset archive end to end. AssetArchiveWriter builds archive bytes, the fixture writes
 * them where TQAssetManager looks below a temporary common application data folder, and a manager
 * opened there reads entries back by name. Helpers locate the fixed-size fields of the archive
 * directory, so a case can damage one field with putInt and check that lookups fail without
 * reading outside the file. Other cases cover exact-name matching, duplicate names, caching until
 * release, a missing folder at each level, a named pipe, an archive cut short after opening, the
 * archive font, and the writer's name rules.
 */
#include "toolkit/TQAssetManager.h"
#include "tools/asset-maker/AssetArchiveWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

namespace
{
// The block holds the string's UTF-8 bytes with no terminating NUL.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::String textOf (const char* data, int size)
{
    // A missing entry becomes the empty string, so a single comparison covers both the found and
    // the missing case.
    return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size);
}

// A temporary common application data folder, with the archive below it where the
// plug-in looks for it.
struct ArchiveFolder : public ::testing::Test
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("sorvela-assets-" + juce::Uuid().toString());
    // Constructed after root, because members initialise in declaration order.
    TQKIT::ScopedCommonApplicationData scopedRoot { root };

    void SetUp() override { ASSERT_TRUE (root.createDirectory()); }
    void TearDown() override { root.deleteRecursively(); }

    juce::File productFolder() const { return root.getChildFile ("Application Support/Tessiq/Sorvela"); }
    // The one location the manager opens: appdata/Assets.tqa inside the product folder.
    juce::File archiveFile() const { return productFolder().getChildFile ("appdata/Assets.tqa"); }

    void install (const juce::MemoryBlock& bytes) const
    {
        // createDirectory also makes any missing parent folders.
        ASSERT_TRUE (archiveFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (archiveFile().replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // Every add must succeed, so a case that relies on a name the writer refuses fails here
    // instead of quietly building a smaller archive.
    static juce::MemoryBlock archiveOf (std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        AssetArchiveWriter writer;
        for (const auto& [name, text] : entries)
            EXPECT_TRUE (writer.add (name, bytesOf (text)));
        return writer.build();
    }
};

// Opens with the same product name and relative path that the artwork tests use for the installed
// archive.
TQAssetManager openArchive()
{
    return TQAssetManager ("Sorvela", "appdata/Assets.tqa");
}

// Where the directory of an archive built by AssetArchiveWriter keeps entry i's fields.
size_t nameAt (int i) { return 32 + 64 * (size_t) i; }
// With two entries the names sit at 32 and 96, the offsets at 160 and 164, and the sizes at 168
// and 172. The directory ends at 32 + 72 × count = 176. The entry count is the four-byte value at
// byte 4, as the corrupt cases write it.
size_t offsetAt (int count, int i) { return 32 + 64 * (size_t) count + 4 * (size_t) i; }
size_t sizeAt (int count, int i) { return 32 + 68 * (size_t) count + 4 * (size_t) i; }

// Writes value little-endian, lowest byte first, into the four bytes starting at position,
// overwriting what the writer put there.
void putInt (juce::MemoryBlock& bytes, size_t position, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[(int) position + i] = (char) ((value >> (8 * i)) & 0xff);
}
}

TEST_F (ArchiveFolder, LooksUpEntriesByTheirWholeExactName)
{
    // Two names that differ only in case are stored as separate entries.
    install (archiveOf ({ { "btn_zoom.png", "zoom" },
                          { "presets/bg_presets.png", "bar" },
                          { "Logo.png", "upper" },
                          { "logo.png", "lower" } }));
    auto assets = openArchive();
    ASSERT_TRUE (assets.isOpen());
    EXPECT_EQ (assets.getPath(), archiveFile().getFullPathName());

    struct Case
    {
        const char* name;
        const char* expected; // null: no such entry
    };
    const Case cases[] = {
        { "btn_zoom.png", "zoom" },
        { "presets/bg_presets.png", "bar" },
        { "Logo.png", "upper" },
        { "logo.png", "lower" },
        { "LOGO.PNG", nullptr },
        { "btn_zoom", nullptr },
        { "btn_zoom.png ", nullptr },
        { "bg_presets.png", nullptr },
        { "", nullptr },
        { "btn_zoom\xf0" "e.png", nullptr }, // broken UTF-8 never reaches a string conversion
        { "a-name-far-longer-than-the-sixty-four-byte-field-that-holds-names-in-the-directory", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts at −1, so a miss that left size untouched would show; every miss must set it to
        // 0.
        int size = -1;
        const auto* data = assets.getData (c.name, &size);
        if (c.expected == nullptr)
        {
            EXPECT_EQ (data, nullptr);
            EXPECT_EQ (size, 0);
        }
        else
        {
            EXPECT_EQ (textOf (data, size), c.expected);
        }
    }

    int size = -1;
    // A null name is a plain miss, with size still reset to 0.
    EXPECT_EQ (assets.getData (nullptr, &size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST_F (ArchiveFolder, TheEarlierOfTwoEntriesWithOneNameWins)
{
    auto bytes = archiveOf ({ { "twin.png", "first" }, { "twix.png", "second" } });
    // Turns the x of "twix.png" into n, giving two directory entries named "twin.png", which the
    // writer itself would refuse.
    bytes[(int) nameAt (1) + 3] = 'n';
    install (bytes);

    auto assets = openArchive();
    int size = 0;
    const auto* data = assets.getData ("twin.png", &size);
    EXPECT_EQ (textOf (data, size), "first");
}

TEST_F (ArchiveFolder, CachesUntilReleasedAndThenReadsTheFileAgain)
{
    install (archiveOf ({ { "knb_sml.png", "before" } }));
    auto assets = openArchive();

    int firstSize = 0, secondSize = 0;
    const auto* first = assets.getData ("knb_sml.png", &firstSize);
    ASSERT_NE (first, nullptr);

    // Same length, other bytes: only a fresh read can see them.
    {
        // The only entry's six data bytes are the file's last six, so this overwrites "before"
        // with "after!" in place.
        juce::FileOutputStream out (archiveFile());
        ASSERT_TRUE (out.setPosition ((juce::int64) archiveFile().getSize() - 6));
        out.write ("after!", 6);
    }

    const auto* second = assets.getData ("knb_sml.png", &secondSize);
    // The same pointer and the old text show the second lookup came from the cache, not the file.
    EXPECT_EQ (second, first);
    EXPECT_EQ (secondSize, firstSize);
    EXPECT_EQ (textOf (second, secondSize), "before");

    // Releasing a name that was never requested, or one already released, must be harmless.
    assets.release ("never-requested.png");
    assets.release ("knb_sml.png");
    assets.release ("knb_sml.png");

    int thirdSize = 0;
    const auto* third = assets.getData ("knb_sml.png", &thirdSize);
    // After release the entry is read from disk again, so the new bytes appear.
    EXPECT_EQ (textOf (third, thirdSize), "after!");
}

TEST_F (ArchiveFolder, EveryMissingLevelLeavesTheArchiveAbsent)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& product)> make;
    };
    // Each case builds the folders down to one level, or puts the wrong kind of item where a
    // folder or file belongs. p is the product folder; its parent is the maker folder and its
    // grandparent the Application Support folder.
    const Case cases[] = {
        { "nothing below the root", [] (const juce::File&) {} },
        { "no maker folder", [] (const juce::File& p) { p.getParentDirectory().getParentDirectory().createDirectory(); } },
        { "no product folder", [] (const juce::File& p) { p.getParentDirectory().createDirectory(); } },
        { "no appdata folder", [] (const juce::File& p) { p.createDirectory(); } },
        { "appdata is a file", [] (const juce::File& p) { p.createDirectory(); p.getChildFile ("appdata").replaceWithText ("x"); } },
        { "no archive", [] (const juce::File& p) { p.getChildFile ("appdata").createDirectory(); } },
        { "archive is a folder", [] (const juce::File& p) { p.getChildFile ("appdata/Assets.tqa").createDirectory(); } },
        { "archive in the maker folder instead", [] (const juce::File& p) {
              const auto bytes = archiveOf ({ { "logo.png", "x" } });
              p.getParentDirectory().getChildFile ("appdata").createDirectory();
              p.getParentDirectory().getChildFile ("appdata/Assets.tqa").replaceWithData (bytes.getData(), bytes.getSize()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty root, so folders made by the previous case do not leak
        // into it.
        root.deleteRecursively();
        ASSERT_TRUE (root.createDirectory());
        c.make (productFolder());

        auto assets = openArchive();
        EXPECT_FALSE (assets.isOpen());
        int size = -1;
        EXPECT_EQ (assets.getData ("logo.png", &size), nullptr);
        EXPECT_EQ (size, 0);
        assets.release ("logo.png");
        // With no archive, the font loader falls back to the default font and the image loader
        // gives an invalid image.
        EXPECT_EQ (loadArchiveFont (assets).getTypefaceName(), juce::Font().getTypefaceName());
        EXPECT_FALSE (loadArchiveImage (assets, "logo.png").isValid());
    }
}

TEST_F (ArchiveFolder, APipeInPlaceOfTheArchiveIsNotOpened)
{
    ASSERT_TRUE (archiveFile().getParentDirectory().createDirectory());
    // POSIX mkfifo puts a named pipe at the archive path, so the path exists but is not a regular
    // file.
    ASSERT_EQ (::mkfifo (archiveFile().getFullPathName().toRawUTF8(), 0600), 0);

    // Opening a pipe for reading would block until a writer comes.
    auto assets = openArchive();
    EXPECT_FALSE (assets.isOpen());
}

// Archives with a broken directory: each must read as absent or as missing that entry,
// never outside the file or the buffers (the sanitizer build checks that too).
TEST_F (ArchiveFolder, CorruptArchivesGiveNoEntryAndNeverReadOutOfBounds)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> corrupt;
        // Header damage or a directory that does not fit the file leaves the archive closed.
        // Damage to one entry's fields keeps it open.
        bool stillOpen;
        const char* good; // what "good.png" reads after the damage, null for nothing
    };

    // Two entries: "bad.png" takes the damage, "good.png" shows whether the rest survives.
    const Case cases[] = {
        { "wrong magic", [] (auto& b) { b[0] = 'R'; }, false, nullptr },
        { "zero entries", [] (auto& b) { putInt (b, 4, 0); }, false, nullptr },
        { "count the file cannot hold", [] (auto& b) { putInt (b, 4, 0xffffffffu); }, false, nullptr },
        // Grown with zeros: the case is the count, not whatever the allocator left there.
        { "count one too many", [] (auto& b) { putInt (b, 4, 3); b.setSize (32 + 72 * 3 - 1, true); }, false, nullptr },
        { "truncated directory", [] (auto& b) { b.setSize (32 + 72 * 2 - 5); }, false, nullptr },
        { "file shorter than its header", [] (auto& b) { b.setSize (6); }, false, nullptr },
        { "negative offset", [] (auto& b) { putInt (b, offsetAt (2, 0), 0x80000000u); }, true, "good" },
        { "offset past the end", [] (auto& b) { putInt (b, offsetAt (2, 0), (uint32_t) b.getSize()); }, true, "good" },
        { "negative size", [] (auto& b) { putInt (b, sizeAt (2, 0), 0xfffffff0u); }, true, "good" },
        { "size past the end", [] (auto& b) { putInt (b, sizeAt (2, 0), 1000); }, true, "good" },
        { "huge size", [] (auto& b) { putInt (b, sizeAt (2, 0), 0x7fffffffu); }, true, "good" },
        { "zero size", [] (auto& b) { putInt (b, sizeAt (2, 0), 0); }, true, "good" },
        { "name without a NUL", [] (auto& b) { memset (static_cast<char*> (b.getData()) + nameAt (0), 'b', 64); }, true, "good" },
    };

    // Each case builds a fresh two-entry archive, so no damage carries over from the case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // bad.png is entry 0 and good.png entry 1, so the helpers' index 0 always targets bad.png.
        auto bytes = archiveOf ({ { "bad.png", "damaged" }, { "good.png", "good" } });
        c.corrupt (bytes);
        install (bytes);

        auto assets = openArchive();
        EXPECT_EQ (assets.isOpen(), c.stillOpen);

        int size = -1;
        // bad.png must be missing in every case, including zero size, where an entry with no bytes
        // still gives no data.
        EXPECT_EQ (assets.getData ("bad.png", &size), nullptr);
        EXPECT_EQ (size, 0);

        const auto* good = assets.getData ("good.png", &size);
        if (c.good == nullptr)
            EXPECT_EQ (good, nullptr);
        else
            EXPECT_EQ (textOf (good, size), c.good);
    }
}

// Only the offset and size place an entry: its bytes may be another entry's, or the
// archive's own directory.
TEST_F (ArchiveFolder, EntriesMayLieAnywhereInsideTheFile)
{
    // header.png is pointed at offset 0 with size 8, so it reads the archive's own first eight
    // bytes. shared.png is given good.png's offset with size 3.
    auto bytes = archiveOf ({ { "header.png", "damaged" }, { "shared.png", "xxxx" }, { "good.png", "good" } });
    putInt (bytes, offsetAt (3, 0), 0);
    putInt (bytes, sizeAt (3, 0), 8);
    // Reads good.png's offset field the same little-endian way putInt writes it.
    putInt (bytes, offsetAt (3, 1), juce::ByteOrder::littleEndianInt (static_cast<char*> (bytes.getData()) + offsetAt (3, 2)));
    putInt (bytes, sizeAt (3, 1), 3);
    install (bytes);

    auto assets = openArchive();
    int size = 0;
    const auto* header = assets.getData ("header.png", &size);
    ASSERT_EQ (size, 8);
    // The file's first eight bytes come back as written, directory header included.
    EXPECT_EQ (std::memcmp (header, "ratq\x03\0\0\0", 8), 0);

    const auto* shared = assets.getData ("shared.png", &size);
    // shared.png gives the first three bytes of good.png's data.
    EXPECT_EQ (textOf (shared, size), "goo");
    const auto* good = assets.getData ("good.png", &size);
    EXPECT_EQ (textOf (good, size), "good");
}

// An overlong spelling of "/" is not the name "a/b.png": it must neither find that entry
// nor leave its own bytes in the cache under that name.
TEST_F (ArchiveFolder, NonCanonicalUtf8NamesNeverStandForAnotherName)
{
    auto bytes = archiveOf ({ { "aXYb.png", "overlong" }, { "a/b.png", "slash" } });
    // Replaces X and Y in entry 0's name with the two bytes of the overlong form, leaving every
    // other byte as the writer wrote it.
    bytes[(int) nameAt (0) + 1] = (char) 0xc0;
    bytes[(int) nameAt (0) + 2] = (char) 0xaf;
    install (bytes);

    auto assets = openArchive();
    int size = -1;
    // The lookup must miss even though these are exactly the entry's stored bytes.
    EXPECT_EQ (assets.getData ("a\xc0\xaf" "b.png", &size), nullptr);
    EXPECT_EQ (size, 0);

    // The real a/b.png is read after the failed lookup, so any stray cache entry that lookup left
    // under this name would show here.
    const auto* slash = assets.getData ("a/b.png", &size);
    EXPECT_EQ (textOf (slash, size), "slash");
}

TEST_F (ArchiveFolder, AnArchiveCutShortAfterOpeningGivesNoEntry)
{
    install (archiveOf ({ { "logo.png", "a logo that will be cut off" } }));
    auto assets = openArchive();
    ASSERT_TRUE (assets.isOpen());

    // POSIX truncate removes four bytes from the file while the manager stays open, cutting off
    // the end of the only entry's data.
    ASSERT_EQ (::truncate (archiveFile().getFullPathName().toRawUTF8(), (off_t) archiveFile().getSize() - 4), 0);

    int size = -1;
    // The lookup sees the shorter file and gives no entry, rather than reading past its end.
    EXPECT_EQ (assets.getData ("logo.png", &size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST_F (ArchiveFolder, TheLabelFontComesFromTheArchiveAndOutlivesIt)
{
    juce::MemoryBlock ttf;
    // A real TrueType file from the source tree, so the archive font is one that JUCE can load.
    ASSERT_TRUE (juce::File (SORVELA_SOURCE_DIR).getChildFile ("third_party/fonts/Overpass-Regular.ttf").loadFileAsData (ttf));

    AssetArchiveWriter writer;
    writer.add ("overpass-regular.ttf", ttf);
    // Three bytes, too short to be a PNG, for the image loader to reject.
    writer.add ("tiny.png", bytesOf ("\x89PN"));
    install (writer.build());

    // Declared outside the block so it outlives the manager, which is destroyed at the closing
    // brace.
    juce::Font font;
    {
        auto assets = openArchive();
        font = loadArchiveFont (assets);

        int size = 0;
        const auto* first = assets.getData ("overpass-regular.ttf", &size);
        EXPECT_EQ (size, (int) ttf.getSize());
        EXPECT_EQ (assets.getData ("overpass-regular.ttf", &size), first); // still cached

        EXPECT_FALSE (loadArchiveImage (assets, "tiny.png").isValid());
    }

    // The font keeps its name and measurable glyphs after the manager and its cache are gone.
    EXPECT_EQ (font.getTypefaceName(), "Overpass");
    EXPECT_GT (font.withHeight (12.0f).getStringWidthFloat ("Ratio"), 10.0f);
}

TEST (AssetArchiveWriter, RefusesNamesThatDoNotFitOrRepeat)
{
    AssetArchiveWriter writer;
    // 63 bytes fit the 64-byte name field with one byte left for a terminator; 64 bytes do not.
    EXPECT_TRUE (writer.add (juce::String::repeatedString ("a", 63), {}));
    EXPECT_FALSE (writer.add (juce::String::repeatedString ("b", 64), {}));
    EXPECT_FALSE (writer.add ("", {}));
    EXPECT_TRUE (writer.add ("x.png", bytesOf ("1")));
    // A repeated name is refused even with other data, so size counts only the two accepted
    // entries.
    EXPECT_FALSE (writer.add ("x.png", bytesOf ("2")));
    EXPECT_EQ (writer.size(), 2);
}
