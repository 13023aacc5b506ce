/*
 * Checks the manager's pools of character and frog models. A model is loaded once and then reused
 * when free, and releasing a character model can destroy one free model of the type with the most
 * models. Releases of models that are not lent are ignored, and invalidating and then restoring
 * models drops and reloads every model's hierarchy. The manager builds each model through the
 * factory a test gives it. Here that factory makes a FakeModel that writes its loads, load paths
 * and destruction into a ModelEvents, so the tests can count what the pools did. Releasing takes
 * the caller's pointer by reference and sets it to null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/resource_manager.h"

namespace {

// Records what the pools do to it; the scene's skinned model stands here.
struct ModelEvents {
    // Each call to loadFromFile adds one here, so a reused model leaves the count unchanged.
    int loads = 0;
    // Counts destructor calls; evicted models show up here.
    int destroyed = 0;
    std::vector<std::u16string> loadedPaths;
};

class FakeModel : public PooledModel {
public:
    explicit FakeModel(ModelEvents& events) : events_(events) {}
    // Each destruction is counted, whether it comes from eviction or from the manager going away.
    ~FakeModel() override { ++events_.destroyed; }
    void setDevice(qv::gfx::Device*, const qv::gfx::DeviceCaps*) override {}
    void setSkinType(int32_t skinType) override { skinType_ = skinType; }
    int32_t skinType() const override { return skinType_; }
    void setFileName(const std::u16string& fileName) override { fileName_ = fileName; }
    const std::u16string& getFileName() const override { return fileName_; }
    // Records the full path it was asked to load, marks the hierarchy present and always succeeds.
    bool loadFromFile(const std::u16string& path) override {
        ++events_.loads;
        events_.loadedPaths.push_back(path);
        hierarchy = true;
        return true;
    }
    bool createVertexShaders() override { return true; }
    void setAnimation(int32_t set) override { animation = set; }
    // Invalidation is seen through this flag dropping to false.
    void releaseHierarchy() override { hierarchy = false; }

    int32_t animation = -1;
    bool hierarchy = false;

private:
    // Held by reference, so the ModelEvents must outlive every model it records.
    ModelEvents& events_;
    int32_t skinType_ = -1;
    std::u16string fileName_;
};

class ModelPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.setXFilesFolder(u"/models");
        // Called once for each new model. The captured this gives access to the fixture's events.
        manager.setModelFactory([this] { return std::make_unique<FakeModel>(events); });
    }

    // Declared before manager, so it is destroyed after the manager and its models.
    ModelEvents events;
    ResourceManager manager;
};

TEST_F(ModelPoolTest, AcquireLoadsOnceThenReusesTheFreeModel) {
    // Skin type 2 maps to punker.x, and the load path is the X files folder, a slash and that
    // name.
    PooledModel* first = manager.acquireCharacterModel(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFileName(), u"punker.x");
    EXPECT_EQ(events.loadedPaths, std::vector<std::u16string>{u"/models/punker.x"});
    PooledModel* kept = first;
    manager.releaseCharacterModel(first);
    // The release set the caller's pointer to null; kept still holds the address.
    EXPECT_EQ(first, nullptr);

    PooledModel* again = manager.acquireCharacterModel(2);
    EXPECT_EQ(again, kept);
    EXPECT_EQ(events.loads, 1);
    // A model taken back from the pool has its animation set to kPoolAnimationSet.
    EXPECT_EQ(static_cast<FakeModel*>(again)->animation, kPoolAnimationSet);
    EXPECT_EQ(manager.characterModelCount(2), 1);
    // Type 0 and the out-of-range types -1 and 5 give no model.
    for (int32_t outside : {0, -1, 5}) {
        EXPECT_EQ(manager.acquireCharacterModel(outside), nullptr) << outside;
    }
}

// A run of pool steps: acquire a character model of a skin type ('a', type) or release the
// n-th model acquired ('r', n); then the free models by type, the counts of types 0 to 4 and
// how many models were destroyed.
struct EvictionCase {
    const char* name;
    std::vector<std::pair<char, int32_t>> steps;
    // The free models by skin type, in the order they are acquired again afterwards.
    std::vector<int32_t> freeAfter;
    std::vector<int32_t> countsAfter;
    int destroyed;
};

TEST_F(ModelPoolTest, ReleaseEvictsOneFreeModelOfTheMostNumerousType) {
    // In these cases six models never evict, while seven evict only when the largest type has a
    // free model. Third case: after the four releases and acquires, types 1, 2 and 3 each have 2
    // models. Releasing the second type-3 model leaves free models of types 1, 2 and 3, and the
    // type-1 model, released first, is the one destroyed. That leaves counts 0, 1, 2, 2, 1.
    const std::vector<EvictionCase> cases = {
        {"six models: nothing evicted",
         {{'a', 1}, {'a', 1}, {'a', 1}, {'a', 2}, {'a', 2}, {'a', 3}, {'r', 0}, {'r', 3}},
         {1, 2},
         {0, 3, 2, 1, 0},
         0},
        // Five lent of type 1 and two free of type 2: releasing a type-1 model evicts that very
        // model, the only free one of the largest type; the type-2 models stay free.
        {"seven models: the released one of the largest type",
         {{'a', 2},
          {'a', 2},
          {'a', 1},
          {'a', 1},
          {'a', 1},
          {'a', 1},
          {'a', 1},
          {'r', 0},
          {'r', 1},
          {'r', 2}},
         {2, 2},
         {0, 4, 2, 0, 0},
         1},
        {"seven models: the free one nearest the front among tied types",
         {{'a', 1},
          {'a', 1},
          {'a', 2},
          {'a', 2},
          {'a', 3},
          {'a', 3},
          {'r', 0},
          {'r', 2},
          {'a', 4},
          {'r', 4}},
         {2, 3},
         {0, 1, 2, 2, 1},
         1},
        {"seven models: no free model of the largest type",
         {{'a', 1}, {'a', 1}, {'a', 1}, {'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'r', 4}, {'r', 5}},
         {2, 3},
         {0, 4, 1, 1, 1},
         0},
    };
    for (const EvictionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelEvents local;
        // A fresh manager for each case, with its own events and no X files folder set.
        ResourceManager pool;
        pool.setModelFactory([&local] { return std::make_unique<FakeModel>(local); });
        std::vector<PooledModel*> acquired;
        for (const auto& [kind, value] : c.steps) {
            if (kind == 'a') {
                acquired.push_back(pool.acquireCharacterModel(value));
            } else {
                // Indices count only acquire steps: 'r', 4 releases the fifth model acquired.
                pool.releaseCharacterModel(acquired[value]);
            }
        }
        EXPECT_EQ(local.destroyed, c.destroyed);
        EXPECT_EQ(pool.freeCharacterModelCount(), c.freeAfter.size());
        for (int32_t type = 0; type < kSkinTypeCount; ++type) {
            EXPECT_EQ(pool.characterModelCount(type), c.countsAfter[type]) << "type " << type;
        }
        // Each expected free model is taken from the pool again without a load.
        const int loadsBefore = local.loads;
        for (int32_t type : c.freeAfter) {
            // Taking back exactly the expected free types without a new load shows that the pool
            // held those types.
            EXPECT_NE(pool.acquireCharacterModel(type), nullptr);
        }
        EXPECT_EQ(local.loads, loadsBefore);
    }
}

TEST_F(ModelPoolTest, ReleasingAModelNotLentIsIgnored) {
    PooledModel* model = manager.acquireCharacterModel(1);
    // Keeps the address, because the release below sets model to null.
    PooledModel* copy = model;
    manager.releaseCharacterModel(model);
    manager.releaseCharacterModel(copy);  // already free
    PooledModel* none = nullptr;
    manager.releaseCharacterModel(none);
    // The frog pool ignores a model it never lent.
    manager.releaseFrogModel(copy);  // a character is no frog
    EXPECT_EQ(manager.freeCharacterModelCount(), 1u);
    EXPECT_EQ(manager.freeFrogModelCount(), 0u);
    EXPECT_EQ(manager.characterModelCount(1), 1);
    // Two acquires must not hand out the same model twice.
    EXPECT_NE(manager.acquireCharacterModel(1), manager.acquireCharacterModel(1));
}

TEST_F(ModelPoolTest, FrogPoolReusesAndNeverEvicts) {
    std::vector<PooledModel*> frogs;
    for (int i = 0; i < 8; ++i) {
        // No frog is free yet, so each acquire loads a new one: eight loads.
        frogs.push_back(manager.acquireFrogModel());
    }
    EXPECT_EQ(frogs[0]->getFileName(), u"frog.x");
    for (auto& frog : frogs) {
        manager.releaseFrogModel(frog);
    }
    EXPECT_EQ(manager.freeFrogModelCount(), 8u);
    // Eight free frogs and none destroyed: frog releases never evict.
    EXPECT_EQ(events.destroyed, 0);
    manager.acquireFrogModel();
    // The ninth acquire reuses a free frog, so the load count stays at 8.
    EXPECT_EQ(events.loads, 8);
}

TEST_F(ModelPoolTest, ResetReleasesHierarchiesAndRestoreReloadsEveryModel) {
    auto* lent = static_cast<FakeModel*>(manager.acquireCharacterModel(3));
    PooledModel* freed = manager.acquireCharacterModel(4);
    auto* freedModel = static_cast<FakeModel*>(freed);
    manager.releaseCharacterModel(freed);
    auto* frog = static_cast<FakeModel*>(manager.acquireFrogModel());

    // Clears the hierarchy of the lent character model, the free one and the lent frog.
    manager.invalidateModels();
    EXPECT_FALSE(lent->hierarchy);
    EXPECT_FALSE(freedModel->hierarchy);
    EXPECT_FALSE(frog->hierarchy);

    events.loadedPaths.clear();
    manager.restoreModels();
    // Reloads happen in this order: the free type-4 model, then the lent type-3 model, then the
    // frog.
    EXPECT_EQ(events.loadedPaths, (std::vector<std::u16string>{
                                      u"/models/cat.x", u"/models/surfer.x", u"/models/frog.x"}));
    EXPECT_TRUE(lent->hierarchy);
}

TEST(SkinModelFileName, NamesEachSkinType) {
    // Type 0 and out-of-range types give descriptive texts rather than file names.
    const std::vector<std::pair<int32_t, std::u16string>> cases = {
        {0, u"No Skin Model Type"},
        {1, u"lizard.x"},
        {2, u"punker.x"},
        {3, u"surfer.x"},
        {4, u"cat.x"},
        {5, u"Undefined Skin Model Type"},
        {-1, u"Undefined Skin Model Type"}};
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(getSkinModelFileName(type), name) << type;
    }
}

}  // namespace
