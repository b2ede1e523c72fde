#include "tests/unit/DataFolderFixture.h"
#include "tests/unit/ScopedFileSizeLimit.h"

#include "engine/SorvelaAudioProcessor.h"
#include "presets/PresetLibrary.h"

#include <dlfcn.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>


namespace
{
    std::unique_ptr<PresetLibrary> makeLibrary (juce::int32 expectedRawSize = -1)
    {
        return std::make_unique<PresetLibrary> (0x01000000, "sorvelapreset", expectedRawSize,
                                                "Factory Presets", "User Presets", "Sorvela");
    }

    juce::MemoryBlock headerFor (juce::uint32 totalLength, juce::uint32 plugin = PresetFileHeader::sorvelaPluginCode,
                                 juce::int32 version = 0x01000000)
    {
        PresetFileHeader header;
        header.pluginCode = plugin;
        header.version = version;
        header.totalLength = totalLength;
        juce::MemoryBlock block (PresetFileHeader::size);
        header.write (block.getData());
        return block;
    }

    juce::MemoryBlock withBody (juce::MemoryBlock block, int bodySize)
    {
        for (int i = 0; i < bodySize; ++i)
            block.append ("\x2a", 1);
        return block;
    }

    juce::StringArray filesBelow (const juce::File& folder)
    {
        juce::StringArray paths;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            paths.add (entry.getFile().getRelativePathFrom (folder));
        paths.sort (false);
        return paths;
    }
}

using PresetFileTest = DataFolderFixture;

TEST_F (PresetFileTest, HeaderIsWrittenInFrontOfTheBlob)
{
    auto library = makeLibrary();
    juce::MemoryBlock block ("body", 4);
    library->prependPresetFileHeader (block);

    ASSERT_EQ (block.getSize(), 20u);
    EXPECT_EQ (std::memcmp (block.getData(), "qseTtwbz", 8), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.begin() + 8), 0x01000000u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.begin() + 12), 20u);
    EXPECT_EQ (std::memcmp (block.begin() + 16, "body", 4), 0);
}

TEST_F (PresetFileTest, AcceptanceRule)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        juce::int32 expectedRawSize;
        int expectedBodySize;  // -1: rejected
    };

    const Case cases[] = {
        { "empty",                              {},                                  -1, -1 },
        { "3 bytes",                            juce::MemoryBlock ("abc", 3),        -1, -1 },
        { "4 bytes without header",             juce::MemoryBlock ("abcd", 4),       -1, 4 },
        { "header without body",                headerFor (16),                      -1, -1 },
        { "header with a 1-byte body",          withBody (headerFor (17), 1),        -1, 1 },
        { "73-byte preset file",                presetFileContent(),                 -1, 57 },
        { "length smaller than the data",       withBody (headerFor (72), 57),       -1, -1 },
        { "length larger than the data",        withBody (headerFor (74), 57),       -1, -1 },
        { "header cut inside itself",           juce::MemoryBlock ("qseTtwbz", 8),   -1, -1 },
        { "other plug-in code and version",     withBody (headerFor (73, 0x41424344, 7), 57), -1, 57 },
        { "raw body of the expected size",      withBody ({}, 57),                   57, 57 },
        { "raw body of another size",           withBody ({}, 56),                   57, -1 },
        { "header ignores the raw size",        presetFileContent(),                 57, 57 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto library = makeLibrary (c.expectedRawSize);
        const auto body = library->parsePresetData (c.data.getData(), (int) c.data.getSize());

        ASSERT_EQ (body != nullptr, c.expectedBodySize >= 0);
        if (body == nullptr)
            continue;

        ASSERT_EQ ((int) body->getSize(), c.expectedBodySize);
        const auto offset = c.data.getSize() - body->getSize();
        EXPECT_EQ (std::memcmp (body->getData(), c.data.begin() + offset, body->getSize()), 0);

        const auto file = root.getChildFile ("case.sorvelapreset");
        ASSERT_TRUE (file.replaceWithData (c.data.getData(), c.data.getSize()));
        EXPECT_TRUE (library->isPresetFile (file));
    }
}

