/*
 * Builds the constant table of parameter rows through two constexpr helpers, with each row's index
 * equal to its position. floatRow stores float bounds and default and leaves the value labels
 * null. boolRow stores the integers 0 and 1, a default of 0, an empty unit and the Off/On labels.
 */
#include "engine/ParameterSpecs.h"

namespace
{
    // The nullptr ends the list; the labels name values 0 and 1 in order.
    const char* const kOffOnLabels[] = { "Off", "On", nullptr };

    constexpr bool keepsSpaces = true;

    constexpr ParameterSpec floatRow (int32_t index, float minimum, float maximum, float defaultValue,
                                      const char* identifier, const char* unit, const char* longName,
                                      bool hostIdKeepsSpaces = false)
    {
        // Float arguments select the union's float constructor, so asFloat is the member the
        // accessors read for kFloat rows.
        return { index, ParameterSpec::kFloat, minimum, maximum, defaultValue, identifier, unit, longName, nullptr,
                 hostIdKeepsSpaces };
    }

    constexpr ParameterSpec boolRow (int32_t index, const char* identifier, const char* longName)
    {
        // The int32_t casts select the integer member, which the accessors read for every kind
        // other than kFloat; normalisedDefault then gives (0 - 0) / (1 - 0) = 0.
        return { index, ParameterSpec::kBool, int32_t (0), int32_t (1), int32_t (0), identifier, "", longName,
                 kOffOnLabels, false };
    }
}

// Defaults are given as the exact float bit patterns the stored presets rely on.
const std::array<ParameterSpec, ParameterIndex::count> kParameterSpecs {{
    floatRow (0,  0.0f, 1.0f,   0.654653668f, "Detector Low freq",         "Hz", "Detector Low freq", keepsSpaces),
    floatRow (1,  0.0f, 1.0f,   0.96362412f,  "Detector High freq",        "Hz", "Detector High freq", keepsSpaces),
    floatRow (2,  0.0f, 1.0f,   0.515079975f, "Supressor Low freq",        "Hz", "Supressor Low freq", keepsSpaces),
    floatRow (3,  0.0f, 1.0f,   0.878148019f, "Supressor High freq",       "Hz", "Supressor High freq", keepsSpaces),
    floatRow (4,  0.0f, 1.0f,   0.372054011f, "Threshold",                 "dB", "Threshold", keepsSpaces),
    floatRow (5,  0.0f, 1.0f,   0.621212006f, "Ratio",                     "",   "Ratio", keepsSpaces),
    floatRow (6,  0.0f, 1.0f,   0.332f,       "Sensitivity",               "dB", "Sensitivity", keepsSpaces),
    floatRow (7,  0.0f, 1.0f,   0.0f,         "Listener Solo",             "",   "Listener Solo", keepsSpaces),
    floatRow (8,  0.0f, 1.0f,   0.0f,         "Supressor band split type", "",   "Supressor band split type", keepsSpaces),
    floatRow (9,  1.0f, 100.0f, 5.0f,         "Attack",                    "ms", "Compressor Attack"),
    floatRow (10, 1.0f, 250.0f, 50.0f,        "Release",                   "ms", "Compressor Release"),
    boolRow  (11, "Link",   "Link Frequencies"),
    boolRow  (12, "Bypass", "Bypass"),
}};
