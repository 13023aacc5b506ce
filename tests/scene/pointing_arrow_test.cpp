/*
 * Checks the pointing arrow's geometry, its vertex buffer and draw, its device-object lifecycle,
 * and the hint pointer's text layout and aiming. Geometry tests call computePoints directly and
 * measure the rings against the line from start to target. Draw tests run on RecordingSceneTest's
 * recording device and read the recorded draws, the device state left afterwards and the buffer
 * bytes. An arrow needs a device and initDeviceObjects before it has a vertex buffer, and
 * restoreDeviceObjects before it has a texture. The hint pointer tests check that textOffset
 * follows the text's lines and that the arrow copies the hint's position and target only in
 * aimArrow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/hint_pointer.h"
#include "scene/mesh_drawing.h"
#include "scene/pointing_arrow.h"
#include "support/fake_scene_host.h"
#include "support/scene_fixture.h"

namespace {

using qv::gfx::RenderState;
using qvtest::FakeSceneHost;
using qvtest::RecordingSceneTest;

// Distance of a point from the line through a and b.
float distanceFromAxis(const qv::Vec3& p, const qv::Vec3& a, const qv::Vec3& b) {
    // Removes the part of p - a that lies along the unit axis and measures what is left. For p (3,
    // 0, 4), a at the origin and b (0, 0, 10), subtracting (0, 0, 4) leaves (3, 0, 0), a distance
    // of 3. a and b must differ, or the axis has no direction.
    const qv::Vec3 axis = qv::normalize(b - a);
    const qv::Vec3 rel = p - a;
    return qv::length(rel - axis * qv::dot(rel, axis));
}

void expectNear(const qv::Vec3& a, const qv::Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Each case gives the expected distance from the target back to the head base. It is 40 normally,
// but 30 for the arrow that is only 30 long, where the head base is expected at the start itself.
TEST(PointingArrowTest, ShaftAndHeadAroundTheAxis) {
    struct Case {
        const char* what;
        qv::Vec3 from, to;
        float headBaseFromTarget;
    };
    const Case cases[] = {
        {"slanted", {0, 0, 0}, {0, 10, 100}, 40},
        {"shorter than its head", {0, 0, 0}, {0, 0, 30}, 30},
        {"along the z axis", {5, 5, 5}, {5, 5, 205}, 40},
        {"along the x axis", {0, 0, 0}, {-80, 0, 0}, 40},
        {"along the y axis", {0, 0, 0}, {0, 90, 0}, 40},
    };
    for (const Case& c : cases) {
        CLIPointingArrow arrow;
        arrow.moveTo(c.from.x, c.from.y, c.from.z);
        arrow.setTarget(c.to.x, c.to.y, c.to.z);
        // The test expects a second call, with nothing changed in between, to return false.
        ASSERT_TRUE(arrow.computePoints()) << c.what;
        EXPECT_FALSE(arrow.computePoints()) << c.what;
        expectNear(arrow.tip, c.to, c.what);
        expectNear(arrow.startRing.centre, c.from, c.what);
        const qv::Vec3 dir = qv::normalize(c.to - c.from);
        // For the slanted case the axis (0, 10, 100) has a length of about 100.5, so the head base
        // centre lies 40 along it back from (0, 10, 100).
        expectNear(arrow.headBaseRing.centre, c.to - dir * c.headBaseFromTarget, c.what);
        // The corners of the start and head-base rings lie 3 from the axis and those of the head
        // ring lie 13 from it, in every case including the three axis-aligned ones.
        for (const ArrowRing* ring : {&arrow.startRing, &arrow.headBaseRing}) {
            for (const qv::Vec3& corner : {ring->a, ring->b, ring->c, ring->d}) {
                EXPECT_NEAR(distanceFromAxis(corner, c.from, c.to), 3, 1e-3f) << c.what;
            }
        }
        for (const qv::Vec3& corner :
             {arrow.headRing.a, arrow.headRing.b, arrow.headRing.c, arrow.headRing.d}) {
            EXPECT_NEAR(distanceFromAxis(corner, c.from, c.to), 13, 1e-3f) << c.what;
        }
        // The corners form a square: neighbours at right angles.
        EXPECT_NEAR(qv::dot(arrow.startRing.a - c.from, arrow.startRing.b - c.from), 0, 1e-3f)
            << c.what;
    }
}

// The arrow keeps its default position, the origin. With a gap of 10 the tip ends at z 90, and the
// head base still sits 40 behind the tip, at z 50.
TEST(PointingArrowTest, TipStopsShortByTheGap) {
    CLIPointingArrow arrow;
    arrow.setTarget(0, 0, 100);
    arrow.tipGap = 10;
    arrow.computePoints();
    expectNear(arrow.tip, {0, 0, 90}, "tip");
    expectNear(arrow.headBaseRing.centre, {0, 0, 50}, "head base");
}

class PointingArrowDrawTest : public RecordingSceneTest {};

// There are 54 vertices of 32 bytes each. Vertices 0 to 35 are six faces of two triangles with the
// UV pattern below, 36 to 41 are the head's back, and 42 to 53 are four head-side triangles. 54 /
// 3 gives the 18 triangles drawn later.
TEST_F(PointingArrowDrawTest, VerticesFaceByFaceWithTheirTextureCoordinatesAndNormals) {
    CLIPointingArrow arrow;
    arrow.device = device.get();
    arrow.initDeviceObjects();
    arrow.setTarget(0, 10, 100);
    arrow.updateVertexBuffer();
    const auto& vertices = arrow.vertices();
    // One face's two triangles: the first runs (0,1), (0,0), (1,0) and the second runs (1,0),
    // (1,1), (0,1), so together they cover the whole texture.
    const float kUv[][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t i = 0; i < 36; ++i) {
        EXPECT_EQ(vertices[i].u, kUv[i % 6][0]) << i;
        EXPECT_EQ(vertices[i].v, kUv[i % 6][1]) << i;
    }
    for (uint32_t i = 36; i < 42; ++i) {
        // In the head's back, u alternates 1, 0, 1 starting at index 36, and v is fixed at 1.
        EXPECT_EQ(vertices[i].u, i % 2 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(vertices[i].v, 1.0f) << i;
    }
    for (uint32_t i = 42; i < 54; ++i) {
        // Within each head-side triangle only the second vertex has u 1. Index 44, the third
        // vertex of the first side, is the tip.
        EXPECT_EQ(vertices[i].u, (i - 42) % 3 == 1 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(vertices[i].v, 1.0f) << i;
        EXPECT_NEAR(qv::length(vertices[i].normal), 1, 1e-4f) << i;
    }
    // The start cap, the head's back and a head side, by the table.
    const ArrowRing& r1 = arrow.startRing;
    const ArrowRing& h = arrow.headRing;
    EXPECT_EQ(vertices[0].position, r1.c);
    EXPECT_EQ(vertices[2].position, r1.a);
    EXPECT_EQ(vertices[4].position, r1.d);
    EXPECT_EQ(vertices[36].position, h.c);
    EXPECT_EQ(vertices[44].position, arrow.tip);
    // The cap's normal is the normalised cross product of the two edges leaving corner d. The head
    // side's normal uses the two edges leaving b.
    EXPECT_EQ(vertices[0].normal, qv::normalize(qv::cross(r1.c - r1.d, r1.a - r1.d)));
    EXPECT_EQ(vertices[42].normal, qv::normalize(qv::cross(h.a - h.b, arrow.tip - h.b)));
    // The start cap faces back along the arrow.
    EXPECT_LT(qv::dot(vertices[0].normal, {0, 10, 100}), 0);
    // The buffer holds the same vertices.
    const uint8_t* bytes = device->bufferData(arrow.vertexBuffer());
    ASSERT_NE(bytes, nullptr);
    // 54 vertices times a 32-byte stride, compared byte for byte with the CPU-side copy.
    EXPECT_EQ(std::memcmp(bytes, vertices.data(), 54 * 32), 0);
}

// The arrow draws at scale 2 in a green material with alpha 0.5, under a raised ambient of
// 0xffcccccc.
TEST_F(PointingArrowDrawTest, DrawsEighteenTrianglesInItsLightAndColour) {
    CLIPointingArrow arrow;
    arrow.device = device.get();
    arrow.scale = 2;
    // Restoring fetches the texture even though no vertex buffer exists yet, so the first render
    // below has a texture but nothing to draw from.
    arrow.restoreDeviceObjects();
    ASSERT_GE(arrow.textureIndex, 0);
    arrow.setTarget(0, 10, 100);
    arrow.render(device.get());
    EXPECT_TRUE(takeDraws().empty());  // no buffer before initDeviceObjects

    arrow.initDeviceObjects();
    arrow.render(device.get());
    auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& draw = draws[0];
    EXPECT_EQ(draw.call.type, qv::gfx::PrimitiveType::TriangleList);
    EXPECT_EQ(draw.call.primitiveCount, 18u);
    EXPECT_EQ(draw.state.get(RenderState::Ambient), 0xffccccccu);
    EXPECT_EQ(draw.state.vertexFormat, 0x112u);
    EXPECT_EQ(draw.state.streamSource, arrow.vertexBuffer());
    EXPECT_EQ(draw.state.streamStride, 32u);
    EXPECT_EQ(draw.state.texture[0], cachedTexture(arrow.textureIndex));
    EXPECT_EQ(draw.state.get(qv::gfx::TransformKind::World), toDevice(qv::scaling(2)));
    EXPECT_EQ(draw.state.material.diffuse, (qv::gfx::ColorValue{0, 1, 0, 0.5f}));
    EXPECT_EQ(draw.state.material.ambient, (qv::gfx::ColorValue{0, 1, 0, 0.5f}));
    EXPECT_EQ(draw.state.material.specular, qv::gfx::ColorValue{});
    // After render the device holds ambient 0xff000000, not the 0xffcccccc the draw used.
    EXPECT_EQ(device->renderState(RenderState::Ambient), 0xff000000u);

    // An arrow from its target to itself has no direction: nothing is drawn.
    arrow.setTarget(0, 0, 0);
    // The arrow never moved from the origin, so its start and its target now coincide.
    arrow.render(device.get());
    EXPECT_TRUE(takeDraws().empty());
}

// Fetching another texture first gives the arrow index 1. After releaseAll empties the cache, the
// refetch landing at 0 shows that the arrow really asked again. The vertex buffer keeps its id
// through invalidate and restore, dirty is set, and only deleteDeviceObjects clears the id to 0.
TEST_F(PointingArrowDrawTest, AResetFetchesTheTextureAgainFromTheEmptiedCache) {
    CLIPointingArrow arrow;
    arrow.device = device.get();
    arrow.initDeviceObjects();
    gResourceManager.fetchTextureIndex(u"PlayerBoxBlue.png");
    arrow.restoreDeviceObjects();
    EXPECT_EQ(arrow.textureIndex, 1);
    const qv::gfx::VertexBufferId buffer = arrow.vertexBuffer();
    arrow.invalidateDeviceObjects();
    gResourceManager.releaseAll();
    arrow.restoreDeviceObjects();
    EXPECT_EQ(arrow.textureIndex, 0);
    EXPECT_EQ(gResourceManager.textureAt(0).fileName, u"pointingArrow.jpg");
    EXPECT_EQ(arrow.vertexBuffer(), buffer);
    EXPECT_TRUE(arrow.dirty);
    arrow.deleteDeviceObjects();
    EXPECT_EQ(arrow.vertexBuffer(), 0u);
}

// Expected offsets: x is -4 per character of the longest line. y is 30 per line when the text is
// above, or -30 per line after the first when it is below. So "hello\nab" (two lines, longest 5)
// gives (-20, 60) above and (-20, -30) below. "\n\n" is three empty lines, giving (0, -60) below.
// The empty string counts as one line.
TEST(HintPointerTest, TextOffsetsFollowTheLines) {
    struct Case {
        std::u16string text;
        bool below;
        qv::Vec3 offset;
    };
    const Case cases[] = {
        {u"ab", false, {-8, 30, 0}},         {u"hello\nab", false, {-20, 60, 0}},
        {u"hello\nab", true, {-20, -30, 0}}, {u"", false, {0, 30, 0}},
        {u"\n\n", true, {0, -60, 0}},        {std::u16string(500, u'x'), false, {-2000, 30, 0}},
    };
    for (const Case& c : cases) {
        CLIHintPointer hint;
        hint.setTextBelow(c.below);
        hint.setText(c.text);
        // The text's size labels each case, since a u16string does not print.
        EXPECT_EQ(hint.textOffset, c.offset) << c.text.size();
    }
    CLIHintPointer hint;
    EXPECT_EQ(hint.objectType, 8);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(hint.scale, 7.0f);
    // Calling setTextBelow after setText recomputes the offset from the stored text, so the order
    // of the two calls does not matter.
    hint.setText(u"hello\nab");
    hint.setTextBelow(false);
    EXPECT_EQ(hint.textOffset, (qv::Vec3{-20, 60, 0}));
    hint.setTextBelow(true);
    EXPECT_EQ(hint.textOffset, (qv::Vec3{-20, -30, 0}));
    EXPECT_EQ(hint.hintText, u"hello\nab");
}

// setPosition moves only the hint. The arrow keeps the place aimArrow copied into it until
// aimArrow runs again.
TEST(HintPointerTest, TheArrowMovesOnlyWhenAimed) {
    CLIHintPointer hint;
    hint.setPosition(10, 0, 10);
    hint.setTargetPosition({10, 0, 200});
    hint.aimArrow();
    EXPECT_EQ(hint.hintArrow.position, (qv::Vec3{10, 0, 10}));
    EXPECT_EQ(hint.hintArrow.arrowTarget, (qv::Vec3{10, 0, 200}));
    hint.setPosition(50, 0, 50);
    EXPECT_EQ(hint.hintArrow.position, (qv::Vec3{10, 0, 10}));
    EXPECT_EQ(hint.getTargetPosition(), (qv::Vec3{10, 0, 200}));
}

class HintPointerDrawTest : public RecordingSceneTest {};

// The hint's text turns only about the x axis, by the camera's pitch, at scale 7, placed at its
// position plus textOffset. The arrow then draws as a single 18-triangle draw.
TEST_F(HintPointerDrawTest, TextTiltsTowardsTheEyeThenTheArrowDraws) {
    CameraController camera;
    camera.update();
    FakeSceneHost host(device.get());
    CLIHintPointer hint;
    hint.game = &host;
    hint.setText(u"Drag here");
    hint.setPosition(-100, 5, 100);
    hint.camera = &camera;
    hint.device = device.get();
    hint.setTargetPosition({-100, 5, 250});
    hint.aimArrow();
    hint.initDeviceObjects();
    hint.restoreDeviceObjects();
    hint.render(device.get());

    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0].text, u"Drag here");
    EXPECT_FALSE(host.texts[0].useGdiFont);
    float yaw = 0, pitch = 0;
    camera.getAnglesTo(hint.position, yaw, pitch);
    EXPECT_EQ(host.texts[0].world, toDevice(qv::rotationX(pitch) * qv::scaling(7) *
                                            qv::translation(hint.position + hint.textOffset)));
    EXPECT_EQ(host.texts[0].material.diffuse, (qv::gfx::ColorValue{0, 1, 0, 0.5f}));
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.primitiveCount, 18u);

    // With its own material the hint's red colour is used, but the hint's alpha 0.25 replaces the
    // material's alpha of 1.
    hint.useOwnMaterial = true;
    hint.setMaterialColor(1, 0, 0, 1);
    hint.alpha = 0.25f;
    hint.render(device.get());
    EXPECT_EQ(host.texts[1].material.diffuse, (qv::gfx::ColorValue{1, 0, 0, 0.25f}));
}

}  // namespace
