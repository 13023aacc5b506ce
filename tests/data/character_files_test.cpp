// The generated characters and frog: text .x files the model reader takes, with a rig of
// bones that each name a frame, weights summing to 1 (some vertices shared by three or four
// bones), the eight animation sets using rotation, scale, position and matrix keys, once-played
// sets that end on a helper track one tick after their bones, eyes on the facing side, and the
// skin texture in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "characters.h"
#include "data_folder.h"
#include "platform/xfile/x_scene.h"

namespace {

const qv::XFrame* findHeadFrame(const qv::XFrame& frame) {
    if (frame.name == "Head") {
        return &frame;
    }
    for (const qv::XFrame& child : frame.children) {
        if (const qv::XFrame* found = findHeadFrame(child)) {
            return found;
        }
    }
    return nullptr;
}

const qv::XMesh* findSkinnedMesh(const qv::XFrame& frame) {
    for (const qv::XMesh& mesh : frame.meshes) {
        if (!mesh.skinWeights.empty()) {
            return &mesh;
        }
    }
    for (const qv::XFrame& child : frame.children) {
        if (const qv::XMesh* found = findSkinnedMesh(child)) {
            return found;
        }
    }
    return nullptr;
}

TEST(CharacterFiles, ModelsAreRiggedAnimatedAndFacingTheirWay) {
    const std::vector<std::string> setNames = {"walk",   "static", "jump",        "fall",
                                               "taunt1", "taunt2", "celebration", "stand"};
    for (int character = 0; character <= 4; ++character) {
        const std::string name = datagen::characterModelName(character);
        SCOPED_TRACE(name);
        const std::string bytes = datatest::readDataFile(name);
        EXPECT_EQ(bytes, datagen::makeCharacterXFile(character)) << "the build's copy is stale";
        EXPECT_FALSE(datatest::findFile(datagen::characterSkinName(character)).empty());

        qv::XScene scene;
        std::string error;
        ASSERT_TRUE(qv::readXScene(bytes, scene, error)) << error;

        // The skinned body: every bone names a frame, weights sum to 1 at every vertex.
        const qv::XMesh* body = findSkinnedMesh(scene.root);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->skinWeights.size(), character == 0 ? 10u : 11u);
        std::vector<float> sums(body->positions.size(), 0.0f);
        std::vector<int> bonesAt(body->positions.size(), 0);
        for (const qv::XSkinWeights& bone : body->skinWeights) {
            EXPECT_NE(scene.findFrame(bone.boneName), nullptr) << bone.boneName;
            for (size_t i = 0; i < bone.vertices.size(); ++i) {
                sums[bone.vertices[i]] += bone.weights[i];
                ++bonesAt[bone.vertices[i]];
            }
        }
        for (float sum : sums) {
            EXPECT_NEAR(sum, 1.0f, 1e-4f);
        }
        const int most = *std::max_element(bonesAt.begin(), bonesAt.end());
        EXPECT_GE(most, 3);
        EXPECT_LE(most, 4);
        EXPECT_GE(body->materials.size(), 2u);
        EXPECT_EQ(body->materials[0].textureFile, datagen::characterSkinName(character));

        // A plain head mesh whose eyes (material 1) sit on the facing side: -z, the frog +z.
        const qv::XFrame* head = findHeadFrame(scene.root);
        ASSERT_NE(head, nullptr);
        ASSERT_EQ(head->meshes.size(), 1u);
        const qv::XMesh& headMesh = head->meshes[0];
        EXPECT_TRUE(headMesh.skinWeights.empty());
        float eyeZ = 0;
        for (size_t f = 0; f < headMesh.faceCount(); ++f) {
            if (headMesh.faceMaterials[f] == 1) {
                eyeZ += headMesh.positions[headMesh.faceIndices[headMesh.faceStarts[f]]].z;
            }
        }
        EXPECT_EQ(eyeZ > 0, character == 0);

        // The eight sets, by exact name; between them all four key types.
        std::vector<std::string> names;
        std::set<int> keyTypes;
        for (const qv::XAnimationSet& set : scene.animationSets) {
            names.push_back(set.name);
            uint32_t bonesEnd = 0;
            const qv::XAnimation* helper = nullptr;
            for (const qv::XAnimation& animation : set.animations) {
                if (!animation.rotations.empty())
                    keyTypes.insert(0);
                if (!animation.scales.empty())
                    keyTypes.insert(1);
                if (!animation.positions.empty())
                    keyTypes.insert(2);
                if (!animation.matrices.empty())
                    keyTypes.insert(4);
                for (const auto& key : animation.rotations) {
                    const qv::Quat& q = key.value;
                    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
                }
                if (animation.frameName == "Pose") {
                    helper = &animation;
                } else {
                    bonesEnd = std::max(bonesEnd, animation.lastKeyTime);
                }
            }
            if (set.name == "walk") {
                EXPECT_EQ(helper, nullptr);
            } else {
                ASSERT_NE(helper, nullptr) << set.name;
                EXPECT_EQ(helper->lastKeyTime, bonesEnd + 1) << set.name;
            }
        }
        EXPECT_EQ(names, setNames);
        EXPECT_EQ(keyTypes, (std::set<int>{0, 1, 2, 4}));
    }
}

}  // namespace
