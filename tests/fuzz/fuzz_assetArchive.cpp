// The asset archive reader against arbitrary files in the archive's place.
#include "toolkit/TQAssetManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Folder
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("sorvela-fuzz-assets", "", false);
    juce::File archive = root.getChildFile ("Application Support/Tessiq/Sorvela/appdata/Assets.tqa");
    TQKIT::ScopedCommonApplicationData scopedRoot { root };

    Folder() { archive.getParentDirectory().createDirectory(); }
    ~Folder() { root.deleteRecursively(); }
};
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Folder folder;
    folder.archive.replaceWithData (data, size);

    TQAssetManager assets ("Sorvela", "appdata/Assets.tqa");

    // Every name the input spells out, plus names it may have damaged.
    std::vector<std::string> names { "logo.png", "overpass-regular.ttf", "presets/bg_presets.png" };
    for (size_t at = 32; at + 64 <= size && names.size() < 64; at += 64)
    {
        const auto* field = reinterpret_cast<const char*> (data + at);
        names.emplace_back (field, strnlen (field, 63));
    }

    for (const auto& name : names)
    {
        int entrySize = -1;
        const auto* bytes = assets.getData (name.c_str(), &entrySize);
        if (bytes != nullptr)
        {
            // Touch every byte handed out: the sanitizer flags any that were never read in.
            volatile unsigned sum = 0;
            for (int i = 0; i < entrySize; ++i)
                sum = sum + (unsigned char) bytes[i];
            if (assets.getData (name.c_str(), &entrySize) != bytes)
                __builtin_trap();
        }
        else if (entrySize != 0)
        {
            __builtin_trap();
        }
        assets.release (name.c_str());
    }

    return 0;
}
