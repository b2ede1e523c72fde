#pragma once

#include "toolkit/TQSpecialFolders.h"

#include <juce_graphics/juce_graphics.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Reads named entries (the window's artwork and the label font) out of the asset
// archive "Assets.tqa" in the product's shared data folder. The archive sits on disk
// where anyone with write access can replace it, so every count, offset and size in
// it is checked against the file before it is used: a corrupt archive reads as
// absent, a corrupt entry as missing.
//
// Format, all integers little-endian:
//   0            4       magic "ratq"
//   4            4       N, entry count (unsigned)
//   8            24      reserved
//   32           64 N    names, each NUL-terminated inside its 64-byte field
//   32 + 64 N    4 N     data offsets from the start of the file (signed)
//   32 + 68 N    4 N     data sizes (signed)
//
// Message thread only: there is no lock.
class TQAssetManager
{
public:
    struct CacheEntry
    {
        char* data = nullptr;
        int32_t size = 0;
    };

    static constexpr uint32_t magic = 0x71746172; // "ratq" read as a little-endian integer
    static constexpr int headerBytes = 32;
    static constexpr int nameFieldBytes = 64;
    static constexpr int entryDirectoryBytes = nameFieldBytes + 4 + 4;

    // Far above any archive we make (a few dozen entries, the largest under a megabyte),
    // and low enough that a hostile count or size can never make us allocate much.
    static constexpr uint32_t maxEntryCount = 4096;
    static constexpr int32_t maxEntryBytes = 32 * 1024 * 1024;

    TQAssetManager (const juce::String& productFolderName, const juce::String& relativePath)
    {
        path = resolvePath (productFolderName, relativePath);
        open();
    }

    ~TQAssetManager()
    {
        for (juce::HashMap<juce::String, CacheEntry>::Iterator it (cache); it.next();)
            std::free (it.getValue().data);

        cache.clear();
        directory.free();
        stream.reset();
    }

    // The entry's bytes, owned by the manager and valid until the name is released or
    // the manager goes; null with size 0 when there is no such entry.
    const char* getData (const char* name, int* size)
    {
        if (size != nullptr)
            *size = 0;

        if (! isPossibleName (name))
            return nullptr;

        const auto key = juce::String::fromUTF8 (name);

        if (cache.contains (key))
        {
            const auto cached = cache[key];
            if (size != nullptr)
                *size = cached.size;
            return cached.data;
        }

        const auto index = findEntry (name);
        if (index < 0)
            return nullptr;

        const auto offset = readInt32 (offsetsStart() + 4 * (size_t) index);
        const auto length = readInt32 (sizesStart() + 4 * (size_t) index);

        if (! entryIsReadable (offset, length))
            return nullptr;

        std::unique_ptr<char, decltype (&std::free)> buffer (static_cast<char*> (std::malloc ((size_t) length)), &std::free);
        if (buffer == nullptr || ! stream->setPosition (offset))
            return nullptr;

        // A file cut short after opening delivers fewer bytes: that entry is missing,
        // never half-filled.
        if (stream->read (buffer.get(), length) != length)
            return nullptr;

        cache.set (key, { buffer.get(), length });
        if (size != nullptr)
            *size = length;
        return buffer.release();
    }

    void release (const char* name)
    {
        if (! isPossibleName (name))
            return;

        const auto key = juce::String::fromUTF8 (name);
        if (! cache.contains (key))
            return;

        std::free (cache[key].data);
        cache.remove (key);
    }

    // The archive's full path, empty when it was not found.
    const juce::String& getPath() const noexcept { return path; }

    // True while a directory is held: the archive was found, opened and looked sound.
    bool isOpen() const noexcept { return directory != nullptr; }

private:
    // Entry names fit their field and are UTF-8 text. Anything else is no entry, and never
    // reaches juce::String, whose UTF-8 decoding overruns its buffer on broken sequences.
    // JUCE's check lets overlong forms through ("\xc0\xaf" for "/"); those would decode to the
    // cache key of another name and hand out that entry's bytes, so the key must spell the
    // name byte for byte.
    static bool isPossibleName (const char* name)
    {
        if (name == nullptr)
            return false;

        const auto length = ::strnlen (name, (size_t) nameFieldBytes);
        if (length >= (size_t) nameFieldBytes || ! juce::CharPointer_UTF8::isValidString (name, (int) length))
            return false;

        const auto key = juce::String::fromUTF8 (name, (int) length);
        return key.getNumBytesAsUTF8() == length && std::memcmp (key.toRawUTF8(), name, length) == 0;
    }

