// Host projects and preset files are outside input: any byte string must be applied
// without reading past it, and every parameter must hold a normalised value from 0 to 1
// afterwards. JUCE's boolean parameters keep whatever they are given, so a value out of
// range would reach the host as it stands.

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/SorvelaAudioProcessor.h"
#include "toolkit/TQSpecialFolders.h"

#include <cstdlib>

namespace
{
    juce::File makeScratchFolders()
    {
        const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("sorvela-fuzz-" + juce::Uuid().toString());
        ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");

        // One factory preset, so that a blob's preset reference can match something.
        const auto preset = root.getChildFile ("common/Application Support/Tessiq/Sorvela/Factory Presets/01_General/01_Default.sorvelapreset");
        preset.getParentDirectory().createDirectory();
        preset.replaceWithData ("abcd", 4);
        return root;
    }

    struct FuzzWorld
    {
        ~FuzzWorld()
        {
            processor.reset();
            root.deleteRecursively();
        }

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::File root { makeScratchFolders() };
        TQKIT::ScopedCommonApplicationData common { root.getChildFile ("common") };
        std::unique_ptr<SorvelaAudioProcessor> processor { std::make_unique<SorvelaAudioProcessor>() };
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static FuzzWorld world;
    auto& processor = *world.processor;

    const bool presetOnly = size > 0 && (data[0] & 1) != 0;
    processor.readState (data, (int) size, presetOnly);

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        const auto value = processor.getParameterValue (i);
        if (! (value >= 0.0f && value <= 1.0f))  // NaN fails both
            std::abort();
    }

    juce::MemoryBlock written;
    processor.writeState (written, presetOnly);
    if (written.getSize() != 57 && written.getSize() != 65)
        std::abort();

    return 0;
}
