/*
 * Computes the AAX plug-in identifier JUCE would give a main bus layout. Each side's layout is
 * looked up in a fixed list of stem formats. The input's position fills the second byte and the
 * output's the lowest. That value is added to one of two base constants, chosen by whether the
 * AudioSuite variant is asked for.
 */
#include "engine/AAXClient.h"

namespace TQKIT
{
juce::int32 AAXClient::juceDefaultPluginID (const juce::AudioChannelSet& input,
                                            const juce::AudioChannelSet& output,
                                            bool forAudioSuite)
{
    // The order of AAX's stem formats: a layout's position in it forms one byte of the identifier.
    const juce::AudioChannelSet formats[] {
        juce::AudioChannelSet::disabled(),
        juce::AudioChannelSet::mono(),
        juce::AudioChannelSet::stereo(),
        juce::AudioChannelSet::createLCR(),
        juce::AudioChannelSet::createLCRS(),
        juce::AudioChannelSet::quadraphonic(),
        juce::AudioChannelSet::create5point0(),
        juce::AudioChannelSet::create5point1(),
        juce::AudioChannelSet::create6point0(),
        juce::AudioChannelSet::create6point1(),
        juce::AudioChannelSet::create7point0(),
        juce::AudioChannelSet::create7point1(),
        juce::AudioChannelSet::create7point0SDDS(),
        juce::AudioChannelSet::create7point1SDDS(),
        juce::AudioChannelSet::create7point0point2(),
        juce::AudioChannelSet::create7point1point2(),
        juce::AudioChannelSet::ambisonic (1),
        juce::AudioChannelSet::ambisonic (2),
        juce::AudioChannelSet::ambisonic (3),
    };

    // A layout not in the list counts as position 0, the same as disabled, so an unknown layout
    // gives the same identifier as a disabled one.
    auto formatIndex = [&formats] (const juce::AudioChannelSet& set)
    {
        const auto found = std::find (std::begin (formats), std::end (formats), set);
        return found == std::end (formats) ? 0 : (int) std::distance (std::begin (formats), found);
    };

    // Mono in and stereo out: positions 1 and 2 give (1 << 8) | 2 = 0x0102. The list has 19
    // entries, so each position fits one byte.
    const int uniqueFormatId = (formatIndex (input) << 8) | formatIndex (output);
    return (forAudioSuite ? 0x6a796161 /* 'jyaa' */ : 0x6a636161 /* 'jcaa' */) + uniqueFormatId;
}
}
