#pragma once

// A small VST2 host of our own: loads the built plug-in with dlopen and drives it
// through the FST interface, the way a DAW would.

// In namespace Vst2 as in JUCE's wrapper, so the entry point's type is the same on both sides.
namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffectx.h"
}
using namespace Vst2;

// Debian's own vst2.x headers keep FST's placeholder numbers, which no plug-in answers.
#ifndef SORVELA_VST2_NUMBERED
 #error "The host must see the generated interface headers, not Debian's"
#endif

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class VstHost
{
public:
    // Hosts look for VSTPluginMain, older ones for "main".
    explicit VstHost (const std::string& pluginPath, const char* entryPoint = "VSTPluginMain");
    ~VstHost();

    VstHost (const VstHost&) = delete;
    VstHost& operator= (const VstHost&) = delete;

    bool isLoaded() const noexcept   { return effect != nullptr; }
    const std::string& loadError() const noexcept { return error; }
    AEffect* getEffect() const noexcept { return effect; }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    std::string getString (int opcode, int index = 0, size_t capacity = 256);

    // Sets rate and block size and resumes: what a host does before the first process call.
    void prepare (double sampleRate, int maxBlockSize);
    void suspend();

    // Suspends and closes the effect; the library and the record of host calls stay.
    void close();

    // Runs processReplacing over whole buffers in blocks of blockSize samples.
    void process (std::vector<std::vector<float>>& channels, int blockSize);
    // Processes samples [from, to) of every channel in place.
    void processRange (std::vector<std::vector<float>>& channels, size_t from, size_t to, int blockSize);

    float getParameter (int index)            { return effect->getParameter (effect, index); }
    void setParameter (int index, float v)    { effect->setParameter (effect, index, v); }

    std::vector<char> getChunk (bool preset = false);
    void setChunk (const std::vector<char>& data, bool preset = false);

    // effGetInputProperties / effGetOutputProperties with the room a real host gives: FST's
    // structure lacks the 48 reserved bytes at its end, into which JUCE's wrapper writes the
    // terminator of an 8-character short label.
    VstIntPtr getPinProperties (bool input, int index, VstPinProperties& properties);

    // Asks for main buses of the given width, as a host offering a mono or stereo track does.
    VstIntPtr setSpeakerArrangement (int numChannels);

    // A call the plug-in made to this host, from any thread, with the latency it
    // reported at that moment.
    struct HostCall
    {
        int opcode;
        int index;
        VstIntPtr value;
        VstInt32 initialDelay;
        float opt;  // the value of an automated parameter
    };

    std::vector<HostCall> hostCalls() const;
    int countHostCalls (int opcode) const;

    // JUCE sends some notices later from its message thread: waits until the plug-in has
    // made at least count calls with the opcode, or the time is up.
    bool waitForHostCalls (int opcode, int count, std::chrono::milliseconds timeout) const;

    double hostSampleRate = 44100.0;
    int hostBlockSize = 512;
    int lastSizeWindowWidth = 0, lastSizeWindowHeight = 0;

    // The host's own callback; the plug-in calls it with the effect pointer set to ours.
    static VstIntPtr VSTCALLBACK hostCallback (AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float opt);

private:
    void record (int opcode, int index, VstIntPtr value, float opt, AEffect* caller);

    void* library = nullptr;
    AEffect* effect = nullptr;
    bool closed = false;
    std::string error;

    mutable std::mutex callsLock;
    mutable std::condition_variable callsChanged;
    std::vector<HostCall> calls;
};

// Path of the plug-in under test: SORVELA_PLUGIN_PATH when set, else the build's own.
std::string pluginUnderTest();