TEST_F (PresetFileTest, LoadFileDataReadsWholeRegularFilesOnly)
{
    auto library = makeLibrary();
    const auto content = presetFileContent();
    writePreset (userPresetsFolder().getChildFile ("A.sorvelapreset"));

    const auto absolute = library->loadFileData (userPresetsFolder().getChildFile ("A.sorvelapreset").getFullPathName());
    ASSERT_NE (absolute, nullptr);
    EXPECT_EQ (*absolute, content);

    // A relative path is taken below the user data folder.
    const auto relative = library->loadFileData ("User Presets/A.sorvelapreset");
    ASSERT_NE (relative, nullptr);
    EXPECT_EQ (*relative, content);

    EXPECT_EQ (library->loadFileData (""), nullptr);
    EXPECT_EQ (library->loadFileData ("User Presets/missing.sorvelapreset"), nullptr);
    EXPECT_EQ (library->loadFileData ("User Presets"), nullptr);

    const auto large = root.getChildFile ("large.sorvelapreset");
    juce::MemoryBlock tooLarge ((size_t) PresetFileHeader::maximumFileSize + 1, true);
    ASSERT_TRUE (large.replaceWithData (tooLarge.getData(), tooLarge.getSize()));
    EXPECT_EQ (library->loadFileData (large.getFullPathName()), nullptr);

    tooLarge.setSize ((size_t) PresetFileHeader::maximumFileSize);
    ASSERT_TRUE (large.replaceWithData (tooLarge.getData(), tooLarge.getSize()));
    EXPECT_NE (library->loadFileData (large.getFullPathName()), nullptr);
}

TEST_F (PresetFileTest, SaveWritesIntoUserPresetsRescansAndSelects)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"));
    auto library = makeLibrary();
    const int userRoot = library->categories.size() - 1;
    ASSERT_TRUE (library->findPreset ("General", "Default"));

    juce::MemoryBlock state ("0123456789", 10);
    EXPECT_TRUE (library->savePresetFile (state, "My Preset", userRoot));

    const auto file = userPresetsFolder().getChildFile ("My Preset.sorvelapreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (state.getSize(), 26u);
    EXPECT_EQ (std::memcmp (state.getData(), "qseTtwbz", 8), 0);
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (written, state);

    EXPECT_TRUE (library->current.valid);
    EXPECT_EQ (library->current.name, "My Preset");
    EXPECT_EQ (library->current.categoryIndex, userRoot);
    EXPECT_EQ (library->current.path, file.getFullPathName());

    // Saving again replaces the content; only the preset is left in the folder.
    juce::MemoryBlock second ("abcdefghij", 10);
    library->savePresetFile (second, "My Preset", userRoot);
    written.reset();
    file.loadFileAsData (written);
    EXPECT_EQ (written, second);
    EXPECT_EQ (filesBelow (userPresetsFolder()), juce::StringArray ({ "My Preset.sorvelapreset" }));

    // A name differing only in case is a new file here; the one just written becomes current.
    juce::MemoryBlock third ("ABCDEFGHIJ", 10);
    library->savePresetFile (third, "my preset", userRoot);
    EXPECT_EQ (library->current.name, "my preset");
    EXPECT_EQ (library->categories[userRoot].presets.size(), 2);

    // Factory targets and indices out of range change nothing, not even the caller's block.
    juce::MemoryBlock untouched ("xyz", 3);
    for (int category : { 0, -1, userRoot + 1 })
    {
        EXPECT_FALSE (library->savePresetFile (untouched, "Elsewhere", category));
        EXPECT_EQ (untouched.getSize(), 3u) << category;
    }
    EXPECT_EQ (filesBelow (factoryFolder()), juce::StringArray ({ "01_General/01_Default.sorvelapreset" }));
}

TEST_F (PresetFileTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    auto library = makeLibrary();
    const int userRoot = library->categories.size() - 1;

    const auto tooLong = juce::String::repeatedString ("a", 255 - 13);
    for (const juce::String name : { "../Escaped", "../../../../Escaped", "a/b", "/tmp/Escaped", "..", ".", "",
                                     "back\\slash", "line\nbreak", "tab\there", "\x7f" "delete", "..hidden", ".hidden",
                                     tooLong.toRawUTF8() })
    {
        SCOPED_TRACE (name.quoted().toStdString());
        juce::MemoryBlock state ("0123456789", 10);
        EXPECT_FALSE (library->savePresetFile (state, name, userRoot));
        EXPECT_EQ (state.getSize(), 10u);
        EXPECT_FALSE (PresetLibrary::isSafePresetName (name));
    }

    EXPECT_EQ (filesBelow (root), juce::StringArray()) << "nothing written anywhere in the test's folders";
    EXPECT_FALSE (juce::File ("/tmp/Escaped.sorvelapreset").exists());

    // Anything else that is one visible file name is kept as typed, dots and all, up to
    // the longest name the file system takes (255 bytes with the extension).
    const juce::String longest = juce::String::repeatedString ("a", 255 - 14);
    for (const auto& name : { juce::String ("~home"), juce::String ("not..hidden"), juce::String::fromUTF8 ("Ünïcødé ✓"),
                              juce::String ("a.b"), longest })
    {
        juce::MemoryBlock state ("0123456789", 10);
        EXPECT_TRUE (library->savePresetFile (state, name, userRoot)) << name;
        const juce::File saved (userPresetsFolder().getFullPathName() + "/" + name + ".sorvelapreset");
        EXPECT_TRUE (saved.existsAsFile()) << name;
    }
    EXPECT_EQ (library->current.name, longest);
}

