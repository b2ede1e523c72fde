/*
 * Checks the processor's host-facing surface against fixed expectations: its identity and MIDI
 * answers, its thirteen parameters against kParameterSpecs, the bus layouts it accepts and its AAX
 * plug-in IDs. Each test builds a fresh SorvelaAudioProcessor, so no test sees state left by
 * another. The text test pairs each parameter with a JUCE float or boolean parameter built from
 * the same spec row and demands identical host answers.
 */
#include <gtest/gtest.h>

#include "engine/SorvelaAudioProcessor.h"

namespace
{
    using Set = juce::AudioChannelSet;

    // Builds a layout whose bus lists follow the vectors' order; an empty vector gives no bus in
    // that direction, which the no-bus cases below rely on.
    juce::AudioProcessor::BusesLayout layoutOf (std::vector<Set> inputs, std::vector<Set> outputs)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (auto& s : inputs)  layout.inputBuses.add (s);
        for (auto& s : outputs) layout.outputBuses.add (s);
        return layout;
    }
}

// Pins what a host reads right after construction: one unnamed program, no tail, no MIDI in or
// out, an editor, details collapsed, and one stereo input and one stereo output bus.
TEST (Processor, IdentityAndHostAnswers)
{
    SorvelaAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Sorvela");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.detailsExpanded);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, ParametersFollowTheTable)
{
    SorvelaAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT rather than EXPECT, because the loop below indexes thirteen entries and would read
    // past a shorter array.
    ASSERT_EQ (parameters.size(), 13);

    // The IDs and the display names are the same strings; both arrays are indexed by position,
    // which must also be the parameter's index and its row in kParameterSpecs.
    const char* ids[] = { "Detector Low freq", "Detector High freq", "Supressor Low freq", "Supressor High freq",
                          "Threshold", "Ratio", "Sensitivity", "Listener Solo", "Supressor band split type",
                          "Attack", "Release", "Link", "Bypass" };
    const char* names[] = { "Detector Low freq", "Detector High freq", "Supressor Low freq", "Supressor High freq",
                            "Threshold", "Ratio", "Sensitivity", "Listener Solo", "Supressor band split type",
                            "Attack", "Release", "Link", "Bypass" };

    for (int n = 0; n < 13; ++n)
    {
        SCOPED_TRACE (ids[n]);
        // The cast gives null for a parameter that is not ranged, and the next assertion stops
        // there before any member is called.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[n]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterIndex(), n);
        EXPECT_EQ (parameter->getParameterID(), ids[n]);
        EXPECT_EQ (parameter->getName (64), names[n]);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        // The default and the current value must both equal the spec's normalised default, so a
        // fresh processor starts exactly at its defaults.
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), kParameterSpecs[(size_t) n].normalisedDefault());
        EXPECT_FLOAT_EQ (parameter->getValue(), kParameterSpecs[(size_t) n].normalisedDefault());
        // Only Attack (9) and Release (10) carry a unit label.
        EXPECT_EQ (parameter->getLabel(), n == 9 || n == 10 ? "ms" : "");
        // getParameterObject must hand out the very object the host list holds, not a copy.
        EXPECT_EQ (&processor.getParameterObject (n), parameter);
    }

    // Attack spans 1 to 100 ms, continuous (interval 0) and linear (skew 1).
    const auto& attack = processor.getParameterObject (9).getNormalisableRange();
    EXPECT_EQ (attack.start, 1.0f);
    EXPECT_EQ (attack.end, 100.0f);
    EXPECT_EQ (attack.interval, 0.0f);
    EXPECT_EQ (attack.skew, 1.0f);
    // get() lives on BoundedFloatParameter, so the base reference is cast down; it returns 5 in
    // milliseconds, not a normalised value.
    EXPECT_FLOAT_EQ (static_cast<BoundedFloatParameter&> (processor.getParameterObject (9)).get(), 5.0f);
}

