#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "font_fixture.h"

namespace {

using qv::gfx::RenderState;
using qv::gfx::TextureStageState;

// a: 5 wide at offset (1, 2), spacing 1. b: 6 wide, spacing 2. 1: 3 wide. m, n, y, e for the
// paired rules. No "A", no space glyph.
const std::string kGlyphs =
    "a\t0\t97\t0\t0\t5\t9\t1\t2\t1\t0\n"
    "b\t1\t98\t10\t0\t16\t9\t0\t0\t2\t0\n"
    "1\t2\t49\t20\t0\t23\t9\t0\t0\t0\t0\n"
    "m\t3\t109\t30\t0\t38\t9\t0\t0\t0\t0\n"
    "n\t4\t110\t40\t0\t45\t9\t0\t0\t0\t0\n"
    "y\t5\t121\t50\t10\t55\t19\t0\t0\t0\t0\n"
    "e\t6\t101\t0\t10\t5\t19\t0\t0\t0\t0\n";

class BitmapFontTest : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        writeMetrics("fontTest.txt", kGlyphs);
    }
    // The top-left corners of the quads the text draws at (10.7, 20.2), plus the half pixel.
    std::vector<fonttest::QuadCorner> pen(CD3DFont& font, std::u16string_view text) {
        EXPECT_EQ(font.DrawTextBitmap(10.7f, 20.2f, text), 0);
        auto quads = corners(takeDraws());
        for (auto& q : quads) {
            q.x += 0.5f;
            q.y += 0.5f;
        }
        return quads;
    }
};

TEST_F(BitmapFontTest, PenFollowsSpacingOffsetsAndSpaceRules) {
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    EXPECT_EQ(font.name(), u"fontTest");
    struct Case {
        const char16_t* text;
        std::vector<std::pair<float, float>> quads;
    };
    const Case cases[] = {
        // The first glyph takes only its offset; the next one the previous glyph's spacing.
        {u"ab", {{11, 22}, {16, 20}}},
        // A space: the previous spacing, then the previous glyph's width + 1; after it no
        // spacing (a space has no glyph).
        {u"a b", {{11, 22}, {22, 20}}},
        // A leading space measures "1".
        {u" b", {{14, 20}}},
        // A line-feed: back to the start, down 12, then the previous glyph's spacing.
        {u"a\nb", {{11, 22}, {11, 32}}},
        // A glyph-less character is skipped and never becomes previous.
        {u"aZb", {{11, 22}, {16, 20}}},
        // Characters outside 32..126 are spaces.
        {u"a\u00e9b", {{11, 22}, {22, 20}}},
        {u"a\tb", {{11, 22}, {22, 20}}},
    };
    for (const Case& c : cases) {
        const auto quads = pen(font, c.text);
        ASSERT_EQ(quads.size(), c.quads.size()) << qv::utf16ToUtf8(c.text);
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_FLOAT_EQ(quads[i].x, c.quads[i].first) << qv::utf16ToUtf8(c.text) << " #" << i;
            EXPECT_FLOAT_EQ(quads[i].y, c.quads[i].second) << qv::utf16ToUtf8(c.text) << " #" << i;
        }
    }
}

TEST_F(BitmapFontTest, QuadCoversTheGlyphRectangleInWhite) {
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    ASSERT_EQ(font.DrawTextBitmap(0, 0, u"b"), 0);
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    ASSERT_EQ(d.call.vertexCount, 6u);
    EXPECT_EQ(d.call.vertexFormat, CD3DFont::kScreenVertexFormat);
    EXPECT_EQ(d.call.stride, 28u);
    // Vertex 1 top-left, vertex 2 bottom-right: 6 x 10 pixels, u 10/64..16/64, v 0..10/32.
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 0), -0.5f);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 4), -0.5f);
    EXPECT_FLOAT_EQ(d.vertexFloat(2, 0), 5.5f);
    EXPECT_FLOAT_EQ(d.vertexFloat(2, 4), 9.5f);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 8), 0.9f);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 12), 1.0f);
    EXPECT_EQ(d.vertexColor(1), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 20), 10.0f / 64);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 24), 0.0f);
    EXPECT_FLOAT_EQ(d.vertexFloat(2, 20), 16.0f / 64);
    EXPECT_FLOAT_EQ(d.vertexFloat(2, 24), 10.0f / 32);
    // Its states: blended, no depth test, unlit, point filtered, the font's texture.
    EXPECT_EQ(d.state.get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(d.state.get(RenderState::ZEnable), 0u);
    EXPECT_EQ(d.state.get(RenderState::Lighting), 0u);
    EXPECT_EQ(d.state.get(0, TextureStageState::MinFilter), v(qv::gfx::TextureFilter::Point));
    EXPECT_EQ(d.state.texture[0], manager->textureAt(size_t(font.textureIndex())).texture);
    // They are left set.
    EXPECT_EQ(device->renderState(RenderState::ZEnable), 0u);
}