TEST_F (PresetFileTest, AFileWhereTheFolderBelongsIsReportedAndNothingIsWritten)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"));
    ASSERT_TRUE (userDataFolder().createDirectory());
    ASSERT_TRUE (userPresetsFolder().replaceWithText ("a file, not a folder"));

    auto library = makeLibrary();
    ASSERT_TRUE (library->findPreset ("General", "Default"));

    juce::MemoryBlock state ("0123456789", 10);
    testing::internal::CaptureStdout();
    EXPECT_FALSE (library->savePresetFile (state, "My Preset", library->categories.size() - 1));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Invalid path (pathname is file)\n");

    EXPECT_TRUE (userPresetsFolder().existsAsFile());
    EXPECT_EQ (userPresetsFolder().loadFileAsString(), "a file, not a folder");
    EXPECT_TRUE (library->current.valid);
    EXPECT_EQ (library->current.name, "Default");
}

TEST_F (PresetFileTest, AFailedWriteKeepsTheOldPreset)
{
    auto library = makeLibrary();
    const int userRoot = library->categories.size() - 1;
    juce::MemoryBlock original ("original", 8);
    library->savePresetFile (original, "Keep", userRoot);
    const auto file = userPresetsFolder().getChildFile ("Keep.sorvelapreset");
    ASSERT_TRUE (file.existsAsFile());

    // A file-size limit makes the new content fail to write, as a full disk would.
    bool saved = true;
    {
        const ScopedFileSizeLimit limit (4);
        ASSERT_TRUE (limit.isActive());
        juce::MemoryBlock replacement ("replacement content", 19);
        saved = library->savePresetFile (replacement, "Keep", userRoot);
    }
    EXPECT_FALSE (saved) << "a failed write is reported";

    juce::MemoryBlock onDisk;
    file.loadFileAsData (onDisk);
    EXPECT_EQ (onDisk, original);
    EXPECT_EQ (filesBelow (userPresetsFolder()), juce::StringArray ({ "Keep.sorvelapreset" })) << "no temporary left behind";
}

namespace
{
    // Runs the check as an ordinary user: root may write any file, so where the tests run
    // as root a forked child drops to the unprivileged id that owns the test's folder.
    constexpr uid_t unprivilegedId = 65534;

    enum class Outcome { held, failed, unreachable };

