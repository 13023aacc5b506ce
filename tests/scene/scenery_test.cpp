/*
 * Runs the scenery objects on the recording device: sky box, terrain, floating text, shot clock
 * and card plane. SceneryTest updates the camera on the device first, so a view transform is set.
 * It also routes text through a FakeSceneHost that records each string with its world matrix and
 * material. The tests compare the state stored with each recorded draw, and the device state left
 * after render, against what each object should set and put back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/card_plane.h"
#include "scene/floating_text.h"
#include "scene/mesh_drawing.h"
#include "scene/shot_clock.h"
#include "scene/sky_box.h"
#include "scene/terrain.h"
#include "support/fake_scene_host.h"
#include "support/scene_fixture.h"

namespace {

using qv::gfx::RenderState;
using qv::gfx::TextureStageState;
using qv::gfx::TransformKind;
using qv::gfx::v;
using qvtest::FakeSceneHost;
using qvtest::RecordingSceneTest;

class SceneryTest : public RecordingSceneTest {
protected:
    void SetUp() override {
        RecordingSceneTest::SetUp();
        // The camera must point at the device before update, so that the view it computes is set
        // there.
        camera.device = device.get();
        camera.update();
        host = std::make_unique<FakeSceneHost>(device.get());
    }
    CameraController camera;
    std::unique_ptr<FakeSceneHost> host;
};

// There is one draw per material of the sky's mesh. Each has depth and lighting off, clamped
// addressing, a world lift of 2.3, and the camera's view with its translation replaced. So turning
// the camera turns the sky, but moving the eye does not.
TEST_F(SceneryTest, SkyBoxTurnsWithTheCameraButIgnoresEyePositionAndScale) {
    CLISkyBox sky;
    sky.camera = &camera;
    sky.initDefaults();
    sky.restoreDeviceObjects();
    ASSERT_GE(sky.meshIndex, 0);
    sky.render(device.get());
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), gResourceManager.meshAt(size_t(sky.meshIndex)).materialCount);

    qv::gfx::Matrix4 skyView = camera.views[0].viewMatrix;
    // Row 3 holds the translation. The sky's view keeps only -0.3 on y.
    skyView.m[3][0] = 0;
    skyView.m[3][1] = -0.3f;
    skyView.m[3][2] = 0;
    for (const auto& draw : draws) {
        EXPECT_EQ(draw.state.get(RenderState::ZEnable), 0u);
        EXPECT_EQ(draw.state.get(RenderState::ZWriteEnable), 0u);
        EXPECT_EQ(draw.state.get(RenderState::Lighting), 0u);
        EXPECT_EQ(draw.state.get(0, TextureStageState::AddressU),
                  v(qv::gfx::TextureAddress::Clamp));
        EXPECT_EQ(draw.state.get(0, TextureStageState::AddressV),
                  v(qv::gfx::TextureAddress::Clamp));
        EXPECT_EQ(draw.state.get(TransformKind::World), toDevice(qv::translation(0, 2.3f, 0)));
        EXPECT_EQ(draw.state.get(TransformKind::View), skyView);
        EXPECT_NE(draw.state.texture[0], 0u);
    }
    const qv::gfx::DeviceState after = device->state();
    // Afterwards the device again holds the camera's own view, depth, lighting, wrapped
    // addressing, and the SrcAlpha/InvSrcAlpha blend with alpha test.
    EXPECT_EQ(after.get(TransformKind::View), camera.views[0].viewMatrix);
    EXPECT_EQ(after.get(RenderState::ZEnable), 1u);
    EXPECT_EQ(after.get(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(after.get(RenderState::Lighting), 1u);
    EXPECT_EQ(after.get(0, TextureStageState::AddressU), v(qv::gfx::TextureAddress::Wrap));
    EXPECT_EQ(after.get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(after.get(RenderState::SrcBlend), v(qv::gfx::Blend::SrcAlpha));
    EXPECT_EQ(after.get(RenderState::DestBlend), v(qv::gfx::Blend::InvSrcAlpha));
    EXPECT_EQ(after.get(RenderState::AlphaTestEnable), 1u);

    sky.setPosition(300, 40, -90);
    sky.setScale(5);
    sky.render(device.get());
    const auto moved = takeDraws();
    ASSERT_EQ(moved.size(), draws.size());
    // Changing position and scale leaves every transform unchanged.
    EXPECT_EQ(moved[0].state.transform, draws[0].state.transform);
}

TEST_F(SceneryTest, TerrainDefaultsAndItsTableMesh) {
    CLITerrain terrain;
    terrain.setPosition(0, -1, 0);
    // Starting from a y of -1, setDefaults leaves y at -0.5, scale 4.5, a white own material and
    // no player box.
    terrain.setDefaults();
    EXPECT_EQ(terrain.position.y, -0.5f);
    EXPECT_EQ(terrain.scale, 4.5f);
    EXPECT_TRUE(terrain.useOwnMaterial);
    EXPECT_EQ(terrain.material.diffuse, (qv::gfx::ColorValue{1, 1, 1, 1}));
    EXPECT_EQ(terrain.material.ambient, (qv::gfx::ColorValue{1, 1, 1, 1}));
    EXPECT_EQ(terrain.playerBoxIndex, -1);

    terrain.restoreDeviceObjects();
    ASSERT_GE(terrain.meshIndex, 0);
    EXPECT_EQ(terrain.meshFile, u"terrain.x");
    // The bounds are measured after scaling, so an extent beyond 100 in the mesh shows up here as
    // more than 450.
    EXPECT_GT(terrain.boundsMax.x, 4.5f * 100);  // measured at the terrain's scale
    for (const int32_t texture : terrain.playerBoxTextures) {
        EXPECT_GE(texture, 0);
    }

    const size_t meshes = gResourceManager.meshCount();
    // Type 0 is the mesh already loaded, so no new mesh is added. Type 1 loads exactly one more.
    terrain.setTerrainType(0);
    EXPECT_EQ(gResourceManager.meshCount(), meshes);
    terrain.setTerrainType(1);
    EXPECT_EQ(terrain.meshFile, u"TerrainSF.x");
    EXPECT_GE(terrain.meshIndex, 0);
    EXPECT_EQ(gResourceManager.meshCount(), meshes + 1);
    // The table's preload spells the same file another way.
    EXPECT_GE(gResourceManager.loadXMeshResource(u"terrainSF.x"), 0);
}

// Every render makes two mesh draws, under ambient 0xffaaaaaa, with alpha test at reference 8,
// blending on, fog off, and the terrain's material and world matrix. A valid player box adds a
// third draw: a two-triangle strip from the large quad, drawn with ambient 0 and both filters 0.
// Afterwards the device is back to anisotropic magnification and ambient 0.
TEST_F(SceneryTest, TerrainDrawsInRaisedLightThenItsPlayerBox) {
    gResourceManager.createLargeQuadVertexBuffer();
    CLITerrain terrain;
    terrain.device = device.get();
    terrain.setPosition(0, -1, 0);
    terrain.setDefaults();
    terrain.restoreDeviceObjects();
    struct Case {
        int32_t index;
        bool box;
        float x;
        int colour;  // 0 blue, 1 yellow, 2 green
    };
    // Indices 1, 2 and 3 sit 140 apart, at -487, -347 and -207, coloured blue, yellow and green.
    // Index 0 is green at x 0. Index 4 and negative indices draw no box.
    const Case cases[] = {{-1, false, 0, 0},  {0, true, 0, 2},    {1, true, -487, 0},
                          {2, true, -347, 1}, {3, true, -207, 2}, {4, false, 0, 0},
                          {-2, false, 0, 0}};
    for (const Case& c : cases) {
        terrain.playerBoxIndex = c.index;
        terrain.render(device.get());
        const auto draws = takeDraws();
        ASSERT_EQ(draws.size(), (c.box ? 3u : 2u)) << c.index;
        for (size_t i = 0; i < 2; ++i) {
            const auto& s = draws[i].state;
            EXPECT_EQ(s.get(RenderState::Ambient), 0xffaaaaaau);
            EXPECT_EQ(s.get(RenderState::AlphaTestEnable), 1u);
            EXPECT_EQ(s.get(RenderState::AlphaRef), 8u);
            EXPECT_EQ(s.get(RenderState::AlphaFunc), v(qv::gfx::Compare::GreaterEqual));
            EXPECT_EQ(s.get(RenderState::AlphaBlendEnable), 1u);
            EXPECT_EQ(s.get(RenderState::FogEnable), 0u);
            EXPECT_EQ(s.get(RenderState::Lighting), 1u);
            EXPECT_EQ(s.material, terrain.material);
            EXPECT_EQ(s.get(TransformKind::World), terrain.worldMatrix());
        }
        if (c.box) {
            const auto& box = draws[2];
            EXPECT_EQ(box.call.type, qv::gfx::PrimitiveType::TriangleStrip);
            EXPECT_EQ(box.call.primitiveCount, 2u);
            EXPECT_EQ(box.state.streamSource, gResourceManager.largeQuadVertexBuffer());
            EXPECT_EQ(box.state.streamStride, 32u);
            EXPECT_EQ(box.state.get(RenderState::Ambient), 0u);
            EXPECT_EQ(box.state.get(0, TextureStageState::MagFilter), 0u);
            EXPECT_EQ(box.state.get(0, TextureStageState::MinFilter), 0u);
            // The box lies at height 4.1 and z 260, with its x taken from the index.
            EXPECT_EQ(box.state.get(TransformKind::World),
                      toDevice(qv::translation(c.x, 4.1f, 260)));
            EXPECT_EQ(box.state.texture[0],
                      cachedTexture(terrain.playerBoxTextures[size_t(c.colour)]));
            EXPECT_EQ(box.state.material.diffuse, (qv::gfx::ColorValue{1, 1, 1, 1}));
            EXPECT_EQ(device->textureStageState(0, TextureStageState::MagFilter),
                      v(qv::gfx::TextureFilter::Anisotropic));
        }
        EXPECT_EQ(device->renderState(RenderState::Ambient), 0u);
    }
}

// Defaults: objectType 5, hidden, scale 3.
TEST_F(SceneryTest, FloatingTextRisesFadesAndDies) {
    CLIFloatingText text;
    EXPECT_EQ(text.objectType, 5);
    EXPECT_FALSE(text.isVisible());
    EXPECT_EQ(text.scale, 3.0f);
    text.setPosition(0, 10, 0);
    text.velocity = {50, 50, 50};
    // Three one-second updates leave the text alive. The fourth kills it with alpha 0.
    for (int i = 0; i < 3; ++i) {
        text.update(1);
        EXPECT_FALSE(text.dead) << i;
    }
    text.update(1);
    EXPECT_TRUE(text.dead);
    EXPECT_EQ(text.alpha, 0.0f);
    // x and z stay 0 despite the velocity of 50, while y climbs from 10 to 130 over the four
    // updates.
    EXPECT_EQ(text.position, (qv::Vec3{0, 130, 0}));
}

// The floating text turns by both the pitch and the negative yaw, so it faces the eye, unlike the
// hint pointer, which uses pitch alone. It is drawn with the GDI font, in yellow, at its own
// alpha.
TEST_F(SceneryTest, FloatingTextFacesTheEyeInItsColour) {
    CLIFloatingText text;
    text.camera = &camera;
    text.game = host.get();
    text.setText(u"+200");
    text.setPosition(-100, 20, 50);
    text.alpha = 0.5f;
    text.render(device.get());
    ASSERT_EQ(host->texts.size(), 1u);
    const auto& drawn = host->texts[0];
    EXPECT_EQ(drawn.text, u"+200");
    EXPECT_TRUE(drawn.useGdiFont);
    float yaw = 0, pitch = 0;
    camera.getAnglesTo(text.position, yaw, pitch);
    EXPECT_EQ(drawn.world, toDevice(qv::rotationX(pitch) * qv::rotationY(-yaw) * qv::scaling(3) *
                                    qv::translation(-100, 20, 50)));
    EXPECT_EQ(drawn.material.diffuse, (qv::gfx::ColorValue{1, 1, 0, 0.5f}));
    EXPECT_EQ(drawn.material.ambient, (qv::gfx::ColorValue{1, 1, 0, 0.5f}));

    // Using its own material changes only the colour. The text's alpha of 0.5 still replaces the
    // material's alpha of 1.
    text.useOwnMaterial = true;
    text.setMaterialColor(1, 0, 0, 1);
    text.render(device.get());
    EXPECT_EQ(host->texts[1].material.diffuse, (qv::gfx::ColorValue{1, 0, 0, 0.5f}));
}

// The clock makes two mesh draws and then writes the host's secondsLeft as text, negative values
// included. The text is yellow at the clock's alpha of 0.8.
TEST_F(SceneryTest, ShotClockWritesTheSecondsOverItsDial) {
    CLIShotClock clock;
    clock.game = host.get();
    clock.device = device.get();
    clock.create(device.get());
    EXPECT_EQ(clock.scale, 0.3f);
    EXPECT_EQ(clock.alpha, 0.8f);
    ASSERT_GE(clock.meshIndex, 0);
    clock.setPosition(10, 20, 30);
    host->secondsLeft = -3;
    clock.render(device.get());
    EXPECT_EQ(takeDraws().size(), 2u);
    ASSERT_EQ(host->texts.size(), 1u);
    EXPECT_EQ(host->texts[0].text, u"-3");
    EXPECT_FALSE(host->texts[0].useGdiFont);
    // With the clock at (10, 20, 30), the text sits at (8, 49, 23). That offset of (-2, 29, -7)
    // stays the same at scale 1.
    EXPECT_EQ(host->texts[0].world, toDevice(qv::scaling(3) * qv::translation(8, 49, 23)));
    EXPECT_EQ(host->texts[0].material.diffuse, (qv::gfx::ColorValue{1, 1, 0, 0.8f}));

    // At scale 1 the text is written a third as large.
    clock.scale = 1;
    host->secondsLeft = 17;
    clock.render(device.get());
    EXPECT_EQ(host->texts[1].text, u"17");
    EXPECT_EQ(host->texts[1].world, toDevice(qv::translation(8, 49, 23)));

    // Its mesh index outlives a device reset.
    const int32_t index = clock.meshIndex;
    clock.invalidateDeviceObjects();
    EXPECT_EQ(clock.meshIndex, index);
}

// Without stencil shadows configured there is no shadow, so render draws nothing.
TEST_F(SceneryTest, CardPlaneOnlyDriftsAndDrawsNothingWithoutShadows) {
    CLICardPlane plane;
    plane.create(device.get());
    EXPECT_EQ(plane.alpha, 0.9f);
    EXPECT_EQ(plane.shadow, nullptr);
    EXPECT_EQ(plane.boundsMax, (qv::Vec3{25, 1, 40}));
    plane.velocity = {0, 10, 0};
    plane.update(2);
    // A velocity of 10 on y for 2 seconds moves the plane 10 along x and leaves y at 0.
    EXPECT_EQ(plane.position, (qv::Vec3{10, 0, 0}));
    plane.render(device.get());
    EXPECT_TRUE(takeDraws().empty());
    // Invalidating drops the mesh index to -1, and restoring loads the mesh again.
    plane.invalidateDeviceObjects();
    EXPECT_EQ(plane.meshIndex, -1);
    plane.restoreDeviceObjects();
    EXPECT_GE(plane.meshIndex, 0);
}

}  // namespace
