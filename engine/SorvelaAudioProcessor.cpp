#include "engine/SorvelaAudioProcessor.h"

#include "editor/SorvelaAudioProcessorEditor.h"
#include "engine/PluginState.h"

#include <cstring>

namespace
{
    std::unique_ptr<ButterworthBandPass> makeDetectorFilter()
    {
        auto filter = std::make_unique<ButterworthBandPass>();
        initBandPass (*filter);
        return filter;
    }

    // One NaN or infinity would otherwise stay in the recursive filters for good.
    // So would a finite sample near the float limit: the split filters' states
    // overflow and inf - inf follows. 1e30 is some 600 dB above full scale,
    // and far enough below the limit for every filter's gain.
    inline float usableSample (float x) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        if ((bits & 0x7F800000u) == 0x7F800000u)
            return 0.0f;
        constexpr float largest = 1.0e30f;
        return x > largest ? largest : (x < -largest ? -largest : x);
    }

    // The delay rings hold 16384 samples: 5 ms fits up to 3.2 MHz.
    constexpr float highestSampleRate = 3.2e6f;
    constexpr float lowestSampleRate = 44100.0f;
}

SorvelaAudioProcessor::SorvelaAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      aaxClient (0x6A636161 /* 'jcaa' */, 0x6A636261, -1),
      detectorLeft (makeDetectorFilter()),
      detectorRight (makeDetectorFilter())
{
    designInitialFilters();
    addParametersFromTable();
    setDspSampleRate (dspSampleRate);
    outputSilenced = detectorLeft->invalid != 0 || detectorRight->invalid != 0 || splitter.invalid;

    // Marks the factory default as current without reading it: the parameters already
    // hold the table's defaults.
    presetLibrary.findPreset ("General", "Default");
}

SorvelaAudioProcessor::~SorvelaAudioProcessor() = default;

void SorvelaAudioProcessor::designInitialFilters()
{
    designBandSplit (splitter, 2000.0f, 10000.0f, dspSampleRate);

    for (auto* detector : { detectorLeft.get(), detectorRight.get() })
    {
        detector->sampleRate = dspSampleRate;
        designBandPass (*detector, 500.0, 1500.0);
    }

    latencyVector = -Vec4Math::floor (-(lookaheadSeconds * sampleRateVector));
    const auto latency = (int) latencyVector.first();
    bandDelay.setDelay (latency);
    updateEnvelopeCoefficients (compressor, sampleRateVector);
    for (auto* ring : { &analyserRing, &restRing, &dryRing })
        ring->setDelay (latency);
}

void SorvelaAudioProcessor::addParametersFromTable()
{
    for (const auto& spec : kParameterSpecs)
    {
        const juce::NormalisableRange<float> range (spec.minimumValue(), spec.maximumValue(), 0.0f, 1.0f);
        std::unique_ptr<juce::RangedAudioParameter> parameter;

        if (spec.hostIdKeepsSpaces)
        {
            parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { spec.identifier, 1 },
                                                                     spec.longName, range, spec.defaultInUnits());
        }
        else
        {
            const juce::ParameterID id { juce::String (spec.identifier).removeCharacters (" "), 1 };
            const juce::String label (spec.unit);

            // The table holds float and boolean rows only.
            jassert (spec.kind == ParameterSpec::kFloat || spec.kind == ParameterSpec::kBool);
            if (spec.kind == ParameterSpec::kBool)
                parameter = std::make_unique<juce::AudioParameterBool> (
                    id, spec.identifier, spec.defaultValue.asInt != 0, juce::AudioParameterBoolAttributes().withLabel (label));
            else
                parameter = std::make_unique<juce::AudioParameterFloat> (
                    id, spec.identifier, range, spec.defaultInUnits(), juce::AudioParameterFloatAttributes().withLabel (label));
        }

        parameterObjects[(size_t) spec.index] = parameter.get();
        addParameter (parameter.release());
    }
}

const juce::String SorvelaAudioProcessor::getName() const { return ProductInfo::name; }

void SorvelaAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Below 44.1 kHz the fixed 17 kHz suppressor edge would pass Nyquist; such rates run as 44.1 kHz.
    const double rate = sampleRate > (double) lowestSampleRate ? sampleRate : (double) lowestSampleRate;
    setDspSampleRate ((float) rate);

    clearBandPass (*detectorLeft);
    clearBandPass (*detectorRight);
    clearBandSplit (splitter);
    analyserRing.clear();
    restRing.clear();
    dryRing.clear();
    compressor.smoothedSquare = Vec4::zero();

    // The host's rate, not its float copy: the block length is a truncation that rounding can tip.
    analyserFifo.prepare (rate);

    bypassTarget = bypassMix = ParameterMapping::isOn (getParameterValue (ParameterIndex::bypass)) ? 0.0f : 1.0f;
    bypassStep = 0.0f;
    bypassCountdown = 0;
    bypassRampLength = 256;
}

