// The plug-in's VST2 entry points, VSTPluginMain and the legacy "main". JUCE's wrapper
// makes the effect (the build renames JUCE's own VSTPluginMain to juceVSTPluginMain and
// points "main" here); this only puts a check in front of the effect's dispatcher.

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffectx.h"
}

#include "engine/HostText.h"

#include <atomic>

extern "C" Vst2::AEffect* juceVSTPluginMain (Vst2::audioMasterCallback host);

namespace
{
    // JUCE's wrapper gives every effect it makes the same dispatcher. It declares it with
    // long long where the interface has long, the same type on LP64; it is called here
    // as JUCE declares it.
    using JuceDispatcher = long long (*) (Vst2::AEffect*, int, int, long long, void*, float);
    std::atomic<JuceDispatcher> juceDispatcher { nullptr };

    Vst2::VstIntPtr checkedDispatcher (Vst2::AEffect* effect, int opcode, int index, Vst2::VstIntPtr value, void* const ptr, float opt)
    {
        // JUCE takes the host's text for UTF-8 and steps over an invalid sequence's bytes
        // past the text's end. Text that is not UTF-8 names no value: nothing changes.
        if (opcode == Vst2::effString2Parameter && ! isWellFormedUtf8 (static_cast<const char*> (ptr)))
            return 0;

        return juceDispatcher.load (std::memory_order_relaxed) (effect, opcode, index, value, ptr, opt);
    }
}

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback host)
{
    auto* effect = juceVSTPluginMain (host);
    if (effect != nullptr && effect->dispatcher != checkedDispatcher)
    {
        juceDispatcher.store (reinterpret_cast<JuceDispatcher> (effect->dispatcher), std::memory_order_relaxed);
        effect->dispatcher = checkedDispatcher;
    }
    return effect;
}
