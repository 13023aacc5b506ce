// Loading, binding, skinning and drawing of animated models from hand-written .x fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "resources/resource_manager.h"
#include "support/model_fixture.h"

namespace {

using qv::Vec3;
using qv::scene::ModelFrame;

// Two bones, B ten units above A; vertex 0 on A, vertex 1 on B, vertex 2 half on each.
std::string twoBoneModel(const std::string& extraSets = "", const std::string& materials = "") {
    // Frame A is the identity at the root and B is its child, ten units up. B's skin offset moves
    // vertices down by 10 before B's pose is applied, so at rest the pose and the offset cancel.
    // The walk key moves B from (0,10,0) at tick 0 to (10,10,0) at tick 10. The materials text is
    // placed before the skin header so callers can add a MeshMaterialList.
    return std::string("Frame A {\n FrameTransformMatrix { ") + qvtest::kIdentityRows +
           ";; }\n"
           " Frame B { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,10,0,1;; } }\n}\n"
           "Mesh Skin {\n 3; 0;0;0;, 0;10;0;, 10;0;0;;\n 1; 3;0,1,2;;\n" +
           materials +
           " XSkinMeshHeader { 2; 2; 2; }\n"
           " SkinWeights { \"A\"; 2; 0,2; 1.0,0.5; " +
           qvtest::kIdentityRows +
           ";; }\n"
           " SkinWeights { \"B\"; 2; 1,2; 1.0,0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,-10,0,1;; }\n}\n"
           "AnimationSet walk { Animation { {B} AnimationKey { 2; 2; 0;3;0,10,0;;, "
           "10;3;10,10,0;;; } } }\n" +
           extraSets;
}

// Compares each component within 1e-4 and labels any failure with `what`.
void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

using ModelTest = qvtest::ModelFixture;

TEST_F(ModelTest, SkinnedVerticesFollowTheirWeightedBones) {
    ASSERT_TRUE(load(twoBoneModel()));
    EXPECT_EQ(model->maxBones(), 2u);
    // At rest each vertex stays where it is, at the base scale 0.1.
    auto rest = drawnPositions();
    ASSERT_EQ(rest.size(), 3u);
    // Vertex 1 sits at (0,10,0) in the file, and the base scale of 0.1 gives (0,1,0).
    expectNear(rest[1], {0, 1, 0}, "rest, bone B");
    // Vertex 2, at (10,0,0), is unmoved by either bone at rest, so scaling alone gives (1,0,0).
    expectNear(rest[2], {1, 0, 0}, "rest, shared");

    // Walk at 5 ticks: B moved 5 units along x; the shared vertex goes half as far.
    model->setAnimation(qv::scene::kAnimWalk);
    // At 42 ticks a second, 5/42 s is 5 ticks, halfway through the walk key, so B's position
    // interpolates to (5,10,0).
    gFrameTime = 5.0 / 42.0;
    model->advanceTime();
    auto moved = drawnPositions();
    ASSERT_EQ(moved.size(), 3u);
    expectNear(moved[0], {0, 0, 0}, "bone A");
    // (0,10,0) is offset to the origin by B's -10 and then posed at (5,10,0), which scales to
    // (0.5,1,0).
    expectNear(moved[1], {0.5f, 1, 0}, "bone B");
    // The vertex blends 0.5 of A's (10,0,0) with 0.5 of B's (10,-10,0)+(5,10,0)=(15,0,0). That
    // gives (12.5,0,0), which scales to (1.25,0,0).
    expectNear(moved[2], {1.25f, 0, 0}, "shared");
    // The fixture has a single triangle.
    EXPECT_EQ(model->facesDrawn(), 1u);
}

// frog.x has a base scale of 0.4, and setModelScale(0.5) multiplies it to 0.2. Vertex 1's height
// of 10 therefore becomes 2, and the translation moves x from 0 to 100. Both are read from the
// recorded vertex data itself.
TEST_F(ModelTest, RenderPlacesTheRootAndScalesByFileName) {
    ASSERT_TRUE(load(twoBoneModel(), "frog.x"));
    model->setModelScale(0.5f);
    recorder().takeEvents();
    model->render(qv::Mat4::identity(), qv::translation(100, 0, 0));
    auto draws = recorder().draws();
    ASSERT_EQ(draws.size(), 1u);
    // Vertex 1 (on B, ten units up) at 0.4 × 0.5 of its size, then moved.
    EXPECT_NEAR(draws[0].vertexFloat(1, 0), 100.0f, 1e-3f);
    EXPECT_NEAR(draws[0].vertexFloat(1, 4), 2.0f, 1e-4f);

    // The base scale depends only on the file name, and setFileName changes it without a reload.
    // Names outside the table, like other.x, get 0.1.
    const std::pair<const char16_t*, float> scales[] = {{u"surfer.x", 0.12f},  {u"frog.x", 0.4f},
                                                        {u"lizard.x", 0.115f}, {u"punker.x", 0.1f},
                                                        {u"cat.x", 0.1f},      {u"other.x", 0.1f}};
    for (const auto& [name, scale] : scales) {
        model->setFileName(name);
        EXPECT_FLOAT_EQ(model->baseScale(), scale);
    }
}

TEST_F(ModelTest, FramesInsertAfterTheFirstChildAndSearchDepthFirst) {
    // Root children in file order A, B, C become A, C, B; the name X under both B and C is
    // found under C first.
    const std::string frames =
        "Frame A { }\nFrame B { Frame X { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,"
        "1,0,0,1;; } } }\nFrame C { Frame X { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,"
        "2,0,0,1;; } } }\nMesh M { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; }\n"
        "Mesh N { 3; 2;0;0;, 0;2;0;, 0;0;2;; 1; 3;0,1,2;; }\n";
    ASSERT_TRUE(load(frames));
    ModelFrame& root = *model->drawElement()->root;
    std::vector<std::string> order;
    for (ModelFrame* c = root.child.get(); c; c = c->sibling.get()) {
        order.push_back(c->name);
    }
    // Each new root child goes in after the first one. So A stays first, B follows it, and C is
    // then placed between A and B.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "B"}));
    // The search visits C before B because of the order above, so C's X, translated by 2, is
    // found.
    ModelFrame* x = root.findFrame("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->matRot[3][0], 2.0f);
    // The later mesh heads the container list.
    ASSERT_NE(root.containers, nullptr);
    // Each new mesh container is pushed onto the front of the list.
    EXPECT_EQ(root.containers->name, "N");
    ASSERT_NE(root.containers->next, nullptr);
    EXPECT_EQ(root.containers->next->name, "M");
}

TEST_F(ModelTest, MeshWithoutDataIsSkippedAndMeshWithoutMaterialsIsGrey) {
    // A mesh with no vertices or faces is dropped, so only M is left in the list.
    ASSERT_TRUE(
        load("Mesh Empty { 0;; 0;; }\nMesh M { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; }\n"));
    ModelFrame& root = *model->drawElement()->root;
    ASSERT_NE(root.containers, nullptr);
    EXPECT_EQ(root.containers->name, "M");
    EXPECT_EQ(root.containers->next, nullptr);
    ASSERT_EQ(root.containers->materials.size(), 1u);
    const qv::XMaterial& grey = root.containers->materials[0];
    // With no material list, the mesh gets one grey material: diffuse 0.5 with alpha 0, specular
    // 0.5, and texture 0 for none.
    EXPECT_EQ(grey.diffuse.x, 0.5f);
    EXPECT_EQ(grey.diffuse.w, 0.0f);
    EXPECT_EQ(grey.specular.x, 0.5f);
    EXPECT_EQ(root.containers->textures[0], 0u);
}

TEST_F(ModelTest, MissingTextureLeavesTheMaterialUntextured) {
    // The empty file exists but cannot be decoded, while absent.png does not exist at all. Both
    // cases leave texture 0.
    qvtest::writeFile(home.file("real.bmp"), "");  // unreadable: not an image
    const std::string materials =
        " MeshMaterialList { 2; 1; 0;;\n"
        "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"absent.png\"; } }\n"
        "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"real.bmp\"; } } }\n";
    ASSERT_TRUE(load(twoBoneModel("", materials)));
    const auto& c = *model->drawElement()->root->containers;
    // There is one texture slot per material in the list, not per face.
    ASSERT_EQ(c.textures.size(), 2u);
    EXPECT_EQ(c.textures[0], 0u);
    EXPECT_EQ(c.textures[1], 0u);
    // The missing file name is written to the log.
    EXPECT_NE(log().find("absent.png"), std::string::npos);
}

TEST_F(ModelTest, BadFilesFailTheLoadAndKeepTheEarlierModel) {
    ASSERT_TRUE(load(twoBoneModel()));
    const qv::scene::DrawElement* first = model->drawElement();
    const std::string mesh = "Mesh M { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; }\nFrame F { }\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"reference to a missing frame",
         mesh + "AnimationSet walk { Animation { {Nobody} AnimationKey { 2; 1; 0;3;0,0,0;;; } } }"},
        {"repeated key block",
         mesh + "AnimationSet walk { Animation { {F} AnimationKey { 2; 1; 0;3;0,0,0;;; }"
                " AnimationKey { 2; 1; 0;3;0,0,0;;; } } }"},
        {"key type 3", mesh + "AnimationSet walk { Animation { {F} AnimationKey { 3; 1; "
                              "0;3;0,0,0;;; } } }"},
        {"wrong key size", mesh + "AnimationSet walk { Animation { {F} AnimationKey { 2; 1; "
                                  "0;2;0,0;;; } } }"},
        {"bone naming no frame",
         "Mesh S { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; XSkinMeshHeader { 1; 1; 1; }"
         " SkinWeights { \"Nobody\"; 1; 0; 1.0; " +
             std::string(qvtest::kIdentityRows) + ";; } }"},
        {"index past the vertices", "Mesh M { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,7;; }"},
        {"count past the data", "Mesh M { 30; 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
    };
    // Every failed load must leave the previously loaded draw element in place, unchanged down to
    // the pointer.
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.text, "bad.x")) << c.name;
        EXPECT_EQ(model->drawElement(), first) << c.name;
    }
    // A binary-format header, a bare name and a 300-character path also fail to load.
    qvtest::writeFile(home.file("binary.x"), "xof 0303bin 0032\x01\x02");
    EXPECT_FALSE(model->loadFromFile(qv::utf8ToUtf16(home.file("binary.x"))));
    EXPECT_FALSE(model->loadFromFile(u"x"));
    EXPECT_FALSE(model->loadFromFile(std::u16string(300, u'a')));
    // The failure message gives the full path of the fixture that failed.
    EXPECT_NE(log().find("Could not load model [" + home.file("bad.x") + "]"), std::string::npos);
    EXPECT_EQ(model->drawElement(), first);
}

