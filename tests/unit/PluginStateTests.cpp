/*
 * Tests how SorvelaAudioProcessor writes and reads its state blob. The blob holds the parameter
 * floats in little-endian order, a version marker and a detailsExpanded flag byte; a host state
 * with a current preset also holds the hashes of that preset's category and name. A fixture writes
 * two factory presets before making the processor, sets every parameter to a sentinel before a
 * read, and counts the change messages the processor broadcasts. Each test can then see which
 * parts of a blob were taken, which were left alone, and whether listeners were told.
 */
#include "tests/unit/DataFolderFixture.h"

#include "engine/SorvelaAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    // Counts each change broadcast it receives; delivery goes through the message queue, so the
    // count is read only through deliveredChanges.
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    // Distinct in-range values, one per parameter, none a default.
    float blobValue (int index) { return 0.05f * (float) (index + 1) + 0.01f; }

    // Lays out the current format: 13 floats at bytes 0..51, the version marker at 52..55, the
    // flag at 56, the category and preset hashes at 57..60 and 61..64, then four spare bytes, 69
    // in all. setSize then cuts the block: 65 ends after the preset hash, 58 inside the category
    // hash, 57 after the flag and 44 after eleven floats.
    juce::MemoryBlock blobOf (int size, juce::uint8 flag = 1, juce::int32 categoryHash = 0, juce::int32 presetHash = 0)
    {
        juce::MemoryOutputStream out;
        for (int i = 0; i < ParameterIndex::count; ++i)
            out.writeFloat (blobValue (i));
        out.writeInt (PluginState::versionMarker);
        out.writeByte ((char) flag);
        out.writeInt (categoryHash);
        out.writeInt (presetHash);
        out.writeInt (0x7f7f7f7f);  // trailing bytes a reader must ignore

        auto block = out.getMemoryBlock();
        block.setSize ((size_t) size);
        return block;
    }

    // The legacy layout: parameters 0..5, one dropped slot, then 7, 8, 9.
    juce::MemoryBlock legacyBlobOf (int size)
    {
        juce::MemoryOutputStream out;
        for (int index : { 0, 1, 2, 3, 4, 5, -1, 7, 8, 9 })
            out.writeFloat (index < 0 ? 0.99f : blobValue (index));
        auto block = out.getMemoryBlock();
        // 40 bytes is the whole legacy layout; 38 cuts its last float to two bytes.
        block.setSize ((size_t) size);
        return block;
    }
}

class PluginStateTest : public DataFolderFixture
{
protected:
    // The presets are written before the processor is made, because the factory Default is
    // expected to be current from construction on.
    void SetUp() override
    {
        writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"));
        writePreset (factoryFolder().getChildFile ("02_Vocals/01_Soft.sorvelapreset"));
        processor = std::make_unique<SorvelaAudioProcessor>();
        processor->addChangeListener (&changes);
    }

    // changes is declared after processor and so is destroyed first; unregistering here keeps the
    // processor from holding a pointer to it.
    void TearDown() override { processor->removeChangeListener (&changes); }

    // Every parameter away from both the blob's values and its default.
    void setSentinels()
    {
        // Ranged parameters get 0.9 and the switches, from link on, get 1.0. These differ from
        // every blobValue and from the defaults, so a value a read left alone can be told apart
        // from one it read or reset.
        for (int i = 0; i < ParameterIndex::count; ++i)
            processor->getParameterObject (i).setValueNotifyingHost (i >= ParameterIndex::link ? 1.0f : 0.9f);
    }

    // Must match setSentinels value for value.
    float sentinel (int i) const { return i >= ParameterIndex::link ? 1.0f : 0.9f; }

    int deliveredChanges()
    {
        // Pending broadcasts are delivered first, so the count is the running total since SetUp.
        processor->dispatchPendingMessages();
        return changes.count;
    }

    std::unique_ptr<SorvelaAudioProcessor> processor;
    ChangeCounter changes;
};

