/*
 * Checks the scene's 3D object: its defaults, one motion step, ray and ground-plane hits against
 * its world box, strict stacking tests between boxes, the link that empties when the object is
 * destroyed, and the order its world matrix is built in. The mesh tests run on a recording scene
 * fixture, load meshes through the global resource manager and inspect the draws the device
 * recorded for subsets, materials, textures and lighting state. A stub asset source shows that a
 * mesh without vertices draws nothing, and the last test follows the mesh index through the device
 * life cycle.
 */
#include "scene/object_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "platform/math/mat4.h"
#include "platform/xfile/mesh_data.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "support/scene_fixture.h"

namespace {

using qv::gfx::RenderState;
using qvtest::RecordingSceneTest;

// meshIndex -1 is the no-mesh value the mesh tests below also check for.
TEST(Object3DTest, ANewObjectStartsVisibleLitDrawnAndWithoutMesh) {
    CLIObject3D object;
    EXPECT_TRUE(object.isVisible());
    EXPECT_TRUE(object.lit);
    EXPECT_TRUE(object.drawn);
    EXPECT_TRUE(object.enabled);
    EXPECT_FALSE(object.dead);
    EXPECT_FALSE(object.useOwnMaterial);
    EXPECT_EQ(object.scale, 1.0f);
    EXPECT_EQ(object.alpha, 1.0f);
    EXPECT_EQ(object.auxValue, 100.0f);
    EXPECT_EQ(object.meshIndex, -1);
    EXPECT_EQ(object.objectType, 0);
    EXPECT_EQ(object.name, u"Unknown Name");
    EXPECT_EQ(object.shadow, nullptr);
    EXPECT_EQ(object.material.diffuse, (qv::gfx::ColorValue{0, 0, 0, 1}));
    EXPECT_EQ(object.material.ambient, (qv::gfx::ColorValue{0, 0, 0, 1}));
    EXPECT_EQ(object.material.specular, qv::gfx::ColorValue{});
}

// With acceleration -2 and a step of 0.5, velocity becomes -1 first and the position then moves by
// that new velocity times 0.5: 10 - 0.5 = 9.5; moving the position first would leave it at 10.
TEST(Object3DTest, MotionStepAppliesVelocityBeforePosition) {
    CLIObject3D object;
    object.setPosition(0, 10, 0);
    object.acceleration = {0, -2, 0};
    object.update(0.5f);
    EXPECT_EQ(object.velocity, (qv::Vec3{0, -1, 0}));
    EXPECT_EQ(object.position, (qv::Vec3{0, 9.5f, 0}));
}

// The world box is boundsMin..boundsMax offset by the position; a hit reports where the ray enters
// the box, or the origin itself when it starts inside or on a face, and a ray running along the
// top face at y 1 still hits.
TEST(Object3DTest, RayAgainstTheWorldBox) {
    CLIObject3D object;
    object.boundsMin = {-5, 0, -5};
    object.boundsMax = {5, 1, 5};
    struct Case {
        const char* what;
        qv::Vec3 origin, direction;
        bool hit;
        qv::Vec3 point;
    };
    const Case cases[] = {
        {"from above", {0, 100, 0}, {0, -1, 0}, true, {0, 1, 0}},
        {"inside", {1, 0.5f, 2}, {0, 1, 0}, true, {1, 0.5f, 2}},
        {"away", {0, 100, 0}, {0, 1, 0}, false, {}},
        {"beside", {20, 100, 0}, {0, -1, 0}, false, {}},
        // Equal distances on x and y: x is taken, and the edge counts as inside.
        {"tie", {-10, 6, 0}, {1, -1, 0}, true, {-5, 1, 0}},
        {"along a face", {20, 1, 0}, {-1, 0, 0}, true, {5, 1, 0}},
        {"on a face", {5, 0.5f, 0}, {1, 0, 0}, true, {5, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        // Seeded with a value no case expects, so a hit that leaves point untouched fails.
        qv::Vec3 point{-99, -99, -99};
        EXPECT_EQ(object.intersectRay(c.origin.x, c.origin.y, c.origin.z, c.direction.x,
                                      c.direction.y, c.direction.z, point),
                  c.hit)
            << c.what;
        if (c.hit) {
            EXPECT_EQ(point, c.point) << c.what;
        }
    }
    // The box moves with the position.
    object.setPosition(100, 0, 0);
    qv::Vec3 point;
    // After the move the box spans x 95 to 105, so a ray straight down at x 100 meets its top at y
    // 1.
    EXPECT_TRUE(object.intersectRay(100, 100, 0, 0, -1, 0, point));
    EXPECT_EQ(point, (qv::Vec3{100, 1, 0}));
}

// The plane lies flat at the object's y of 10. A level ray never meets it; one going down-right at
// 1:1 drops 40 and meets it at x 40; one pointing up and into +z still meets it at z -40, because
// the line is followed backwards from the origin too.
TEST(Object3DTest, GroundPlaneAtTheObjectsHeightBehindTheOriginToo) {
    CLIObject3D object;
    object.setPosition(0, 10, 0);
    qv::Vec3 point;
    EXPECT_FALSE(object.intersectGroundPlane(0, 50, 0, 1, 0, 0, point));
    ASSERT_TRUE(object.intersectGroundPlane(0, 50, 0, 1, -1, 0, point));
    EXPECT_EQ(point, (qv::Vec3{40, 10, 0}));
    ASSERT_TRUE(object.intersectGroundPlane(0, 50, 0, 0, 1, 1, point));
    EXPECT_EQ(point, (qv::Vec3{0, 10, -40}));
}

// base is a slab 10 by 10 and 1 high. Resting exactly on top is not above but covers the
// footprint; sharing only a side edge covers nothing; lifted beside it is neither; only the
// overlapping box shares volume.
TEST(Object3DTest, StackingTestsAreStrict) {
    auto box = [](qv::Vec3 min, qv::Vec3 max) {
        auto object = std::make_unique<CLIObject3D>();
        object->boundsMin = min;
        object->boundsMax = max;
        return object;
    };
    auto base = box({0, 0, 0}, {10, 1, 10});
    struct Case {
        const char* what;
        qv::Vec3 min, max;
        bool above, footprint, overlap;
    };
    const Case cases[] = {
        {"resting on top", {0, 1, 0}, {10, 2, 10}, false, true, false},
        {"lifted", {2, 1.5f, 2}, {8, 2, 8}, true, true, false},
        {"touching at the side", {10, 0, 0}, {20, 1, 10}, false, false, false},
        {"lifted beside", {10, 5, 0}, {20, 6, 10}, false, false, false},
        {"overlapping", {5, 0.5f, 5}, {15, 1.5f, 15}, false, true, true},
    };
    for (const Case& c : cases) {
        auto other = box(c.min, c.max);
        EXPECT_EQ(other->isAbove(base.get()), c.above) << c.what;
        EXPECT_EQ(other->overlapsFootprint(base.get()), c.footprint) << c.what;
        EXPECT_EQ(other->boxesOverlap(base.get()), c.overlap) << c.what;
    }
}

// The link follows the object's lifetime: once the object is destroyed get() returns null, and a
// default link is empty.
TEST(Object3DTest, LinkEmptiesWhenTheObjectGoes) {
    auto object = std::make_unique<CLIObject3D>();
    const ObjectLink link = object->link();
    EXPECT_EQ(link.get(), object.get());
    EXPECT_TRUE(link.refersTo(object.get()));
    object.reset();
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_TRUE(ObjectLink().empty());
}

// With scale 1 and no rotation the matrix is the translation alone; otherwise the product is
// rotation, then scale, then translation.
TEST(Object3DTest, WorldMatrixIsRotationThenScaleThenTranslation) {
    CLIObject3D object;
    object.setPosition(1, 2, 3);
    EXPECT_EQ(object.worldMatrix(), toDevice(qv::translation(1, 2, 3)));
    object.scale = 2;
    object.rotation = {0.5f, 0.25f, 0.125f};
    EXPECT_EQ(object.worldMatrix(), toDevice(qv::rotationYawPitchRoll(0.5f, 0.25f, 0.125f) *
                                             qv::scaling(2) * qv::translation(1, 2, 3)));
}

// The recording fixture supplies the device, draw recording and log text used below.
class Object3DMeshTest : public RecordingSceneTest {};

// cardplane.x measures 50 by 1 by 80 about its origin; setScale(2) doubles that, and setting the
// same scale again leaves it unchanged.
TEST_F(Object3DMeshTest, BoundsFollowTheScale) {
    CLIObject3D object;
    object.loadMesh(u"cardplane.x");
    ASSERT_GE(object.meshIndex, 0);
    object.computeBounds();
    EXPECT_EQ(object.boundsMin, (qv::Vec3{-25, 0, -40}));
    EXPECT_EQ(object.boundsMax, (qv::Vec3{25, 1, 40}));
    object.setScale(2);
    EXPECT_EQ(object.boundsMin, (qv::Vec3{-50, 0, -80}));
    EXPECT_EQ(object.boundsMax, (qv::Vec3{50, 2, 80}));
    object.setScale(2);
    EXPECT_EQ(object.boundsMax, (qv::Vec3{50, 2, 80}));
    // From a zero scale no ratio leads back: the mesh is measured again.
    object.setScale(0);
    EXPECT_EQ(object.boundsMax, qv::Vec3{});
    object.setScale(0.5f);
    EXPECT_EQ(object.boundsMax, (qv::Vec3{12.5f, 0.5f, 20}));
}

// A failed load keeps meshIndex at -1 but remembers the file name and logs it; computeBounds then
// leaves the preset bounds and render draws nothing.
TEST_F(Object3DMeshTest, AMissingMeshDrawsNothingAndKeepsItsBounds) {
    CLIObject3D object;
    object.boundsMax = {1, 2, 3};
    EXPECT_EQ(object.loadMesh(u"absent.x"), 0);
    EXPECT_EQ(object.meshIndex, -1);
    EXPECT_EQ(object.meshFile, u"absent.x");
    object.computeBounds();
    object.render(device.get());
    EXPECT_EQ(object.boundsMax, (qv::Vec3{1, 2, 3}));
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_NE(log().find("Could not load mesh"), std::string::npos);
}

// shotclock.x has two materials, so render issues one draw per subset, each with the object's
// world matrix, that subset's material and the cached texture for its texture index. With lit
// false, Lighting is 0 during the draws and back to 1 afterwards; with useOwnMaterial, the
// object's material replaces every subset's.
TEST_F(Object3DMeshTest, RenderDrawsEverySubsetAndSwitchesLightingOffOnlyForTheDraw) {
    CLIObject3D object;
    object.loadMesh(u"shotclock.x");
    ASSERT_GE(object.meshIndex, 0);
    const MeshEntry& mesh = gResourceManager.meshAt(size_t(object.meshIndex));
    ASSERT_EQ(mesh.materialCount, 2u);
    object.setPosition(5, 6, 7);
    object.lit = false;
    // Drops events recorded while loading, so the checks see only this render.
    backend().takeEvents();
    object.render(device.get());
    const auto draws = takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(draws[i].state.get(RenderState::Lighting), 0u);
        EXPECT_EQ(draws[i].state.get(qv::gfx::TransformKind::World), object.worldMatrix());
        EXPECT_EQ(draws[i].state.material, meshMaterial(mesh, i));
        EXPECT_EQ(draws[i].state.texture[0], cachedTexture(mesh.textureIndices[i]));
    }
    EXPECT_NE(draws[0].state.texture[0], 0u);  // the dial's face
    EXPECT_EQ(draws[1].state.texture[0], 0u);  // the rim names no texture
    EXPECT_EQ(device->renderState(RenderState::Lighting), 1u);

    object.useOwnMaterial = true;
    object.setMaterialColor(1, 0, 0, 1);
    object.render(device.get());
    for (const auto& draw : takeDraws()) {
        EXPECT_EQ(draw.state.material, object.material);
    }
}

// Hands out a mesh with one material and no vertices, as a reader that let one through would.
class HollowMeshSource : public AssetSource {
public:
    qv::gfx::TextureId loadTexture(qv::gfx::Device&, const std::string&, std::string&) override {
        return 0;
    }
    // Reports success with one material and one empty texture name but no vertex data, so the
    // resource manager takes the mesh.
    bool loadMesh(const std::string&, std::shared_ptr<const qv::MeshData>& out,
                  std::vector<std::string>& materialTextures, std::string&) override {
        auto mesh = std::make_shared<qv::MeshData>();
        mesh->materials.resize(1);
        out = mesh;
        materialTextures = {""};
        return true;
    }
};

// The stub source serves only this load; the file source is restored straight after so later loads
// read real files. The mesh still gets an index, yet computeBounds keeps the preset bounds and
// render draws nothing.
TEST_F(Object3DMeshTest, AMeshWithoutVerticesDrawsNothingAndKeepsTheBounds) {
    gResourceManager.setAssetSource(std::make_unique<HollowMeshSource>());
    CLIObject3D object;
    object.boundsMin = {-1, -1, -1};
    object.loadMesh(u"hollow.x");
    gResourceManager.setAssetSource(makeFileAssetSource());
    ASSERT_GE(object.meshIndex, 0);
    object.computeBounds();
    object.render(device.get());
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_EQ(object.boundsMin, (qv::Vec3{-1, -1, -1}));
}

// Each generated mesh must produce exactly one draw per material.
TEST_F(Object3DMeshTest, EveryGeneratedSceneryMeshLoadsAndDraws) {
    for (const char16_t* file :
         {u"terrain.x", u"TerrainSF.x", u"skybox.x", u"cardplane.x", u"shotclock.x"}) {
        CLIObject3D object;
        object.loadMesh(file);
        ASSERT_GE(object.meshIndex, 0);
        const MeshEntry& mesh = gResourceManager.meshAt(size_t(object.meshIndex));
        object.render(device.get());
        EXPECT_EQ(takeDraws().size(), mesh.materialCount);
    }
    // Every texture the meshes name was found, and the device took every draw.
    EXPECT_EQ(log().find("fullTextureFilename"), std::string::npos) << log();
    EXPECT_EQ(log().find("refused"), std::string::npos) << log();
}

// invalidateDeviceObjects drops the index; after releaseAll empties the manager,
// restoreDeviceObjects reloads the mesh by its remembered file name, landing at index 0 as the
// only mesh; deleteDeviceObjects drops the index again.
TEST_F(Object3DMeshTest, DeviceLifeCycleDropsAndReloadsTheMeshIndex) {
    CLIObject3D object;
    object.loadMesh(u"cardplane.x");
    object.invalidateDeviceObjects();
    EXPECT_EQ(object.meshIndex, -1);
    gResourceManager.releaseAll();
    object.restoreDeviceObjects();
    EXPECT_EQ(object.meshIndex, 0);
    EXPECT_EQ(gResourceManager.meshAt(0).fileName, u"cardplane.x");
    object.deleteDeviceObjects();
    EXPECT_EQ(object.meshIndex, -1);
}

}  // namespace
