// Imported and listed preset files come from anyone: the acceptance rule must never
// read outside the data, and an accepted body must be the data's own bytes.

#include "presets/PresetLibrary.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    struct Libraries
    {
        Libraries()
        {
            ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("XDG_CONFIG_HOME");
            anySize = std::make_unique<PresetLibrary> (0x01000000, "sorvelapreset", -1, "Factory Presets", "User Presets", "Sorvela");
            fixedSize = std::make_unique<PresetLibrary> (0x01000000, "sorvelapreset", 57, "Factory Presets", "User Presets", "Sorvela");
        }

        ~Libraries() { root.deleteRecursively(); }

        juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("sorvela-fuzz-" + juce::Uuid().toString()) };
        std::unique_ptr<PresetLibrary> anySize, fixedSize;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Libraries libraries;
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    for (auto* library : { libraries.anySize.get(), libraries.fixedSize.get() })
    {
        const auto body = library->parsePresetData (data, (int) size);
        if (body == nullptr)
            continue;

        // The body is the tail of the data: all of it, or all after a 16-byte header.
        if (body->getSize() == 0 || body->getSize() > size
            || (body->getSize() != size && body->getSize() + 16 != size)
            || std::memcmp (body->getData(), data + (size - body->getSize()), body->getSize()) != 0)
            std::abort();

        // Wrapped in a header the program writes, the body must come back unchanged.
        juce::MemoryBlock file (*body);
        library->prependPresetFileHeader (file);
        const auto again = library->parsePresetData (file.getData(), (int) file.getSize());
        if (again == nullptr || *again != *body)
            std::abort();
    }

    return 0;
}