TEST_F (PluginStateTest, WritesTheLayoutWithAndWithoutThePresetReference)
{
    auto& library = processor->getPresetLibrary();
    ASSERT_TRUE (library.current.valid) << "the factory Default should be current after construction";

    juce::MemoryBlock host;
    processor->writeState (host, false);
    // 65 bytes: 52 of values, 4 of marker, 1 flag byte and 8 for the two hashes, written because a
    // preset is current.
    ASSERT_EQ (host.getSize(), 65u);

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        const auto value = processor->getParameterValue (i);
        juce::uint32 bits;
        std::memcpy (&bits, &value, 4);
        // Each parameter's float is stored as its raw bits at 4 × index, little-endian.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (host.begin() + 4 * i), bits) << "parameter " << i;
    }

    const auto* bytes = static_cast<const juce::uint8*> (host.getData());
    EXPECT_EQ (bytes[52], 0x01); EXPECT_EQ (bytes[53], 0x02); EXPECT_EQ (bytes[54], 0x01); EXPECT_EQ (bytes[55], 0x00);
    // Byte 56 carries detailsExpanded, still false here. The hashes that follow are of the
    // category and preset names without the folders' number prefixes.
    EXPECT_EQ (bytes[56], 0);
    EXPECT_EQ ((juce::int32) juce::ByteOrder::littleEndianInt (bytes + 57), juce::String ("General").hashCode());
    EXPECT_EQ ((juce::int32) juce::ByteOrder::littleEndianInt (bytes + 61), juce::String ("Default").hashCode());

    // A preset body never carries the reference; a host state only while a preset is current.
    juce::MemoryBlock preset;
    // Setting detailsExpanded shows that the flag byte is written in a preset body too, though
    // reading a preset body leaves the flag as it was.
    processor->detailsExpanded = true;
    processor->writeState (preset, true);
    EXPECT_EQ (preset.getSize(), 57u);
    EXPECT_EQ (static_cast<const juce::uint8*> (preset.getData())[56], 1);

    // Clearing valid alone is enough to drop the reference from a host state.
    library.current.valid = false;
    juce::MemoryBlock withoutPreset;
    processor->writeState (withoutPreset, false);
    EXPECT_EQ (withoutPreset.getSize(), 57u);

    // Appends after whatever the block already holds.
    juce::MemoryBlock appended ("abc", 3);
    // writeState appends rather than replaces: the three bytes already there stay first and the
    // preset body follows them unchanged.
    processor->writeState (appended, true);
    ASSERT_EQ (appended.getSize(), 60u);
    EXPECT_EQ (std::memcmp (appended.getData(), "abc", 3), 0);
    EXPECT_EQ (std::memcmp (appended.begin() + 3, preset.getData(), 57), 0);
}

TEST_F (PluginStateTest, ReadsEachLayoutAsFarAsItReaches)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        bool presetOnly;
        int lastFromBlob;           // parameters 0..lastFromBlob come from the blob
        bool legacy;                // parameter 6 kept, 10..12 reset to defaults
        bool messageSent;
        bool detailsAfter;          // detailsExpanded starts true
        const char* currentAfter;   // preset name, or nullptr for none current
    };

    const auto general = juce::String ("General").hashCode();
    const auto vocals = juce::String ("Vocals").hashCode();
    const auto soft = juce::String ("Soft").hashCode();

    // A host state of 65 or more bytes sets the flag and makes the referenced preset current, or
    // none current when no preset matches; a reference cut short also leaves none current. A
    // 52-byte host state, with no flag byte, ends with detailsExpanded false. The preset reads
    // here leave the flag and the current preset as they were. At 44 bytes the eleven whole floats
    // are taken, but no message is sent and the flag is left alone.
    const Case cases[] = {
        { "65 host, matching reference",  blobOf (65, 0, vocals, soft),       false, 12, false, true,  false, "Soft" },
        { "65 host, unknown reference",   blobOf (65, 1, general, soft),      false, 12, false, true,  true,  nullptr },
        { "69 host, trailing bytes",      blobOf (69, 1, vocals, soft),       false, 12, false, true,  true,  "Soft" },
        { "58 host, reference cut short", blobOf (58, 1, vocals, soft),       false, 12, false, true,  true,  nullptr },
        { "57 host",                      blobOf (57, 0),                     false, 12, false, true,  false, "Default" },
        { "57 preset",                    blobOf (57, 0),                     true,  12, false, true,  true,  "Default" },
        { "65 preset ignores reference",  blobOf (65, 0, vocals, soft),       true,  12, false, true,  true,  "Default" },
        { "52 host, values only",         blobOf (52),                        false, 12, false, true,  false, "Default" },
        { "44 host, stops inside values", blobOf (44),                        false, 10, false, false, true,  "Default" },
        { "40 host, legacy",              legacyBlobOf (40),                  false, 9,  true,  true,  false, "Default" },
        { "40 preset, legacy",            legacyBlobOf (40),                  true,  9,  true,  true,  true,  "Default" },
        { "38 host, legacy cut short",    legacyBlobOf (38),                  false, 9,  true,  true,  false, "Default" },
        { "empty",                        juce::MemoryBlock(),                false, -1, false, false, true,  "Default" },
    };

    // The legacy sizes map slots 0..5 to parameters 0..5, skip the sixth slot so parameter 6 keeps
    // its sentinel, map the next three to parameters 7..9 and reset 10..12 to their defaults. An
    // empty blob changes nothing and sends nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case first checks that the factory Default is still in the library, then starts
        // from the sentinels and detailsExpanded true.
        ASSERT_TRUE (processor->getPresetLibrary().findPreset ("General", "Default"));
        setSentinels();
        processor->detailsExpanded = true;
        // Pending messages are flushed first so that only the read's own broadcast is counted.
        const auto messagesBefore = deliveredChanges();

        processor->readState (c.blob.getData(), (int) c.blob.getSize(), c.presetOnly);

        for (int i = 0; i < ParameterIndex::count; ++i)
        {
            SCOPED_TRACE ("parameter " + std::to_string (i));
            const auto value = processor->getParameterValue (i);
            const auto& parameter = processor->getParameterObject (i);

            if (c.legacy && i == ParameterIndex::sensitivity)
                EXPECT_FLOAT_EQ (value, sentinel (i));
            else if (c.legacy && i >= ParameterIndex::release)
                EXPECT_FLOAT_EQ (value, parameter.getDefaultValue());
            else if (i <= c.lastFromBlob)
            {
                // A value cut to two bytes reads as 0, which the Attack range maps to its minimum.
                const bool cutShort = c.blob.getSize() == 38 && i == ParameterIndex::attack;
                // Compared with a tolerance rather than exactly, to allow for rounding as values
                // pass in.
                EXPECT_NEAR (value, cutShort ? 0.0f : blobValue (i), 1.0e-6f);
            }
            else
                EXPECT_FLOAT_EQ (value, sentinel (i));
        }

        // At most one message per read: none for the empty blob or the 44-byte one that ends
        // inside the values.
        EXPECT_EQ (deliveredChanges() - messagesBefore, c.messageSent ? 1 : 0);
        EXPECT_EQ (processor->detailsExpanded, c.detailsAfter);

        const auto& current = processor->getPresetLibrary().current;
        // A nullptr in the table means the read must leave no preset current.
        if (c.currentAfter == nullptr)
            EXPECT_FALSE (current.valid);
        else
        {
            EXPECT_TRUE (current.valid);
            EXPECT_EQ (current.name, c.currentAfter);
        }
    }
}

