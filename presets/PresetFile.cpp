#include "presets/PresetFile.h"
#include "presets/PresetLibrary.h"

#include "engine/PluginState.h"
#include "engine/ProductInfo.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

bool PresetFileHeader::startsWithManufacturerCode (const void* data, int size) noexcept
{
    return data != nullptr && size >= 4 && juce::ByteOrder::littleEndianInt (data) == tessiqManufacturerCode;
}

PresetFileHeader PresetFileHeader::read (const void* data) noexcept
{
    const auto* bytes = static_cast<const char*> (data);
    PresetFileHeader header;
    header.manufacturerCode = juce::ByteOrder::littleEndianInt (bytes);
    header.pluginCode = juce::ByteOrder::littleEndianInt (bytes + 4);
    header.version = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 8);
    header.totalLength = juce::ByteOrder::littleEndianInt (bytes + 12);
    return header;
}

void PresetFileHeader::write (void* destination) const noexcept
{
    const juce::uint32 fields[] = { manufacturerCode, pluginCode, (juce::uint32) version, totalLength };
    auto* bytes = static_cast<char*> (destination);

    for (auto field : fields)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (field);
        std::memcpy (bytes, &littleEndian, sizeof (littleEndian));
        bytes += sizeof (littleEndian);
    }
}

std::optional<PresetBodyRange> findPresetBody (const void* data, int size, juce::int32 expectedRawSize) noexcept
{
    if (data == nullptr || size < 4)
        return std::nullopt;

    if (PresetFileHeader::startsWithManufacturerCode (data, size))
    {
        // Data that starts like a header is never taken for a bare body.
        if (size < PresetFileHeader::size + 1 || PresetFileHeader::read (data).totalLength != (juce::uint32) size)
            return std::nullopt;

        return PresetBodyRange { PresetFileHeader::size, size - PresetFileHeader::size };
    }

    if (expectedRawSize != -1 && expectedRawSize != size)
        return std::nullopt;

    return PresetBodyRange { 0, size };
}

bool isPlausibleStateBody (const void* data, int size) noexcept
{
    if (data == nullptr || size <= 0 || size > PluginState::hostSizeWithPreset)
        return false;

    const auto decoded = PluginState::decode (data, size);
    if (! decoded.complete)
        return false;

    // The reader leaves out a value that is not a finite number; here that refuses the data.
    const auto valueCount = size <= PluginState::legacyMaximumSize ? 10 : (int) ParameterIndex::count;
    const auto* bytes = static_cast<const char*> (data);

    for (int i = 0; i < valueCount; ++i)
    {
        if ((i + 1) * 4 > size)
            return false;

        // The legacy layout's seventh slot feeds no parameter.
        if (valueCount == 10 && i == 6)
            continue;

        const auto bits = juce::ByteOrder::littleEndianInt (bytes + i * 4);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return false;
    }

    return true;
}

std::optional<PresetBodyRange> findRecognisedPresetBody (const void* data, int size, juce::int32 expectedRawSize) noexcept
{
    // Without the header only data that reads as a whole state counts, so a stray
    // picture or text file is not taken for a preset.
    const auto body = findPresetBody (data, size, expectedRawSize);
    if (body && (PresetFileHeader::startsWithManufacturerCode (data, size) || isPlausibleStateBody (data, size)))
        return body;

    return std::nullopt;
}

void prependPresetFileHeader (juce::MemoryBlock& block, juce::int32 version)
{
    const auto bodySize = block.getSize();
    PresetFileHeader header;
    header.version = version;
    header.totalLength = (juce::uint32) (bodySize + PresetFileHeader::size);

    char headerBytes[PresetFileHeader::size];
    header.write (headerBytes);
    block.insert (headerBytes, sizeof (headerBytes), 0);
}