TEST_F(BitmapFontTest, NamedFontsTakeTheirLineStepsAndPairs) {
    writeMetrics("fontArial.txt", kGlyphs);
    writeMetrics("fontMetroblack.txt", kGlyphs);
    struct Case {
        const char16_t* texture;
        const char* metrics;
        float lineStep;
    };
    const Case cases[] = {
        {u"fontArial.png", "fontArial.txt", 12},
        {u"fontArialWhite.png", "fontArial.txt", 20},
        {u"fontMetroblack.png", "fontMetroblack.txt", 30},
        {u"fontMetroblackWhite.png", "fontMetroblack.txt", 30},
    };
    for (const Case& c : cases) {
        CD3DFont& font = bitmapFont(c.texture, c.metrics);
        const auto quads = pen(font, u"b\nb");
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[1].y - quads[0].y, c.lineStep) << qv::utf16ToUtf8(c.texture);
    }
    // "y" after "m" or "n" and "e" after "y" sit a pixel closer only in the coloured
    // Metroblack; both Metroblack fonts step 5 for a space.
    CD3DFont& coloured = bitmapFont(u"fontMetroblack.png", "fontMetroblack.txt");
    CD3DFont& white = bitmapFont(u"fontMetroblackWhite.png", "fontMetroblack.txt");
    for (const char16_t* text : {u"my", u"ny", u"ye"}) {
        const auto c = pen(coloured, text);
        const auto w = pen(white, text);
        ASSERT_EQ(c.size(), 2u);
        ASSERT_EQ(w.size(), 2u);
        EXPECT_FLOAT_EQ(c[1].x, w[1].x - 1) << qv::utf16ToUtf8(text);
        EXPECT_FLOAT_EQ(c[0].x, w[0].x);
    }
    EXPECT_FLOAT_EQ(pen(white, u"a b")[1].x, 11 - 1 + 5 + 1 + 5);
    EXPECT_FLOAT_EQ(pen(coloured, u" b")[0].x, 15);
}

TEST_F(BitmapFontTest, ExtentsAreFixed) {
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    for (const char16_t* text : {u"", u"ab", u"a much longer text\nwith two lines"}) {
        int32_t w = -1, h = -1;
        EXPECT_EQ(font.GetTextExtent(text, w, h), 0);
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 12);
    }
    int32_t w = 0, h = 0;
    font.GetCharExtent(u'm', w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(font.GetLineHeight(), 12);
}

// The drawn width is where the last glyph of the widest line ends, as the quads on the
// recording device show, unlike the fixed extent.
TEST_F(BitmapFontTest, DrawnWidthEndsAtTheLastGlyphsRightEdge) {
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    writeMetrics("fontMetroblack.txt", kGlyphs);
    CD3DFont& metro = bitmapFont(u"fontMetroblack.png", "fontMetroblack.txt");
    for (CD3DFont* f : {&font, &metro}) {
        for (const char16_t* text : {u"a", u"ab", u"a b", u" b", u"bab\na", u"ny", u"ye", u"b "}) {
            ASSERT_EQ(f->DrawTextBitmap(10, 20, text), 0);
            float right = 10;
            for (const auto& draw : takeDraws()) {
                for (uint32_t v = 2; v < draw.call.vertexCount; v += 6) {  // bottom-right corners
                    right = std::max(right, draw.vertexFloat(v, 0) + 0.5f);
                }
            }
            EXPECT_EQ(f->GetDrawnTextWidth(text), static_cast<int32_t>(right) - 10)
                << qv::utf16ToUtf8(f->name()) << " [" << qv::utf16ToUtf8(text) << "]";
        }
    }
    EXPECT_EQ(font.GetDrawnTextWidth(u""), 0);
    EXPECT_EQ(font.GetDrawnTextWidth(u"ab"), 5 + 1 + 6);  // a, its spacing, b
}

TEST_F(BitmapFontTest, CentredTextStartsLeftOfAndAboveTheCentre) {
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    ASSERT_EQ(font.DrawTextCentered({0, 0, 100, 50}, 0xFFFFFFFF, u"b"), 0);
    auto quads = corners(takeDraws());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x + 0.5f, 50 - 3);
    EXPECT_FLOAT_EQ(quads[0].y + 0.5f, 25 - 7);
    ASSERT_EQ(font.DrawTextVCentered(8, {0, 10, 100, 41}, 0xFFFFFFFF, u"b"), 0);
    quads = corners(takeDraws());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x + 0.5f, 8);
    EXPECT_FLOAT_EQ(quads[0].y + 0.5f, 10 + 15 - 1 - 6);
}

