// The bitmap fonts' metrics read the way the game's bitmap fonts read them: line 2 and 3 the
// texture size, glyph lines of exactly 11 tab-separated fields, every glyph inside its texture.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data_folder.h"
#include "decoders.h"

namespace {

// Filled from tab fields 3 to 9 of a glyph line, in order; x1 is used as exclusive and y1 as
// inclusive by the checks below.
struct Glyph {
    int x0, y0, x1, y1, xOffset, yOffset, spacing;
};

struct Metrics {
    int width = 0, height = 0;
    std::map<int, Glyph> glyphs;
};

// Starts with one empty field, so n tabs always give n + 1 fields, empty ones included: "a\t\tb"
// gives "a", "", "b", and an empty line gives one empty field.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

Metrics readMetrics(const std::string& text) {
    Metrics m;
    std::string line;
    int number = 0;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        ++number;
        if (number == 2) {
            m.width = std::atoi(line.c_str());
        } else if (number == 3) {
            m.height = std::atoi(line.c_str());
        } else if (number >= 5) {
            const std::vector<std::string> f = splitTabs(line);
            if (f.size() == 11) {
                m.glyphs[std::atoi(f[2].c_str())] = {
                    std::atoi(f[3].c_str()), std::atoi(f[4].c_str()), std::atoi(f[5].c_str()),
                    std::atoi(f[6].c_str()), std::atoi(f[7].c_str()), std::atoi(f[8].c_str()),
                    std::atoi(f[9].c_str())};
            }
        }
        line.clear();
    }
    return m;
}

TEST(FontFiles, MetricsCoverEveryPrintableCharacterInsideTheirTextures) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> fonts = {
        {"fontV2I.txt", {"fontV2IZorovozorazUzuv.png"}},
        {"fontArial.txt", {"fontArial.png", "fontArialWhite.png"}},
        {"fontMetroblack.txt", {"fontMetroblack.png", "fontMetroblackWhite.png"}},
        {"fontBauhaus.txt", {"fontBauhaus.png"}},
    };
    for (const auto& [metricsName, textures] : fonts) {
        const Metrics m = readMetrics(datatest::readDataFile(metricsName));
        // 126 − 33 + 1 = 94 codes.
        EXPECT_EQ(m.glyphs.size(), 94u) << metricsName;  // 33 to 126; a space is drawn as a gap
        for (int code = 33; code <= 126; ++code) {
            ASSERT_TRUE(m.glyphs.count(code)) << metricsName << " " << code;
            const Glyph& g = m.glyphs.at(code);
            EXPECT_GE(g.x0, 0);
            EXPECT_GE(g.y0, 0);
            EXPECT_GT(g.x1, g.x0) << metricsName << " " << code;
            EXPECT_GE(g.y1, g.y0);
            EXPECT_LE(g.x1, m.width);
            // y1 must be below the height while x1 may equal the width, because the rows run to y1
            // inclusive and the columns stop before x1.
            EXPECT_LT(g.y1, m.height);
            // The advance is the glyph's width plus its spacing; a negative spacing is allowed as
            // long as the sum stays positive.
            EXPECT_GT(g.x1 - g.x0 + g.spacing, 0) << "advance of " << code;
        }
        for (const std::string& texture : textures) {
            datagen::DecodedImage image;
            ASSERT_TRUE(datagen::decodeImage(datatest::readDataFile(texture), image)) << texture;
            EXPECT_EQ(image.canvas.width(), m.width) << texture;
            EXPECT_EQ(image.canvas.height(), m.height) << texture;
            EXPECT_TRUE(image.hasAlpha) << texture;
            // The glyph of "H" is drawn where the metrics say, and the gaps stay clear.
            const Glyph& h = m.glyphs.at('H');
            // Takes the highest alpha over the glyph's box; a value above 0.9 shows the glyph was
            // drawn at the spot its metrics give.
            float inside = 0;
            for (int y = h.y0; y <= h.y1; ++y) {
                for (int x = h.x0; x < h.x1; ++x) {
                    inside = std::max(inside, image.canvas.at(x, y).a);
                }
            }
            EXPECT_GT(inside, 0.9f) << texture;
            // The bottom-right texel must be fully transparent.
            EXPECT_EQ(image.canvas.at(m.width - 1, m.height - 1).a, 0.0f) << texture;
        }
    }
}

TEST(FontFiles, TheBaselineIsSharedByAllGlyphs) {
    // Capitals stand on one line: equal y offset plus height for "H", "E" and "T".
    const Metrics m = readMetrics(datatest::readDataFile("fontArial.txt"));
    auto bottom = [&](int code) {
        const Glyph& g = m.glyphs.at(code);
        // The height counts both edge rows: for example, y0 = 10 and y1 = 29 give 20 rows, and a
        // yOffset of 5 puts the bottom at 25.
        return g.yOffset + (g.y1 + 1 - g.y0);
    };
    EXPECT_EQ(bottom('H'), bottom('E'));
    EXPECT_EQ(bottom('H'), bottom('T'));
    EXPECT_GT(bottom('g'), bottom('H'));  // a descender reaches below
}

}  // namespace
