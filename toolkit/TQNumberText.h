#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <cstdint>
#include <limits>

namespace TQKIT
{
// The number at the start of a text, as JUCE's String::getDoubleValue finds it: leading
// white space, a sign, "nan" or "inf" in any case, else decimal digits with at most one
// point and an optional exponent; whatever follows ("dB", "ms") is ignored, and a text
// with no digits reads as 0. JUCE's own reader keeps the exponent in an int, which
// overflows on ten digits, and keeps 18 digits wherever the point is; this one gives
// what strtod gives in the C locale for any length of exponent or digits: beyond the
// double's range, infinity; below it, zero.
inline double readNumberText (juce::CharPointer_UTF8 text) noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    text = text.findEndOfWhitespace();
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = text.getAndAdvance() == '-';

    const auto startsWithWord = [&text] (const char* word)
    {
        for (int k = 0; word[k] != 0; ++k)
            if (juce::CharacterFunctions::toLowerCase (text[k]) != (juce::juce_wchar) word[k])
                return false;
        return true;
    };
    if (startsWithWord ("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWithWord ("inf"))
        return negative ? -infinity : infinity;

    // The significant digits as 0.ddd, and the power of ten that scales them. 800 digits
    // decide the rounding of any double (a halfway case has at most 767); a nonzero digit
    // beyond them only has to push the value above the halfway point, as one '1' does.
    constexpr int keptDigits = 800;
    char digits[keptDigits + 2];
    int numDigits = 0;
    bool anyDigit = false, droppedNonZero = false, pointSeen = false;
    int64_t scale = 0;  // counts characters at most, so it cannot overflow

    for (;; ++text)
    {
        const auto c = *text;
        if (c == '.' && ! pointSeen)
        {
            pointSeen = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;

        anyDigit = true;
        if (numDigits == 0 && c == '0')
        {
            if (pointSeen)
                --scale;
            continue;
        }
        if (! pointSeen)
            ++scale;
        if (numDigits < keptDigits)
            digits[numDigits++] = (char) c;
        else
            droppedNonZero = droppedNonZero || c != '0';
    }

    if (! anyDigit)
        return 0.0;

    if (*text == 'e' || *text == 'E')
    {
        auto p = text + 1;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+')
            negativeExponent = p.getAndAdvance() == '-';

        // Past 10^17 the exponent alone decides: the digits move the power of ten by no
        // more than their count.
        constexpr int64_t saturated = 100000000000000000;
        int64_t exponent = 0;
        for (; p.isDigit(); ++p)
            if (exponent < saturated)
                exponent = exponent * 10 + (*p - '0');
        scale += negativeExponent ? -exponent : exponent;
    }

    if (numDigits == 0)
        return negative ? -0.0 : 0.0;
    // 0.1e310 overflows and 0.9e-324 is below half the smallest denormal.
    if (scale > 310)
        return negative ? -infinity : infinity;
    if (scale < -324)
        return negative ? -0.0 : 0.0;

    if (droppedNonZero)
        digits[numDigits++] = '1';

    // "0.<digits>e<scale>", read by the standard library's correctly rounded reader.
    char buffer[keptDigits + 16] = { '0', '.' };
    auto* end = buffer + 2;
    for (int k = 0; k < numDigits; ++k)
        *end++ = digits[k];
    *end++ = 'e';
    end = std::to_chars (end, buffer + sizeof (buffer), scale).ptr;

    double magnitude = 0.0;
    const auto [stop, error] = std::from_chars (buffer, end, magnitude);
    juce::ignoreUnused (stop);
    if (error == std::errc::result_out_of_range)
        magnitude = scale > 0 ? infinity : 0.0;
    return negative ? -magnitude : magnitude;
}

inline double readNumberText (const juce::String& text) noexcept
{
    return readNumberText (text.getCharPointer());
}
} // namespace TQKIT
