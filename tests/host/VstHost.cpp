/*
 * Loads a VST2 plug-in library with dlopen, gets its effect from the entry point and drives it
 * through the dispatcher and process calls the way a DAW would, recording every call the plug-in
 * makes back. A process-wide registry maps each effect pointer to its VstHost, so the single
 * static callback can send each call to the right host. The constructor sets hostUnderConstruction
 * around the entry-point call, so calls made before the effect pointer is known still reach this
 * host. Recorded calls sit under callsLock and are announced on callsChanged, which
 * waitForHostCalls waits on. Typical order: construct (which also opens), prepare, process or
 * processRange, then close or the destructor.
 */
#include "tests/host/VstHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace
{
    // The callback carries only the effect pointer, and JUCE may call it from its own
    // message thread, even before VSTPluginMain has returned the effect. Hosts are found
    // here by effect; a call from an effect not yet known belongs to the host being built
    // (hosts are built one at a time).
    std::mutex registryLock;
    // Entries are added only by the constructor for an effect that passed the magic check, and
    // removed by unregister from close.
    std::vector<std::pair<AEffect*, VstHost*>> registry;
    VstHost* hostUnderConstruction = nullptr;

    // A linear search, since there are only a few hosts; an unknown effect falls back to
    // hostUnderConstruction, which is nullptr outside a constructor, so such calls are neither
    // recorded nor answered with host values.
    VstHost* hostFor (AEffect* effect)
    {
        const std::lock_guard<std::mutex> lock (registryLock);
        for (const auto& [registered, host] : registry)
            if (registered == effect)
                return host;
        return hostUnderConstruction;
    }

    void unregister (VstHost* host)
    {
        const std::lock_guard<std::mutex> lock (registryLock);
        registry.erase (std::remove_if (registry.begin(), registry.end(),
                                        [host] (const auto& entry) { return entry.second == host; }),
                        registry.end());
    }
}

VstIntPtr VSTCALLBACK VstHost::hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // Recording comes before answering, so opcodes that fall to the default case still show up in
    // hostCalls.
    auto* host = hostFor (effect);
    if (host != nullptr)
        host->record (opcode, index, value, opt, effect);

    switch (opcode)
    {
        case audioMasterVersion:         return 2400;
        // Without a host, the plug-in gets the same defaults that the fields start with; with one,
        // the rate is truncated to an integer, so 44100.0 returns 44100.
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
        case audioMasterIOChanged:       // the latency moved; initialDelay holds the new one
        case audioMasterUpdateDisplay:
            return 1;
        case audioMasterCanDo:
        {
            const auto* what = static_cast<const char*> (ptr);
            // Only "sizeWindow" is claimed; any other query, or a null pointer, answers 0.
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

void VstHost::record (int opcode, int index, VstIntPtr value, float opt, AEffect* caller)
{
    {
        const std::lock_guard<std::mutex> lock (callsLock);
        // initialDelay is read from the caller at the moment of the call, so a test can see which
        // latency was reported alongside each notice.
        calls.push_back ({ opcode, index, value, caller != nullptr ? caller->initialDelay : 0, opt });
    }
    callsChanged.notify_all();
}

std::vector<VstHost::HostCall> VstHost::hostCalls() const
{
    const std::lock_guard<std::mutex> lock (callsLock);
    return calls;
}

int VstHost::countHostCalls (int opcode) const
{
    const std::lock_guard<std::mutex> lock (callsLock);
    return (int) std::count_if (calls.begin(), calls.end(), [opcode] (const HostCall& c) { return c.opcode == opcode; });
}

// The predicate is checked again after each notify and each spurious wake-up; the result is true
// once count is reached, false if the timeout passes first.
bool VstHost::waitForHostCalls (int opcode, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (callsLock);
    return callsChanged.wait_for (lock, timeout, [&] {
        return std::count_if (calls.begin(), calls.end(), [opcode] (const HostCall& c) { return c.opcode == opcode; }) >= count;
    });
}

VstHost::VstHost (const std::string& pluginPath, const char* entryPoint)
{
    // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here with a
    // dlerror reason rather than later during a call.
    library = dlopen (pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        error = "dlopen failed: " + std::string (reason != nullptr ? reason : "?");
        return;
    }

    using EntryPoint = AEffect* (*) (audioMasterCallback);
    auto entry = reinterpret_cast<EntryPoint> (dlsym (library, entryPoint));
    if (entry == nullptr)
    {
        error = std::string ("no ") + entryPoint;
        return;
    }

    {
        const std::lock_guard<std::mutex> lock (registryLock);
        // This must be set before entry() runs, because JUCE may call back before the effect
        // pointer is returned.
        hostUnderConstruction = this;
    }
    effect = entry (reinterpret_cast<audioMasterCallback> (&VstHost::hostCallback));
    // A returned struct without kEffectMagic counts as no effect and is never registered.
    if (effect != nullptr && effect->magic != kEffectMagic)
        effect = nullptr;
    {
        // Registering and clearing hostUnderConstruction under one lock leaves no moment when a
        // callback from this effect finds neither.
        const std::lock_guard<std::mutex> lock (registryLock);
        if (effect != nullptr)
            registry.emplace_back (effect, this);
        hostUnderConstruction = nullptr;
    }

    if (effect == nullptr)
    {
        error = std::string (entryPoint) + " returned no effect";
        return;
    }

    // effOpen is sent only on success; on every failure path error holds the reason and isLoaded
    // stays false.
    dispatch (effOpen);
}

VstHost::~VstHost()
{
    // The effect is closed before dlclose, because its dispatcher code lives in the library.
    close();
    if (library != nullptr)
        dlclose (library);
}

void VstHost::close()
{
    // This makes close idempotent, so the destructor does nothing more after an explicit close.
    if (effect == nullptr)
        return;

    dispatch (effMainsChanged, 0, 0);
    dispatch (effClose);
    effect = nullptr;  // JUCE's wrapper deletes itself on effClose
    unregister (this);  // a later effect may live at the same address
}

VstIntPtr VstHost::dispatch (int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // There is no null check: callers must make sure isLoaded is true first.
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

std::string VstHost::getString (int opcode, int index, size_t capacity)
{
    std::vector<char> text (capacity, 0);
    dispatch (opcode, index, 0, text.data());
    // Forcing the last byte to zero keeps the result terminated even when the plug-in fills the
    // buffer; with a capacity of 256 it holds at most 255 characters.
    text.back() = 0;
    return text.data();
}

void VstHost::prepare (double sampleRate, int maxBlockSize)
{
    hostSampleRate = sampleRate;
    hostBlockSize = maxBlockSize;
    // The host suspends, sets rate and block size, then resumes; the rate travels in opt as a
    // float.
    dispatch (effMainsChanged, 0, 0);
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, 0, maxBlockSize);
    dispatch (effMainsChanged, 0, 1);
}

VstIntPtr VstHost::getPinProperties (bool input, int index, VstPinProperties& properties)
{
    struct
    {
        VstPinProperties pin;
        char reserved[48];
    } room {};
    // Only the pin part is copied out; the zeroed tail merely gives the wrapper room to write.
    const auto result = dispatch (input ? effGetInputProperties : effGetOutputProperties, index, 0, &room.pin);
    properties = room.pin;
    return result;
}

VstIntPtr VstHost::setSpeakerArrangement (int numChannels)
{
    // Each arrangement ends in a flexible array of speakers.
    const size_t size = sizeof (VstSpeakerArrangement) + (size_t) numChannels * sizeof (VstSpeakerProperties);
    // These pointers point into storage, which must outlive the dispatch below.
    std::vector<VstSpeakerArrangement*> arrangements;
    std::vector<std::unique_ptr<char[]>> storage;
    for (int bus = 0; bus < 2; ++bus)
    {
        storage.push_back (std::make_unique<char[]> (size));  // zeroed, aligned for any type
        auto* arrangement = reinterpret_cast<VstSpeakerArrangement*> (storage.back().get());
        // Any width other than 1 is labelled stereo, with speaker 0 left and the rest right.
        arrangement->type = numChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
        arrangement->numChannels = numChannels;
        for (int i = 0; i < numChannels; ++i)
            arrangement->speakers[i].type = numChannels == 1 ? kSpeakerM : (i == 0 ? kSpeakerL : kSpeakerR);
        arrangements.push_back (arrangement);
    }
    // The input arrangement travels in value and the output arrangement in ptr.
    return dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) arrangements[0], arrangements[1]);
}

