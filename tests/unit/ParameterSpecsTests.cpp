/*
 * Checks the kParameterSpecs table row by row against a literal copy, pins each stored default to
 * its exact bit pattern, and tests the ParameterMapping functions. These functions turn a stored
 * value into Hz, dB, a ratio, a gain, milliseconds, a split type or an on/off state. The first
 * rows are stored as 0..1 and get their units only through the mappings, while Attack and Release
 * carry their own ranges.
 */
#include <gtest/gtest.h>

#include "engine/ParameterSpecs.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
    // memcpy copies the float's bytes into an integer without breaking aliasing rules, so two
    // floats can be compared bit for bit.
    uint32_t bitsOf (float f)
    {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        return bits;
    }
}

TEST (ParameterSpecs, RowsMatchTheTable)
{
    // Only the kind-2 rows, the two switches, are expected to carry value labels.
    struct Row { int kind; float minimum, maximum; const char* identifier; const char* unit; const char* longName; };
    const Row rows[] = {
        { 0, 0, 1,   "Detector Low freq",         "Hz", "Detector Low freq" },
        { 0, 0, 1,   "Detector High freq",        "Hz", "Detector High freq" },
        { 0, 0, 1,   "Supressor Low freq",        "Hz", "Supressor Low freq" },
        { 0, 0, 1,   "Supressor High freq",       "Hz", "Supressor High freq" },
        { 0, 0, 1,   "Threshold",                 "dB", "Threshold" },
        { 0, 0, 1,   "Ratio",                     "",   "Ratio" },
        { 0, 0, 1,   "Sensitivity",               "dB", "Sensitivity" },
        { 0, 0, 1,   "Listener Solo",             "",   "Listener Solo" },
        { 0, 0, 1,   "Supressor band split type", "",   "Supressor band split type" },
        { 0, 1, 100, "Attack",                    "ms", "Compressor Attack" },
        { 0, 1, 250, "Release",                   "ms", "Compressor Release" },
        { 2, 0, 1,   "Link",                      "",   "Link Frequencies" },
        { 2, 0, 1,   "Bypass",                    "",   "Bypass" },
    };

    // The size is asserted first so that indexing kParameterSpecs by the row count below cannot
    // run past its end.
    ASSERT_EQ (kParameterSpecs.size(), std::size (rows));
    for (size_t n = 0; n < std::size (rows); ++n)
    {
        SCOPED_TRACE (rows[n].identifier);
        const auto& spec = kParameterSpecs[n];
        // Each spec's index must equal its position, so looking a spec up by position and by index
        // agree.
        EXPECT_EQ (spec.index, (int) n);
        EXPECT_EQ (spec.kind, rows[n].kind);
        EXPECT_EQ (spec.minimumValue(), rows[n].minimum);
        EXPECT_EQ (spec.maximumValue(), rows[n].maximum);
        EXPECT_STREQ (spec.identifier, rows[n].identifier);
        EXPECT_STREQ (spec.unit, rows[n].unit);
        EXPECT_STREQ (spec.longName, rows[n].longName);
        EXPECT_EQ (spec.valueLabels != nullptr, rows[n].kind == ParameterSpec::kBool);
    }

    // The two switches share one "Off"/"On" list.
    EXPECT_EQ (kParameterSpecs[11].valueLabels, kParameterSpecs[12].valueLabels);
    EXPECT_STREQ (kParameterSpecs[11].valueLabels[0], "Off");
    EXPECT_STREQ (kParameterSpecs[11].valueLabels[1], "On");
}

TEST (ParameterSpecs, DefaultsHaveTheStoredBitPatterns)
{
    // Exact bits rather than float equality: a default that rounds to a neighbouring float would
    // fail here. So would a -0.0 in place of the plain zero of rows 7 and 8, although EXPECT_EQ on
    // floats would accept it.
    const uint32_t expected[] = { 0x3F279762, 0x3F76B012, 0x3F03DC48, 0x3F60CE4F, 0x3EBE7DDD, 0x3F1F07C0, 0x3EA9FBE7, 0, 0 };
    for (size_t n = 0; n < std::size (expected); ++n)
        EXPECT_EQ (bitsOf (kParameterSpecs[n].defaultValue.asFloat), expected[n]) << "row " << n;

    // Attack and Release store plain milliseconds and normalise linearly over their ranges: (5 -
    // 1) / (100 - 1) = 4/99 and (50 - 1) / (250 - 1) = 49/249.
    EXPECT_EQ (kParameterSpecs[9].defaultValue.asFloat, 5.0f);
    EXPECT_EQ (kParameterSpecs[10].defaultValue.asFloat, 50.0f);
    // The switches hold their defaults as integers, read through asInt.
    EXPECT_EQ (kParameterSpecs[11].defaultValue.asInt, 0);
    EXPECT_EQ (kParameterSpecs[12].defaultValue.asInt, 0);
    EXPECT_FLOAT_EQ (kParameterSpecs[9].normalisedDefault(), 4.0f / 99.0f);
    EXPECT_FLOAT_EQ (kParameterSpecs[10].normalisedDefault(), 49.0f / 249.0f);
}

