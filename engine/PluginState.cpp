#include "engine/PluginState.h"

#include <cmath>

namespace
{
    // Reads like JUCE's stream readInt: a read with fewer than 4 bytes left consumes
    // them and yields 0, so a cut-short tail still counts as read to the end.
    struct BlobReader
    {
        const juce::uint8* bytes;
        int size;
        int position = 0;

        bool exhausted() const noexcept { return position >= size; }

        juce::int32 readInt32() noexcept
        {
            const auto available = size - position;
            if (available < 4)
            {
                position = size;
                return 0;
            }

            const auto value = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + position);
            position += 4;
            return value;
        }

        float readFloat() noexcept
        {
            const auto bits = readInt32();
            float value;
            std::memcpy (&value, &bits, sizeof (value));
            return value;
        }

        juce::uint8 readByte() noexcept { return bytes[position++]; }
    };

    // The parameters' own rule, applied before any is set: a value that is not a number
    // changes nothing, and one outside 0 to 1 is limited.
    void takeValue (PluginState::Decoded& decoded, int index, float value)
    {
        if (std::isfinite (value))
            decoded.parameters[(size_t) index] = { PluginState::Decoded::Change::setValue, juce::jlimit (0.0f, 1.0f, value) };
    }
}

void PluginState::writeTo (juce::OutputStream& out, bool presetOnly) const
{
    for (auto value : parameterValues)
        out.writeFloat (value);

    out.writeInt (versionMarker);
    out.writeByte (detailsFlag ? 1 : 0);

    if (presetOnly || ! hasPresetReference)
        return;

    out.writeInt (categoryHash);
    out.writeInt (presetHash);
}

PluginState::Decoded PluginState::decode (const void* data, int size)
{
    Decoded decoded;

    if (data == nullptr || size <= 0)
        return decoded;

    BlobReader reader { static_cast<const juce::uint8*> (data), size };

    if (size <= legacyMaximumSize)
    {
        // The slot after Ratio once held a value that no parameter takes any more, and
        // Sensitivity did not exist: it keeps whatever it has.
        constexpr int legacyOrder[] = { ParameterIndex::detectorLow, ParameterIndex::detectorHigh,
                                        ParameterIndex::suppressorLow, ParameterIndex::suppressorHigh,
                                        ParameterIndex::threshold, ParameterIndex::ratio, -1,
                                        ParameterIndex::listenerSolo, ParameterIndex::splitType,
                                        ParameterIndex::attack };
        bool first = true;
        for (auto index : legacyOrder)
        {
            if (! first && reader.exhausted())
                return decoded;
            first = false;

            const auto value = reader.readFloat();
            if (index >= 0)
                takeValue (decoded, index, value);
        }

        for (auto index : { ParameterIndex::release, ParameterIndex::link, ParameterIndex::bypass })
            decoded.parameters[(size_t) index].change = Decoded::Change::setDefault;

        decoded.detailsFlag = false;
    }
    else
    {
        for (int index = 0; index < ParameterIndex::count; ++index)
        {
            if (index > 0 && reader.exhausted())
                return decoded;

            takeValue (decoded, index, reader.readFloat());
        }

        if (! reader.exhausted())
            reader.readInt32();  // the version marker has never been needed to read a blob

        decoded.detailsFlag = ! reader.exhausted() && reader.readByte() != 0;
    }

    decoded.complete = true;

    if (! reader.exhausted())
    {
        decoded.hasPresetReference = true;
        decoded.categoryHash = reader.readInt32();
        decoded.presetHash = reader.readInt32();
    }

    return decoded;
}
