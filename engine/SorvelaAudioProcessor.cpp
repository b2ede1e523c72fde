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

    // usableSample on four lanes.
    inline Vec4 usableSamples (Vec4 x) noexcept
    {
        const auto exponent = Int4::broadcast (0x7F800000);
        const auto nonFinite = bitsAsFloat (equalMask (bitsAsInt (x) & exponent, exponent));
        const auto largest = Vec4::broadcast (1.0e30f);
        return max (min (andNot (x, nonFinite), largest), -largest);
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
    // hold the table's defaults. A user's preset of those names holds values of its own,
    // so Save would write the defaults over them.
    presetLibrary.findPreset ("General", "Default", true);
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
            parameter = std::make_unique<BoundedFloatParameter> (juce::ParameterID { spec.identifier, 1 },
                                                                 spec.longName, range, spec.defaultInUnits());
        }
        else
        {
            const juce::ParameterID id { juce::String (spec.identifier).removeCharacters (" "), 1 };
            const juce::String label (spec.unit);

            // The table holds float and boolean rows only.
            jassert (spec.kind == ParameterSpec::kFloat || spec.kind == ParameterSpec::kBool);
            if (spec.kind == ParameterSpec::kBool)
                parameter = std::make_unique<BoundedBoolParameter> (
                    id, spec.identifier, spec.defaultValue.asInt != 0, juce::AudioParameterBoolAttributes().withLabel (label));
            else
                parameter = std::make_unique<BoundedFloatParameter> (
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

    bypassFade.snapTo (ParameterMapping::isOn (getParameterValue (ParameterIndex::bypass)) ? 0.0f : 1.0f);
    hostBypassFade.snapTo (1.0f);
    // Every start, not just the first: a host that starts again with its bypass on has nothing to fade from.
    nothingPlayedSincePrepare = true;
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
    designsCurrent = false;
}

float SorvelaAudioProcessor::parameterInUnits (int index) const noexcept
{
    // Attack and Release are float parameters whose own range is milliseconds.
    return static_cast<const BoundedFloatParameter&> (getParameterObject (index)).get();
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

// The frames of one run as they pass through the steps of processBlock.
struct SorvelaAudioProcessor::Run
{
    int count = 0;
    alignas (16) float input[2][runLength];
    alignas (16) float analyser[runLength];
    // Rounded up to whole groups of eight for the gain computer.
    alignas (16) float detector[2][runLength];
    alignas (16) float bands[2][4 * runLength];
    alignas (16) float band[2][runLength];
    alignas (16) float rest[2][runLength];
    alignas (16) float delayedBand[2][runLength];
    alignas (16) float delayedRest[2][runLength];
    alignas (16) float dry[2][runLength];
    alignas (16) float gains[runLength];
    alignas (16) float weights[runLength];
    alignas (16) float hostWeights[runLength];
};

void SorvelaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    mapParameters();
    followBypassParameter();
    hostBypassFade.moveTo (1.0f);
    // Crossed band edges (from automation or a state) give silence, in every channel,
    // unless the end of the host's bypass is still fading into it. The delays go on taking
    // the input meanwhile, so that nothing from before the silence sounds after it.
    const bool silent = outputSilenced && hostBypassFade.restsAt (1.0f);
    runSignalPath (buffer, false);
    if (silent)
        buffer.clear();
}

// The host's bypass runs the whole path, so that every filter, delay and the gain
// computer stay current, and the Bypass parameter's crossfade goes on following its
// value. Over whatever the plug-in would play otherwise, processed, own-bypassed or the
// silence of crossed edges, the host's own crossfade moves to the input delayed by the
// latency and holds there; when the bypass ends it moves back, and no audio from before
// the bypass is heard. Nor is any shown: the analyser's unfinished block is dropped.
void SorvelaAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    mapParameters();
    followBypassParameter();
    // Straight to dry when nothing was played since the last prepare: there is nothing to fade from.
    if (nothingPlayedSincePrepare)
        hostBypassFade.snapTo (0.0f);
    else
        hostBypassFade.moveTo (0.0f);
    runSignalPath (buffer, true);
}

