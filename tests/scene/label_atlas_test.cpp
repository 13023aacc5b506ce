// The label glyphs made at the size they are shown at: every printable character gets a cell of
// its own that grows with the size, filled with the font's gradient inside a solid outline.
#include <gtest/gtest.h>

#include <string>

#include "platform/glyph/glyph_face.h"
#include "scene/label_atlas.h"

namespace {

const LabelLook& nameLook() {
    const LabelLook* look = findLabelLook(u"fontBauhaus");
    EXPECT_NE(look, nullptr);
    return *look;
}

class LabelAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(face.open(std::string(QV_DATA_FOLDER) + "/DejaVuSansCondensed-Bold.ttf", error))
            << error;
    }
    qv::glyph::GlyphFace face;
};

uint32_t red(uint32_t argb) {
    return (argb >> 16) & 0xffu;
}
uint32_t alpha(uint32_t argb) {
    return argb >> 24;
}

TEST_F(LabelAtlasTest, EveryGlyphHasItsOwnCellThatGrowsWithTheSize) {
    EXPECT_EQ(findLabelLook(u"fontArial"), nullptr);  // screen fonts keep their textures
    LabelAtlas small, large;
    ASSERT_TRUE(buildLabelAtlas(face, nameLook(), 9, small));
    ASSERT_TRUE(buildLabelAtlas(face, nameLook(), 36, large));
    // The outline scales from 2 pixels at the font's 24, never thinner than one.
    EXPECT_EQ(small.outline, 1);
    EXPECT_EQ(large.outline, 3);
    EXPECT_NEAR(double(large.glyph(u'H').height - 2 * large.outline),
                4.0 * (small.glyph(u'H').height - 2 * small.outline), 2.0);
    EXPECT_GT(large.glyph(u'H').advance, 3 * small.glyph(u'H').advance);
    EXPECT_FALSE(small.hasGlyph(u' '));
    EXPECT_GT(small.spaceAdvance, 0);
    for (const LabelAtlas* atlas : {&small, &large}) {
        for (char16_t a = 33; a <= 126; ++a) {
            ASSERT_TRUE(atlas->hasGlyph(a)) << int(a);
            const LabelGlyph& g = atlas->glyph(a);
            EXPECT_GE(g.x, 1);
            EXPECT_GE(g.y, 1);
            EXPECT_LE(g.x + g.width, atlas->width);
            EXPECT_LE(g.y + g.height, atlas->height);
            for (char16_t b = a + 1; b <= 126; ++b) {
                const LabelGlyph& o = atlas->glyph(b);
                const bool apart = g.x + g.width < o.x || o.x + o.width < g.x ||
                                   g.y + g.height < o.y || o.y + o.height < g.y;
                EXPECT_TRUE(apart) << int(a) << " and " << int(b) << " share texels";
            }
        }
        // Capitals stand on the baseline the line's top is measured to.
        EXPECT_EQ(atlas->glyph(u'H').top, atlas->ascent);
        EXPECT_LT(atlas->glyph(u'x').top, atlas->ascent);
    }
}

TEST_F(LabelAtlasTest, TheFillShadesDownwardsInsideASolidOutline) {
    const LabelLook& look = nameLook();
    LabelAtlas atlas;
    ASSERT_TRUE(buildLabelAtlas(face, look, 24, atlas));
    // The stem of "l": its middle column from top to bottom.
    const LabelGlyph& l = atlas.glyph(u'l');
    const int32_t column = l.x + l.width / 2;
    auto at = [&](int32_t x, int32_t y) { return atlas.texels[size_t(y) * atlas.width + x]; };
    const uint32_t top = at(column, l.y + atlas.outline + 2);
    const uint32_t bottom = at(column, l.y + l.height - atlas.outline - 2);
    EXPECT_EQ(alpha(top), 255u);
    EXPECT_EQ(alpha(bottom), 255u);
    EXPECT_GT(red(top), red(bottom));  // white at the top, pale blue at the bottom
    EXPECT_NEAR(double(red(bottom)), double(red(look.fillBottom)), 40.0);
    // Coming from the left, the first opaque texel is mostly the outline's dark colour: the ring
    // is solid before the ink begins; the cell's gap beyond it is empty.
    const int32_t middle = l.y + l.height / 2;
    int32_t x = l.x;
    while (x < l.x + l.width && alpha(at(x, middle)) < 250) {
        ++x;
    }
    ASSERT_LT(x, l.x + l.width);
    EXPECT_LT(red(at(x, middle)), 96u);
    EXPECT_EQ(at(l.x - 1, middle), 0u);
}

}  // namespace