    // The files below the folder become the user's and keep their groups; the user is in
    // its own group and, where given, in one more.
    Outcome runUnprivileged (const juce::File& folder, const std::function<bool()>& check,
                             std::optional<gid_t> alsoInGroup = std::nullopt)
    {
        if (::geteuid() != 0)
            return check() ? Outcome::held : Outcome::failed;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            if (::lchown (entry.getFile().getFullPathName().toRawUTF8(), unprivilegedId, (gid_t) -1) != 0)
                return Outcome::failed;
        if (::chown (folder.getFullPathName().toRawUTF8(), unprivilegedId, unprivilegedId) != 0)
            return Outcome::failed;

        const auto child = ::fork();
        if (child == 0)
        {
            const bool dropped = ::setgroups (alsoInGroup ? 1 : 0, alsoInGroup ? &*alsoInGroup : nullptr) == 0
                                 && ::setgid (unprivilegedId) == 0 && ::setuid (unprivilegedId) == 0;
            // A temporary folder below one closed to others cannot be tested this way.
            if (dropped && ::access (folder.getFullPathName().toRawUTF8(), X_OK) != 0)
                ::_exit (2);
            ::_exit (dropped && check() ? 0 : 1);
        }

        int status = 0;
        if (child <= 0 || ::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
            return Outcome::failed;
        return WEXITSTATUS (status) == 0 ? Outcome::held : WEXITSTATUS (status) == 2 ? Outcome::unreachable : Outcome::failed;
    }

    mode_t modeOf (const juce::File& file)
    {
        struct stat info {};
        ::lstat (file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    }

    struct Ownership
    {
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool operator== (const Ownership& other) const { return owner == other.owner && group == other.group && mode == other.mode; }
    };

    std::ostream& operator<< (std::ostream& out, const Ownership& o)
    {
        return out << o.owner << ":" << o.group << " " << std::oct << o.mode << std::dec;
    }

    Ownership ownershipOf (const juce::File& file)
    {
        struct stat info {};
        ::lstat (file.getFullPathName().toRawUTF8(), &info);
        return { info.st_uid, info.st_gid, info.st_mode & 07777 };
    }

    bool setOwnership (const juce::File& file, const Ownership& o)
    {
        const auto path = file.getFullPathName().toRawUTF8();
        return ::chown (path, o.owner, o.group) == 0 && ::chmod (path, o.mode) == 0;
    }

    // A group that neither root nor the unprivileged id is in: "users" where there is one.
    gid_t sharedGroup()
    {
        const auto* users = ::getgrnam ("users");
        return users != nullptr ? users->gr_gid : 100;
    }

    // The three ways a preset file is replaced: Save over the loaded preset, Overwrite in
    // the save-as box, and an export over a file of that name.
    enum class Write { save, overwriteInSaveAs, exportOver };
    const char* const writeNames[] = { "Save", "Overwrite in the save-as box", "Export" };

    // Writes the preset file content over the user preset `file` as the given way does.
    bool writeOver (Write write, const juce::File& file, const juce::MemoryBlock& content)
    {
        PresetLibrary library (0x01000000, "sorvelapreset", -1, "Factory Presets", "User Presets", "Sorvela");
        juce::MemoryBlock body (static_cast<const char*> (content.getData()) + PresetFileHeader::size,
                                content.getSize() - PresetFileHeader::size);

        switch (write)
        {
            case Write::save:
                return library.selectPresetByPath (file.getFullPathName()) && library.savePresetOver (body, library.current);
            case Write::overwriteInSaveAs:
                return library.savePresetFile (body, file.getFileNameWithoutExtension(), library.categories.size() - 1, true);
            case Write::exportOver:
                return library.replaceFileContent (file, content);
        }
        return false;
    }
}

// A save renames a new file over the old one. The new file keeps the old one's owner,
// group and mode, whoever saves it: a preset shared in a group stays shared after root
// (a host run under sudo) saved it.
TEST_F (PresetFileTest, AReplacedFileKeepsItsOwnerGroupAndModeWhenRootSavesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user; the tests run as root in CI";

    const auto file = userPresetsFolder().getChildFile ("Shared.sorvelapreset");
    const auto elsewhere = root.getChildFile ("synced");
    const auto replacement = presetFileContent (0.9f);

    struct Case { Write write; mode_t mode; bool throughLink; };
    std::vector<Case> cases;
    // 04664: the set-user-id bit goes with a change of owner, so it is set after the owner.
    for (const auto write : { Write::save, Write::overwriteInSaveAs, Write::exportOver })
        for (const mode_t mode : { 0664u, 0660u, 04664u })
            cases.push_back ({ write, mode, false });
    cases.push_back ({ Write::save, 0660, true });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (writeNames[(int) c.write]) + juce::String::formatted (", mode %04o", (unsigned) c.mode)
                      + (c.throughLink ? ", through a link" : ""));
        userPresetsFolder().deleteRecursively();
        elsewhere.deleteRecursively();
        // The file whose name holds the content: the linked one when there is a link.
        const auto holder = c.throughLink ? elsewhere.getChildFile ("Shared.sorvelapreset") : file;
        ASSERT_TRUE (userPresetsFolder().createDirectory());
        writePreset (holder, 0.1f);
        if (c.throughLink)
        {
            ASSERT_TRUE (holder.createSymbolicLink (file, true));
        }
        const Ownership shared { unprivilegedId, sharedGroup(), c.mode };
        ASSERT_TRUE (setOwnership (holder, shared));

        ASSERT_TRUE (writeOver (c.write, file, replacement));

        juce::MemoryBlock onDisk;
        holder.loadFileAsData (onDisk);
        EXPECT_EQ (onDisk, replacement);
        EXPECT_EQ (ownershipOf (holder), shared);
        EXPECT_EQ (file.isSymbolicLink(), c.throughLink);
    }
}

