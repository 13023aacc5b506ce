// The characters and the frog of the data folder load into skinned models, bind every bone,
// stand at their size on their feet, and move in every animation set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "support/model_fixture.h"

namespace {

using qv::Vec3;

class GeneratedModelTest : public qvtest::ModelFixture {
protected:
    // Each call replaces the previous model; the device and textures folder are set before
    // loading, and an ASSERT here ends only this helper, not the test.
    void loadGenerated(const std::string& name) {
        model = std::make_unique<qv::scene::SkinnedMeshModel>();
        model->setDevice(device.get(), &device->caps());
        model->setTexturesFolder(u"" QV_DATA_FOLDER "/");
        model->setFileName(qv::utf8ToUtf16(name));
        ASSERT_TRUE(model->loadFromFile(qv::utf8ToUtf16(std::string(QV_DATA_FOLDER "/") + name)))
            << name;
    }

    // Plays the set from its start in frames of 1/60 s up to a fraction of its length.
    void poseAt(int32_t set, float fraction) {
        // The set's length is the lastKeyTime of its last matching entry; a zero step starts it at
        // time zero, then steps of 1/60 s run until it stops playing, reaches fraction times that
        // length, or 1000 frames pass.
        model->setAnimation(set);
        uint32_t last = 0;
        for (const auto* frame : model->drawElement()->animationSets) {
            if (frame->animationIndex == set) {
                last = frame->lastKeyTime;
            }
        }
        ASSERT_GT(last, 0u) << set;
        gFrameTime = 0;
        model->advanceTime();
        gFrameTime = 1.0 / 60;
        for (int frame = 0;
             frame < 1000 && model->playing() && model->animationTime() < fraction * float(last);
             ++frame) {
            model->advanceTime();
        }
    }

    // The result is the largest single-axis difference over the points both lists share, and 0 if
    // either is empty.
    static float largestMove(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        float most = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            most = std::max({most, std::fabs(a[i].x - b[i].x), std::fabs(a[i].y - b[i].y),
                             std::fabs(a[i].z - b[i].z)});
        }
        return most;
    }
};

TEST_F(GeneratedModelTest, EveryModelLoadsBindsAndMovesInEverySet) {
    const struct {
        const char* file;
        float height;
        size_t bones;
    } models[] = {{"lizard.x", 55, 11},
                  {"punker.x", 55, 11},
                  {"surfer.x", 55, 11},
                  {"cat.x", 55, 11},
                  {"frog.x", 15, 10}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.file);
        loadGenerated(m.file);
        ASSERT_NE(model->drawElement(), nullptr);
        EXPECT_EQ(model->maxBones(), m.bones);

        // Every skinned vertex is moved by weights that sum to 1; a textured material found its
        // texture.
        size_t skinned = 0, textured = 0;
        // std::function lets the lambda call itself as it walks each frame's containers and then
        // its children through the sibling chain.
        std::function<void(const qv::scene::ModelFrame&)> visit = [&](const auto& frame) {
            for (auto* c = frame.containers.get(); c; c = c->next.get()) {
                textured += std::count_if(c->textures.begin(), c->textures.end(),
                                          [](auto t) { return t != 0; });
                if (!c->skinned()) {
                    continue;
                }
                ++skinned;
                EXPECT_EQ(std::count(c->boneFrames.begin(), c->boneFrames.end(), nullptr), 0);
                // influenceStart has one more entry than there are vertices; vertex v's weights
                // lie in [influenceStart[v], influenceStart[v + 1]).
                for (size_t v = 0; v + 1 < c->influenceStart.size(); ++v) {
                    float sum = 0;
                    for (uint32_t i = c->influenceStart[v]; i < c->influenceStart[v + 1]; ++i) {
                        sum += c->influenceWeights[i];
                    }
                    EXPECT_NEAR(sum, 1.0f, 1e-4f) << "vertex " << v;
                }
            }
            for (auto* child = frame.child.get(); child; child = child->sibling.get()) {
                visit(*child);
            }
        };
        visit(*model->drawElement()->root);
        EXPECT_EQ(skinned, 1u);
        EXPECT_GE(textured, 2u);

        // On its feet at the origin and about its size tall.
        const std::vector<Vec3> rest = drawnPositions();
        ASSERT_FALSE(rest.empty());
        float low = 1e9f, high = -1e9f;
        for (const Vec3& p : rest) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        // The lowest point must be within 0.05 of the floor, and the tallest within 10% of the
        // height, e.g. 49.5 to 60.5 for 55.
        EXPECT_NEAR(low, 0.0f, 0.05f) << high;
        EXPECT_NEAR(high, m.height, m.height * 0.1f);

        // Sets 0 to 7 must each move some point more than 0.3 between their start and 60% of their
        // length; standing is exempt.
        for (int32_t set = 0; set < 8; ++set) {
            poseAt(set, 0);
            const std::vector<Vec3> start = drawnPositions();
            poseAt(set, 0.6f);
            const std::vector<Vec3> later = drawnPositions();
            if (set != qv::scene::kAnimStand) {
                EXPECT_GT(largestMove(start, later), 0.3f) << "set " << set;
            }
        }
        // After falling, standing brings back the rest pose.
        poseAt(qv::scene::kAnimFall, 1.5f);
        EXPECT_FALSE(model->playing());
        poseAt(qv::scene::kAnimStand, 1.5f);
        EXPECT_LT(largestMove(rest, drawnPositions()), 0.01f);
    }
}

}  // namespace