TEST_F (PluginStateTest, NonFiniteValuesKeepTheParameterAndOutOfRangeValuesAreLimited)
{
    setSentinels();
    // Link is moved to 0 first, so reading its huge value back as 1.0 shows a change from what it
    // held.
    processor->getParameterObject (ParameterIndex::link).setValueNotifyingHost (0.0f);

    struct Case { int index; float written; float expected; };
    // NaN and both infinities are refused, and the parameter keeps its 0.9 sentinel. Finite values
    // outside 0..1, including FLT_MAX and the switches' 2.85e35 and -7, come back as 1 or 0.
    const Case cases[] = {
        { 0, std::numeric_limits<float>::quiet_NaN(), 0.9f },
        { 1, std::numeric_limits<float>::infinity(), 0.9f },
        { 2, -std::numeric_limits<float>::infinity(), 0.9f },
        { 3, 1.5f, 1.0f },
        { 4, -0.5f, 0.0f },
        { ParameterIndex::attack, std::numeric_limits<float>::max(), 1.0f },
        // Boolean parameters keep what they are given: these once reached the host as they stood.
        { ParameterIndex::link, 2.85e35f, 1.0f },
        { ParameterIndex::bypass, -7.0f, 0.0f },
    };

    auto blob = blobOf (57);
    // Each case overwrites only its own 4-byte slot, leaving the rest of the 57-byte blob as
    // blobOf wrote it.
    for (const auto& c : cases)
        std::memcpy (blob.begin() + 4 * c.index, &c.written, 4);

    processor->readState (blob.getData(), (int) blob.getSize(), false);

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (processor->getParameterValue (c.index), c.expected) << "parameter " << c.index << " written as " << c.written;
    // Parameter 5, untouched, shows that the good values around the bad ones are still taken.
    EXPECT_NEAR (processor->getParameterValue (5), blobValue (5), 1.0e-6f);
    // One delivered change in all since SetUp, from the completed read.
    EXPECT_EQ (deliveredChanges(), 1);
}

TEST_F (PluginStateTest, HostStateRoundTripsThroughANewProcessor)
{
    setSentinels();
    processor->getParameterObject (ParameterIndex::attack).setValueNotifyingHost (0.3f);
    processor->detailsExpanded = true;
    // Category 1, preset 0 is the Vocals folder's Soft preset, so the saved state refers to a
    // preset other than the Default a new processor starts with.
    ASSERT_TRUE (processor->getPresetLibrary().selectPreset (1, 0));

    juce::MemoryBlock saved;
    // The host form carries the preset reference and the flag, so the fresh processor can make
    // Soft current and restore detailsExpanded.
    processor->getStateInformation (saved);

    SorvelaAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < ParameterIndex::count; ++i)
        EXPECT_EQ (restored.getParameterValue (i), processor->getParameterValue (i)) << "parameter " << i;
    EXPECT_TRUE (restored.detailsExpanded);
    EXPECT_TRUE (restored.getPresetLibrary().current.valid);
    EXPECT_EQ (restored.getPresetLibrary().current.name, "Soft");
}