void SorvelaAudioProcessor::followBypassParameter() noexcept
{
    bypassFade.moveTo (ParameterMapping::isOn (getParameterValue (ParameterIndex::bypass)) ? 0.0f : 1.0f);
}

void SorvelaAudioProcessor::runSignalPath (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept
{
    const auto io = writableChannels (buffer);
    const bool bypassed = ParameterMapping::isOn (getParameterValue (ParameterIndex::bypass));
    float blockPeak = 0.0f, blockGain = 0.0f;

    // Crossed edges leave filters that must not run. The input then goes through the
    // rest delay, and the filters and the gain computer start again from rest: their
    // states hold the audio from before, which they would ring out when the edges return.
    // The output is silence, and the Bypass parameter's crossfade waits.
    const bool filtersRun = ! outputSilenced;
    if (! filtersRun)
    {
        clearBandPass (*detectorLeft);
        clearBandPass (*detectorRight);
        clearBandSplit (splitter);
        compressor.smoothedSquare = Vec4::zero();
    }

    // The meters and the analyser feed rest while nothing processed is heard.
    const bool heard = filtersRun && ! hostBypassed;
    if (! heard)
        analyserFifo.restartBlock();

    // Filter states live in locals for the block: stores to the audio buffers
    // could alias the members, and every sample would reload them.
    BandPassPair detectors (*detectorLeft, *detectorRight);
    PackedBandSplit split (splitter);
    Run run;

    for (int start = 0; start < io.frames; start += runLength)
    {
        run.count = std::min (runLength, io.frames - start);
        blockPeak = std::max (blockPeak, readInput (io, start, run));
        feedAnalyser (run, heard);
        if (filtersRun)
            detectAndSplit (detectors, split, run);
        else
            passInputAsRest (run);
        delayBandRestAndDry (run);
        if (filtersRun)
        {
            computeRunGains (run);
            blockGain = std::max (blockGain, crossfadeAndWrite (io, start, run, bypassed));
        }
        else
        {
            writeSilence (io, start, run);
        }
        crossfadeHostBypass (io, start, run);
    }

    if (filtersRun)
    {
        detectors.storeState (*detectorLeft, *detectorRight);
        split.storeState (splitter);
    }

    if (heard)
        raiseMeters (blockPeak, blockGain);
    if (io.frames > 0)
        nothingPlayedSincePrepare = false;
}

void SorvelaAudioProcessor::mapParameters() noexcept
{
    namespace Map = ParameterMapping;

    std::array<float, ParameterIndex::count> values;
    for (int index = 0; index < ParameterIndex::count; ++index)
        values[(size_t) index] = getParameterValue (index);
    if (designsCurrent && values == mappedValues)
        return;
    mappedValues = values;
    designsCurrent = true;

    setThresholdDb (compressor, Map::thresholdDb (values[ParameterIndex::threshold]));
    setRatio (compressor, Map::ratio (values[ParameterIndex::ratio]));
    setAttackMs (compressor, parameterInUnits (ParameterIndex::attack));
    setReleaseMs (compressor, parameterInUnits (ParameterIndex::release));

    sensitivityGain = Map::sensitivityGain (values[ParameterIndex::sensitivity]);
    listen = Map::isOn (values[ParameterIndex::listenerSolo]);

    const float detectorLow = Map::bandEdgeHz (values[ParameterIndex::detectorLow]);
    const float detectorHigh = Map::bandEdgeHz (values[ParameterIndex::detectorHigh]);
    designBandPass (*detectorLeft, detectorLow, detectorHigh);
    designBandPass (*detectorRight, detectorLow, detectorHigh);

    const bool linked = Map::isOn (values[ParameterIndex::link]);
    splitType = linked ? 1 : Map::splitType (values[ParameterIndex::splitType]);

    float suppressorLow = detectorLow, suppressorHigh = detectorHigh;
    if (! linked)
    {
        suppressorLow = Map::bandEdgeHz (values[ParameterIndex::suppressorLow]);
        // Split type 2 turns down everything above the low edge.
        suppressorHigh = splitType == 2 ? 17000.0f : Map::bandEdgeHz (values[ParameterIndex::suppressorHigh]);
    }
    designBandSplit (splitter, suppressorLow, suppressorHigh, dspSampleRate);

    outputSilenced = detectorLeft->invalid != 0 || detectorRight->invalid != 0 || splitter.invalid;
}

SorvelaAudioProcessor::Channels SorvelaAudioProcessor::writableChannels (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels() && channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    // With no right output the right side is computed from the left input and not written.
    float* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = getTotalNumOutputChannels() >= 2 && numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    return { left, right, left != nullptr ? numSamples : 0 };
}

// Mends non-finite and huge samples and returns the run's input peak.
float SorvelaAudioProcessor::readInput (const Channels& io, int start, Run& run) noexcept
{
    const float* left = io.left + start;
    const float* right = io.right != nullptr ? io.right + start : left;
    auto peaks = Vec4::zero();
    int k = 0;
    for (; k + 4 <= run.count; k += 4)
    {
        const auto l = usableSamples (Vec4::loadUnaligned (left + k));
        const auto r = usableSamples (Vec4::loadUnaligned (right + k));
        l.store (run.input[0] + k);
        r.store (run.input[1] + k);
        peaks = max (peaks, max (abs (l), abs (r)));
    }
    float peak = std::max (std::max (peaks.lane (0), peaks.lane (1)), std::max (peaks.lane (2), peaks.lane (3)));
    for (; k < run.count; ++k)
    {
        run.input[0][k] = usableSample (left[k]);
        run.input[1][k] = usableSample (right[k]);
        peak = std::max (peak, std::max (std::abs (run.input[0][k]), std::abs (run.input[1][k])));
    }
    return peak;
}

namespace
{
    // The detector filters in a loop of their own (the splitter has another),
    // short enough for the processor to run several iterations at once.
    SORVELA_ALSO_FOR_AVX
    void detectFrames (BandPassPair& detectorPair, const float* left, const float* right, float sensitivity,
                       float* detectedLeft, float* detectedRight, int count) noexcept
    {
        // A local whose address never escapes: the compiler can keep the state
        // in registers, where float stores cannot alias it.
        auto detectors = detectorPair;
        int k = 0;
        for (; k + 4 <= count; k += 4)
        {
            Double2 x[4];
            for (int i = 0; i < 4; ++i)
                x[i] = Double2::fromFloats (left[k + i], right[k + i]);
            detectors.process4 (x);
            for (int i = 0; i < 4; ++i)
            {
                float l, r;
                x[i].storeAsFloats (l, r);
                detectedLeft[k + i] = sensitivity * l;
                detectedRight[k + i] = sensitivity * r;
            }
        }
        for (; k < count; ++k)
        {
            float l, r;
            detectors.process (Double2::fromFloats (left[k], right[k])).storeAsFloats (l, r);
            detectedLeft[k] = sensitivity * l;
            detectedRight[k] = sensitivity * r;
        }
        detectorPair = detectors;
    }
}

// The input sum scaled by the sensitivity, delayed by the latency so that the
// display lines up with the output. The delay runs even when nothing is handed on.
void SorvelaAudioProcessor::feedAnalyser (Run& run, bool handOn) noexcept
{
    const auto sensitivity = Vec4::broadcast (sensitivityGain);
    int k = 0;
    for (; k + 4 <= run.count; k += 4)
        ((Vec4::load (run.input[0] + k) + Vec4::load (run.input[1] + k)) * sensitivity).store (run.analyser + k);
    for (; k < run.count; ++k)
        run.analyser[k] = (run.input[0][k] + run.input[1][k]) * sensitivityGain;
    analyserRing.pushAndReadBlock (run.analyser, run.analyser, run.count);
    if (handOn)
        analyserFifo.pushBlock (run.analyser, run.count);
}

// The detector signal, and the bands split into the band to turn down and the rest.
void SorvelaAudioProcessor::detectAndSplit (BandPassPair& detectorPair, PackedBandSplit& packedSplit, Run& run) const noexcept
{
    detectFrames (detectorPair, run.input[0], run.input[1], sensitivityGain, run.detector[0], run.detector[1], run.count);
    splitOnWidestLanes (packedSplit, run.input[0], run.input[1], run.bands[0], run.bands[1], run.count);

    for (int k = run.count; (k & 7) != 0; ++k)
        run.detector[0][k] = run.detector[1][k] = 0.0f;

    // Bands B0 to B3 into the band that is turned down and the rest that passes.
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* b = run.bands[ch];
        float* band = run.band[ch];
        float* rest = run.rest[ch];
        switch (splitType)
        {
            case 1:
                for (int k = 0; k < run.count; ++k)
                {
                    band[k] = b[4 * k + 2];
                    rest[k] = (b[4 * k] + b[4 * k + 1]) + b[4 * k + 3];
                }
                break;
            case 2:
                for (int k = 0; k < run.count; ++k)
                {
                    band[k] = b[4 * k + 2] + b[4 * k + 3];
                    rest[k] = b[4 * k] + b[4 * k + 1];
                }
                break;
            default:
                // The whole signal is the band; the split still runs so its state stays current.
                std::copy_n (run.input[ch], run.count, band);
                std::fill_n (rest, run.count, 0.0f);
                break;
        }
    }
}