//==============================================================================
void PresetLibrary::prependPresetFileHeader (juce::MemoryBlock& block) const
{
    ::prependPresetFileHeader (block, version);
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::parsePresetData (const void* data, int size) const
{
    const auto body = findPresetBody (data, size, expectedRawSize);
    if (! body)
        return nullptr;

    return std::make_unique<juce::MemoryBlock> (static_cast<const char*> (data) + body->offset, (size_t) body->size);
}

std::unique_ptr<juce::MemoryBlock> PresetLibrary::loadFileData (const juce::String& path) const
{
    if (path.isEmpty())
        return nullptr;

    const auto file = paths.userDataFolder.getChildFile (path);

    // Opened without blocking and checked on the open descriptor: a FIFO or device
    // named like a preset must not hang a scan, and the size that is checked is the
    // size of what is read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;

    std::unique_ptr<juce::MemoryBlock> content;
    struct stat info {};

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= PresetFileHeader::maximumFileSize)
    {
        content = std::make_unique<juce::MemoryBlock> ((size_t) info.st_size);
        auto* destination = static_cast<char*> (content->getData());
        size_t total = 0;

        while (total < (size_t) info.st_size)
        {
            const auto got = ::read (fd, destination + total, (size_t) info.st_size - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            total += (size_t) got;
        }

        // A file that changed size under us is not trusted.
        char extra;
        if (total != (size_t) info.st_size || ::read (fd, &extra, 1) > 0)
            content.reset();
    }

    ::close (fd);
    return content;
}

bool PresetLibrary::isPresetFile (const juce::File& file) const
{
    const auto content = loadFileData (file.getFullPathName());
    return content != nullptr && findPresetBody (content->getData(), (int) content->getSize(), expectedRawSize).has_value();
}

bool PresetLibrary::isSafePresetName (const juce::String& name)
{
    // A leading dot would hide the file, and the lists skip hidden files.
    if (name.isEmpty() || name.startsWithChar ('.'))
        return false;

    if (name.getNumBytesAsUTF8() + 1 + juce::String (ProductInfo::presetExtension).getNumBytesAsUTF8() > (size_t) maximumFileNameBytes)
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }

    return true;
}

namespace
{
    // Puts the written file in place only where no file of that name exists: a name
    // taken meanwhile (another program, another instance) is never replaced unasked.
    bool renameWithoutReplacing (const char* from, const char* to)
    {
       #if defined (RENAME_NOREPLACE)
        if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
       #endif
        // A file system without that rename: a hard link fails just the same on an
        // existing name, and the temporary's own name is removed by its owner.
        if (::link (from, to) == 0)
            return true;
        if (errno == EEXIST)
            return false;

        // Nor hard links (FAT, some network shares): the name is asked for just before.
        struct stat existing {};
        return ::lstat (to, &existing) != 0 && errno == ENOENT && ::rename (from, to) == 0;
    }

    // The replacement belongs to whoever owned the old file, as far as this process may say
    // so: root keeps both, anyone else may give a file of theirs to a group they are in.
    // What cannot be kept stays the saver's, as with a copy, and fails nothing.
    void keepOwnerAndGroup (int fd, const struct stat& previous)
    {
        struct stat written {};
        if (::fstat (fd, &written) != 0 || (written.st_uid == previous.st_uid && written.st_gid == previous.st_gid))
            return;

        if (::fchown (fd, previous.st_uid, previous.st_gid) != 0 && written.st_gid != previous.st_gid)
            juce::ignoreUnused (::fchown (fd, (uid_t) -1, previous.st_gid));
    }

    // The names in an extended-attribute list: each ends in a zero byte.
    std::vector<std::string> attributeNames (const std::vector<char>& list)
    {
        std::vector<std::string> names;
        for (size_t start = 0; start < list.size();)
        {
            const auto end = std::find (list.begin() + (std::ptrdiff_t) start, list.end(), '\0');
            names.emplace_back (list.begin() + (std::ptrdiff_t) start, end);
            start = (size_t) (end - list.begin()) + 1;
        }
        return names;
    }

