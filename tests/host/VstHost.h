#pragma once

// A small VST2 host of our own: loads the built plug-in with dlopen and drives it
// through the FST interface, the way a DAW would.

// In namespace Vst2 as in JUCE's wrapper, so the entry point's type is the same on both sides.
namespace Vst2
{
#include <pluginterfaces/fst/aeffectx.h>
}
using namespace Vst2;

#include <string>
#include <vector>

class VstHost
{
public:
    explicit VstHost (const std::string& pluginPath);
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

    // Runs processReplacing over whole buffers in blocks of blockSize samples.
    void process (std::vector<std::vector<float>>& channels, int blockSize);

    float getParameter (int index)            { return effect->getParameter (effect, index); }
    void setParameter (int index, float v)    { effect->setParameter (effect, index, v); }

    std::vector<char> getChunk (bool preset = false);
    void setChunk (const std::vector<char>& data, bool preset = false);

    double hostSampleRate = 44100.0;
    int hostBlockSize = 512;
    int lastSizeWindowWidth = 0, lastSizeWindowHeight = 0;
    int ioChangedCount = 0;

    // The host's own callback; the plug-in calls it with the effect pointer set to ours.
    static VstIntPtr VSTCALLBACK hostCallback (AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float opt);

private:
    void* library = nullptr;
    AEffect* effect = nullptr;
    std::string error;
};

// Path of the plug-in under test: SORVELA_PLUGIN_PATH when set, else the build's own.
std::string pluginUnderTest();