// Nothing to turn down: the whole input is the rest.
void SorvelaAudioProcessor::passInputAsRest (Run& run) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        std::fill_n (run.band[ch], run.count, 0.0f);
        std::copy_n (run.input[ch], run.count, run.rest[ch]);
    }
}

// Band, rest and dry all carry the lookahead, so they stay aligned.
void SorvelaAudioProcessor::delayBandRestAndDry (Run& run) noexcept
{
    bandDelay.pushAndReadBlock (run.band[0], run.band[1], run.delayedBand[0], run.delayedBand[1], run.count);
    restRing.pushAndReadBlock (run.rest[0], run.rest[1], run.delayedRest[0], run.delayedRest[1], run.count);
    dryRing.pushAndReadBlock (run.input[0], run.input[1], run.dry[0], run.dry[1], run.count);
}

// From the undelayed detector: the reduction starts a lookahead ahead of the sibilant.
void SorvelaAudioProcessor::computeRunGains (Run& run) noexcept
{
    computeGainsOnWidestLanes (compressor, run.detector[0], run.detector[1], run.gains, run.count);
}

// Applies the gains (or the solo), crossfades with the dry signal for the Bypass
// parameter, writes the output and returns the largest metered gain.
float SorvelaAudioProcessor::crossfadeAndWrite (const Channels& io, int start, Run& run, bool bypassed) noexcept
{
    bypassFade.nextWeights (run.weights, run.count);

    float* out[2] = { io.left + start, io.right != nullptr ? io.right + start : nullptr };
    const auto one = Vec4::broadcast (1.0f);
    for (int ch = 0; ch < 2 && out[ch] != nullptr; ++ch)
    {
        int k = 0;
        for (; k + 4 <= run.count; k += 4)
        {
            const auto wet = listen ? Vec4::load (run.detector[ch] + k)
                                    : Vec4::load (run.delayedBand[ch] + k) * Vec4::load (run.gains + k) + Vec4::load (run.delayedRest[ch] + k);
            const auto w = Vec4::load (run.weights + k);
            (wet * w + Vec4::load (run.dry[ch] + k) * (one - w)).storeUnaligned (out[ch] + k);
        }
        for (; k < run.count; ++k)
        {
            const float wet = listen ? run.detector[ch][k] : run.delayedBand[ch][k] * run.gains[k] + run.delayedRest[ch][k];
            const float w = run.weights[k];
            out[ch][k] = wet * w + run.dry[ch][k] * (1.0f - w);
        }
    }

    if (bypassed)
        return run.count > 0 ? 1.0f : 0.0f;
    float largest = 0.0f;
    for (int k = 0; k < run.count; ++k)
        largest = std::max (largest, run.gains[k]);
    return largest;
}