    // The size is asked first; a list or value that grew before it was read is asked again.
    template <typename Ask>
    bool readAttributeBytes (std::vector<char>& bytes, Ask ask)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const auto size = ask (nullptr, 0);
            if (size < 0)
                return false;
            bytes.resize ((size_t) size);
            const auto got = ask (bytes.data(), bytes.size());
            if (got >= 0)
            {
                bytes.resize ((size_t) got);
                return true;
            }
            if (errno != ERANGE)
                return false;
        }
        return false;
    }

    // The replacement carries the old file's extended attributes, its ACL among them
    // (system.posix_acl_access), and no others. Set after owner and mode: a change of
    // owner drops a file's capabilities, and the ACL's mask is the group bits the mode
    // already holds. What the process may not set (trusted.* or security.* as anyone but
    // root, a file system without them) is left out and fails nothing, as with the owner.
    void keepExtendedAttributes (int fd, int previousFd)
    {
        std::vector<char> previousList, ownList;
        if (! readAttributeBytes (previousList, [&] (char* b, size_t n) { return ::flistxattr (previousFd, b, n); }))
            return;

        const auto previousNames = attributeNames (previousList);

        // Inherited from the folder's default ACL, say: the old file did without it.
        if (readAttributeBytes (ownList, [&] (char* b, size_t n) { return ::flistxattr (fd, b, n); }))
            for (const auto& name : attributeNames (ownList))
                if (std::find (previousNames.begin(), previousNames.end(), name) == previousNames.end())
                    juce::ignoreUnused (::fremovexattr (fd, name.c_str()));

        std::vector<char> value;
        for (const auto& name : previousNames)
            if (readAttributeBytes (value, [&] (char* b, size_t n) { return ::fgetxattr (previousFd, name.c_str(), b, n); }))
                juce::ignoreUnused (::fsetxattr (fd, name.c_str(), value.data(), value.size(), 0));
    }

    // Written whole, with the old file's owner, mode and extended attributes, flushed to
    // the disk and closed before it is renamed into place: after a power cut the name
    // holds the old file or the new, never a part.
    bool writeToDisk (const juce::File& file, const juce::MemoryBlock& content, const struct stat* previous, int previousFd)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;

        const auto* bytes = static_cast<const char*> (content.getData());
        size_t total = 0;
        bool written = true;

        // A short write (a full disk, a size limit) ends in an error on the next try.
        while (written && total < content.getSize())
        {
            const auto got = ::write (fd, bytes + total, content.getSize() - total);
            if (got < 0 && errno == EINTR)
                continue;
            written = got > 0;
            if (written)
                total += (size_t) got;
        }

        // The owner first: a change of owner may clear the set-id bits of the mode.
        if (written && previous != nullptr)
            keepOwnerAndGroup (fd, *previous);

        written = written && (previous == nullptr || ::fchmod (fd, previous->st_mode & 07777) == 0);

        if (written && previousFd >= 0)
            keepExtendedAttributes (fd, previousFd);

        written = written && ::fsync (fd) == 0;
        return ::close (fd) == 0 && written;
    }

    // The file about to be replaced, open for reading so it is asked about as it is, not
    // about whatever its name may hold later.
    struct OpenFile
    {
        explicit OpenFile (const juce::String& path)
            : fd (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)) {}
        ~OpenFile() { if (fd >= 0) ::close (fd); }
        OpenFile (const OpenFile&) = delete;
        OpenFile& operator= (const OpenFile&) = delete;

        const int fd;
    };

    // A file is replaced only while it is the one first found, someone may write it, and it
    // holds a preset. No write bit at all means the user made it read-only, which binds
    // root as well; and what took a preset's name (a text file, say) is the user's own.
    bool stillReplaceable (int fd, const struct stat& found, juce::int32 expectedRawSize)
    {
        struct stat info {};
        if (fd < 0 || ::fstat (fd, &info) != 0 || info.st_dev != found.st_dev || info.st_ino != found.st_ino
            || ! S_ISREG (info.st_mode) || (info.st_mode & 0222) == 0 || info.st_size > PresetFileHeader::maximumFileSize)
            return false;

        std::vector<char> bytes ((size_t) info.st_size + 1);
        size_t total = 0;
        while (total < bytes.size())
        {
            const auto got = ::pread (fd, bytes.data() + total, bytes.size() - total, (off_t) total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            total += (size_t) got;
        }

        // One byte more than its size was asked for: a file that grew is no longer known.
        return total == (size_t) info.st_size
               && findRecognisedPresetBody (bytes.data(), (int) total, expectedRawSize).has_value();
    }

    // A rename reaches the disk with its folder. Some file systems cannot sync a folder;
    // the file is in place either way, so that is no failure of the save.
    void syncFolder (const juce::File& folder)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync (fd);
        ::close (fd);
    }
}