namespace
{
    // A POSIX access ACL as Linux stores it in system.posix_acl_access: the entries for the
    // owner, one named user, the owning group, the mask and others, with the mode's bits
    // and the named user's permission.
    std::vector<char> accessAclGranting (uid_t user, unsigned permission, mode_t mode)
    {
        struct Entry { std::uint16_t tag, permission; std::uint32_t id; };
        constexpr std::uint32_t undefinedId = 0xffffffff;
        const Entry entries[] = { { 0x01, (std::uint16_t) ((mode >> 6) & 7), undefinedId },
                                  { 0x02, (std::uint16_t) permission, (std::uint32_t) user },
                                  { 0x04, (std::uint16_t) ((mode >> 3) & 7), undefinedId },
                                  { 0x10, (std::uint16_t) ((mode >> 3) & 7), undefinedId },
                                  { 0x20, (std::uint16_t) (mode & 7), undefinedId } };
        std::vector<char> bytes (4 + sizeof (entries));
        const std::uint32_t version = 2;
        std::memcpy (bytes.data(), &version, 4);  // little-endian on x86_64
        std::memcpy (bytes.data() + 4, entries, sizeof (entries));
        return bytes;
    }

    std::optional<std::string> attributeOf (const juce::File& file, const char* name)
    {
        char value[1024];
        const auto size = ::getxattr (file.getFullPathName().toRawUTF8(), name, value, sizeof (value));
        return size < 0 ? std::nullopt : std::optional<std::string> (std::string (value, (size_t) size));
    }

    bool setAttribute (const juce::File& file, const char* name, const void* value, size_t size)
    {
        return ::setxattr (file.getFullPathName().toRawUTF8(), name, value, size, 0) == 0;
    }

    // Whether the user may open the file for writing, asked of the kernel by a child that
    // is that user and in no group but their own.
    bool userMayWrite (uid_t user, const juce::File& file)
    {
        const auto child = ::fork();
        if (child == 0)
        {
            const bool dropped = ::setgroups (0, nullptr) == 0 && ::setgid (user) == 0 && ::setuid (user) == 0;
            ::_exit (dropped && ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC) >= 0 ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
}

// A preset shared with one more user through an ACL, and noted with an extended attribute:
// after root saved it that user may still write it, and the note is still there. A user
// saving their own file keeps what they may set and fails nothing over trusted.* ones only
// root may.
TEST_F (PresetFileTest, AReplacedFileKeepsItsAclAndExtendedAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user and set trusted.* attributes; the tests run as root in CI";

    const auto file = userPresetsFolder().getChildFile ("Shared.sorvelapreset");
    const auto replacement = presetFileContent (0.9f);
    constexpr uid_t sharedWith = 1000;
    const std::string note ("mixed for the choir");

    struct Case { Write write; bool byTheOwner; };
    const Case cases[] = { { Write::save, false }, { Write::overwriteInSaveAs, false }, { Write::exportOver, false },
                           { Write::exportOver, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (writeNames[(int) c.write]) + (c.byTheOwner ? ", by the file's owner" : ", by root"));
        userPresetsFolder().deleteRecursively();
        writePreset (file, 0.1f);
        const Ownership shared { unprivilegedId, sharedGroup(), 0664 };
        ASSERT_TRUE (setOwnership (file, shared));
        const auto acl = accessAclGranting (sharedWith, 6, shared.mode);
        if (! setAttribute (file, "system.posix_acl_access", acl.data(), acl.size()) || ! setAttribute (file, "user.note", note.data(), note.size()))
            GTEST_SKIP() << "the temporary folder's file system keeps no ACLs or user attributes";
        ASSERT_TRUE (setAttribute (file, "trusted.note", note.data(), note.size()));
        const auto aclBefore = attributeOf (file, "system.posix_acl_access");
        ASSERT_TRUE (userMayWrite (sharedWith, file));

        if (c.byTheOwner)
        {
            ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), 0755), 0);
            const auto library = makeLibrary();
            const auto outcome = runUnprivileged (userPresetsFolder(), [&] { return library->replaceFileContent (file, replacement); },
                                                  sharedGroup());
            if (outcome == Outcome::unreachable)
                GTEST_SKIP() << "an unprivileged user cannot reach " << userPresetsFolder().getFullPathName();
            ASSERT_EQ (outcome, Outcome::held) << "the save went through";
        }
        else
        {
            ASSERT_TRUE (writeOver (c.write, file, replacement));
        }

        juce::MemoryBlock onDisk;
        file.loadFileAsData (onDisk);
        EXPECT_EQ (onDisk, replacement);
        EXPECT_EQ (ownershipOf (file), shared);
        EXPECT_EQ (attributeOf (file, "system.posix_acl_access"), aclBefore) << "the ACL is kept";
        EXPECT_EQ (attributeOf (file, "user.note"), note);
        EXPECT_EQ (attributeOf (file, "trusted.note"), c.byTheOwner ? std::nullopt : std::optional<std::string> (note));
        EXPECT_TRUE (userMayWrite (sharedWith, file)) << "the user the ACL names may still write it";
    }
}

