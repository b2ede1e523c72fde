#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Packs named byte blobs into an "Assets.tqa" archive, the layout TQAssetManager reads:
// a 32-byte header ("ratq", the entry count, 24 zero bytes), 64-byte NUL-padded
// names, 32-bit offsets, 32-bit sizes, then the data in the order added.
class AssetArchiveWriter
{
public:
    static constexpr int headerBytes = 32;
    static constexpr int nameFieldBytes = 64;

    // False, and nothing added, for a name that does not fit its field with its NUL
    // or that is already in the archive.
    bool add (const juce::String& name, const juce::MemoryBlock& data)
    {
        const auto utf8 = name.toStdString();
        if (utf8.empty() || utf8.size() >= (size_t) nameFieldBytes || contains (name))
            return false;

        names.add (name);
        blobs.push_back (data);
        return true;
    }

    bool contains (const juce::String& name) const { return names.contains (name); }
    int size() const noexcept { return names.size(); }

    juce::MemoryBlock build() const
    {
        const auto count = (uint32_t) names.size();
        const auto directoryBytes = (size_t) headerBytes + 72u * count;

        juce::MemoryOutputStream out;
        out.write ("ratq", 4);
        out.writeInt ((int) count);
        out.writeRepeatedByte (0, 24);

        for (const auto& name : names)
        {
            char field[nameFieldBytes] = {};
            const auto utf8 = name.toStdString();
            std::memcpy (field, utf8.data(), utf8.size());
            out.write (field, sizeof (field));
        }

        auto offset = directoryBytes;
        for (const auto& blob : blobs)
        {
            out.writeInt ((int) offset);
            offset += blob.getSize();
        }

        for (const auto& blob : blobs)
            out.writeInt ((int) blob.getSize());

        for (const auto& blob : blobs)
            out.write (blob.getData(), blob.getSize());

        return out.getMemoryBlock();
    }

    bool writeTo (const juce::File& file) const
    {
        const auto bytes = build();
        return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.getData(), bytes.getSize());
    }

private:
    juce::StringArray names;
    std::vector<juce::MemoryBlock> blobs;
};
