/*
 * Checks readXScene on hand-written .x text: the frame hierarchy with its transforms, skinned
 * meshes with per-bone weights and offset matrices, animation sets with each key type, and the
 * error text for malformed input. skinnedBox takes the second bone's name, so one text serves both
 * the good case and the missing-frame case. replaced breaks a good file in one place, and
 * deepFrames nests frames to any depth. The error cases check only that the message contains a
 * phrase; the last test pins a whole message, line and object included.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/xfile/x_scene.h"
#include "x_fixtures.h"

namespace {

using qv::Vec3;
using qv::XScene;

// The sixteen numbers of the identity matrix, row by row, followed by the ';;' that closes a
// matrix field.
const std::string kIdentity = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;";

// Hip weighs positions 0 to 4, with 0.25 on the last; the second bone weighs 4 to 7, with 0.75 on
// the first, so position 4 is shared. The second offset moves by -1 along y, against Chest's +1.
std::string skinnedBox(const std::string& secondBone) {
    return "xof 0302txt 0032\n"
           "Frame Root {\n"
           "  FrameTransformMatrix { " +
           kIdentity +
           " }\n"
           "  Frame Hip {\n"
           "    FrameTransformMatrix { " +
           kIdentity +
           " }\n"
           "    Frame Chest { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } }\n"
           "  }\n"
           "  Mesh Body {" +
           xfixtures::kCubePositions +
           "    XSkinMeshHeader { 2; 4; 2; }\n"
           "    SkinWeights { \"Hip\"; 5; 0,1,2,3,4; 1.0,1.0,1.0,1.0,0.25; " +
           kIdentity +
           " }\n"
           "    SkinWeights { \"" +
           secondBone +
           "\"; 4; 4,5,6,7; 0.75,1.0,1.0,1.0;\n"
           "      1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; }\n"
           "  }\n"
           "}\n";
}

TEST(XScene, SkinnedBoxKeepsHierarchyAndWeights) {
    XScene scene;
    std::string error;
    ASSERT_TRUE(qv::readXScene(skinnedBox("Chest"), scene, error)) << error;
    // scene.root holds the file's top-level objects; Root is its only child.
    ASSERT_EQ(scene.root.children.size(), 1u);
    const qv::XFrame& root = scene.root.children[0];
    EXPECT_EQ(root.name, "Root");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, "Hip");
    // findFrame searches the whole hierarchy, so Chest is found two levels below Root.
    const qv::XFrame* chest = scene.findFrame("Chest");
    ASSERT_NE(chest, nullptr);
    // m[3][1] is the fourth row's y, where the file's translation 0,1,0 lands.
    EXPECT_EQ(chest->transform.m[3][1], 1.0f);
    EXPECT_EQ(scene.findFrame("chest"), nullptr);  // names are case-sensitive

    // A mesh written inside a frame is stored in that frame's meshes.
    ASSERT_EQ(root.meshes.size(), 1u);
    const qv::XMesh& body = root.meshes[0];
    EXPECT_TRUE(body.skinned);
    // XSkinMeshHeader's three numbers are, in order, the per-vertex maximum, the per-face maximum
    // and the bone count.
    EXPECT_EQ(body.maxWeightsPerVertex, 2u);
    EXPECT_EQ(body.maxWeightsPerFace, 4u);
    EXPECT_EQ(body.boneCount, 2u);
    ASSERT_EQ(body.skinWeights.size(), 2u);
    EXPECT_EQ(body.skinWeights[0].boneName, "Hip");
    EXPECT_EQ(body.skinWeights[0].vertices, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(body.skinWeights[0].weights, (std::vector<float>{1, 1, 1, 1, 0.25f}));
    EXPECT_EQ(body.skinWeights[0].offset, qv::Mat4::identity());
    EXPECT_EQ(body.skinWeights[1].boneName, "Chest");
    EXPECT_EQ(body.skinWeights[1].weights[0], 0.75f);
    // Offsets are read in the same row order as frame transforms, so the last row's -1 gives
    // translation(0, -1, 0).
    EXPECT_EQ(body.skinWeights[1].offset, qv::translation(0, -1, 0));
}

// Each AnimationKey gives a type, a key count, then per key a time, a value count and the values.
// Arm has type 0 (four numbers), type 1 and type 2 (three numbers each). Stepped has type 4 with
// sixteen numbers, and jump is empty.
const std::string kAnimated = R"(xof 0302txt 0032
Frame Body { Frame Arm { } }
AnimationSet walk {
  Animation {
    { Arm }
    AnimationOptions { 1; 0; }
    AnimationKey { 0; 2; 0; 4; 1.0,0.0,0.0,0.0;;, 40; 4; 0.7071,0.0,0.7071,0.0;;; }
    AnimationKey { 1; 1; 10; 3; 2.0,2.0,2.0;;; }
    AnimationKey { 2; 2; 0; 3; 0,0,0;;, 80; 3; 5,0,0;;; }
  }
  Animation Stepped {
    { Body }
    AnimationKey {
      4; 2;
      0; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;,
      20; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 3,0,0,1;;;
    }
  }
}
AnimationSet jump { }
)";

TEST(XScene, AnimationSetWithEveryKeyType) {
    XScene scene;
    std::string error;
    ASSERT_TRUE(qv::readXScene(kAnimated, scene, error)) << error;
    ASSERT_EQ(scene.animationSets.size(), 2u);
    const qv::XAnimationSet& walk = scene.animationSets[0];
    EXPECT_EQ(walk.name, "walk");
    // A set's lastKeyTime is the latest key time over its animations: Arm reaches 80 and Stepped
    // 20.
    EXPECT_EQ(walk.lastKeyTime, 80u);
    // An empty AnimationSet is still kept, in file order.
    EXPECT_EQ(scene.animationSets[1].name, "jump");
    ASSERT_EQ(walk.animations.size(), 2u);

    const qv::XAnimation& arm = walk.animations[0];
    EXPECT_EQ(arm.frameName, "Arm");
    EXPECT_TRUE(arm.hasOptions);
    EXPECT_EQ(arm.openClosed, 1u);
    EXPECT_EQ(arm.positionQuality, 0u);
    // The file's w, x, y, z become x, y, z, w.
    ASSERT_EQ(arm.rotations.size(), 2u);
    EXPECT_EQ(arm.rotations[0].time, 0u);
    EXPECT_EQ(arm.rotations[0].value, (qv::Quat{0, 0, 0, 1}));
    EXPECT_EQ(arm.rotations[1].time, 40u);
    // 0.7071,0,0.7071,0 in the file's order puts 0.7071 in y and in w.
    EXPECT_EQ(arm.rotations[1].value, (qv::Quat{0, 0.7071f, 0, 0.7071f}));
    // A track of one key.
    ASSERT_EQ(arm.scales.size(), 1u);
    EXPECT_EQ(arm.scales[0].time, 10u);
    EXPECT_EQ(arm.scales[0].value, (Vec3{2, 2, 2}));
    ASSERT_EQ(arm.positions.size(), 2u);
    EXPECT_EQ(arm.positions[1].value, (Vec3{5, 0, 0}));
    // Arm's last key is the position at 80, later than the rotation at 40 and the scale at 10.
    EXPECT_EQ(arm.lastKeyTime, 80u);
    // The track of a type missing from the animation stays empty.
    EXPECT_TRUE(arm.matrices.empty());

    const qv::XAnimation& stepped = walk.animations[1];
    EXPECT_EQ(stepped.name, "Stepped");
    EXPECT_EQ(stepped.frameName, "Body");
    ASSERT_EQ(stepped.matrices.size(), 2u);
    EXPECT_EQ(stepped.matrices[1].time, 20u);
    // The second matrix key's last row, 3,0,0,1, reads as translation(3, 0, 0).
    EXPECT_EQ(stepped.matrices[1].value, qv::translation(3, 0, 0));
    EXPECT_EQ(stepped.lastKeyTime, 20u);
}

// Replaces only the first occurrence, so each broken case differs from a good file in one place.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Opens depth nested frames named by their level and closes them all at the end; 200 levels are
// enough for the nesting error.
std::string deepFrames(int depth) {
    std::string text = "xof 0302txt 0032\n";
    for (int i = 0; i < depth; ++i) {
        text += "Frame f" + std::to_string(i) + " {\n";
    }
    return text + std::string(size_t(depth), '}');
}

TEST(XScene, BadFilesAreRefusedWithTheFault) {
    // tri stops before the mesh's closing brace, so a case can append data objects inside the mesh
    // and then close it.
    const std::string tri = "xof 0302txt 0032\nMesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    const Case cases[] = {
        {"binary", "xof 0302bin 0032\x01\x02\x03", "binary and compressed"},
        {"compressed", "xof 0303tzip0032\x01\x02\x03", "binary and compressed"},
        {"not a .x file", "Mesh { }", "not a .x file"},
        {"vertex count past the data", "xof 0302txt 0032\nMesh { 100; 0;0;0;; 1; 3;0,0,0;; }",
         "vertex count 100 exceeds the data"},
        {"face index past the vertices", replaced(tri, "3;0,1,2;;", "3;0,1,3;;") + "}",
         "names a vertex beyond the 3 vertices"},
        {"two-corner face", replaced(tri, "3;0,1,2;;", "2;0,1;;") + "}", "bad corner count"},
        {"normal faces missing", tri + "MeshNormals { 1; 0;0;1;; 0; } }",
         "one normal face for each"},
        {"normal index past the normals", tri + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }",
         "names a normal beyond the 1 normals"},
        {"normal face of another size", tri + "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }",
         "another corner count"},
        {"texture coordinates too few", tri + "MeshTextureCoords { 2; 0;0;, 1;1;; } }",
         "one coordinate pair for each of the 3 vertices"},
        {"material index past the count",
         tri + "MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
         "names a material beyond the 1 materials"},
        {"missing material", tri + "MeshMaterialList { 1; 1; 0;; { Nope } } }",
         "missing material 'Nope'"},
        {"materials missing from the list",
         tri + "MeshMaterialList { 2; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
         "lists 1 of its 2 materials"},
        {"short material", tri + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; } } }",
         "needs 11 numbers"},
        {"colour of no vertex", tri + "MeshVertexColors { 1; 7; 1;1;1;1;; } }", "names no vertex"},
        {"skin weight past the vertices",
         tri + "SkinWeights { \"Tri\"; 1; 3; 1.0; " + kIdentity + " } }", "names a vertex beyond"},
        {"skinned to a missing frame", skinnedBox("Tail"), "missing frame 'Tail'"},
        {"animation of a missing frame", replaced(kAnimated, "{ Body }", "{ Leg }"),
         "refers to a missing frame 'Leg'"},
        {"key type 3", replaced(kAnimated, "AnimationKey { 1; 1;", "AnimationKey { 3; 1;"),
         "animation key type 3 is not supported"},
        {"second block of one type",
         replaced(kAnimated, "AnimationKey { 1; 1;", "AnimationKey { 2; 1;"),
         "a second block of keys of type 2"},
        {"rotation key of three numbers",
         replaced(kAnimated, "40; 4; 0.7071,0.0,0.7071,0.0;;", "40; 3; 0.7071,0.0,0.7071;;"),
         "key 1 needs a time and 4 numbers"},
        {"frame matrix too short", "xof 0302txt 0032\nFrame A { FrameTransformMatrix { 1,0,0; } }",
         "needs 16 numbers"},
        {"file ends inside an object", "xof 0302txt 0032\nFrame A { Frame B {", "file ends inside"},
        {"nested too deeply", deepFrames(200), "nested too deeply"},
        {"stray character", "xof 0302txt 0032\nMesh { 3; @ }", "unreadable text in Mesh"},
        {"unterminated string", "xof 0302txt 0032\nMaterial { \"abc", "unreadable text"},
        {"number out of range", "xof 0302txt 0032\nMesh { 1e99; }", "unreadable text"},
        {"bad reference", "xof 0302txt 0032\nAnimation { { A B } }", "bad reference"},
    };
    // Each case must fail, and its message must contain the fault phrase; the case name is printed
    // to show which case failed.
    for (const Case& c : cases) {
        XScene scene;
        std::string error;
        EXPECT_FALSE(qv::readXScene(c.text, scene, error)) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
}

TEST(XScene, ErrorsNameTheLineAndObject) {
    XScene scene;
    std::string error;
    EXPECT_FALSE(
        qv::readXScene("xof 0302txt 0032\n\n// comment\nMesh Wing {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n"
                       " 1; 3;0,1,5;;\n}\n",
                       scene, error));
    EXPECT_EQ(error, "line 4: Mesh 'Wing': face 0 names a vertex beyond the 3 vertices");
}

}  // namespace
