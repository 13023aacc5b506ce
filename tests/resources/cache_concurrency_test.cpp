/*
 * Checks that the resource manager's texture list can be read by index on one thread while another
 * thread appends to it, and that the append-only list keeps each entry at a fixed address within a
 * fixed capacity. The first test installs a source that makes a texture instantly, so appends run
 * back to back. The main thread then keeps reading textureCount and textureAt until the loader has
 * finished and every entry has been checked. The second test drives the list directly with small
 * chunk sizes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "resource_fixture.h"
#include "resources/append_only_list.h"

namespace {

// Makes a texture without a file, so the loading thread appends as fast as it can.
class InstantSource : public AssetSource {
public:
    // Ignores the path and the error text; each call makes a fresh 1x1 texture on the given
    // device.
    qv::gfx::TextureId loadTexture(qv::gfx::Device& device, const std::string&,
                                   std::string&) override {
        return device.createTexture(1, 1, 1, qv::gfx::Format::A8R8G8B8);
    }
    bool loadMesh(const std::string&, std::shared_ptr<const qv::MeshData>&,
                  std::vector<std::string>&, std::string& error) override {
        // Mesh loads always fail here; the concurrency test only fetches textures.
        error = "no meshes here";
        return false;
    }
};

class ConcurrentCacheTest : public qvtest::ResourceFixture {};

TEST_F(ConcurrentCacheTest, ReaderByIndexSeesOnlyWholeEntriesWhileALoaderAppends) {
    manager->setAssetSource(std::make_unique<InstantSource>());
    constexpr int kTextures = 600;  // several chunks of the list
    std::atomic<bool> done{false};
    // The lambda captures by reference. done is set only after the last fetch returns.
    std::thread loader([&] {
        for (int i = 0; i < kTextures; ++i) {
            manager->fetchTextureIndex(u"texture" + qv::utf8ToUtf16(std::to_string(i)) + u".png");
        }
        done = true;
    });
    size_t mismatches = 0;
    size_t seen = 0;
    // After done turns true, one more pass runs while seen is below the final count, so entries
    // appended after the last count read are still checked.
    while (!done || seen < manager->textureCount()) {
        seen = manager->textureCount();
        for (size_t i = 0; i < seen; ++i) {
            const TextureEntry& entry = manager->textureAt(i);
            // The single loader fetches names in order and each new name takes the next index, so
            // entry i must be "texture<i>.png". A zero texture or another name means the reader
            // saw an entry that was not fully written.
            if (entry.texture == 0 ||
                entry.fileName != u"texture" + qv::utf8ToUtf16(std::to_string(i)) + u".png") {
                ++mismatches;
            }
        }
    }
    loader.join();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(manager->textureCount(), size_t(kTextures));
}

TEST(AppendOnlyList, EntriesKeepTheirAddressAcrossAppendsAndClearEmpties) {
    // As the test shows, 4 and 3 give chunks of 4 entries and at most 3 chunks, so the list holds
    // 12 entries, at indices 0 to 11.
    qv::AppendOnlyList<std::string, 4, 3> list;
    ASSERT_EQ(list.append("first"), 0);
    // The address is taken before 11 more appends fill chunks two and three; the check below shows
    // that entry 0 never moved.
    const std::string* first = &list[0];
    for (int i = 1; i < 12; ++i) {
        EXPECT_EQ(list.append(std::to_string(i)), i);
    }
    EXPECT_EQ(list.append("over"), -1);  // full: 3 chunks of 4
    EXPECT_EQ(&list[0], first);
    EXPECT_EQ(list[11], "11");
    // After clear, the list is empty and the next append gets index 0 again.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.append("again"), 0);
}

}  // namespace