    static bool existsAt (const juce::File& file)
    {
        const auto text = file.getFullPathName();
        return text.isNotEmpty() && ::access (text.toRawUTF8(), F_OK) == 0;
    }

    static juce::String resolvePath (const juce::String& productFolderName, const juce::String& relativePath)
    {
        auto file = TQKIT::SpecialFolders::sharedMakerFolder().getChildFile (productFolderName);

        if (! existsAt (file))
            return {};

        for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
        {
            file = file.getChildFile (part);
            if (! existsAt (file))
                return {};
        }

        return file.getFullPathName();
    }

    void open()
    {
        if (path.isEmpty())
            return;

        // Only a regular file: a folder cannot be read, and a pipe or a device put in
        // the archive's place could block the window or never end.
        struct stat info;
        if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return;

        stream = std::make_unique<juce::FileInputStream> (juce::File (path));
        if (stream->failedToOpen())
        {
            stream.reset();
            return;
        }

        fileSize = stream->getTotalLength();

        uint8_t head[8] = {};
        if (stream->read (head, 8) != 8 || juce::ByteOrder::littleEndianInt (head) != magic)
            return;

        entryCount = juce::ByteOrder::littleEndianInt (head + 4);

        const auto directoryBytes = (int64_t) headerBytes + (int64_t) entryDirectoryBytes * entryCount;
        if (entryCount == 0 || entryCount > maxEntryCount || directoryBytes > fileSize)
        {
            entryCount = 0;
            return;
        }

        directory.allocate ((size_t) directoryBytes, false);
        if (! stream->setPosition (0) || stream->read (directory.get(), (int) directoryBytes) != (int) directoryBytes)
        {
            directory.free();
            entryCount = 0;
            return;
        }
    }

    size_t offsetsStart() const noexcept { return (size_t) headerBytes + (size_t) nameFieldBytes * entryCount; }
    size_t sizesStart() const noexcept { return offsetsStart() + 4 * (size_t) entryCount; }

    int32_t readInt32 (size_t position) const noexcept
    {
        return (int32_t) juce::ByteOrder::littleEndianInt (directory.get() + position);
    }

    // First entry whose name equals the given one byte for byte; names without a NUL
    // inside their field match nothing.
    int findEntry (const char* name) const noexcept
    {
        if (directory == nullptr || entryCount == 0 || juce::ByteOrder::littleEndianInt (directory.get()) != magic)
            return -1;

        const auto nameLength = std::strlen (name);

        for (uint32_t i = 0; i < entryCount; ++i)
        {
            const auto* field = directory.get() + headerBytes + (size_t) nameFieldBytes * i;
            const auto* end = static_cast<const char*> (std::memchr (field, 0, (size_t) nameFieldBytes));

            if (end != nullptr && (size_t) (end - field) == nameLength && std::memcmp (field, name, nameLength) == 0)
                return (int) i;
        }

        return -1;
    }

    // Data may lie anywhere inside the file, the directory included; empty entries count as
    // missing.
    bool entryIsReadable (int32_t offset, int32_t length) const noexcept
    {
        return stream != nullptr
            && length > 0 && length <= maxEntryBytes
            && offset >= 0
            && (int64_t) offset + (int64_t) length <= fileSize;
    }

    juce::HashMap<juce::String, CacheEntry> cache;
    std::unique_ptr<juce::FileInputStream> stream;
    juce::HeapBlock<char> directory;
    juce::String path;

    uint32_t entryCount = 0;
    int64_t fileSize = 0;

    JUCE_DECLARE_NON_COPYABLE (TQAssetManager)
};

// The archive's label font, or JUCE's default font when the entry is missing. The entry
// stays cached; the typeface keeps its own copy, so the font outlives the manager.
inline juce::Font loadArchiveFont (TQAssetManager& assets)
{
    int size = 0;
    const auto* data = assets.getData ("overpass-regular.ttf", &size);
    if (data == nullptr)
        return {};

    if (auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size))
        return juce::Font (typeface);

    return {};
}

// An archive image, decoded and released at once so its encoded bytes do not stay in
// memory; a missing entry, or one too short to be an image, gives a null image.
inline juce::Image loadArchiveImage (TQAssetManager& assets, const char* name)
{
    int size = 0;
    const auto* data = assets.getData (name, &size);
    auto image = (data != nullptr && size >= 5) ? juce::ImageFileFormat::loadFrom (data, (size_t) size)
                                                : juce::Image();
    assets.release (name);
    return image;
}