void VstHost::suspend()
{
    dispatch (effMainsChanged, 0, 0);
}

void VstHost::processRange (std::vector<std::vector<float>>& channels, size_t from, size_t to, int blockSize)
{
    // Copies samples [from, to) into a temporary buffer and processes it; for example, from 100 to
    // 300 processes 200 samples, then writes them back in place.
    std::vector<std::vector<float>> part;
    for (auto& c : channels)
        part.emplace_back (c.begin() + (long) from, c.begin() + (long) to);
    process (part, blockSize);
    for (size_t ch = 0; ch < channels.size(); ++ch)
        std::copy (part[ch].begin(), part[ch].end(), channels[ch].begin() + (long) from);
}

void VstHost::process (std::vector<std::vector<float>>& channels, int blockSize)
{
    const size_t numChannels = channels.size();
    const size_t length = numChannels > 0 ? channels[0].size() : 0;
    // Output goes to separate scratch buffers and is copied back after each block, so
    // processReplacing never writes over the input it is reading; every channel is taken to be as
    // long as channel 0.
    std::vector<std::vector<float>> output (numChannels, std::vector<float> ((size_t) std::max (blockSize, 1)));
    std::vector<float*> in (numChannels), out (numChannels);

    for (size_t start = 0; start < length; start += (size_t) blockSize)
    {
        // The last block may be shorter: a length of 1000 with a block size of 512 runs 512, then
        // 488.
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
    // Index 1 asks for a preset chunk and 0 for a bank; the plug-in returns the size and points
    // data at its own memory, which is copied out at once.
    const auto size = dispatch (effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void VstHost::setChunk (const std::vector<char>& data, bool preset)
{
    // The size goes in value and the bytes in ptr; the const_cast is needed only because the
    // dispatcher takes a void*.
    dispatch (effSetChunk, preset ? 1 : 0, (VstIntPtr) data.size(), const_cast<char*> (data.data()));
}

std::string pluginUnderTest()
{
    // The environment variable wins only when it is set and not empty; otherwise the path built in
    // at compile time is used.
    if (const char* path = std::getenv ("SORVELA_PLUGIN_PATH"); path != nullptr && *path != 0)
        return path;
    return SORVELA_BUILT_PLUGIN;
}
