#pragma once

#include <cstdint>

// Whether a NUL-terminated text from the host is well-formed UTF-8: complete sequences,
// no overlong forms, no surrogates, nothing above U+10FFFF. JUCE's text functions assume
// it, and step over an invalid sequence's bytes past the text's end. A null text is not.
inline bool isWellFormedUtf8 (const char* text) noexcept
{
    if (text == nullptr)
        return false;

    for (auto* p = reinterpret_cast<const unsigned char*> (text); *p != 0;)
    {
        const unsigned lead = *p++;
        if (lead < 0x80)
            continue;

        int continuations;
        if (lead >= 0xC2 && lead <= 0xDF)       continuations = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)  continuations = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)  continuations = 3;
        else return false;  // a continuation byte, an overlong two-byte lead, or beyond U+10FFFF

        // The second byte alone rules out the overlong forms, surrogates and U+110000 up.
        unsigned lowestSecond = 0x80, highestSecond = 0xBF;
        if (lead == 0xE0) lowestSecond = 0xA0;
        if (lead == 0xED) highestSecond = 0x9F;
        if (lead == 0xF0) lowestSecond = 0x90;
        if (lead == 0xF4) highestSecond = 0x8F;

        for (int k = 0; k < continuations; ++k, ++p)
        {
            // The terminating NUL is no continuation byte, so nothing is read past it.
            const unsigned byte = *p;
            const unsigned low = k == 0 ? lowestSecond : 0x80u, high = k == 0 ? highestSecond : 0xBFu;
            if (byte < low || byte > high)
                return false;
        }
    }
    return true;
}
