/*
 * Exercises the face-built path of CD3DFont over the fixture's recording device: atlas size,
 * packing and texel format, extents, screen and scene quads, batching, clipping, render-state
 * handling and the device-loss lifecycle. Most tests get a ready font from gdiFont, which
 * initialises and restores it on the device and drops those setup events, so takeDraws returns
 * only the draws the test itself causes. Others lock the glyph texture or read the font's
 * texture-coordinate table directly; that table is indexed by character code minus 32, each entry
 * holding u0, v0, u1, v1 as fractions of the atlas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "font_fixture.h"

namespace {

using qv::gfx::RenderState;
using qv::gfx::TextureFilter;
using qv::gfx::TextureStageState;

// The helpers turn table fractions into atlas pixels, e.g. u0 = 0.5 on a 256-wide atlas is pixel
// 128; they are only meaningful for characters from 32 upward.
class GdiFontTest : public fonttest::FontFixture {
protected:
    // Texture pixels of a character's cell, from the font's table.
    static float cellLeft(const CD3DFont& font, char c) {
        return font.texCoords()[c - 32][0] * float(font.texWidth());
    }
    static float cellRight(const CD3DFont& font, char c) {
        return font.texCoords()[c - 32][2] * float(font.texWidth());
    }
    // Only the width is returned; the height GetCharExtent fills in is dropped.
    static int32_t width(const CD3DFont& font, char16_t c) {
        int32_t w = 0, h = 0;
        font.GetCharExtent(c, w, h);
        return w;
    }
};

// Flags 4 and 5 differ only in bit 0, which the last check shows is the one bit kept after the
// build; neither changes the 15-pixel line, and 9 points fits a 256 atlas, so the scale stays 1.
TEST_F(GdiFontTest, NinePointLineIsFifteenPixelsInEveryWeight) {
    for (uint32_t flags : {4u, 5u}) {
        CD3DFont& font = gdiFont(9, flags);
        EXPECT_EQ(font.GetLineHeight(), 15) << flags;
        EXPECT_EQ(font.texWidth(), 256u);
        EXPECT_FLOAT_EQ(font.textScale(), 1.0f);
        // Only the bold bit outlives the build.
        EXPECT_EQ(font.fontFlags(), flags & 1);
    }
}

// Empty text measures 0 by 0, not one line. For "ab\ncd" the line-feed adds a space's width to the
// second line and the height is two lines of 15, so 30; characters outside the table (é, 中)
// measure as a space.
TEST_F(GdiFontTest, ExtentCountsLinesAndTheLineFeedAsASpace) {
    CD3DFont& font = gdiFont(9, 4);
    int32_t w = -1, h = -1;
    font.GetTextExtent(u"", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    font.GetTextExtent(u"ab\ncd", w, h);
    const int32_t first = width(font, 'a') + width(font, 'b');
    const int32_t second = width(font, ' ') + width(font, 'c') + width(font, 'd');
    EXPECT_EQ(w, std::max(first, second));
    EXPECT_EQ(h, 30);
    font.GetTextExtent(u"W\u00e9", w, h);
    EXPECT_EQ(w, width(font, 'W') + width(font, ' '));
    EXPECT_EQ(width(font, u'\u4e2d'), width(font, ' '));
}

// The cases fix the atlas side: 256 up to 20 points, 512 from 21 to 40, 1024 at 48, always square
// and A4R4G4B4.
TEST_F(GdiFontTest, AtlasSizeFollowsThePointSizeAndRowsWrap) {
    struct Case {
        uint32_t points, size;
    };
    for (const Case c :
         {Case{9, 256}, Case{20, 256}, Case{21, 512}, Case{40, 512}, Case{48, 1024}}) {
        CD3DFont& font = gdiFont(c.points, 1);
        ASSERT_EQ(font.texWidth(), c.size) << c.points;
        qv::gfx::SurfaceDesc desc;
        ASSERT_TRUE(device->textureLevelDesc(font.glyphTexture(), 0, desc));
        EXPECT_EQ(desc.format, qv::gfx::Format::A4R4G4B4);
        EXPECT_EQ(desc.width, c.size);
        EXPECT_EQ(desc.height, c.size);
        // Each cell follows the last one a pixel on, or starts a row when it would not fit.
        const float line = float(font.GetLineHeight());
        int rows = 1;
        // Each code from 33 to 126 is compared with the entry before it (ch - 33). Equal top v
        // means the same row, so the left edge is the previous right edge plus a one-pixel gap;
        // otherwise the cell starts at u 0 one line plus one pixel lower, which must only happen
        // when gap + width + gap would pass the side, e.g. 250 + 1 + 8 + 1 = 260 > 256.
        for (char ch = 33; ch <= 126; ++ch) {
            const auto& prev = font.texCoords()[ch - 33];
            const auto& cur = font.texCoords()[ch - 32];
            const float prevRight = prev[2] * c.size;
            const float w = (cur[2] - cur[0]) * c.size;
            if (cur[1] == prev[1]) {
                // Bold "v", "W" and "y" reach a pixel further left.
                const bool widened = ch == 'v' || ch == 'W' || ch == 'y';
                EXPECT_FLOAT_EQ(cur[0] * c.size, prevRight + (widened ? 0 : 1)) << ch;
            } else {
                ++rows;
                EXPECT_FLOAT_EQ(cur[0], 0.0f) << ch;
                EXPECT_FLOAT_EQ(cur[1] * c.size, prev[1] * c.size + line + 1) << ch;
                EXPECT_GT(prevRight + 1 + w + 1, float(c.size)) << ch;
            }
        }
        // At 48 points even a 1024 atlas needs more than three rows.
        if (c.points == 48) {
            EXPECT_GT(rows, 3);
        }
    }
}

// In A4R4G4B4 the low 12 bits are colour and the top 4 alpha, so every texel is either all zero or
// white with some alpha. More than 8 distinct alphas shows antialiased edges, and alpha 15 must
// appear for full coverage.
TEST_F(GdiFontTest, TexelsAreWhiteWithSixteenAlphaLevels) {
    CD3DFont& font = gdiFont(9, 4);
    qv::gfx::LockedRect rect;
    ASSERT_TRUE(device->lockTexture(font.glyphTexture(), 0, rect));
    std::set<uint16_t> alphas;
    for (uint32_t y = 0; y < font.texHeight(); ++y) {
        // Rows are stepped by the locked pitch rather than width times two bytes, as a row may be
        // padded.
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(rect.bits) +
                                                            size_t(y) * rect.pitch);
        for (uint32_t x = 0; x < font.texWidth(); ++x) {
            const uint16_t texel = row[x];
            ASSERT_TRUE(texel == 0 || (texel & 0x0FFF) == 0x0FFF) << std::hex << texel;
            alphas.insert(texel >> 12);
        }
    }
    device->unlockTexture(font.glyphTexture(), 0);
    EXPECT_LE(alphas.size(), 16u);
    EXPECT_GT(alphas.size(), 8u) << "antialiased edges";
    EXPECT_TRUE(alphas.count(15));
}

// In the plain weight "v" keeps the usual one-pixel gap after "u"; in bold "v", "W" and "y" start
// exactly at the previous cell's right edge. Bold "y" is also 16 pixels tall against 15 for "x".
TEST_F(GdiFontTest, BoldWidensThreeGlyphs) {
    CD3DFont& plain = gdiFont(9, 0);
    CD3DFont& bold = gdiFont(9, 1);
    EXPECT_FLOAT_EQ(cellLeft(plain, 'v'), cellRight(plain, 'u') + 1);
    for (auto [glyph, before] : {std::pair{'v', 'u'}, std::pair{'W', 'V'}, std::pair{'y', 'x'}}) {
        EXPECT_FLOAT_EQ(cellLeft(bold, glyph), cellRight(bold, before)) << glyph;
    }
    const auto& y = bold.texCoords()['y' - 32];
    EXPECT_FLOAT_EQ((y[3] - y[1]) * bold.texHeight(), 16.0f);
    const auto& x = bold.texCoords()['x' - 32];
    EXPECT_FLOAT_EQ((x[3] - x[1]) * bold.texHeight(), 15.0f);
}

// A 9-point face needs a 256 atlas; with the limit at 128 the face is built at half size, so
// textScale is 0.5.
TEST_F(GdiFontTest, SmallTextureLimitScalesTheFace) {
    qv::gfx::DeviceCaps caps = qv::gfx::RecordingSystem().caps();
    caps.maxTextureWidth = caps.maxTextureHeight = 128;
    makeDevice(caps);
    CD3DFont& font = gdiFont(9, 4);
    EXPECT_EQ(font.texWidth(), 128u);
    EXPECT_EQ(font.texHeight(), 128u);
    EXPECT_FLOAT_EQ(font.textScale(), 0.5f);
    // Extents stay in texture pixels; the drawn quads are divided by the scale.
    ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, u"H"), 0);
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    // The quad is the extent divided by the scale, so twice the measured width of "H".
    const float quadWidth = draws[0].vertexFloat(2, 0) - draws[0].vertexFloat(1, 0);
    EXPECT_FLOAT_EQ(quadWidth, 2.0f * float(width(font, 'H')));
    EXPECT_LT(font.GetLineHeight(), 15);
}

// Start 10.7, 20.9 is cut to 10, 20 and moved half a pixel back, giving 9.5, 19.5. Only A, B and C
// make quads, so 18 vertices; each vertex holds x, y, z (0.9), rhw (1), colour, u, v at byte
// offsets 0 to 24.
TEST_F(GdiFontTest, ScreenQuadsSitOnThePixelGrid) {
    CD3DFont& font = gdiFont(9, 4);
    ASSERT_EQ(font.DrawText(10.7f, 20.9f, 0xFF102030, u"A\nB\u00e9C"), 0);
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    ASSERT_EQ(d.call.vertexCount, 18u);
    EXPECT_EQ(d.call.vertexFormat, CD3DFont::kScreenVertexFormat);
    const float wA = float(width(font, 'A'));
    const float wB = float(width(font, 'B'));
    const float space = float(width(font, ' '));
    // x and y cut toward zero, then half a pixel back.
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 0), 9.5f);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 4), 19.5f);
    EXPECT_FLOAT_EQ(d.vertexFloat(2, 0), 9.5f + wA);
    EXPECT_FLOAT_EQ(d.vertexFloat(2, 4), 19.5f + 15);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 8), 0.9f);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 12), 1.0f);
    EXPECT_EQ(d.vertexColor(1), 0xFF102030u);
    EXPECT_FLOAT_EQ(d.vertexFloat(1, 20), font.texCoords()['A' - 32][0]);
    // The line-feed returns, goes down a line and advances a space; so does the é.
    EXPECT_FLOAT_EQ(d.vertexFloat(7, 0), 9.5f + space);
    EXPECT_FLOAT_EQ(d.vertexFloat(7, 4), 19.5f + 15);
    EXPECT_FLOAT_EQ(d.vertexFloat(13, 0), 9.5f + space + wB + space);
}

// A draw holds at most 50 glyphs, 100 triangles, so the 51st glyph goes in a second draw of 2
// triangles.
TEST_F(GdiFontTest, FiftyOneCharactersDrawAsOneHundredAndTwoTriangles) {
    CD3DFont& font = gdiFont(9, 4);
    ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, std::u16string(51, u'x')), 0);
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.primitiveCount, 100u);
    EXPECT_EQ(draws[1].call.primitiveCount, 2u);
}

// The caller's states are set to values the font overrides and snapshotted; each draw must use the
// font's states and leave render, stage and texture state exactly as in the snapshot.
TEST_F(GdiFontTest, DrawsWithItsOwnStatesAndRestoresTheCallers) {
    CD3DFont& font = gdiFont(9, 5);
    device->setRenderState(RenderState::ZEnable, 1);
    device->setRenderState(RenderState::AlphaBlendEnable, 0);
    device->setRenderState(RenderState::CullMode, v(qv::gfx::Cull::None));
    device->setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Linear));
    device->setTextureStageState(1, TextureStageState::ColorOp, v(qv::gfx::TextureOp::Modulate));
    const qv::gfx::DeviceState before = device->state();
    backend->takeEvents();

    for (uint32_t flags : {0u, 4u}) {
        ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, u"Hi", flags), 0);
        const auto draws = takeDraws();
        ASSERT_EQ(draws.size(), 1u);
        const auto& s = draws[0].state;
        EXPECT_EQ(s.get(RenderState::ZEnable), 0u) << "flags 5 draw without depth test";
        EXPECT_EQ(s.get(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(s.get(RenderState::SrcBlend), v(qv::gfx::Blend::SrcAlpha));
        EXPECT_EQ(s.get(RenderState::DestBlend), v(qv::gfx::Blend::InvSrcAlpha));
        EXPECT_EQ(s.get(RenderState::AlphaTestEnable), 1u);
        EXPECT_EQ(s.get(RenderState::AlphaRef), 8u);
        EXPECT_EQ(s.get(RenderState::AlphaFunc), v(qv::gfx::Compare::GreaterEqual));
        EXPECT_EQ(s.get(RenderState::CullMode), v(qv::gfx::Cull::CounterClockwise));
        EXPECT_EQ(s.get(RenderState::FogEnable), 0u);
        EXPECT_EQ(s.get(0, TextureStageState::ColorOp), v(qv::gfx::TextureOp::Modulate));
        // The per-call flag 4 selects anisotropic minification; flag 0 gives point filtering.
        EXPECT_EQ(s.get(0, TextureStageState::MinFilter),
                  v(flags == 4 ? TextureFilter::Anisotropic : TextureFilter::Point));
        EXPECT_EQ(s.get(1, TextureStageState::ColorOp), v(qv::gfx::TextureOp::Disable));
        EXPECT_EQ(s.texture[0], font.glyphTexture());
        const qv::gfx::DeviceState after = device->state();
        EXPECT_EQ(after.render, before.render);
        EXPECT_EQ(after.stage, before.stage);
        EXPECT_EQ(after.texture, before.texture);
    }
}

// ClipQuad takes the texture coordinates, then the quad, then the clip rectangle; all -1 means no
// clipping. A quad wholly outside returns false. A cut moves the texture coordinate in proportion:
// a left cut at 12 of 10..20 is 2/10, so u0 0.2; a bottom cut at 25 of 10..30 is 15/20, so v1
// 0.75.
TEST_F(GdiFontTest, ClipQuadCutsQuadsAndTheirTextureCoordinates) {
    struct Case {
        const char* what;
        ScreenRect clip;
        bool kept;
        float quad[4];  // left, top, right, bottom after
        float tc[4];    // u0, v0, u1, v1 after
    };
    // The quad 10..20 by 10..30, texture 0..1 by 0..1.
    const Case cases[] = {
        {"no clip", {-1, -1, -1, -1}, true, {10, 10, 20, 30}, {0, 0, 1, 1}},
        {"inside", {0, 0, 100, 100}, true, {10, 10, 20, 30}, {0, 0, 1, 1}},
        {"beyond the right", {0, 0, 5, 100}, false, {}, {}},
        {"below the bottom", {0, 0, 100, 5}, false, {}, {}},
        {"before the left", {25, 0, 100, 100}, false, {}, {}},
        {"above the top", {0, 35, 100, 100}, false, {}, {}},
        {"left cut", {12, 0, 100, 100}, true, {12, 10, 20, 30}, {0.2f, 0, 1, 1}},
        {"right and bottom cut", {0, 0, 15, 25}, true, {10, 10, 15, 25}, {0, 0, 0.5f, 0.75f}},
        {"top cut", {0, 20, 100, 100}, true, {10, 20, 20, 30}, {0, 0.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        float q[4] = {10, 10, 20, 30};
        float t[4] = {0, 0, 1, 1};
        const bool kept =
            CD3DFont::ClipQuad(t[0], t[1], t[2], t[3], q[0], q[1], q[2], q[3], c.clip);
        ASSERT_EQ(kept, c.kept) << c.what;
        if (kept) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(q[i], c.quad[i]) << c.what << " side " << i;
                EXPECT_FLOAT_EQ(t[i], c.tc[i]) << c.what << " coordinate " << i;
            }
        }
    }
}

// Clipping at one and a half "m" widths keeps the first "m" whole, cuts the second and drops the
// last two, so two quads and 12 vertices. Vertex 8 is the second quad's bottom-right, its right
// edge on the clip edge less the half pixel.
TEST_F(GdiFontTest, ClippedTextSkipsGlyphsOutsideAndCutsTheEdge) {
    CD3DFont& font = gdiFont(9, 4);
    const int32_t w = width(font, 'm');
    ASSERT_EQ(font.DrawTextClipped(0, 0, 0xFFFFFFFF, u"mmmm", 0, 0, w + w / 2, 100), 0);
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].call.vertexCount, 12u);
    EXPECT_FLOAT_EQ(draws[0].vertexFloat(8, 0), float(w + w / 2) - 0.5f);
}

// With flags 1 | 2 the glyph is centred about the origin at 0.1 unit per texel, each 32-byte
// vertex holding position, normal and u, v; vertex 0 is the bottom-left corner, with its normal x
// equal to its position x.
TEST_F(GdiFontTest, SceneTextScalesTexelsAndStaysInsideTheBuffer) {
    CD3DFont& font = gdiFont(9, 4);
    ASSERT_EQ(font.Render3DText(u"H", 1 | 2), 0);
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    EXPECT_EQ(d.call.stride, 32u);
    EXPECT_EQ(d.state.get(RenderState::Lighting), 1u);
    EXPECT_EQ(d.state.get(RenderState::CullMode), v(qv::gfx::Cull::None));
    const float w = float(width(font, 'H')) * 0.1f;
    const float h = 15 * 0.1f;
    // Centred: vertex 0 is the bottom-left corner, with the glyph's bottom v.
    EXPECT_NEAR(d.vertexFloat(0, 0), -w / 2, 1e-5);
    EXPECT_NEAR(d.vertexFloat(0, 4), -h / 2, 1e-5);
    EXPECT_NEAR(d.vertexFloat(1, 4), h / 2, 1e-5);
    EXPECT_NEAR(d.vertexFloat(0, 12), -w / 2, 1e-5);
    EXPECT_FLOAT_EQ(d.vertexFloat(0, 28), font.texCoords()['H' - 32][3]);
    // Lighting stays on after the call, unlike the screen path, which restores the caller's
    // states.
    EXPECT_EQ(device->renderState(RenderState::Lighting), 1u);

    // 100 glyphs make 600 vertices, split so that no draw passes 258 vertices, 43 quads.
    ASSERT_EQ(font.Render3DText(std::u16string(100, u'x')), 0);
    draws = takeDraws();
    uint32_t vertices = 0;
    for (const auto& draw : draws) {
        EXPECT_LE(draw.call.vertexCount, 258u);
        vertices += draw.call.vertexCount;
    }
    EXPECT_EQ(vertices, 600u);
}

// The device reports itself lost for two fake frames; the loop spins until it stops reporting lost
// and a reset is allowed.
TEST_F(GdiFontTest, DrawsAgainAfterADeviceLoss) {
    makeDevice(qv::gfx::RecordingSystem().caps(), 2);
    CD3DFont& font = gdiFont(9, 4);
    EXPECT_NE(device->testCooperativeLevel(), qv::gfx::kOk);
    // The framework's reset: invalidate, reset, restore.
    while (device->testCooperativeLevel() == qv::gfx::kDeviceLost) {
    }
    // Invalidating twice must also succeed, so the second call finds nothing left to release.
    EXPECT_EQ(font.InvalidateDeviceObjects(), 0);
    EXPECT_EQ(font.InvalidateDeviceObjects(), 0);
    qv::gfx::PresentParams params;
    params.backBufferWidth = params.backBufferHeight = 256;
    ASSERT_EQ(device->reset(params), qv::gfx::kOk);
    ASSERT_EQ(font.RestoreDeviceObjects(), 0);
    backend->takeEvents();
    ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, u"Back"), 0);
    EXPECT_EQ(takeDraws().size(), 1u);
}

// The font is built by hand so it can be asked to draw before InitDeviceObjects, which fails.
// Deleting twice succeeds, drawing after deletion fails again, and the manager and device are
// destroyed before the font, so its destructor must not need either.
TEST_F(GdiFontTest, OutlivesItsDevice) {
    auto font = std::make_unique<CD3DFont>(u"Arial", 9u, 4u);
    useFolder(dataFolder());
    font->setResourceManager(manager.get());
    ASSERT_EQ(font->DrawText(0, 0, 0, u"x"), qv::gfx::kFail);
    ASSERT_EQ(font->InitDeviceObjects(device.get()), 0);
    ASSERT_EQ(font->RestoreDeviceObjects(), 0);
    EXPECT_EQ(font->DeleteDeviceObjects(), 0);
    EXPECT_EQ(font->DeleteDeviceObjects(), 0);
    EXPECT_EQ(font->DrawText(0, 0, 0, u"x"), qv::gfx::kFail);
    manager.reset();
    device.reset();
    font.reset();
}

}  // namespace