TEST_F(ModelTest, LoadWritesTheDumpAndReleaseLeavesNothingToDraw) {
    ASSERT_TRUE(load(twoBoneModel()));
    const std::string text = log();
    // The load writes its dump to the log, including the method, vertex format and current
    // animation fields.
    EXPECT_NE(text.find("SkinnedMeshModel::dumpToLog  start"), std::string::npos);
    EXPECT_NE(text.find("m_method = [2]"), std::string::npos);
    EXPECT_NE(text.find("m_dwFVF = [338]"), std::string::npos);
    EXPECT_NE(text.find("xCurAnim = [1]"), std::string::npos);

    // After release, render and advanceTime both return 0. takeEvents clears the recorder first,
    // so any draw recorded afterwards would come from this render.
    model->releaseHierarchy();
    recorder().takeEvents();
    EXPECT_EQ(model->render(qv::Mat4::identity(), qv::Mat4::identity()), 0);
    EXPECT_TRUE(recorder().draws().empty());
    EXPECT_EQ(model->advanceTime(), 0);
}

TEST_F(ModelTest, NoDeviceMeansNoDrawing) {
    // The model already exists when load runs, so load skips giving it the device and textures
    // folder, and the call below clears the device anyway.
    model = std::make_unique<qv::scene::SkinnedMeshModel>();
    ASSERT_TRUE(load(twoBoneModel()));
    model->setDevice(nullptr, nullptr);
    // Without a device, render still returns 0 and draws no faces.
    EXPECT_EQ(model->render(qv::Mat4::identity(), qv::Mat4::identity()), 0);
    EXPECT_EQ(model->facesDrawn(), 0u);
}