void SorvelaAudioProcessor::writeSilence (const Channels& io, int start, const Run& run) noexcept
{
    std::fill_n (io.left + start, run.count, 0.0f);
    if (io.right != nullptr)
        std::fill_n (io.right + start, run.count, 0.0f);
}

// The host's bypass over what was written: once its ramp is done, exactly the
// delayed input; without it, the written output untouched. The ramp moves from the
// delayed input by the difference, so over an output that is the delayed input
// (the Bypass parameter on) it stays exactly that.
void SorvelaAudioProcessor::crossfadeHostBypass (const Channels& io, int start, Run& run) noexcept
{
    if (hostBypassFade.restsAt (1.0f))
        return;
    if (hostBypassFade.restsAt (0.0f))
    {
        writeDry (io, start, run);
        return;
    }

    const int ramped = std::min (run.count, hostBypassFade.bypassCountdown);
    hostBypassFade.nextWeights (run.hostWeights, ramped);
    float* out[2] = { io.left + start, io.right != nullptr ? io.right + start : nullptr };
    for (int ch = 0; ch < 2 && out[ch] != nullptr; ++ch)
    {
        for (int k = 0; k < ramped; ++k)
            out[ch][k] = run.dry[ch][k] + (out[ch][k] - run.dry[ch][k]) * run.hostWeights[k];
        if (hostBypassFade.bypassTarget == 0.0f)
            std::copy_n (run.dry[ch] + ramped, run.count - ramped, out[ch] + ramped);
    }
}