TEST_F(BitmapFontTest, BadInputDrawsNothingOrOnlyWhatItCan) {
    // No metrics file: logged, and nothing but spaces and line-feeds.
    CD3DFont& missing = bitmapFont(u"fontNone.png", "fontNone.txt");
    EXPECT_NE(log().find("CD3DFont::CD3DFont load of file failed filename=["), std::string::npos);
    EXPECT_EQ(missing.DrawTextBitmap(0, 0, u"ab b\na"), 0);
    EXPECT_TRUE(takeDraws().empty());
    // No clipped drawing from a bitmap font.
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    EXPECT_EQ(font.DrawTextClipped(0, 0, 0xFFFFFFFF, u"ab", 0, 0, 100, 100), 0);
    EXPECT_TRUE(takeDraws().empty());
    // Without a device.
    CD3DFont loose(u"fontTest.png", qv::utf8ToUtf16(home.file("fontTest.txt")));
    EXPECT_EQ(loose.DrawText(0, 0, 0, u"ab"), qv::gfx::kFail);
    EXPECT_EQ(loose.Render3DTextBitmap(u"ab", true), qv::gfx::kFail);
    // A texture that cannot be loaded.
    makeDevice(qv::gfx::RecordingSystem().caps(), 0, true);
    useFolder(home.path() + "/");
    CD3DFont& untextured = bitmapFont(u"fontTest.png", "fontTest.txt");
    EXPECT_EQ(untextured.textureIndex(), -1);
    EXPECT_EQ(untextured.DrawText(0, 0, 0, u"ab"), 0);
    EXPECT_EQ(untextured.Render3DTextBitmap(u"ab", true), 0);
    EXPECT_TRUE(takeDraws().empty());
}

TEST_F(BitmapFontTest, LongWideTextIsBatchedAndSafe) {
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    std::u16string text;
    for (int i = 0; i < 400; ++i) {
        text += u"ab\xD83D\xDE00\xFFFF\n\0"[i % 8];
    }
    size_t glyphs = 0;
    for (char16_t ch : text) {
        glyphs += ch == u'a' || ch == u'b';
    }
    ASSERT_EQ(font.DrawTextBitmap(0, 0, text), 0);
    const auto draws = takeDraws();
    size_t quads = 0;
    for (const auto& d : draws) {
        EXPECT_LE(d.call.primitiveCount, 100u);
        quads += d.call.primitiveCount / 2;
    }
    EXPECT_EQ(quads, glyphs);
}

TEST_F(BitmapFontTest, SceneTextSteps14thsAndNeverOverrunsTheBuffer) {
    CD3DFont& font = bitmapFont(u"fontTest.png", "fontTest.txt");
    device->setTextureStageState(0, TextureStageState::ColorOp, v(qv::gfx::TextureOp::SelectArg1));
    ASSERT_EQ(font.Render3DTextBitmap(u"ab\nb", true), 0);
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    EXPECT_EQ(d.call.stride, 32u);
    EXPECT_EQ(d.call.vertexFormat, CD3DFont::kSceneVertexFormat);
    EXPECT_EQ(d.state.get(0, TextureStageState::ColorOp), v(qv::gfx::TextureOp::Modulate4x));
    EXPECT_EQ(d.state.get(RenderState::CullMode), v(qv::gfx::Cull::None));
    EXPECT_EQ(d.state.get(RenderState::ZEnable), 1u);
    EXPECT_EQ(d.state.get(RenderState::AlphaRef), 8u);
    // Top-left corners (vertex 1 of each quad): a at 0, b after a's 5 texels with no spacing;
    // the line-feed goes down (12 + 4) / 14 without "A", keeps x and adds a space of "1".
    const float unit = 1.0f / 14;
    const float expected[3][2] = {{0, 0}, {5 * unit, 0}, {(5 + 6 + 4) * unit, -16 * unit}};
    for (int q = 0; q < 3; ++q) {
        EXPECT_NEAR(d.vertexFloat(q * 6 + 1, 0), expected[q][0], 1e-6) << q;
        EXPECT_NEAR(d.vertexFloat(q * 6 + 1, 4), expected[q][1], 1e-6) << q;
    }
    // Quad a: 5 by 9 fourteenths, its normal slot holding its own position.
    EXPECT_NEAR(d.vertexFloat(2, 0), 5 * unit, 1e-6);
    EXPECT_NEAR(d.vertexFloat(2, 4), -9 * unit, 1e-6);
    EXPECT_NEAR(d.vertexFloat(2, 12), 5 * unit, 1e-6);
    EXPECT_NEAR(d.vertexFloat(2, 16), -9 * unit, 1e-6);
    EXPECT_EQ(device->renderState(RenderState::CullMode), v(qv::gfx::Cull::CounterClockwise));
    EXPECT_EQ(device->textureStageState(0, TextureStageState::ColorOp),
              v(qv::gfx::TextureOp::Modulate));

    // 100 glyphs: no draw holds more than the 262 vertices the buffer has room for.
    ASSERT_EQ(font.Render3DTextBitmap(std::u16string(100, u'a'), false), 0);
    draws = takeDraws();
    uint32_t vertices = 0;
    for (const auto& draw : draws) {
        EXPECT_LE(draw.call.vertexCount, 258u);
        vertices += draw.call.vertexCount;
    }
    EXPECT_EQ(vertices, 600u);
    EXPECT_EQ(device->textureStageState(0, TextureStageState::ColorOp),
              v(qv::gfx::TextureOp::Modulate4x));
}

}  // namespace