TEST (ParameterSpecs, MappingsAtEdgesAndDefaults)
{
    using namespace ParameterMapping;
    struct Case { const char* what; float got, expected, tolerance; };
    // Ends use a tolerance of 0 because they must map exactly. Half travel of the band edge gives
    // 4500 Hz, not the 8000 Hz midpoint of 1000..15000, so that mapping is not linear. Defaults
    // get small tolerances because they pass through float arithmetic.
    const Case cases[] = {
        { "band edge at 0",             bandEdgeHz (0.0f),                      1000.0f,  0.0f },
        { "band edge at 1",             bandEdgeHz (1.0f),                      15000.0f, 0.0f },
        { "band edge at half travel",   bandEdgeHz (0.5f),                      4500.0f,  0.0f },
        { "detector low default",       bandEdgeHz (kParameterSpecs[0].defaultValue.asFloat), 7000.0f, 0.01f },
        { "detector high default",      bandEdgeHz (kParameterSpecs[1].defaultValue.asFloat), 14000.0f, 0.01f },
        { "suppressor low default",     bandEdgeHz (kParameterSpecs[2].defaultValue.asFloat), 4714.3f, 0.05f },
        { "suppressor high default",    bandEdgeHz (kParameterSpecs[3].defaultValue.asFloat), 11796.0f, 0.05f },
        { "threshold at 0",             thresholdDb (0.0f),                     -48.0f,   0.0f },
        { "threshold at 1",             thresholdDb (1.0f),                     0.0f,     0.0f },
        { "threshold default",          thresholdDb (kParameterSpecs[4].defaultValue.asFloat), -30.14f, 0.005f },
        { "ratio at 0",                 ratio (0.0f),                           1.0f,     0.0f },
        { "ratio at 1",                 ratio (1.0f),                           31.0f,    0.0f },
        { "ratio default",              ratio (kParameterSpecs[5].defaultValue.asFloat), 12.58f, 0.005f },
        { "sensitivity at 0",           sensitivityGain (0.0f),                 1.0f,     0.0f },
        { "sensitivity at 1",           sensitivityGain (1.0f),                 13.0f,    0.0f },
        { "sensitivity default",        sensitivityGain (kParameterSpecs[6].defaultValue.asFloat), 2.3227f, 0.0001f },
        { "attack default",             timeMs (kParameterSpecs[9], kParameterSpecs[9].normalisedDefault()),  5.0f,  1e-5f },
        { "release default",            timeMs (kParameterSpecs[10], kParameterSpecs[10].normalisedDefault()), 50.0f, 1e-4f },
        { "release at 1",               timeMs (kParameterSpecs[10], 1.0f),     250.0f,   0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.got, c.expected, c.tolerance) << c.what;

    // The gain runs from 1 at 0 to 13 at 1, and the unit is dB, so it is also checked in decibels:
    // 7.32 dB is a gain of about 2.32.
    EXPECT_NEAR (20.0f * std::log10 (sensitivityGain (0.332f)), 7.32f, 0.005f);
}

TEST (ParameterSpecs, SwitchAndSplitTypeBoundaries)
{
    using namespace ParameterMapping;
    struct Case { float v; int splitType; bool on; };
    // nextafter gives the float just below or above a boundary, which pins which side each
    // comparison includes. 0.33 itself is split type 1 and 0.66 itself is still 1, so splitType is
    // 0 below 0.33, 1 from 0.33 to 0.66 and 2 above. isOn turns true at exactly 0.5.
    const Case cases[] = {
        { 0.0f, 0, false },
        { std::nextafter (0.33f, 0.0f), 0, false },
        { 0.33f, 1, false },
        { std::nextafter (0.5f, 0.0f), 1, false },
        { 0.5f, 1, true },
        { 0.66f, 1, true },
        { std::nextafter (0.66f, 1.0f), 2, true },
        { 1.0f, 2, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (splitType (c.v), c.splitType) << "v = " << c.v;
        EXPECT_EQ (isOn (c.v), c.on) << "v = " << c.v;
    }
}
