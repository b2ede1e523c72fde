// Host text and hand-edited settings reach the number reader as any well-formed UTF-8:
// it must read without undefined behaviour or reading past the text, and where the text
// is plain decimal (no letters but the exponent's) give exactly what strtod gives.

#include "engine/HostText.h"
#include "toolkit/TQNumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string text (reinterpret_cast<const char*> (data), strnlen (reinterpret_cast<const char*> (data), size));
    if (! isWellFormedUtf8 (text.c_str()))
        return 0;

    const double number = TQKIT::readNumberText (juce::CharPointer_UTF8 (text.c_str()));

    if (text.find_first_not_of (" \t\n\v\f\r+-.0123456789eE") == std::string::npos)
    {
        const double expected = std::strtod (text.c_str(), nullptr);
        if (! (number == expected && std::signbit (number) == std::signbit (expected)))
            std::abort();
    }
    return 0;
}