TEST_F(ModelTest, BoundingSphereCentresTheRoot) {
    // Vertices (2,0,0), (0,2,0), (0,0,2) and the origin, which does not count.
    ASSERT_TRUE(load("Mesh M { 4; 2;0;0;, 0;2;0;, 0;0;2;, 0;0;0;; 2; 3;0,1,2;, 3;0,1,3;; }\n"));
    const auto& element = *model->drawElement();
    const float third = 2.0f / 3.0f;
    expectNear(element.centre, {third, third, third}, "centre");
    // The radius is the distance from the centre to (2,0,0): sqrt((4/3)² + 2·(2/3)²) = sqrt(16/9 +
    // 8/9).
    EXPECT_NEAR(element.radius, std::sqrt(4.0f / 9 * 2 + 16.0f / 9), 1e-5f);
    // The root frame is translated by minus the centre, which puts the model's centre at the
    // origin.
    EXPECT_NEAR(element.root->matRot[3][0], -third, 1e-6f);
}

TEST(ModelPool, FactoryLendsRealModelsThatReloadAfterDeviceLoss) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    // This is the only model file written to the folder, so the pool can lend nothing but this
    // two-bone model.
    qvtest::writeFile(home.file("punker.x"), "xof 0303txt 0032\n" + twoBoneModel());
    qv::gfx::RecordingSystem system;
    auto device = system.createDevice(qv::gfx::PresentParams{});
    ASSERT_NE(device, nullptr);
    {
        ResourceManager manager;
        manager.setDevice(device.get(), &device->caps());
        manager.setXFilesFolder(qv::utf8ToUtf16(home.path()));
        manager.setTexturesFolder(qv::utf8ToUtf16(home.path()));
        manager.setModelFactory(qv::scene::makeSkinnedModelFactory(manager));
        auto* model = dynamic_cast<qv::scene::SkinnedMeshModel*>(manager.acquireCharacterModel(2));
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->drawElement(), nullptr);
        model->setAnimation(qv::scene::kAnimWalk);
        gFrameTime = 0.1;
        model->advanceTime();
        EXPECT_GT(model->animationTime(), 0.0f);

        // Invalidation drops the draw element, and restoring loads it again from the file. The
        // clock restarts at 0, but the chosen animation and its playing state are kept.
        manager.invalidateModels();
        EXPECT_EQ(model->drawElement(), nullptr);
        manager.restoreModels();
        ASSERT_NE(model->drawElement(), nullptr);
        EXPECT_EQ(model->animationTime(), 0.0f);
        EXPECT_EQ(model->currentAnimation(), qv::scene::kAnimWalk);
        EXPECT_TRUE(model->playing());
        // The device is detached while the manager is still alive, before the scope ends and
        // destroys it.
        manager.setDevice(nullptr, nullptr);
    }
}

}  // namespace
