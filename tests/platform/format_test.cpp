/*
 * Tests formatWide, a printf-style formatter that writes UTF-16 from typed arguments. It checks
 * integer, hex, float, char and string conversions against their printf meaning. Argument text is
 * never re-scanned as a format. A mismatched or missing argument prints a marker, and output never
 * exceeds kFormatCapUnits.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <string>

using qv::formatWide;

TEST(FormatWide, ConversionsMatchTheirPrintfMeaning) {
    struct Case {
        std::u16string got;
        std::u16string want;
    };
    const std::u16string wide = u"w\u00e9";
    const Case cases[] = {
        {formatWide(u"%d|%i", -42, 7), u"-42|7"},
        {formatWide(u"[%02d-%02d]", 3, 12), u"[03-12]"},
        {formatWide(u"%5d|%-5d|", 42, 42), u"   42|42   |"},
        {formatWide(u"%u", -1), u"4294967295"},
        {formatWide(u"%x %X", 255, 255), u"ff FF"},
        {formatWide(u"%ld", 1234567890123LL), u"1234567890123"},
        {formatWide(u"%d|%u", UINT64_MAX, UINT64_MAX),
         u"18446744073709551615|18446744073709551615"},
        {formatWide(u"%d", INT64_MIN), u"-9223372036854775808"},
        {formatWide(u"%ls and %s", wide, "narrow"), u"w\u00e9 and narrow"},
        {formatWide(u"%s", wide), u"w\u00e9"},
        {formatWide(u"%c%c", u'o', u'k'), u"ok"},
        {formatWide(u"100%%"), u"100%"},
        {formatWide(u"%f", 2.5), u"2.500000"},
        {formatWide(u"%.2f", 3.14159), u"3.14"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(FormatWide, ArgumentTextIsNeverTreatedAsAFormat) {
    EXPECT_EQ(formatWide(u"name=[%ls]", std::u16string(u"50%d %ls %%")), u"name=[50%d %ls %%]");
}

TEST(FormatWide, MismatchedOrMissingArgumentsWriteAMarker) {
    // A wrong argument type and a missing argument each write <?> in place of the conversion; a
    // lone trailing % is copied as it stands.
    EXPECT_EQ(formatWide(u"%d", u"text"), u"<?>");
    EXPECT_EQ(formatWide(u"%ls", 5), u"<?>");
    EXPECT_EQ(formatWide(u"%d and %d", 1), u"1 and <?>");
    EXPECT_EQ(formatWide(u"trailing %"), u"trailing %");
}

TEST(FormatWide, OutputIsCutAtTheCap) {
    const std::u16string longText(5000, u'a');
    const std::u16string out = formatWide(u"%ls tail", longText);
    // The result is exactly the cap long, whether the excess comes from argument text or from a
    // 2000-wide field.
    EXPECT_EQ(out.size(), qv::kFormatCapUnits);
    EXPECT_EQ(formatWide(u"%2000d", 1).size(), qv::kFormatCapUnits);
}
