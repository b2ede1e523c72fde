#include <gtest/gtest.h>

#include "engine/HostText.h"

#include <string>

TEST (HostText, OnlyWellFormedUtf8IsTakenAsText)
{
    struct Case { std::string text; bool wellFormed; };
    const Case cases[] = {
        { "", true },
        { "on", true },
        { "-12.5 ms", true },
        { "\xC3\xA9", true },                      // é
        { "\xE2\x82\xAC", true },                  // €
        { "\xF0\x9F\x98\x80", true },              // U+1F600
        { "\xF4\x8F\xBF\xBF", true },              // U+10FFFF, the last code point
        { "\xEF\xBF\xBF", true },                  // U+FFFF
        { "\xE9", false },                          // Latin-1 é
        { "on\xE9", false },
        { "\xFF", false },
        { "\x80", false },                          // a continuation byte alone
        { "\xE2\x82", false },                      // € cut short
        { "\xF0\x9F\x98", false },                  // U+1F600 cut short
        { "\xC0\x80", false },                      // overlong NUL
        { "\xC1\xB1", false },                      // overlong '1'
        { "\xE0\x80\xB1", false },                  // overlong '1' in three bytes
        { "\xF0\x80\x80\xB1", false },              // and in four
        { "\xED\xA0\x80", false },                  // a surrogate
        { "\xF4\x90\x80\x80", false },              // U+110000
        { "\xF5\x80\x80\x80", false },
        { "\xF8\x88\x80\x80\x80", false },          // five bytes
        { "\xC3" "A", false },                      // a lead byte before ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.text.c_str()), c.wellFormed) << testing::PrintToString (c.text);
    EXPECT_FALSE (isWellFormedUtf8 (nullptr));
}
