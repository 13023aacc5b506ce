// Labels, panels and pictures on the recording device: sizing to the text, the box and its
// clipping at the screen edge, what each draws, and which buffers exist.
#include "support/controls_fixture.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/picture.h"

namespace {

using namespace qv::gfx;

using LabelTest = ControlsTest;

TEST_F(LabelTest, SizesToItsTextAndBoxesItOnePixelWider) {
    struct Case {
        int32_t x, y;
        WFRect rect;
        At boxTopLeft, boxBottomRight;
    };
    const Case cases[] = {
        {100, 200, {100, 200, 150, 214}, {97, 199, 0xc8000000}, {153, 215, 0xc8000000}},
        // At the screen's edge the box is cut at 0.
        {1, 0, {1, 0, 51, 14}, {0, 0, 0xc8000000}, {54, 15, 0xc8000000}},
    };
    // The recording font reports 50 by 14 for this text, so each case's rect runs from the
    // position to 50 right and 14 down: 100,200 gives 150,214.
    smallBold.extents[u"Hello"] = {50, 14};
    for (const Case& c : cases) {
        auto* label = add(new WFLabel(0));
        label->hasBox = true;
        label->setPosition(c.x, c.y);
        // Device objects are made before setText while hasBox is already true; the box vertices
        // are only written when the buffer exists at that point.
        makeDeviceObjects(label);
        label->setText(u"Hello");
        EXPECT_EQ(label->rect, c.rect);
        // The box reaches 3 pixels left and right of the rect and 1 above and below: 100..150 x
        // 200..214 becomes 97..153 x 199..215, and at 1,0 the left and top are held at 0.
        const auto box = colourVertices(label->boxVertices, 4);
        // Drawn as the strip (x0, y1), (x0, y0), (x1, y1), (x1, y0).
        EXPECT_EQ(at(box[1]), c.boxTopLeft);
        EXPECT_EQ(at(box[2]), c.boxBottomRight);
        // The strip's first vertex is the bottom-left corner, built from the top-left's x and the
        // bottom-right's y.
        EXPECT_EQ(at(box[0]), (At{c.boxTopLeft.x, c.boxBottomRight.y, 0xc8000000}));

        // Earlier draws are discarded so that only what render issues is counted.
        takeDraws();
        label->render();
        const auto draws = takeDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.type, PrimitiveType::TriangleStrip);
        EXPECT_EQ(draws[0].state.render[v(RenderState::AlphaBlendEnable)], 1u);
        // Text goes through the font's own recording, not the device draws; one white DrawText at
        // the label's position.
        const auto text = smallBold.takeDraws();
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].call, "DrawText");
        EXPECT_EQ(text[0].x, c.x);
        EXPECT_EQ(text[0].y, c.y);
        EXPECT_EQ(text[0].colour, 0xffffffffu);
        // Each case tears its label down so the next one starts with no device objects.
        root.deleteDeviceObjectsTree();
        delete root.removeChild(label);
    }
}

TEST_F(LabelTest, EmptyTextDrawsNothingButSizesAsTheLetterS) {
    auto* label = add(new WFLabel(1));
    label->hasBox = true;
    label->setPosition(10, 10);
    makeDeviceObjects(label);
    EXPECT_EQ(label->rect, (WFRect{10, 10, 17, 25}));  // "s": 7 x 15 in the medium bold font
    takeDraws();
    label->render();
    // With empty text nothing is drawn, neither the box nor any text, even though hasBox is set.
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_TRUE(mediumBold.takeDraws().empty());
}

TEST_F(LabelTest, FontsBySizeIndex) {
    struct Case {
        int32_t sizeIndex;
        RecordingFont* font;
    };
    for (const Case& c :
         {Case{0, &smallBold}, Case{1, &mediumBold}, Case{2, &large}, Case{7, &smallBold}}) {
        auto* label = add(new WFLabel(c.sizeIndex));
        makeDeviceObjects(label);
        label->setText(u"ab");
        // Two characters' width proves which font measured the text, and the single draw proves
        // which one rendered it.
        EXPECT_EQ(label->rect.right - label->rect.left, 2 * c.font->charWidth) << c.sizeIndex;
        label->render();
        EXPECT_EQ(c.font->takeDraws().size(), 1u) << c.sizeIndex;
        delete root.removeChild(label);
    }
}

TEST_F(LabelTest, EverySetTextCountsOneForTheLoadingBar) {
    auto* label = add(new WFLabel(0));
    makeDeviceObjects(label);
    const int32_t before = gLoadProgress.load();
    label->setText(u"a");
    label->setText(u"a");
    // The counter grows once per call, even when the text is unchanged.
    EXPECT_EQ(gLoadProgress.load(), before + 2);
}

TEST_F(LabelTest, ABoxAskedForAfterTheDeviceObjectsWritesNothing) {
    auto* label = add(new WFLabel(0));
    makeDeviceObjects(label);
    label->hasBox = true;
    label->setText(u"late");
    // hasBox was false when the device objects were made, so no box buffer exists and render draws
    // only the text.
    EXPECT_EQ(label->boxVertices, 0u);
    takeDraws();
    label->render();
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_EQ(smallBold.takeDraws().size(), 1u);
}