// A folder given a default ACL after the preset was made: the new file would inherit an
// ACL the old one did without, and with it a user who could not write the preset.
TEST_F (PresetFileTest, AReplacedFileTakesNoAclTheOldFileWasWithout)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to ask as another user; the tests run as root in CI";

    const auto file = userPresetsFolder().getChildFile ("Shared.sorvelapreset");
    constexpr uid_t later = 1000;
    writePreset (file, 0.1f);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0664), 0);
    const auto defaultAcl = accessAclGranting (later, 6, 0664);
    if (! setAttribute (userPresetsFolder(), "system.posix_acl_default", defaultAcl.data(), defaultAcl.size()))
        GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
    ASSERT_FALSE (userMayWrite (later, file));

    for (const auto write : { Write::save, Write::overwriteInSaveAs, Write::exportOver })
    {
        SCOPED_TRACE (writeNames[(int) write]);
        ASSERT_TRUE (writeOver (write, file, presetFileContent (0.9f)));
        EXPECT_EQ (attributeOf (file, "system.posix_acl_access"), std::nullopt);
        EXPECT_EQ (modeOf (file), 0664u);
        EXPECT_FALSE (userMayWrite (later, file));
    }
}

// Anyone else may give a file of theirs to a group they are in, and nothing else: the
// group is kept where the saver is in it, and a save is never refused for the group.
TEST_F (PresetFileTest, AReplacedFileKeepsTheGroupTheSaverIsIn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the saver a member of another group; the tests run as root in CI";

    const auto folder = root.getChildFile ("shared");
    const auto file = folder.getChildFile ("Preset.sorvelapreset");
    const gid_t users = sharedGroup();
    const gid_t notJoined = users + 4242;

    struct Case { const char* name; gid_t group; mode_t mode; gid_t groupAfter; };
    const Case cases[] = {
        { "a group the saver is in", users, 0660, users },
        { "a group the saver is not in", notJoined, 0664, (gid_t) unprivilegedId },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        writePreset (file, 0.1f);
        ASSERT_TRUE (setOwnership (file, { 0, c.group, c.mode }));
        ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), 0755), 0);

        const auto replacement = presetFileContent (0.9f);
        const auto library = makeLibrary();
        const auto outcome = runUnprivileged (folder, [&] { return library->replaceFileContent (file, replacement); }, users);
        if (outcome == Outcome::unreachable)
            GTEST_SKIP() << "an unprivileged user cannot reach " << folder.getFullPathName();
        EXPECT_EQ (outcome, Outcome::held) << "the save went through";

        juce::MemoryBlock onDisk;
        file.loadFileAsData (onDisk);
        EXPECT_EQ (onDisk, replacement);
        EXPECT_EQ (ownershipOf (file), (Ownership { unprivilegedId, c.groupAfter, c.mode }));
    }
}

// The write renames a new file over the old one, which needs only the folder's
// permission; a file the user may not write is still left as it is, with its mode.
TEST_F (PresetFileTest, AFileTheUserMayNotWriteIsNotReplaced)
{
    const auto folder = root.getChildFile ("owned");
    const auto file = folder.getChildFile ("Preset.sorvelapreset");

    struct Case { const char* name; mode_t fileMode; mode_t folderMode; bool replaced; };
    const Case cases[] = {
        { "a read-only file", 0444, 0755, false },
        { "a file in a read-only folder", 0644, 0555, false },
        { "a file only its owner may write", 0600, 0755, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        writePreset (file, 0.1f);
        const auto original = presetFileContent (0.1f);
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), c.fileMode), 0);
        // Traversable by the unprivileged id on the way down.
        ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), 0755), 0);

        const auto replacement = presetFileContent (0.9f);
        const auto library = makeLibrary();
        const auto outcome = runUnprivileged (folder, [&]
        {
            if (::chmod (folder.getFullPathName().toRawUTF8(), c.folderMode) != 0)
                return false;
            return library->replaceFileContent (file, replacement) == c.replaced;
        });
        if (outcome == Outcome::unreachable)
            GTEST_SKIP() << "an unprivileged user cannot reach " << folder.getFullPathName();
        EXPECT_EQ (outcome, Outcome::held);

        juce::MemoryBlock onDisk;
        file.loadFileAsData (onDisk);
        EXPECT_EQ (onDisk, c.replaced ? replacement : original);
        EXPECT_EQ (modeOf (file), c.fileMode) << "the mode is kept";
        EXPECT_EQ (filesBelow (folder), juce::StringArray ({ "Preset.sorvelapreset" })) << "no temporary left behind";
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }
}

namespace
{
    // Called with the descriptor of every fsync in this process while a test listens.
    std::function<void (int fd)> fsyncListener;