bool PresetLibrary::replaceFileContent (const juce::File& target, const juce::MemoryBlock& content, bool mayReplace) const
{
    // A link (into a synced folder, say) is written through to the file it names and
    // stays a link; one that names nothing is not followed anywhere.
    auto destination = target;
    if (target.isSymbolicLink())
    {
        if (! mayReplace)
            return false;

        char resolved[PATH_MAX];
        if (::realpath (target.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return false;
        destination = juce::File (juce::CharPointer_UTF8 (resolved));
    }

    const auto to = destination.getFullPathName();
    struct stat existing {};
    bool exists = false;

    // Only a regular file is replaced: a rename over a FIFO, a device or a socket would
    // leave a preset file where the user's special file was, and a folder is never a preset.
    const auto onlyARegularFileThere = [&]
    {
        exists = ::lstat (to.toRawUTF8(), &existing) == 0;
        return exists ? S_ISREG (existing.st_mode) : errno == ENOENT;
    };

    if (! onlyARegularFileThere() || (exists && ! mayReplace))
        return false;

    // The rename needs only the folder's permission: a file the user may not write
    // must not be replaced through it.
    if (exists && ::access (to.toRawUTF8(), W_OK) != 0)
        return false;

    const OpenFile previous (exists ? to : juce::String());
    if (exists && ! stillReplaceable (previous.fd, existing, expectedRawSize))
        return false;

    // The temporary name is short, so any name the file system takes for the target can
    // be saved, and it does not end in the preset extension, so a scan never lists it.
    const auto temporary = destination.getSiblingFile (".save-"
                                                       + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                       + ".tmp");
    juce::TemporaryFile temporaryFile (destination, temporary);
    const auto from = temporaryFile.getFile().getFullPathName();

    // The replacement keeps what the old file was: owner, group, mode and attributes.
    if (! writeToDisk (temporaryFile.getFile(), content, exists ? &existing : nullptr, previous.fd))
        return false;

    // Asked again just before the rename, as the write took a while: only the file first
    // checked is replaced, and only while it still may be (not made read-only, nor
    // written over with something else meanwhile), never one that took its name (a text
    // file moved there, another program's save). Where it went, the name is taken only
    // while still free.
    struct stat now {};
    const bool gone = ::lstat (to.toRawUTF8(), &now) != 0 && errno == ENOENT;
    if (exists && ! gone
        && (now.st_dev != existing.st_dev || now.st_ino != existing.st_ino || ! stillReplaceable (previous.fd, existing, expectedRawSize)))
        return false;

    // Renamed, never deleted first, so a failure leaves the old file whole. Whether a file
    // of that name exists is asked once more by the rename itself, which is atomic.
    const bool renamed = exists && ! gone ? ::rename (from.toRawUTF8(), to.toRawUTF8()) == 0
                                          : renameWithoutReplacing (from.toRawUTF8(), to.toRawUTF8());
    if (renamed)
        syncFolder (destination.getParentDirectory());

    return renamed;
}

juce::File PresetLibrary::presetFileFor (const juce::String& name) const
{
    return juce::File (getUserPresetsFolder().getFullPathName() + "/" + name + "." + extension);
}

bool PresetLibrary::savePresetFile (juce::MemoryBlock& state, const juce::String& name, int category, bool mayReplace)
{
    if (! juce::isPositiveAndBelow (category, categories.size()) || ! categories.getReference (category).isUser)
        return false;

    // A typed name that would reach outside the folder is refused like a factory target:
    // nothing is written and nothing changes.
    if (! isSafePresetName (name))
        return false;

    prependPresetFileHeader (state);
    const auto fileName = name + "." + extension;

    auto folder = paths.userDataFolder;
    bool folderUsable = true;

    juce::StringArray pieces;
    pieces.addTokens (userFolderName, "/", {});
    for (const auto& piece : pieces)
    {
        folder = folder.getChildFile (piece);

        if (folder.isDirectory())
            continue;

        if (folder.exists())
        {
            std::cout << "Invalid path (pathname is file)" << std::endl;
            folderUsable = false;
            break;
        }

        folder.createDirectory();
    }

    const juce::File target (folder.getFullPathName() + "/" + fileName);

    const auto written = folderUsable && replaceFileContent (target, state, mayReplace);

    scanCategory (category, false);

    // The file just written becomes current, found by its path: its display name may
    // differ from the typed name (dots are dropped) or match another preset's.
    if (written)
        selectPresetByPath (target.getFullPathName());

    return written;
}

bool PresetLibrary::savePresetOver (juce::MemoryBlock& state, const PresetEntry& entry)
{
    if (! entry.valid || ! entry.isUser || ! juce::isPositiveAndBelow (entry.categoryIndex, categories.size()))
        return false;

    const auto& category = categories.getReference (entry.categoryIndex);
    const juce::File file (entry.path);

    // Only a file its category's folder holds: an entry's path is not taken on trust.
    if (! category.isUser || file.getParentDirectory() != getCategoryFolder (category))
        return false;

    prependPresetFileHeader (state);
    const bool written = replaceFileContent (file, state);

    rescanCategory (entry.categoryIndex);
    selectPresetByPath (entry.path);

    return written;
}
