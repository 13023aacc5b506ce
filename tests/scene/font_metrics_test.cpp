/*
 * Tests the font metrics reader on strings and files: a name line, a width, a height and a column
 * line come before the glyph lines, each glyph line is kept only with exactly eleven tab-separated
 * fields, and a zero, negative, unreadable or empty size drops every glyph. File loading is
 * checked on a missing file, on faulty files loaded twice, and on hostile files from the support
 * library, with the log read back after each to find one line per path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/log.h"
#include "platform/text.h"
#include "scene/font_metrics.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace {

// The header has a name, width 256, height 128 and a column line naming the eleven fields.
const std::string kHeader = "Test font\n256\n128\nchar\tindex\tcode\tx0\ty0\tx1\ty1\tx\ty\ts\ta\n";

TEST(FontMetrics, ReadsGlyphLinesByTheirFieldCount) {
    struct Case {
        const char* what;
        std::string body;
        size_t glyphs;
        GlyphRect a;  // the glyph of code 65 when there is one
    };
    // Fields four to eleven fill the GlyphRect in order, and the code field becomes the key: "A 0
    // 65 1 2 7 12 -1 3 2 9" is stored under 65 as {1, 2, 7, 12, -1, 3, 2, 9}.
    const GlyphRect first{1, 2, 7, 12, -1, 3, 2, 9};
    // A trailing tab adds a twelfth, empty field; empty fields still count and read as 0; a later
    // line with the same code replaces the earlier one; 65601 and 65537 cut to 16 bits give 65 and
    // 1; and a rectangle with x0 = 7 after x1 = 1 is dropped.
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
    // Each case parses into fresh metrics; the sizes must be read whatever happens to the glyphs.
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

// Each header sets the width and height as listed; a leading space before 256 still reads as 256
// and keeps the glyph, while a word reads as 0.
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

// A failed load returns false and resets the width preset to 5 back to 0; the same metrics object
// then loads a good file.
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

// The next search starts one character past the last match, so overlapping matches are counted
// too.
size_t countOf(const std::string& text, const std::string& words) {
    size_t count = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
        ++count;
    }
    return count;
}

// Every way a metrics file can be wrong is told in one log line naming the path as opened and
// what happened, however often the file is loaded: too large and unreadable are not an
// "unexpected EOF", and empty, cut or random files are not parsed in silence.
TEST(FontMetrics, WhatIsWrongWithAFileIsLoggedOnceWithThePathAsOpened) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    const std::string glyph = "A\t0\t65\t1\t2\t7\t12\t-1\t3\t2\t9\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        const char* words;
    };
    const Case cases[] = {
        {"empty", "", true, "the file is empty"},
        {"cut", kHeader + glyph + "B\t1\t66\t1", true, "the last line has no line-feed"},
        {"random", "\x13\xf0z\n\x01\x02\n\xff\xfe\n\n\x7f\t\t\n", true, "no glyphs"},
        {"odd lines", kHeader + glyph + "A\t65\n", true, "1 lines without 11 fields ignored"},
        {"no size", "f\n0\n0\nc\n" + glyph, true, "ignored with its 1 glyphs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home.file(std::string("font-") + c.name + ".txt");
        qvtest::writeFile(path, c.bytes);
        FontMetrics metrics;
        // Loaded twice, as two fonts sharing the file do; the backslash is the game's own.
        const std::u16string named =
            qv::utf8ToUtf16(home.path()) + u"\\font-" + qv::utf8ToUtf16(c.name) + u".txt";
        EXPECT_EQ(loadFontMetrics(named, metrics), c.loads);
        EXPECT_EQ(loadFontMetrics(named, metrics), c.loads);
        const std::string log = qvtest::readFile(home.file("Log1.txt"));
        const std::string shown = "[" + path + "]: ";
        // Exactly one line names the path although the file was loaded twice, so a repeated load
        // of one file logs nothing new.
        ASSERT_EQ(countOf(log, shown), 1u) << log;
        const size_t at = log.find(shown);
        // The words are looked for only on that path's own line, from its start up to the
        // line-feed.
        EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(c.words), std::string::npos) << log;
    }
    // Kinds that have a skip reason are passed over; each other kind is planted at 4u << 20 =
    // 4194304 bytes.
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        const std::string path = home.file(std::string("hostile-") + c.name + ".txt");
        qvtest::plantHostile(c.kind, path, 4u << 20);
        FontMetrics metrics;
        EXPECT_FALSE(loadFontMetrics(qv::utf8ToUtf16(path), metrics));
        EXPECT_FALSE(loadFontMetrics(qv::utf8ToUtf16(path), metrics));
        const std::string log = qvtest::readFile(home.file("Log1.txt"));
        const std::string line = "load of file failed filename=[" + path + "]";
        EXPECT_EQ(countOf(log, line), 1u) << log;
        EXPECT_EQ(log.find(line + " unexpected EOF"), std::string::npos);
        // The failed loads must also leave the planted file as it was.
        EXPECT_TRUE(qvtest::hostileIntact(c.kind, path, 4u << 20));
    }
}

}  // namespace