    struct ScopedFsyncListener
    {
        explicit ScopedFsyncListener (std::function<void (int)> listener) { fsyncListener = std::move (listener); }
        ~ScopedFsyncListener() { fsyncListener = nullptr; }
    };

    juce::File fileOfDescriptor (int fd)
    {
        char path[4096] {};
        const auto length = ::readlink (("/proc/self/fd/" + std::to_string (fd)).c_str(), path, sizeof (path) - 1);
        return length > 0 ? juce::File (juce::CharPointer_UTF8 (path)) : juce::File();
    }
}

// Every fsync of the tests' process passes here, so a test can see what reached the disk when.
extern "C" int fsync (int fd)
{
    static const auto systemFsync = reinterpret_cast<int (*) (int)> (::dlsym (RTLD_NEXT, "fsync"));
    if (fsyncListener)
        fsyncListener (fd);
    return systemFsync (fd);
}

// The new content is on the disk before it is renamed into place, and the rename after it,
// so a power cut just after a save leaves the old preset or the new one, never an empty or
// partial file under the preset's name.
TEST_F (PresetFileTest, AWriteReachesTheDiskBeforeItsRenameAndTheRenameAfterIt)
{
    const auto folder = root.getChildFile ("presets");
    const auto elsewhere = root.getChildFile ("synced");
    const auto replacement = presetFileContent (0.9f);

    struct Case { const char* name; bool existing; bool throughLink; };
    for (const auto& c : { Case { "a new file", false, false }, Case { "an existing file", true, false },
                           Case { "a file behind a link", true, true } })
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        elsewhere.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        const auto target = folder.getChildFile ("Synced.sorvelapreset");
        // The file whose name holds the content: the linked one when there is a link.
        const auto holder = c.throughLink ? elsewhere.getChildFile ("Synced.sorvelapreset") : target;
        if (c.existing)
            writePreset (holder, 0.1f);
        if (c.throughLink)
        {
            ASSERT_TRUE (holder.createSymbolicLink (target, true));
        }

        struct Sync { juce::File synced; juce::int64 size; bool holderIsNew; };
        std::vector<Sync> syncs;
        const auto library = makeLibrary();
        {
            const ScopedFsyncListener listening ([&] (int fd)
            {
                struct stat info {};
                ::fstat (fd, &info);
                juce::MemoryBlock now;
                holder.loadFileAsData (now);
                syncs.push_back ({ fileOfDescriptor (fd), (juce::int64) info.st_size, now == replacement });
            });
            ASSERT_TRUE (library->replaceFileContent (target, replacement));
        }

        const auto isHolderFolder = [&] (const Sync& s) { return s.synced == holder.getParentDirectory(); };
        const auto temporaryWhole = std::find_if (syncs.begin(), syncs.end(), [&] (const Sync& s)
        {
            return s.synced.getParentDirectory() == holder.getParentDirectory() && s.synced != holder
                   && s.size == (juce::int64) replacement.getSize() && ! s.holderIsNew;
        });
        EXPECT_NE (temporaryWhole, syncs.end()) << "the whole new content was synced before it took the name";
        EXPECT_TRUE (std::any_of (syncs.begin(), syncs.end(), [&] (const Sync& s) { return isHolderFolder (s) && s.holderIsNew; }))
            << "the folder was synced after the rename";
    }
}

