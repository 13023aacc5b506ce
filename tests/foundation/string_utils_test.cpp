/*
 * Checks the string and file helpers on edge inputs. The cases cover prime rounding with a
 * ceiling, number-to-text conversions that truncate or saturate, token replacement of the first
 * match only, splitting that appends to its output, one-sided tab trimming, bounded buffer
 * conversions that cut and terminate, and rename that refuses an existing target.
 */
#include "foundation/string_utils.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

// WFNextPrime gives the smallest prime not below n, but never more than 31991: 32000 and
// 4000000000 both give 31991.
TEST(StringUtils, NextPrimeIsClampedAndExact) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 2},
        {1, 2},
        {2, 2},
        {3, 3},
        {4, 5},
        {100, 101},
        {1000, 1009},
        {31990, 31991},
        {31991, 31991},
        {32000, 31991},
        {4000000000u, 31991},
        {179, 179},
        {180, 181},
        {32003 - 20, 31991},
    };
    for (const auto& [n, prime] : cases) {
        EXPECT_EQ(WFNextPrime(n), prime) << n;
    }
}

TEST(StringUtils, NumbersToAndFromText) {
    EXPECT_EQ(intToWString(-1234), u"-1234");
    EXPECT_EQ(intToWString(0), u"0");
    // Doubles print truncated toward zero (2.7 and -2.7 give 2 and -2), while floats print six
    // decimals.
    EXPECT_EQ(doubleToWString(0.999), u"0");
    EXPECT_EQ(doubleToWString(2.7), u"2");
    EXPECT_EQ(doubleToWString(-2.7), u"-2");
    EXPECT_EQ(floatToWString(2.5f), u"2.500000");
    EXPECT_EQ(wstringToInt(u"12abc"), 12);
    EXPECT_EQ(wstringToInt(u"  -7"), -7);
    EXPECT_EQ(wstringToInt(u"X"), 0);
    EXPECT_EQ(wstringToInt(u""), 0);
    // Text beyond the int range saturates to 2147483647. For unsigned parsing, "-1" and text that
    // is too large both give 4294967295.
    EXPECT_EQ(wstringToInt(u"99999999999"), 2147483647);
    EXPECT_EQ(wstringToUnsigned(u"-1"), 4294967295u);
    EXPECT_EQ(wstringToUnsigned(u"4294967295"), 4294967295u);
    EXPECT_EQ(wstringToUnsigned(u"99999999999"), 4294967295u);
    EXPECT_EQ(wstringToUnsigned(u" 42x"), 42u);
    EXPECT_EQ(wstringToUnsigned(u"none"), 0u);
}

TEST(StringUtils, ReplaceAllReplacesTheFirstTokenOnly) {
    std::u16string text = u"%*%n%*% and %*%n%*%";
    replaceAll(text, u"%*%n%*%", u"Ann");
    EXPECT_EQ(text, u"Ann and %*%n%*%");
    std::u16string untouched = u"no token";
    replaceAll(untouched, u"%*%n%*%", u"Ann");
    EXPECT_EQ(untouched, u"no token");
}

TEST(StringUtils, SplitKeepsEmptyPiecesAndAppends) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> pieces;
    };
    const Case cases[] = {
        {u"", {u""}},
        {u"a,b", {u"a", u"b"}},
        {u"a,b,", {u"a", u"b", u""}},
        {u",a", {u"", u"a"}},
    };
    for (const Case& c : cases) {
        // pieces starts with one element, so the checks show splitWString appends rather than
        // clears.
        std::vector<std::u16string> pieces{u"kept"};
        splitWString(c.text, ',', pieces);
        ASSERT_EQ(pieces.size(), c.pieces.size() + 1);
        EXPECT_TRUE(std::equal(c.pieces.begin(), c.pieces.end(), pieces.begin() + 1));
    }
}

TEST(StringUtils, TrimKeepsALeadingTab) {
    // Space, line feed and tab are trimmed at the end. At the front only the space and line feed
    // go, leaving the tab.
    std::u16string text = u" \n\tword \t\n ";
    trimWString(text);
    EXPECT_EQ(text, u"\tword");
    std::u16string blank = u" \n\t";
    trimWString(blank);
    EXPECT_EQ(blank, u"");
}

TEST(StringUtils, ConversionsCutAndTerminate) {
    char16_t wide[4];
    // ansiToWide returns 3 when the text and its terminator fit in 4 units. When the text is cut
    // it returns 0, still terminating after 3 units.
    EXPECT_EQ(ansiToWide(wide, "ab", 4), 3);
    EXPECT_EQ(std::u16string(wide), u"ab");
    EXPECT_EQ(ansiToWide(wide, "abcdef", 4), 0);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(ansiToWide(nullptr, "a", 4), 0);
    char narrow[4];
    EXPECT_EQ(wideToAnsi(narrow, u"\u00e9\u00e9", 4), 0);  // 4 bytes + terminator do not fit
    EXPECT_STREQ(narrow, "\xC3\xA9");                      // cut on a character boundary
    // A buffer size of zero returns 0.
    EXPECT_EQ(wideToAnsiChecked(narrow, u"a", 0), 0);
    char16_t copy[3] = {9, 9, 9};
    // copyWideString copies at most size - 1 units and then terminates: 3 gives "ab".
    copyWideString(copy, u"abcdef", 3);
    EXPECT_EQ(std::u16string(copy), u"ab");
    char buffer[1024];
    EXPECT_TRUE(wstringToNarrow(u"caf\u00e9", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "caf\xC3\xA9");
}

TEST(StringUtils, RenameFileRefusesAnExistingTarget) {
    qvtest::TempHome home;
    qvtest::writeFile(home.file("one"), "1");
    qvtest::writeFile(home.file("two"), "2");
    std::u16string one = u"", two = u"";
    narrowToWString(home.file("one").c_str(), one);
    narrowToWString(home.file("two").c_str(), two);
    // Renaming onto an existing file fails and leaves the target's content intact.
    EXPECT_NE(renameFile(one, two), 0);
    EXPECT_EQ(qvtest::readFile(home.file("two")), "2");
    EXPECT_EQ(removeFile(two), 0);
    EXPECT_EQ(renameFile(one, two), 0);
    // After the rename the old name no longer exists, so removing it fails.
    EXPECT_NE(removeFile(one), 0);
}

TEST(StringUtils, DistanceIsEuclidean) {
    const float a[3] = {1, 2, 3};
    const float b[3] = {4, 6, 3};
    // The points differ by 3 and 4 in x and y and not at all in z, so the distance is 5.
    EXPECT_FLOAT_EQ(vec3Distance(a, b), 5.0f);
}