// The parameters hold their values themselves, but a host sees what JUCE's own float and
// boolean parameters of the same rows would show: texts, parsed texts, steps and ranges.
TEST (Processor, ParametersShowAndReadTextsAsJucesOwnKinds)
{
    SorvelaAudioProcessor processor;
    // Normalised positions to render, including both ends and values just either side of 0.5,
    // where a boolean flips.
    const float values[] = { 0.0f, 0.05f, 0.25f, 0.4999f, 0.5f, 0.75f, 1.0f };
    // Inputs cover boolean words in several cases, units after numbers, leading and trailing
    // whitespace, signs, a decimal comma, an incomplete exponent, huge magnitudes and non-numbers,
    // so both sides must agree on odd input, not only on clean numbers.
    const char* texts[] = { "0", "1", "0.5", "42", "-3", "on", "Off", "yes", "TRUE", "no", "2.5 ms", "", "abc", "1e3",
                            "ON", "False", "NO", "-12.0 dB", "5.0 ms", " 0.25", "\t-0.75", "+1", ".5", "5.", "0.7",
                            "-0.5", "1.5", "0,5", "1.5e", "-1e30", "1e30", "12.5 ms", "on ", "1 ", "x1" };

    for (const auto& spec : kParameterSpecs)
    {
        SCOPED_TRACE (spec.identifier);
        // A range with no interval and no skew, so the reference float parameter is continuous and
        // linear.
        const juce::NormalisableRange<float> range (spec.minimumValue(), spec.maximumValue());
        const juce::ParameterID id { spec.identifier, 1 };
        std::unique_ptr<juce::RangedAudioParameter> juces;
        // Boolean rows get JUCE's boolean parameter, on when the default is nonzero; every other
        // row becomes a float parameter with its default in units.
        if (spec.kind == ParameterSpec::kBool)
            juces = std::make_unique<juce::AudioParameterBool> (id, spec.identifier, spec.defaultValue.asInt != 0,
                                                                juce::AudioParameterBoolAttributes().withLabel (spec.unit));
        else
            juces = std::make_unique<juce::AudioParameterFloat> (id, spec.longName, range, spec.defaultInUnits(),
                                                                 juce::AudioParameterFloatAttributes().withLabel (spec.unit));
        const juce::AudioProcessorParameter& reference = *juces;
        const juce::AudioProcessorParameter& ours = processor.getParameterObject (spec.index);

        EXPECT_EQ (ours.getNumSteps(), reference.getNumSteps());
        EXPECT_EQ (ours.isDiscrete(), reference.isDiscrete());
        EXPECT_EQ (ours.isBoolean(), reference.isBoolean());
        EXPECT_EQ (ours.getDefaultValue(), reference.getDefaultValue());
        EXPECT_EQ (ours.getAllValueStrings(), reference.getAllValueStrings());
        EXPECT_EQ (processor.getParameterObject (spec.index).getNormalisableRange().end, juces->getNormalisableRange().end);
        // Every text is compared at lengths 0, 4 and 1024, so truncation must match too.
        for (float v : values)
            for (int length : { 0, 4, 1024 })
                EXPECT_EQ (ours.getText (v, length), reference.getText (v, length)) << v << ", at most " << length;
        for (const char* text : texts)
            EXPECT_EQ (ours.getValueForText (text), reference.getValueForText (text)) << "\"" << text << "\"";
    }

    // Nothing of JUCE's classes, whose own copy of the value a base-class get would read.
    static_assert (! std::is_base_of_v<juce::AudioParameterFloat, BoundedFloatParameter>);
    static_assert (! std::is_base_of_v<juce::AudioParameterBool, BoundedBoolParameter>);
}

// Only matching mono or stereo on both sides is accepted; mismatched widths, a missing input bus,
// no buses, three- or four-channel layouts and disabled buses are refused.
TEST (Processor, BusLayouts)
{
    SorvelaAudioProcessor processor;
    struct Case { const char* what; juce::AudioProcessor::BusesLayout layout; bool supported; };
    const Case cases[] = {
        { "mono to mono",       layoutOf ({ Set::mono() },   { Set::mono() }),   true },
        { "stereo to stereo",   layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono to stereo",     layoutOf ({ Set::mono() },   { Set::stereo() }), false },
        { "stereo to mono",     layoutOf ({ Set::stereo() }, { Set::mono() }),   false },
        { "no input bus",       layoutOf ({},                { Set::stereo() }), false },
        { "no buses at all",    layoutOf ({},                {}),                false },
        { "LCR to LCR",         layoutOf ({ Set::createLCR() }, { Set::createLCR() }), false },
        { "quad to quad",       layoutOf ({ Set::quadraphonic() }, { Set::quadraphonic() }), false },
        { "disabled to disabled", layoutOf ({ Set::disabled() }, { Set::disabled() }), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.supported) << c.what;
}

TEST (Processor, AAXIdentifiers)
{
    SorvelaAudioProcessor processor;
    // The qualified call through this reference reaches JUCE's own AudioProcessor implementation,
    // skipping the processor's override, and gives the IDs the override must fall back to.
    const juce::AudioProcessor& base = processor;
    struct Case { Set in, out; bool audioSuite; juce::int32 expected; };
    // Only the two matching non-AudioSuite configurations get fixed IDs; mono to stereo and both
    // AudioSuite cases must equal the base class's result.
    const Case cases[] = {
        { Set::mono(),   Set::mono(),   false, 0x6A636161 },  // 'jcaa'
        { Set::stereo(), Set::stereo(), false, 0x6A636261 },  // 'jcab'
        { Set::mono(),   Set::stereo(), false, base.AudioProcessor::getAAXPluginIDForMainBusConfig (Set::mono(), Set::stereo(), false) },
        { Set::mono(),   Set::mono(),   true,  base.AudioProcessor::getAAXPluginIDForMainBusConfig (Set::mono(), Set::mono(), true) },
        { Set::stereo(), Set::stereo(), true,  base.AudioProcessor::getAAXPluginIDForMainBusConfig (Set::stereo(), Set::stereo(), true) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (c.in, c.out, c.audioSuite), c.expected)
            << c.in.getDescription() << " -> " << c.out.getDescription() << (c.audioSuite ? " (AudioSuite)" : "");

    // JUCE's scheme puts the stem formats in the low bytes: mono to stereo is 'jcaa' + 0x0102.
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (Set::mono(), Set::stereo(), false), 0x6A636161 + 0x0102);

    // The client extensions report the same two fixed IDs, -1 for mono to stereo, and an empty
    // page file and preset directory.
    const auto& client = processor.getAAXClientExtensions();
    EXPECT_EQ (client.monoToMonoId, 0x6A636161);
    EXPECT_EQ (client.stereoToStereoId, 0x6A636261);
    EXPECT_EQ (client.monoToStereoId, -1);
    EXPECT_EQ (client.getPageFileName(), "");
    EXPECT_EQ (client.getPresetDirectory(), "");
}
