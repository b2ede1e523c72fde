#include "engine/SorvelaAudioProcessor.h"

#include "editor/SorvelaAudioProcessorEditor.h"
#include "engine/PluginState.h"

SorvelaAudioProcessor::SorvelaAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      aaxClient (0x6A636161 /* 'jcaa' */, 0x6A636261, -1)
{
    addParametersFromTable();
    setDspSampleRate (dspSampleRate);

    // Marks the factory default as current without reading it: the parameters already
    // hold the table's defaults.
    presetLibrary.findPreset ("General", "Default");
}

SorvelaAudioProcessor::~SorvelaAudioProcessor() = default;

void SorvelaAudioProcessor::addParametersFromTable()
{
    for (const auto& spec : kParameterSpecs)
    {
        const juce::NormalisableRange<float> range (spec.minimumValue(), spec.maximumValue(), 0.0f, 1.0f);
        std::unique_ptr<juce::RangedAudioParameter> parameter;

        if (spec.index <= ParameterIndex::splitType)
        {
            // The first nine rows keep their identifiers, spaces and all, as host IDs.
            parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { spec.identifier, 1 },
                                                                     spec.longName, range, spec.defaultInUnits());
        }
        else
        {
            const auto id = juce::String (spec.identifier).removeCharacters (" ");
            const auto label = juce::String (spec.unit);

            switch (spec.kind)
            {
                case ParameterSpec::kFloat:
                    parameter = std::make_unique<juce::AudioParameterFloat> (
                        juce::ParameterID { id, 1 }, spec.identifier, range, spec.defaultInUnits(),
                        juce::AudioParameterFloatAttributes().withLabel (label));
                    break;
                case ParameterSpec::kInt:
                    parameter = std::make_unique<juce::AudioParameterInt> (
                        juce::ParameterID { id, 1 }, spec.identifier, spec.minimum.asInt, spec.maximum.asInt,
                        spec.defaultValue.asInt, juce::AudioParameterIntAttributes().withLabel (label));
                    break;
                case ParameterSpec::kBool:
                    parameter = std::make_unique<juce::AudioParameterBool> (
                        juce::ParameterID { id, 1 }, spec.identifier, spec.defaultValue.asInt != 0,
                        juce::AudioParameterBoolAttributes().withLabel (label));
                    break;
                case ParameterSpec::kChoice:
                {
                    juce::StringArray choices;
                    for (auto label_ = spec.valueLabels; label_ != nullptr && *label_ != nullptr; ++label_)
                        choices.add (*label_);
                    parameter = std::make_unique<juce::AudioParameterChoice> (
                        juce::ParameterID { id, 1 }, spec.identifier, choices, spec.defaultValue.asInt,
                        juce::AudioParameterChoiceAttributes().withLabel (label));
                    break;
                }
                default:
                    jassertfalse;
                    break;
            }
        }

        parameterObjects[(size_t) spec.index] = parameter.get();
        addParameter (parameter.release());
    }
}

const juce::String SorvelaAudioProcessor::getName() const { return "Sorvela"; }

void SorvelaAudioProcessor::prepareToPlay (double sampleRate, int)
{
    setDspSampleRate ((float) sampleRate);
}

void SorvelaAudioProcessor::releaseResources() {}

void SorvelaAudioProcessor::setDspSampleRate (float sampleRate)
{
    // Rates below 44.1 kHz run as 44.1 kHz; the lookahead is 5 ms rounded up to whole samples.
    dspSampleRate = std::max (sampleRate, 44100.0f);
    setLatencySamples ((int) std::ceil (dspSampleRate * 0.005f));
}

void SorvelaAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
}

void SorvelaAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double SorvelaAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool SorvelaAudioProcessor::acceptsMidi() const { return false; }
bool SorvelaAudioProcessor::producesMidi() const { return false; }
bool SorvelaAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* SorvelaAudioProcessor::createEditor() { return new SorvelaAudioProcessorEditor (*this); }
bool SorvelaAudioProcessor::hasEditor() const { return true; }

int SorvelaAudioProcessor::getNumPrograms() { return 1; }
int SorvelaAudioProcessor::getCurrentProgram() { return 0; }
void SorvelaAudioProcessor::setCurrentProgram (int) {}
const juce::String SorvelaAudioProcessor::getProgramName (int) { return {}; }
void SorvelaAudioProcessor::changeProgramName (int, const juce::String&) {}

void SorvelaAudioProcessor::getStateInformation (juce::MemoryBlock& destData) { writeState (destData, false); }
void SorvelaAudioProcessor::setStateInformation (const void* data, int sizeInBytes) { readState (data, sizeInBytes, false); }

void SorvelaAudioProcessor::writeState (juce::MemoryBlock& dest, bool presetOnly)
{
    PluginState state;
    for (int index = 0; index < ParameterIndex::count; ++index)
        state.parameterValues[(size_t) index] = getParameterValue (index);

    state.detailsFlag = detailsExpanded;

    const auto& current = presetLibrary.current;
    if (current.valid)
    {
        const auto& categories = presetLibrary.categories;
        state.hasPresetReference = true;
        state.categoryHash = juce::isPositiveAndBelow (current.categoryIndex, categories.size())
                                 ? categories.getReference (current.categoryIndex).name.hashCode()
                                 : juce::String().hashCode();
        state.presetHash = current.name.hashCode();
    }

    juce::MemoryOutputStream out (dest, true);
    state.writeTo (out, presetOnly);
}

void SorvelaAudioProcessor::readState (const void* data, int size, bool presetOnly)
{
    if (data == nullptr || size <= 0)
        return;

    const auto decoded = PluginState::decode (data, size);

    for (int index = 0; index < ParameterIndex::count; ++index)
    {
        const auto& change = decoded.parameters[(size_t) index];
        auto& parameter = getParameterObject (index);

        if (change.change == PluginState::Decoded::Change::setValue)
            parameter.setValueNotifyingHost (change.value);
        else if (change.change == PluginState::Decoded::Change::setDefault)
            parameter.setValueNotifyingHost (parameter.getDefaultValue());
    }

    // A blob cut short inside its values is applied only as far as it goes.
    if (! decoded.complete)
        return;

    if (! presetOnly)
    {
        if (decoded.hasPresetReference)
            selectPresetByHashes (decoded.categoryHash, decoded.presetHash);

        detailsExpanded = decoded.detailsFlag;
    }

    sendChangeMessage();
}

void SorvelaAudioProcessor::selectPresetByHashes (juce::int32 categoryHash, juce::int32 presetHash)
{
    const auto& categories = presetLibrary.categories;

    for (const auto& category : categories)
    {
        if (category.name.hashCode() != categoryHash)
            continue;

        for (const auto& entry : category.presets)
        {
            if (entry.name.hashCode() == presetHash)
            {
                if (! presetLibrary.selectPreset (category.index, entry.index))
                    presetLibrary.current.valid = false;
                return;
            }
        }
    }

    presetLibrary.current.valid = false;
}

juce::int32 SorvelaAudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                                   const juce::AudioChannelSet& mainOutputLayout,
                                                                   bool idForAudioSuite) const
{
    return aaxClient.getPluginIDForMainBusLayout (mainInputLayout, mainOutputLayout, idForAudioSuite);
}

bool SorvelaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == input
        && layouts.inputBuses.size() >= 1
        && (input.size() == 1 || input.size() == 2);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorvelaAudioProcessor();
}
