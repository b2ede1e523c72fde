#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/AAXClient.h"
#include "engine/ParameterSpecs.h"
#include "engine/TQGlobalSettings.h"
#include "presets/PresetLibrary.h"

class SorvelaAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster
{
public:
    SorvelaAudioProcessor();
    ~SorvelaAudioProcessor() override;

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

    float dspSampleRate = 44100.0f;
    bool detailsExpanded = false;

private:
    TQKIT::AAXClient aaxClient;

    std::array<juce::RangedAudioParameter*, ParameterIndex::count> parameterObjects {};

    void addParametersFromTable();
    void selectPresetByHashes (juce::int32 categoryHash, juce::int32 presetHash);

    // Keep these two last: they are built after every signal member and destroyed
    // before any, and the constructor body that adds the parameters runs after them.
    TQGlobalSettings settings;
    PresetLibrary presetLibrary { 0x01000000, "sorvelapreset", -1, "Factory Presets", "User Presets", "Sorvela" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelaAudioProcessor)
};