// The input delayed by the latency, as it is.
void SorvelaAudioProcessor::writeDry (const Channels& io, int start, const Run& run) noexcept
{
    std::copy_n (run.dry[0], run.count, io.left + start);
    if (io.right != nullptr)
        std::copy_n (run.dry[1], run.count, io.right + start);
}

// Raised once per block: the same maxima as per sample, with one store each.
void SorvelaAudioProcessor::raiseMeters (float blockPeak, float blockGain) noexcept
{
    if (blockPeak > inputPeak.load (std::memory_order_relaxed))
        inputPeak.store (blockPeak, std::memory_order_relaxed);
    if (blockGain > gainMeter.load (std::memory_order_relaxed))
        gainMeter.store (blockGain, std::memory_order_relaxed);

    inputPeakTaken.store (false, std::memory_order_relaxed);
    gainMeterTaken.store (false, std::memory_order_relaxed);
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
    auto& library = presetLibrary;
    const PresetEntry* match = nullptr;
    int matches = 0;

    for (const auto& category : library.categories)
    {
        if (category.name.hashCode() != categoryHash)
            continue;

        for (const auto& entry : category.presets)
        {
            if (entry.name.hashCode() == presetHash && ++matches == 1)
                match = &entry;
        }
    }

    if (matches == 1 && library.selectPreset (match->categoryIndex, match->index))
        return;

    library.current.valid = false;

    // Several presets show these names, and guessing one would let Save write over a
    // file the user never loaded: none is current, and the browser shows their name.
    if (matches > 1)
    {
        library.current.name = match->name;
        library.current.categoryIndex = match->categoryIndex;
        library.current.path = {};
    }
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
