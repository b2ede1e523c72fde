/*
 * Maps a main bus layout to an AAX plug-in identifier. Three identifiers fixed at construction
 * cover mono to mono, stereo to stereo and, unless given as -1, mono to stereo, for non-AudioSuite
 * requests only. Every other layout, and every AudioSuite request, falls back to the computed
 * scheme in juceDefaultPluginID. The methods are virtual, so a subclass may replace the mapping,
 * the page file name or the preset directory.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace TQKIT
{
// AAX plug-in identifiers per main bus layout. JUCE 7.0.5 has no client-extension
// class for this, so the processor's getAAXPluginIDForMainBusConfig asks this one.
class AAXClient
{
public:
    AAXClient (juce::int32 monoToMono, juce::int32 stereoToStereo, juce::int32 monoToStereo) noexcept
        : monoToMonoId (monoToMono), stereoToStereoId (stereoToStereo), monoToStereoId (monoToStereo) {}

    virtual ~AAXClient() = default;

    virtual juce::int32 getPluginIDForMainBusLayout (const juce::AudioChannelSet& input,
                                                     const juce::AudioChannelSet& output,
                                                     bool forAudioSuite) const
    {
        // AudioSuite always takes the computed identifier, even for mono and stereo layouts.
        if (! forAudioSuite)
        {
            const auto mono = juce::AudioChannelSet::mono();
            const auto stereo = juce::AudioChannelSet::stereo();

            if (input == mono && output == mono)
                return monoToMonoId;
            // A value of -1 marks mono to stereo as having no fixed identifier, so that layout is
            // computed like any unlisted one.
            if (monoToStereoId != -1 && input == mono && output == stereo)
                return monoToStereoId;
            if (input == stereo && output == stereo)
                return stereoToStereoId;
        }

        return juceDefaultPluginID (input, output, forAudioSuite);
    }

    // Both are empty unless a subclass returns a name.
    virtual juce::String getPageFileName() const       { return {}; }
    virtual juce::String getPresetDirectory() const    { return {}; }

    // JUCE's own identifier scheme, as AudioProcessor's default would compute it.
    static juce::int32 juceDefaultPluginID (const juce::AudioChannelSet& input,
                                            const juce::AudioChannelSet& output,
                                            bool forAudioSuite);

    juce::int32 monoToMonoId;
    juce::int32 stereoToStereoId;
    juce::int32 monoToStereoId;
};
}