void SorvelaAudioProcessor::releaseResources() {}

void SorvelaAudioProcessor::setDspSampleRate (float sampleRate)
{
    // The same floor as prepareToPlay, and a ceiling where the 5 ms lookahead still fits the delay rings.
    if (! (sampleRate >= lowestSampleRate))
        sampleRate = lowestSampleRate;
    sampleRate = std::min (sampleRate, highestSampleRate);

    dspSampleRate = sampleRate;
    sampleRateVector = Vec4::broadcast (sampleRate);

    // Rounded up so the gain always leads the sibilant by at least 5 ms.
    latencyVector = -Vec4Math::floor (-(lookaheadSeconds * sampleRateVector));
    const auto latency = (int) latencyVector.first();

    bandDelay.setDelay (latency);
    updateEnvelopeCoefficients (compressor, sampleRateVector);
    bandDelay.clear();
    compressor.smoothedSquare = Vec4::zero();
    setLatencySamples (latency);

    for (auto* ring : { &analyserRing, &restRing, &dryRing })
        ring->setDelay (latency);

    detectorLeft->sampleRate = sampleRate;
    detectorRight->sampleRate = sampleRate;
}

float SorvelaAudioProcessor::parameterInUnits (int index) const noexcept
{
    // Attack and Release are float parameters whose own range is milliseconds.
    return static_cast<const juce::AudioParameterFloat&> (getParameterObject (index)).get();
}

SorvelaAudioProcessor::MeterReadings SorvelaAudioProcessor::takeMeterReadings() noexcept
{
    const bool stale = gainMeterTaken.load (std::memory_order_relaxed);
    const float gain = gainMeter.exchange (0.0f, std::memory_order_relaxed);
    gainMeterTaken.store (true, std::memory_order_relaxed);
    const float peak = inputPeak.exchange (0.0f, std::memory_order_relaxed);
    inputPeakTaken.store (true, std::memory_order_relaxed);
    return { gain, peak, stale };
}

void SorvelaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    namespace Map = ParameterMapping;

    setThresholdDb (compressor, Map::thresholdDb (getParameterValue (ParameterIndex::threshold)));
    setRatio (compressor, Map::ratio (getParameterValue (ParameterIndex::ratio)));
    setAttackMs (compressor, parameterInUnits (ParameterIndex::attack));
    setReleaseMs (compressor, parameterInUnits (ParameterIndex::release));

    sensitivityGain = Map::sensitivityGain (getParameterValue (ParameterIndex::sensitivity));
    listen = Map::isOn (getParameterValue (ParameterIndex::listenerSolo));

    const float detectorLow = Map::bandEdgeHz (getParameterValue (ParameterIndex::detectorLow));
    const float detectorHigh = Map::bandEdgeHz (getParameterValue (ParameterIndex::detectorHigh));
    designBandPass (*detectorLeft, detectorLow, detectorHigh);
    designBandPass (*detectorRight, detectorLow, detectorHigh);

    const bool linked = Map::isOn (getParameterValue (ParameterIndex::link));
    splitType = linked ? 1 : Map::splitType (getParameterValue (ParameterIndex::splitType));

    float suppressorLow = detectorLow, suppressorHigh = detectorHigh;
    if (! linked)
    {
        suppressorLow = Map::bandEdgeHz (getParameterValue (ParameterIndex::suppressorLow));
        // Split type 2 turns down everything above the low edge.
        suppressorHigh = splitType == 2 ? 17000.0f : Map::bandEdgeHz (getParameterValue (ParameterIndex::suppressorHigh));
    }
    designBandSplit (splitter, suppressorLow, suppressorHigh, dspSampleRate);

    outputSilenced = detectorLeft->invalid != 0 || detectorRight->invalid != 0 || splitter.invalid;

    const float target = Map::isOn (getParameterValue (ParameterIndex::bypass)) ? 0.0f : 1.0f;
    bypassRampLength = 256;
    if (target != bypassTarget)
    {
        bypassTarget = target;
        bypassCountdown = bypassRampLength;
        bypassStep = (target - bypassMix) * 0.00390625f;
    }

    // Crossed band edges (from automation or a state) give silence, and the
    // whole processing state waits for valid edges.
    if (outputSilenced)
    {
        buffer.clear();
        return;
    }

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels() && channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    float* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = getTotalNumOutputChannels() >= 2 && numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    const int frames = left != nullptr ? numSamples : 0;

    const bool bypassed = Map::isOn (getParameterValue (ParameterIndex::bypass));
    float blockPeak = 0.0f, blockGain = 0.0f;

    // The splitter and the per-block settings are used through local copies:
    // float stores to the audio buffers could alias the members, and every
    // sample would reload them from memory.
    auto& leftDetector = *detectorLeft;
    auto& rightDetector = *detectorRight;
    BandSplitter split = splitter;
    const float sensitivity = sensitivityGain;
    const int type = splitType;
    const bool soloed = listen;

    // Frames go in runs: everything but the gain runs frame by frame, then the
    // gains of the run are computed together (see computeGains), then mixed.
    constexpr int run = 64;
    for (int start = 0; start < frames; start += run)
    {
        const int count = std::min (run, frames - start);
        alignas (16) float detectorL[run], detectorR[run], gains[run];
        float delayedBandL[run], delayedBandR[run], delayedRestL[run], delayedRestR[run], dryL[run], dryR[run];

        for (int k = 0; k < count; ++k)
        {
            const int i = start + k;
            const float inL = usableSample (left[i]);
            const float inR = right != nullptr ? usableSample (right[i]) : inL;

            const float magnitudeL = std::abs (inL), magnitudeR = std::abs (inR);
            const float peak = magnitudeL < magnitudeR ? magnitudeR : magnitudeL;
            if (peak > blockPeak)
                blockPeak = peak;

            analyserFifo.push (analyserRing.pushAndRead ((inL + inR) * sensitivity));

            detectorL[k] = sensitivity * (float) processBandPass (leftDetector, (double) inL);
            detectorR[k] = sensitivity * (float) processBandPass (rightDetector, (double) inR);

            alignas (16) float bandsL[4], bandsR[4];
            splitFrame (split.channels[0], inL).store (bandsL);
            splitFrame (split.channels[1], inR).store (bandsR);

            float bandL, restL, bandR, restR;
            switch (type)
            {
                case 1:
                    bandL = bandsL[2]; restL = (bandsL[0] + bandsL[1]) + bandsL[3];
                    bandR = bandsR[2]; restR = (bandsR[0] + bandsR[1]) + bandsR[3];
                    break;
                case 2:
                    bandL = bandsL[2] + bandsL[3]; restL = bandsL[0] + bandsL[1];
                    bandR = bandsR[2] + bandsR[3]; restR = bandsR[0] + bandsR[1];
                    break;
                default:
                    // The whole signal is the band; the split still runs so its state stays current.
                    bandL = inL; restL = 0.0f;
                    bandR = inR; restR = 0.0f;
                    break;
            }

            bandDelay.pushAndRead (bandL, bandR, delayedBandL[k], delayedBandR[k]);
            restRing.pushAndRead (restL, restR, delayedRestL[k], delayedRestR[k]);
            dryRing.pushAndRead (inL, inR, dryL[k], dryR[k]);
        }

        for (int k = count; (k & 3) != 0; ++k)
            detectorL[k] = detectorR[k] = 0.0f;

        // From the undelayed detector: the reduction starts a lookahead ahead of the sibilant.
        computeGains (compressor, detectorL, detectorR, gains, count);

        for (int k = 0; k < count; ++k)
        {
            const int i = start + k;
            const float gain = gains[k];
            const float meteredGain = bypassed ? 1.0f : gain;
            if (meteredGain > blockGain)
                blockGain = meteredGain;

            float wetL = delayedBandL[k] * gain + delayedRestL[k];
            float wetR = delayedBandR[k] * gain + delayedRestR[k];
            if (soloed)
            {
                wetL = detectorL[k];
                wetR = detectorR[k];
            }

            float w = bypassTarget;
            if (bypassCountdown > 0)
            {
                --bypassCountdown;
                bypassMix += bypassStep;
                w = bypassMix;
            }

            left[i] = wetL * w + dryL[k] * (1.0f - w);
            if (right != nullptr)
                right[i] = wetR * w + dryR[k] * (1.0f - w);
        }
    }

    splitter = split;

    // Raised once per block: the same maxima as per sample, with one store each.
    if (blockPeak > inputPeak.load (std::memory_order_relaxed))
        inputPeak.store (blockPeak, std::memory_order_relaxed);
    if (blockGain > gainMeter.load (std::memory_order_relaxed))
        gainMeter.store (blockGain, std::memory_order_relaxed);

    inputPeakTaken.store (false, std::memory_order_relaxed);
    gainMeterTaken.store (false, std::memory_order_relaxed);
}

void SorvelaAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The dry path alone, still delayed by the reported latency.
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() >= 2)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
            dryRing.pushAndRead (usableSample (left[i]), usableSample (right[i]), left[i], right[i]);
    }
    else if (buffer.getNumChannels() == 1)
    {
        auto* mono = buffer.getWritePointer (0);
        for (int i = 0; i < numSamples; ++i)
            mono[i] = dryRing.pushAndRead (usableSample (mono[i]));
    }
}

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