// The last check before the rename asks whether the name still holds the file first
// checked. A file that took the name while the new content was synced to the disk is not
// the one the user chose to replace, and is left as it is.
TEST_F (PresetFileTest, AFileThatTookTheNameDuringTheWriteIsNeverReplaced)
{
    const auto file = userPresetsFolder().getChildFile ("Raced.sorvelapreset");
    const auto elsewhere = root.getChildFile ("synced");
    const auto replacement = presetFileContent (0.9f);
    const juce::String notes ("my notes, not a preset");

    enum class Meanwhile { textFileMovedThere, presetGone, textFileArrived };
    struct Case { const char* name; Write write; bool throughLink; Meanwhile meanwhile; bool written; };
    const Case cases[] = {
        { "a text file moved over the preset", Write::save, false, Meanwhile::textFileMovedThere, false },
        { "a text file moved over the preset", Write::overwriteInSaveAs, false, Meanwhile::textFileMovedThere, false },
        { "a text file moved over the preset", Write::exportOver, false, Meanwhile::textFileMovedThere, false },
        { "a text file moved over the linked preset", Write::save, true, Meanwhile::textFileMovedThere, false },
        // Nothing is replaced then: the name is taken only while it is free.
        { "the preset removed", Write::exportOver, false, Meanwhile::presetGone, true },
        { "a text file arrived at a free name", Write::exportOver, false, Meanwhile::textFileArrived, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (writeNames[(int) c.write]) + ", " + c.name);
        userPresetsFolder().deleteRecursively();
        elsewhere.deleteRecursively();
        const auto holder = c.throughLink ? elsewhere.getChildFile ("Raced.sorvelapreset") : file;
        ASSERT_TRUE (holder.getParentDirectory().createDirectory());
        ASSERT_TRUE (userPresetsFolder().createDirectory());
        if (c.meanwhile != Meanwhile::textFileArrived)
            writePreset (holder, 0.1f);
        if (c.throughLink)
        {
            ASSERT_TRUE (holder.createSymbolicLink (file, true));
        }

        bool swapped = false;
        bool written = false;
        {
            const ScopedFsyncListener listening ([&] (int fd)
            {
                const auto synced = fileOfDescriptor (fd);
                if (swapped || synced.getParentDirectory() != holder.getParentDirectory() || synced == holder)
                    return;
                swapped = true;
                const auto moved = holder.getSiblingFile ("notes.txt");
                if (c.meanwhile == Meanwhile::presetGone)
                    holder.deleteFile();
                else if (c.meanwhile == Meanwhile::textFileArrived)
                    holder.replaceWithText (notes);
                else if (moved.replaceWithText (notes))
                    ::rename (moved.getFullPathName().toRawUTF8(), holder.getFullPathName().toRawUTF8());
            });
            written = writeOver (c.write, file, replacement);
        }
        ASSERT_TRUE (swapped) << "the temporary file was synced";

        EXPECT_EQ (written, c.written) << "the outcome reported";
        if (c.written)
        {
            juce::MemoryBlock onDisk;
            holder.loadFileAsData (onDisk);
            EXPECT_EQ (onDisk, replacement);
        }
        else
        {
            EXPECT_EQ (holder.loadFileAsString(), notes) << "the text file is left as it is";
        }
        EXPECT_EQ (file.isSymbolicLink(), c.throughLink);
        EXPECT_EQ (filesBelow (holder.getParentDirectory()), juce::StringArray ({ "Raced.sorvelapreset" }))
            << "no temporary left behind";
    }
}

TEST_F (PresetFileTest, TheBuildWritesDefaultAndUsefulFactoryPresetsTheProcessorFinds)
{
    const auto built = juce::File (SORVELA_BINARY_DIR).getChildFile ("shared-data/Factory Presets");
    ASSERT_TRUE (built.isDirectory()) << "the default build writes the factory presets";
    ASSERT_TRUE (factoryFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (built.copyDirectoryTo (factoryFolder()));

    SorvelaAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    EXPECT_TRUE (library.current.valid);
    EXPECT_EQ (library.current.name, "Default");
    EXPECT_FALSE (library.categories[0].isUser);
    EXPECT_EQ (library.categories[0].name, "General");
    EXPECT_GE (library.categories.size(), 3);

    // Default holds exactly what a fresh processor holds.
    juce::MemoryBlock fresh;
    processor.writeState (fresh, true);
    const auto defaultFile = library.loadFileData (library.current.path);
    ASSERT_NE (defaultFile, nullptr);
    const auto body = library.parsePresetData (defaultFile->getData(), (int) defaultFile->getSize());
    ASSERT_NE (body, nullptr);
    EXPECT_EQ (*body, fresh);

    // The table is written in units: loading one preset gives back those units.
    ASSERT_TRUE (library.findPreset ("Vocals", "Heavy Vocal"));
    const auto heavy = library.loadFileData (library.current.path);
    ASSERT_NE (heavy, nullptr);
    const auto heavyBody = library.parsePresetData (heavy->getData(), (int) heavy->getSize());
    processor.readState (heavyBody->getData(), (int) heavyBody->getSize(), true);
    EXPECT_NEAR (ParameterMapping::thresholdDb (processor.getParameterValue (ParameterIndex::threshold)), -36.0f, 0.01f);
    EXPECT_NEAR (ParameterMapping::bandEdgeHz (processor.getParameterValue (ParameterIndex::detectorLow)), 5000.0f, 0.5f);
    EXPECT_NEAR (ParameterMapping::ratio (processor.getParameterValue (ParameterIndex::ratio)), 10.0f, 0.01f);
    EXPECT_EQ (ParameterMapping::splitType (processor.getParameterValue (ParameterIndex::splitType)), 1);
    EXPECT_NEAR (processor.getParameterObject (ParameterIndex::release).convertFrom0to1 (
                     processor.getParameterValue (ParameterIndex::release)), 40.0f, 0.01f);
}