TEST_F(LabelTest, WithoutADeviceALabelKeepsItsRectangle) {
    WFLabel label(0);
    label.setSmallBoldFont(&smallBold);
    label.rect = WFRect{5, 5, 9, 9};
    label.setText(u"text");
    // Only a font is set and no device objects are made, so setText leaves the rectangle as it
    // was.
    EXPECT_EQ(label.rect, (WFRect{5, 5, 9, 9}));
    EXPECT_FALSE(label.hitTestable);
}

using PanelTest = ControlsTest;

TEST_F(PanelTest, OutlineUnblendedOverABlendedFill) {
    for (bool filled : {true, false}) {
        auto* panel = add(new WFPanel());
        panel->filled = filled;
        panel->setRect(20, 10, 60, 90);
        makeDeviceObjects(panel);
        const auto vx = colourVertices(panel->panelVertices, 9);
        // Vertices 0 to 4 close the opaque outline over x 10..90 and y 20..60; vertices 5 to 8 are
        // the translucent fill, inset by one pixel at the left and top.
        const std::vector<At> expected = {
            {10, 20, 0xff105e7d}, {90, 20, 0xff105e7d}, {90, 60, 0xff105e7d},
            {10, 60, 0xff105e7d}, {10, 20, 0xff105e7d}, {11, 60, 0x644b4b4b},
            {11, 21, 0x644b4b4b}, {90, 60, 0x644b4b4b}, {90, 21, 0x644b4b4b}};
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(at(vx[i]), expected[i]) << i;
        }
        takeDraws();
        panel->render();
        const auto draws = takeDraws();
        // Unfilled panels skip the fill strip and draw the outline alone.
        ASSERT_EQ(draws.size(), filled ? 2u : 1u);
        if (filled) {
            EXPECT_EQ(draws[0].call.type, PrimitiveType::TriangleStrip);
            EXPECT_EQ(draws[0].call.startVertex, 5u);
            EXPECT_EQ(draws[0].state.render[v(RenderState::AlphaBlendEnable)], 1u);
        }
        EXPECT_EQ(draws.back().call.type, PrimitiveType::LineStrip);
        EXPECT_EQ(draws.back().call.primitiveCount, 4u);
        EXPECT_EQ(draws.back().state.render[v(RenderState::AlphaBlendEnable)], 0u);
        EXPECT_EQ(draws.back().state.render[v(RenderState::ZEnable)], 0u);
        // After render the device's Z test and blending are back to on and off respectively.
        EXPECT_EQ(device->renderState(RenderState::ZEnable), 1u);
        EXPECT_EQ(device->renderState(RenderState::AlphaBlendEnable), 0u);
        EXPECT_FALSE(panel->focusable || panel->hitTestable);
        root.deleteDeviceObjectsTree();
        delete root.removeChild(panel);
    }
}

using PictureTest = ControlsTest;

TEST_F(PictureTest, BorderlessPictureOwnsNoOutlineAndDrawsOnlyItsImage) {
    auto* picture = add(new WFPicture(false));
    picture->setImage(u"question.png");
    picture->setRect(10, 10, 41, 41);
    makeDeviceObjects(picture);
    EXPECT_EQ(picture->borderVertices, 0u);
    // A loadable image gives the quad a texture index of 0 or more, and render binds that texture.
    EXPECT_GE(picture->imageQuad.textureIndex, 0);
    takeDraws();
    picture->render();
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.vertexBuffer, picture->imageQuad.vertexBuffer);
    EXPECT_NE(draws[0].state.texture[0], 0u);
}

TEST_F(PictureTest, OutlineFollowsOnlyAtRestoreWhileTheImageFollowsAtOnce) {
    auto* picture = add(new WFPicture(true));
    picture->alpha = 128;
    picture->setImage(u"NoSuchPicture.png");  // logged; drawn untextured
    picture->setRect(10, 10, 41, 41);
    makeDeviceObjects(picture);
    EXPECT_EQ(picture->imageQuad.alpha, 128);
    // The missing image leaves the index at -1, and the quad still carries the picture's alpha of
    // 128.
    EXPECT_EQ(picture->imageQuad.textureIndex, -1);
    auto outline = colourVertices(picture->borderVertices, 5);
    EXPECT_EQ(at(outline[2]), (At{41, 41, 0xff6076f8}));

    picture->setPosition(100, 100);
    EXPECT_EQ(picture->imageQuad.left, 100.0f);
    // The image quad moves to 100 at once, but the outline keeps its old corner at 41,41.
    EXPECT_EQ(at(colourVertices(picture->borderVertices, 5)[2]), (At{41, 41, 0xff6076f8}));
    picture->restoreDeviceObjects();
    // restoreDeviceObjects rewrites the outline, shifted by the 90-pixel move to 131,131.
    EXPECT_EQ(at(colourVertices(picture->borderVertices, 5)[2]), (At{131, 131, 0xff6076f8}));

    takeDraws();
    picture->render();
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].state.texture[0], 0u);
    EXPECT_EQ(draws[1].call.type, PrimitiveType::LineStrip);
    EXPECT_EQ(draws[1].state.render[v(RenderState::AlphaBlendEnable)], 0u);
    // The outline is drawn with no minification filter, and the device is left with anisotropic
    // filtering afterwards.
    EXPECT_EQ(draws[1].state.stage[0][v(TextureStageState::MinFilter)], v(TextureFilter::None));
    EXPECT_EQ(device->textureStageState(0, TextureStageState::MinFilter),
              v(TextureFilter::Anisotropic));
}

}  // namespace
