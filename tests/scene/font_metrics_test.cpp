#include <gtest/gtest.h>

#include <string>

#include "foundation/log.h"
#include "platform/text.h"
#include "scene/font_metrics.h"
#include "support/temp_home.h"

namespace {

const std::string kHeader = "Test font\n256\n128\nchar\tindex\tcode\tx0\ty0\tx1\ty1\tx\ty\ts\ta\n";

TEST(FontMetrics, ReadsGlyphLinesByTheirFieldCount) {
    struct Case {
        const char* what;
        std::string body;
        size_t glyphs;
        GlyphRect a;  // the glyph of code 65 when there is one
    };
    const GlyphRect first{1, 2, 7, 12, -1, 3, 2, 9};
    const Case cases[] = {
        {"eleven fields", "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\n", 1, first},
        {"ten fields", "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\n", 0, {}},
        {"twelve fields", "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\t\n", 0, {}},
        {"empty fields count", "\t\t65\t1\t2\t7\t12\t-1\t3\t2\t\n", 1, {1, 2, 7, 12, -1, 3, 2, 0}},
        {"a repeated code replaces",
         "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\nA\t1\t65\t9\t9\t19\t19\t0\t0\t0\t0\n",
         1,
         {9, 9, 19, 19, 0, 0, 0, 0}},
        {"no final line-feed loses the last line",
         "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\nB\t1\t66\t1\t2\t7\t12\t0\t0\t0\t0", 1, first},
        {"CR LF lines", "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\r\n", 1, first},
        {"numbers read up to the first other character",
         "A\t0\t  +65x\t1px\t2\t7\t12\t-1\t3\t2\t9\n", 1, first},
        {"values cut to 16 bits",
         "A\t0\t65601\t65537\t2\t7\t12\t-1\t3\t2\t9\n",
         1,
         {1, 2, 7, 12, -1, 3, 2, 9}},
        {"a turned-round rectangle is ignored", "A\t0\t65\t7\t2\t1\t12\t0\t0\t0\t0\n", 0, {}},
    };
    for (const Case& c : cases) {
        FontMetrics metrics;
        parseFontMetrics(kHeader + c.body, metrics);
        EXPECT_EQ(metrics.bitmapWidth, 256) << c.what;
        EXPECT_EQ(metrics.bitmapHeight, 128) << c.what;
        ASSERT_EQ(metrics.glyphs.size(), c.glyphs) << c.what;
        if (c.glyphs == 1) {
            ASSERT_TRUE(metrics.glyphs.count(65)) << c.what;
            EXPECT_EQ(metrics.glyphs.at(65), c.a) << c.what;
        }
    }
}

TEST(FontMetrics, SizesWithoutAValueDropTheGlyphs) {
    const std::string glyph = "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\n";
    struct Case {
        std::string header;
        int32_t width, height;
        size_t glyphs;
    };
    const Case cases[] = {
        {"f\n0\n128\nc\n", 0, 128, 0},      {"f\n-256\n128\nc\n", -256, 128, 0},
        {"f\nwide\n128\nc\n", 0, 128, 0},   {"f\n256\n\nc\n", 256, 0, 0},
        {"f\n 256\n128\nc\n", 256, 128, 1},
    };
    for (const Case& c : cases) {
        FontMetrics metrics;
        parseFontMetrics(c.header + glyph, metrics);
        EXPECT_EQ(metrics.bitmapWidth, c.width) << c.header;
        EXPECT_EQ(metrics.bitmapHeight, c.height) << c.header;
        EXPECT_EQ(metrics.glyphs.size(), c.glyphs) << c.header;
    }
}

TEST(FontMetrics, MissingFileIsLoggedAndLeavesNothing) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    FontMetrics metrics;
    metrics.bitmapWidth = 5;
    const std::u16string path = u"/nonexistent/fontNone.txt";
    EXPECT_FALSE(loadFontMetrics(path, metrics));
    EXPECT_EQ(metrics.bitmapWidth, 0);
    EXPECT_TRUE(metrics.glyphs.empty());
    EXPECT_NE(qvtest::readFile(home.file("Log1.txt"))
                  .find("CD3DFont::CD3DFont load of file failed "
                        "filename=[/nonexistent/fontNone.txt]"),
              std::string::npos);

    qvtest::writeFile(home.file("fontA.txt"), kHeader + "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\n");
    EXPECT_TRUE(loadFontMetrics(qv::utf8ToUtf16(home.file("fontA.txt")), metrics));
    EXPECT_EQ(metrics.glyphs.size(), 1u);
}

}  // namespace
