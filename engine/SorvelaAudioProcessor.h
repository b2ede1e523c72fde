#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/XErrorIsolation.h"
#include "engine/AAXClient.h"
#include "engine/AnalyserFifo.h"
#include "engine/BandSplitter.h"
#include "engine/BoundedParameters.h"
#include "engine/ButterworthBandPass.h"
#include "engine/BypassCrossfade.h"
#include "engine/DelayRing.h"
#include "engine/ParameterSpecs.h"
#include "engine/ProductInfo.h"
#include "engine/QuadDelayLine.h"
#include "engine/SidechainCompressor.h"
#include "engine/TQGlobalSettings.h"
#include "presets/PresetLibrary.h"

class SorvelaAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster
{
public:
    SorvelaAudioProcessor();
    ~SorvelaAudioProcessor() override;

    // The double-precision callbacks keep JUCE's defaults; this plug-in runs in single precision.
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    const TQKIT::AAXClient& getAAXClientExtensions() const noexcept { return aaxClient; }

    void setDspSampleRate (float sampleRate);

    // The state blob, for the host (presetOnly false) and for preset files (true).
    void writeState (juce::MemoryBlock& dest, bool presetOnly);
    void readState (const void* data, int size, bool presetOnly);

    TQGlobalSettings& getSettings() noexcept       { return settings; }
    PresetLibrary& getPresetLibrary() noexcept     { return presetLibrary; }

    // Normalised value of a parameter, read without any lookup by name.
    float getParameterValue (int index) const noexcept { return parameterObjects[(size_t) index]->getValue(); }
    juce::RangedAudioParameter& getParameterObject (int index) const noexcept { return *parameterObjects[(size_t) index]; }

    // The spectrum display drains this on the message thread; see AnalyserFifo.h.
    AnalyserFifo& getAnalyserFifo() noexcept            { return analyserFifo; }

    struct MeterReadings
    {
        float gain;       // largest applied gain since the last take, linear (1 = no reduction)
        float inputPeak;  // largest absolute input sample since the last take
        bool stale;       // no block was processed since the last take: repeat the previous readings
    };

    // For the editor's timer: reads and resets both meters, lock-free.
    MeterReadings takeMeterReadings() noexcept;

    int getLatencyForCurrentRate() const noexcept      { return (int) latencyVector.first(); }

private:
    // First, so that it holds from before anything of the instance exists until all of it is gone.
    XErrorIsolation xErrorIsolation;

    TQKIT::AAXClient aaxClient;

    std::array<juce::RangedAudioParameter*, ParameterIndex::count> parameterObjects {};

    // Signal path. All buffers are allocated here, once; nothing allocates while audio runs.
    QuadDelayLine bandDelay;
    SidechainCompressor compressor;
    Vec4 sampleRateVector = Vec4::broadcast (44100.0f);
    Vec4 latencyVector = Vec4::broadcast (221.0f);
    Vec4 lookaheadSeconds = Vec4::broadcast (0.005f);
    DelayRing analyserRing { false };
    DelayRing restRing { true };
    DelayRing dryRing { true };
    std::unique_ptr<ButterworthBandPass> detectorLeft, detectorRight;
    BandSplitter splitter;
    int splitType = 0;
    float sensitivityGain = 1.0f;
    bool listen = false;
    bool outputSilenced = false;

    // Shared with the editor without a lock: the audio thread raises the meters
    // and clears the taken flags, the editor's timer takes and resets them.
    AnalyserFifo analyserFifo;
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<bool> inputPeakTaken { false };
    std::atomic<float> gainMeter { 0.0f };
    std::atomic<bool> gainMeterTaken { false };

public:
    float dspSampleRate = 44100.0f;
    bool detailsExpanded = false;

private:
    BypassCrossfade bypassFade;
    // Weight 1 plays what the plug-in would play without the host's bypass, 0 the delayed input.
    BypassCrossfade hostBypassFade;
    bool nothingPlayedSincePrepare = true;

    // The parameter values the filters and the gain computer were last set
    // from; a block redesigns only when one of them, or the rate, changed.
    std::array<float, ParameterIndex::count> mappedValues {};
    bool designsCurrent = false;

    // The steps of processBlock. A run is up to runLength frames of one block.
    static constexpr int runLength = 128;
    struct Run;
    struct Channels { float* left; float* right; int frames; };

    void mapParameters() noexcept;
    void followBypassParameter() noexcept;
    void runSignalPath (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept;
    Channels writableChannels (juce::AudioBuffer<float>& buffer) noexcept;
    static float readInput (const Channels& io, int start, Run& run) noexcept;
    void feedAnalyser (Run& run, bool handOn) noexcept;
    void detectAndSplit (BandPassPair& detectors, PackedBandSplit& split, Run& run) const noexcept;
    static void passInputAsRest (Run& run) noexcept;
    void delayBandRestAndDry (Run& run) noexcept;
    void computeRunGains (Run& run) noexcept;
    float crossfadeAndWrite (const Channels& io, int start, Run& run, bool bypassed) noexcept;
    static void writeSilence (const Channels& io, int start, const Run& run) noexcept;
    void crossfadeHostBypass (const Channels& io, int start, Run& run) noexcept;
    static void writeDry (const Channels& io, int start, const Run& run) noexcept;
    void raiseMeters (float blockPeak, float blockGain) noexcept;

    void designInitialFilters();
    float parameterInUnits (int index) const noexcept;

    void addParametersFromTable();
    void selectPresetByHashes (juce::int32 categoryHash, juce::int32 presetHash);

    // Keep these two last: they are built after every signal member and destroyed
    // before any, and the constructor body that adds the parameters runs after them.
    TQGlobalSettings settings;
    PresetLibrary presetLibrary { ProductInfo::presetFormatVersion, ProductInfo::presetExtension, -1,
                                  ProductInfo::factoryPresetsFolder, ProductInfo::userPresetsFolder, ProductInfo::name };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelaAudioProcessor)
};
