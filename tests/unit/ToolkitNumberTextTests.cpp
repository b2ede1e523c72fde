#include <gtest/gtest.h>

#include "toolkit/TQNumberText.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
    constexpr double inf = std::numeric_limits<double>::infinity();

    // Equal as doubles, with the sign of a zero and any NaN counted.
    bool sameNumber (double a, double b)
    {
        if (std::isnan (a) || std::isnan (b))
            return std::isnan (a) && std::isnan (b);
        return a == b && std::signbit (a) == std::signbit (b);
    }

    std::string longDigits (const std::string& head, size_t zeros, const std::string& tail)
    {
        return head + std::string (zeros, '0') + tail;
    }
}

// Exponents and digit strings of any length are read as strtod reads them in the C
// locale; where its answer is outside the double's range, infinity or zero as there.
// Beside that, JUCE's own forms are kept: the words nan and inf in any case with anything
// after them, no hexadecimal, and its results for every text it reads right.
TEST (NumberText, ReadsAnyLengthAsStrtodAndJucesFormsAsJuce)
{
    const std::string texts[] = {
        "1e99999999999", "-1e99999999999", "1e-4294967295", "0.5e2147483648", "-0.5e2147483648",
        "0.5e-2147483649", "2e4294967298", "0.25e4294967296", "1e+0000000000000000000000000002",
        "25e-00000000000000000000000000001", "1e" + std::string (5000, '9'), "1e-" + std::string (5000, '9'),
        "0e400", "-0e400", "0e-99999999999", "1.7976931348623157e308", "1.7976931348623159e308",
        "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "1e-400",
        "2.2250738585072011e-308", "0.1", "0.30000000000000004", "123456789012345678901234567890",
        longDigits ("0.", 49, "75e50"),                    // more than 18 digits after the point
        longDigits ("12", 400, "e-401"),
        longDigits ("9007199254740993.", 900, ""),         // 2^53 + 1, halfway between two doubles
        longDigits ("9007199254740993.", 900, "1"),        // just above half: only the last digit says so
        longDigits ("1", 2000, "e-2000"),
        "-12.0 dB", "5.0 ms", "  7", "\t-.5", "+3.", "-0", ".e5", "-", "", "0,5", "5e", "5e+", "5E-x", "1..2", "00012.500",
    };
    for (const auto& text : texts)
    {
        const double expected = std::strtod (text.c_str(), nullptr);
        EXPECT_PRED2 (sameNumber, TQKIT::readNumberText (juce::String::fromUTF8 (text.c_str())), expected)
            << testing::PrintToString (text.size() > 80 ? text.substr (0, 40) + "..." : text);
    }

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Word { const char* text; double expected; };
    const Word words[] = {
        { "nan", nan }, { "-NaN", nan }, { "NANx", nan }, { "inf", inf }, { "-Inf", -inf }, { "infinity", inf },
        { "+INFx", inf }, { "na", 0.0 }, { "in", 0.0 }, { "n", 0.0 }, { "0x10", 0.0 }, { "0x1p3", 0.0 },
        { "abc", 0.0 }, { "On", 0.0 },
    };
    for (const auto& w : words)
        EXPECT_PRED2 (sameNumber, TQKIT::readNumberText (juce::String (w.text)), w.expected) << testing::PrintToString (w.text);

    const char* asJuce[] = {
        "nan", "inf", "-inf", "abc", "0", "1", "0.5", "-12.0 dB", "5.0 ms", "4.71 kHz", " 0.25", "\t\n-0.75", "+1", ".5",
        "5.", "1e3", "1E-2", "-3.25e+2", "0,5", "1.5e", "12.5 ms", "100", "0.000123", "123456789012345678",
        "1.797e308", "2.5e-300", "0.9999999999999999", "7x", "", " ", "-", "+.", "e5", "\xC2\xA0" "5",
    };
    for (const char* text : asJuce)
        EXPECT_PRED2 (sameNumber, TQKIT::readNumberText (juce::String::fromUTF8 (text)), juce::String::fromUTF8 (text).getDoubleValue())
            << testing::PrintToString (text);
}
