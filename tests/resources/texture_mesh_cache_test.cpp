/*
 * Checks the resource manager's texture and mesh caches. A name loads once and later fetches
 * return the cached index. A failed load is neither cached nor silent, and a mesh fetches its
 * material textures into the texture cache. Invalidation empties both caches and frees the device
 * textures. SetUp adds a 4x2 BMP named card.bmp and a three-triangle text X mesh to the fixture's
 * temporary home, which the manager uses as both its texture and mesh folder.
 */
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "platform/xfile/mesh_data.h"
#include "resource_fixture.h"

namespace {

// Three triangles, one material each: a texture that exists, none, and one that
// is missing.
const char* const kMesh = R"(xof 0302txt 0032
Mesh Tris {
  4;
  0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;;
  3;
  3;0,1,2;, 3;1,3,2;, 3;0,2,3;;
  MeshMaterialList {
    3; 3; 0, 1, 2;;
    Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "card.bmp"; } }
    Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
    Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "gone.png"; } }
  }
}
)";

class CacheTest : public qvtest::ResourceFixture {
protected:
    void SetUp() override {
        // The base SetUp creates the manager, opens the log and sets the folders; the files are
        // written after that.
        ResourceFixture::SetUp();
        qv::Image image;
        image.width = 4;
        image.height = 2;
        // 8 pixels of one color fill the 4 by 2 image.
        image.pixels.assign(8, 0xFF336699);
        qvtest::writeFile(home.file("card.bmp"), qv::encodeBmp24(image));
        qvtest::writeFile(home.file("tris.x"), kMesh);
    }
};

TEST_F(CacheTest, SameNameLoadsOnceAndEachSpellingIsItsOwnEntry) {
    EXPECT_EQ(manager->fetchTextureIndex(u"card.bmp"), 0);
    EXPECT_EQ(manager->fetchTextureIndex(u"card.bmp"), 0);
    EXPECT_EQ(textureLoads, 1);
    // The file is found whatever the case of its name, but the cache keys on the
    // exact name.
    EXPECT_EQ(manager->fetchTextureIndex(u"CARD.BMP"), 1);
    EXPECT_EQ(textureLoads, 2);
    qv::gfx::SurfaceDesc desc;
    // Level 0 of the texture cached under "CARD.BMP" has the 4x2 size of the BMP.
    ASSERT_TRUE(device->textureLevelDesc(manager->textureAt(1).texture, 0, desc));
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.height, 2u);
    EXPECT_EQ(manager->textureAt(1).fileName, u"CARD.BMP");
}

TEST_F(CacheTest, BadTextureGivesMinusOneAndALogLineEveryTime) {
    qvtest::writeFile(home.file("broken.png"), "not a picture");
    const std::string longName(300, 'a');
    // Each name is fetched twice. Neither is cached, so each call logs its full path once.
    for (const std::u16string name : {u"missing.png", u"broken.png"}) {
        EXPECT_EQ(manager->fetchTextureIndex(name), -1);
        EXPECT_EQ(manager->fetchTextureIndex(name), -1);
        EXPECT_EQ(occurrences(log(), "fullTextureFilename=[" + home.file(qv::utf16ToUtf8(name))),
                  2u);
    }
    // 2 names times 2 calls gives 4 load attempts.
    EXPECT_EQ(textureLoads, 4);  // nothing cached: every call tried the file
    EXPECT_EQ(manager->fetchTextureIndex(qv::utf8ToUtf16(longName + ".png")), -1);
    EXPECT_EQ(textureLoads, 4);  // refused before any file access
    // The over-long name is logged once and never reaches the asset source.
    EXPECT_EQ(occurrences(log(), "longer than the system allows"), 1u);
    EXPECT_EQ(manager->textureCount(), 0u);
}

TEST_F(CacheTest, MeshFetchesItsMaterialTexturesAndIsCachedByName) {
    EXPECT_EQ(manager->loadXMeshResource(u"tris.x"), 0);
    EXPECT_EQ(manager->loadXMeshResource(u"tris.x"), 0);
    EXPECT_EQ(meshLoads, 1);
    const MeshEntry& mesh = manager->meshAt(0);
    EXPECT_EQ(mesh.materialCount, 3u);
    // The three materials are card.bmp (index 0), no texture (-1) and the missing gone.png (-1).
    EXPECT_EQ(mesh.textureIndices, (std::vector<int32_t>{0, -1, -1}));
    EXPECT_EQ(mesh.mesh->faceCount(), 3u);
    // The material texture entered the texture cache at index 0.
    EXPECT_EQ(manager->textureAt(0).fileName, u"card.bmp");

    // A failed mesh is not cached: each call tries the file again and logs it, and the count stays
    // 1.
    EXPECT_EQ(manager->loadXMeshResource(u"nothing.x"), -1);
    EXPECT_EQ(manager->loadXMeshResource(u"nothing.x"), -1);
    EXPECT_EQ(occurrences(log(), "Could not load mesh [" + home.file("nothing.x")), 2u);
    EXPECT_EQ(manager->meshCount(), 1u);
}

TEST_F(CacheTest, InvalidateEmptiesTheCachesAndTheNextFetchLoadsAnew) {
    ASSERT_EQ(manager->loadXMeshResource(u"tris.x"), 0);
    // The texture id is kept so that it can be checked on the device after invalidation.
    const qv::gfx::TextureId texture = manager->textureAt(0).texture;
    manager->invalidateModels();
    EXPECT_EQ(manager->textureCount(), 0u);
    EXPECT_EQ(manager->meshCount(), 0u);
    qv::gfx::SurfaceDesc desc;
    EXPECT_FALSE(device->textureLevelDesc(texture, 0, desc));  // released on the device

    // The cache starts again from index 0 after invalidation.
    EXPECT_EQ(manager->fetchTextureIndex(u"card.bmp"), 0);
    EXPECT_EQ(manager->loadXMeshResource(u"tris.x"), 0);
    // Each mesh load asked for its two textures again: the one that loads and the missing one.
    EXPECT_EQ(textureLoads, 4);
    // Only card.bmp is cached; gone.png never gets an entry.
    EXPECT_EQ(manager->textureCount(), 1u);
    EXPECT_EQ(meshLoads, 2);
}

}  // namespace
