#include "tests/host/VstHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
    // VSTPluginMain's callback carries no user pointer until the effect exists,
    // so the host being constructed is remembered here for the first calls.
    thread_local VstHost* hostUnderConstruction = nullptr;

    VstHost* hostFor (AEffect* effect)
    {
        if (effect != nullptr && effect->user != nullptr)
            return static_cast<VstHost*> (effect->user);
        return hostUnderConstruction;
    }
}

VstIntPtr VSTCALLBACK VstHost::hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float)
{
    auto* host = hostFor (effect);

    switch (opcode)
    {
        case audioMasterVersion:         return 2400;
        case audioMasterGetSampleRate:   return host != nullptr ? (VstIntPtr) host->hostSampleRate : 44100;
        case audioMasterGetBlockSize:    return host != nullptr ? host->hostBlockSize : 512;
        case audioMasterGetCurrentProcessLevel: return 0;
        case audioMasterSizeWindow:
            if (host != nullptr)
            {
                host->lastSizeWindowWidth = index;
                host->lastSizeWindowHeight = (int) value;
            }
            return 1;
        case audioMasterIOChanged:  // FST marks it unknown; JUCE sends it on latency changes
            if (host != nullptr)
                ++host->ioChangedCount;
            return 1;
        case audioMasterCanDo:
        {
            const auto* what = static_cast<const char*> (ptr);
            return (what != nullptr && std::strcmp (what, "sizeWindow") == 0) ? 1 : 0;
        }
        case audioMasterGetVendorString:
            std::strcpy (static_cast<char*> (ptr), "Sorvela tests");
            return 1;
        case audioMasterGetProductString:
            std::strcpy (static_cast<char*> (ptr), "VstHost");
            return 1;
        default:
            return 0;
    }
}

VstHost::VstHost (const std::string& pluginPath)
{
    library = dlopen (pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        error = "dlopen failed: " + std::string (reason != nullptr ? reason : "?");
        return;
    }

    using EntryPoint = AEffect* (*) (audioMasterCallback);
    auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
    if (entry == nullptr)
    {
        error = "no VSTPluginMain";
        return;
    }

    hostUnderConstruction = this;
    effect = entry (reinterpret_cast<audioMasterCallback> (&VstHost::hostCallback));
    hostUnderConstruction = nullptr;

    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        error = "VSTPluginMain returned no effect";
        effect = nullptr;
        return;
    }

    effect->user = this;
    dispatch (effOpen);
}

VstHost::~VstHost()
{
    if (effect != nullptr)
    {
        dispatch (effMainsChanged, 0, 0);
        dispatch (effClose);
    }
    if (library != nullptr)
        dlclose (library);
}

VstIntPtr VstHost::dispatch (int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

std::string VstHost::getString (int opcode, int index, size_t capacity)
{
    std::vector<char> text (capacity, 0);
    dispatch (opcode, index, 0, text.data());
    text.back() = 0;
    return text.data();
}

void VstHost::prepare (double sampleRate, int maxBlockSize)
{
    hostSampleRate = sampleRate;
    hostBlockSize = maxBlockSize;
    dispatch (effMainsChanged, 0, 0);
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, 0, maxBlockSize);
    dispatch (effMainsChanged, 0, 1);
}

void VstHost::suspend()
{
    dispatch (effMainsChanged, 0, 0);
}

void VstHost::process (std::vector<std::vector<float>>& channels, int blockSize)
{
    const size_t numChannels = channels.size();
    const size_t length = numChannels > 0 ? channels[0].size() : 0;
    std::vector<std::vector<float>> output (numChannels, std::vector<float> ((size_t) std::max (blockSize, 1)));
    std::vector<float*> in (numChannels), out (numChannels);

    for (size_t start = 0; start < length; start += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, length - start);
        for (size_t c = 0; c < numChannels; ++c)
        {
            in[c] = channels[c].data() + start;
            out[c] = output[c].data();
        }
        effect->processReplacing (effect, in.data(), out.data(), n);
        for (size_t c = 0; c < numChannels; ++c)
            std::copy (output[c].begin(), output[c].begin() + n, channels[c].begin() + (long) start);
    }
}

std::vector<char> VstHost::getChunk (bool preset)
{
    void* data = nullptr;
    const auto size = dispatch (effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void VstHost::setChunk (const std::vector<char>& data, bool preset)
{
    dispatch (effSetChunk, preset ? 1 : 0, (VstIntPtr) data.size(), const_cast<char*> (data.data()));
}

std::string pluginUnderTest()
{
    if (const char* path = std::getenv ("SORVELA_PLUGIN_PATH"); path != nullptr && *path != 0)
        return path;
    return SORVELA_BUILT_PLUGIN;
}
