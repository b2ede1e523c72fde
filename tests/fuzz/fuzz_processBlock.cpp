// Any parameter values, rate, layout, block size and samples, NaN and infinity
// included: the audio callbacks must keep every output sample finite, and the
// de-essed output within a bound.

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/SorvelaAudioProcessor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    struct FuzzWorld
    {
        FuzzWorld()
        {
            // The processor's settings file and user folders go to a scratch home.
            ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("XDG_CONFIG_HOME");
            processor = std::make_unique<SorvelaAudioProcessor>();
        }

        ~FuzzWorld()
        {
            processor.reset();
            root.deleteRecursively();
        }

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("sorvela-fuzz-" + juce::Uuid().toString()) };
        std::unique_ptr<SorvelaAudioProcessor> processor;
    };

    struct Reader
    {
        const uint8_t* data;
        size_t size, position = 0;
        uint8_t next() { return position < size ? data[position++] : 0; }
        bool more() const { return position < size; }
    };

    // Samples of up to ±4 (12 dB over full scale), with two codes for non-finite input.
    float sampleFrom (Reader& in)
    {
        const auto code = (uint16_t) (in.next() | (in.next() << 8));
        if (code == 0x7FFF) return std::numeric_limits<float>::quiet_NaN();
        if (code == 0x8000) return -std::numeric_limits<float>::infinity();
        return (float) (int16_t) code / 8192.0f;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static FuzzWorld world;
    auto& processor = *world.processor;
    Reader in { data, size };

    for (int i = 0; i < ParameterIndex::count; ++i)
        processor.getParameterObject (i).setValueNotifyingHost ((float) in.next() / 255.0f);

    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 0.0 };
    const double rate = rates[in.next() % 6];
    const int channels = 1 + in.next() % 2;
    const int blockSize = in.next() % 50;
    const bool hostBypass = (in.next() & 7) == 0;

    // A host prepares again when the rate or the layout changes (and, here, now and then anyway).
    static double preparedRate = -1.0;
    static int preparedChannels = 0;
    if (rate != preparedRate || channels != preparedChannels || (in.next() & 15) == 0)
    {
        processor.setPlayConfigDetails (channels, channels, rate, 64);
        processor.prepareToPlay (rate, 64);
        preparedRate = rate;
        preparedChannels = channels;
    }

    juce::AudioBuffer<float> buffer (channels, 50);
    juce::MidiBuffer midi;
    for (int blocks = 0; in.more() && blocks < 4; ++blocks)
    {
        buffer.setSize (channels, blockSize, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, sampleFrom (in));

        if (hostBypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        // Solo plays the detector, whose high-order sections keep their state through a
        // redesign: a jump from a narrow to a wide band can ring loudly, but never without bound.
        const bool soloed = ParameterMapping::isOn (processor.getParameterValue (ParameterIndex::listenerSolo));
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (const float y = buffer.getSample (ch, i); ! std::isfinite (y) || (! soloed && std::abs (y) > 1000.0f))
                    std::abort();

        // Parameter automation between blocks.
        processor.getParameterObject (in.next() % ParameterIndex::count).setValueNotifyingHost ((float) in.next() / 255.0f);
    }

    const auto meters = processor.takeMeterReadings();
    if (! std::isfinite (meters.gain) || ! std::isfinite (meters.inputPeak))
        std::abort();
    return 0;
}
