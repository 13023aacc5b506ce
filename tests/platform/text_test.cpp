/*
 * Checks the UTF-16 and UTF-8 converters. Text reaching beyond the basic plane survives a round
 * trip, and cut-short, over-long or lone-surrogate input becomes U+FFFD replacement characters.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

TEST(Utf, RoundTripsEveryPlane) {
    const std::u16string text = u"a\u00e9\u4e2d\U0001F600z";
    EXPECT_EQ(qv::utf16ToUtf8(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z");
    EXPECT_EQ(qv::utf8ToUtf16(qv::utf16ToUtf8(text)), text);
}

TEST(Utf, InvalidSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(qv::utf8ToUtf16("a\xFF"
                              "b"),
              u"a\uFFFDb");
    EXPECT_EQ(qv::utf8ToUtf16("\xC3"), u"\uFFFD");            // cut short
    EXPECT_EQ(qv::utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // over-long
    EXPECT_EQ(qv::utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
