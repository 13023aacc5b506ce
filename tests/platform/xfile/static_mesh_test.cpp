/*
 * Checks the path from .x text to mesh data ready to draw: readXScene parses the text,
 * buildStaticMesh gathers the scene's meshes into one MeshData, and optimizeMesh then runs over
 * it. The tests cover splitting vertices by normal, frame transforms, materials and subsets,
 * vertex packing, the 16-bit index limit and the errors of loading a file. buildOptimized runs the
 * three steps in order and turns any failure into a test failure, so each test starts from
 * finished mesh data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/xfile/mesh_data.h"
#include "support/temp_home.h"
#include "x_fixtures.h"

namespace {

using qv::MeshData;
using qv::Vec3;

MeshData buildOptimized(const std::string& text) {
    qv::XScene scene;
    std::string error;
    MeshData mesh;
    EXPECT_TRUE(qv::readXScene(text, scene, error)) << error;
    EXPECT_TRUE(qv::buildStaticMesh(scene, mesh, error)) << error;
    qv::optimizeMesh(mesh);
    return mesh;
}

// Compares each component within 1e-5, enough for values that went through matrix products and
// normalisation.
void expectVecNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(StaticMesh, CubeSplitsCornersByNormalAndKeepsCoordinatesWithPositions) {
    const MeshData mesh = buildOptimized(xfixtures::kCube);
    // Position, normal and one texture-coordinate pair make 3 + 3 + 2 floats, so each vertex takes
    // 32 bytes.
    EXPECT_EQ(mesh.vertexFormat, qv::kVertexPosition | qv::kVertexNormal | qv::kVertexTex1);
    EXPECT_EQ(mesh.vertexStride(), 32u);
    // Each of the 8 corners touches three faces with different normals, so it splits into three
    // vertices: 24. Six quads become 12 triangles and 36 indices.
    ASSERT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.faceCount(), 12u);  // six quads as two-triangle fans
    ASSERT_EQ(mesh.indices.size(), 36u);

    const float uv[8][2] = {{0, 0},    {1, 0},    {1, 1},       {0, 1},
                            {0.5f, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}};
    std::set<std::pair<uint32_t, std::tuple<float, float, float>>> distinct;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const qv::MeshVertex& vertex = mesh.vertices[v];
        // sourcePositions maps each built vertex back to its position index in the file, and the
        // texture coordinates are looked up by that position, not by face.
        const uint32_t source = mesh.sourcePositions[v];
        EXPECT_EQ(vertex.texCoord.x, uv[source][0]);
        EXPECT_EQ(vertex.texCoord.y, uv[source][1]);
        distinct.insert({source, {vertex.normal.x, vertex.normal.y, vertex.normal.z}});
    }
    // 24 distinct (position, normal) pairs means every one of the 24 vertices is a different pair.
    EXPECT_EQ(distinct.size(), 24u);
    // Every corner of a face carries the face's normal and lies in its plane.
    for (size_t f = 0; f < mesh.faceCount(); ++f) {
        // The first corner's normal n and its distance along n define the plane; the other two
        // corners must match both.
        const Vec3 n = mesh.vertices[mesh.indices[f * 3]].normal;
        const float plane = qv::dot(mesh.vertices[mesh.indices[f * 3]].position, n);
        for (int c = 1; c < 3; ++c) {
            const qv::MeshVertex& vertex = mesh.vertices[mesh.indices[f * 3 + c]];
            EXPECT_EQ(vertex.normal, n);
            EXPECT_FLOAT_EQ(qv::dot(vertex.position, n), plane);
        }
    }
    // No material list: one grey material and one subset over everything.
    ASSERT_EQ(mesh.materials.size(), 1u);
    // Only the default material's red channel is checked, at 0.5.
    EXPECT_EQ(mesh.materials[0].diffuse.x, 0.5f);
    ASSERT_EQ(mesh.subsets.size(), 1u);
    EXPECT_EQ(mesh.subsets[0].faceCount, 12u);
    EXPECT_EQ(mesh.subsets[0].vertexCount, 24u);

    // Packed vertices: position, normal, texture coordinates, 32 bytes each.
    const std::vector<uint8_t> packed = mesh.packVertices();
    ASSERT_EQ(packed.size(), 24u * 32);
    float first[8];
    // Copies the sixth vertex's eight floats. Index 0 is position.x, 5 is normal.z and 7 is
    // texCoord.y, which fixes the order position, normal, texture coordinates within each 32-byte
    // record.
    std::memcpy(first, packed.data() + 5 * 32, sizeof first);
    EXPECT_EQ(first[0], mesh.vertices[5].position.x);
    EXPECT_EQ(first[5], mesh.vertices[5].normal.z);
    EXPECT_EQ(first[7], mesh.vertices[5].texCoord.y);
}

TEST(StaticMesh, FrameTransformsAreAppliedThroughTheHierarchy) {
    // Outer's fourth row carries the translation by 10 along x; Inner's first row scales x by 2.
    const MeshData mesh = buildOptimized(R"(xof 0303txt 0032
Frame Outer {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
  Frame Inner {
    FrameTransformMatrix { 2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
    Mesh Tri {
      3; 1;0;0;, 0;1;0;, 0;0;1;;
      1; 3;0,1,2;;
      MeshNormals { 1; 1;1;0;; 1; 3;0,0,0;; }
    }
  }
}
Mesh Loose { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
)");
    // Tri and Loose give one face each, and, having no material lists, one default material and
    // one subset each.
    ASSERT_EQ(mesh.faceCount(), 2u);
    ASSERT_EQ(mesh.materials.size(), 2u);
    ASSERT_EQ(mesh.subsets.size(), 2u);
    // The top-level mesh comes first and is not moved.
    const qv::MeshSubset& loose = mesh.subsets[0];
    // Reads Loose's second corner through its subset's faceStart; untransformed, it stays at (1,
    // 0, 0).
    expectVecNear(mesh.vertices[mesh.indices[loose.faceStart * 3 + 1]].position, {1, 0, 0});
    // Inner scales x by 2, then Outer moves by 10 along x.
    const qv::MeshSubset& tri = mesh.subsets[1];
    // (1,0,0) is scaled to (2,0,0) and then moved to (12,0,0). The scale leaves (0,1,0) and
    // (0,0,1) alone, and the move takes them to (10,1,0) and (10,0,1).
    const Vec3 expected[] = {{12, 0, 0}, {10, 1, 0}, {10, 0, 1}};
    for (int c = 0; c < 3; ++c) {
        const qv::MeshVertex& v = mesh.vertices[mesh.indices[tri.faceStart * 3 + c]];
        expectVecNear(v.position, expected[c]);
        // Normals follow the inverse transpose: (1, 1, 0) becomes (0.5, 1, 0), normalised.
        expectVecNear(v.normal, qv::normalize(Vec3{0.5f, 1, 0}));
    }
}

TEST(StaticMesh, MaterialsSortFacesIntoSubsetsAndUnusedVerticesDropOut) {
    // Shared holds 4 colour numbers, the power 8, then 3 specular and 3 emissive numbers, 11 in
    // all, plus a texture file name.
    const std::string shared =
        "Material Shared { 1.0;0.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;;"
        " TextureFilename { \"cardBack06.png\"; } }\n";
    // Index 0 of the list is the reference to Shared and index 1 is the inline Plain. The three
    // faces take materials 1, 0, 1, and the fifth position, 9;9;9, is used by no face.
    const std::string strip = R"(
Mesh Strip {
  5; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 9;9;9;;
  3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;
  MeshMaterialList {
    2; 3; 1, 0, 1;;
    { Shared }
    Material Plain { 0.0;1.0;0.0;0.5;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  }
})";
    const MeshData mesh = buildOptimized("xof 0302txt 0032\n" + shared + strip);
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].textureFile, "cardBack06.png");
    EXPECT_EQ(mesh.materials[0].diffuse, (qv::Vec4{1, 0, 0, 1}));
    EXPECT_EQ(mesh.materials[0].power, 8.0f);
    EXPECT_EQ(mesh.materials[1].textureFile, "");
    EXPECT_EQ(mesh.materials[1].diffuse, (qv::Vec4{0, 1, 0, 0.5f}));

    // Faces sorted by material, in file order within one; vertices numbered by first use; the
    // fifth position, used by no face, has no vertex.
    EXPECT_EQ(mesh.faceAttributes, (std::vector<uint32_t>{0, 1, 1}));
    // File face 1 (0,2,3) is the only one of material 0 and moves first, then face 0 (0,1,2) and
    // face 2 (1,2,3). Numbering positions by first use in that order gives 0→0, 2→1, 3→2 and 1→3,
    // hence these indices and sourcePositions.
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 3, 1, 3, 1, 2}));
    EXPECT_EQ(mesh.sourcePositions, (std::vector<uint32_t>{0, 2, 3, 1}));
    ASSERT_EQ(mesh.subsets.size(), 2u);
    const qv::MeshSubset* first = mesh.findSubset(0);
    const qv::MeshSubset* second = mesh.findSubset(1);
    ASSERT_TRUE(first && second);
    // The second subset's vertex range also starts at 0 and spans 4, because its faces use vertex
    // 0 as well as 1 to 3; the two ranges overlap.
    EXPECT_EQ(
        std::make_tuple(first->faceStart, first->faceCount, first->vertexStart, first->vertexCount),
        std::make_tuple(0u, 1u, 0u, 3u));
    EXPECT_EQ(std::make_tuple(second->faceStart, second->faceCount, second->vertexStart,
                              second->vertexCount),
              std::make_tuple(1u, 2u, 0u, 4u));
    // findSubset returns null for an attribute that no face uses.
    EXPECT_EQ(mesh.findSubset(2), nullptr);

    // Fewer face indices than faces: the last one holds for the rest.
    const std::string shortList = R"(
Mesh Pair {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,1;;
  MeshMaterialList { 2; 1; 1;; { Shared } { Shared } }
})";
    // Pair lists one face index, 1, for two faces, so both faces take material 1.
    const MeshData pair = buildOptimized("xof 0302txt 0032\n" + shared + shortList);
    EXPECT_EQ(pair.faceAttributes, (std::vector<uint32_t>{1, 1}));
}

TEST(StaticMesh, MeshWithoutDataIsSkipped) {
    const MeshData mesh = buildOptimized(R"(xof 0302txt 0032
Mesh Nothing { 0; 0; }
Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
)");
    // Nothing, with no positions and no faces, adds neither a face nor a material; only Tri's face
    // and default material remain.
    EXPECT_EQ(mesh.faceCount(), 1u);
    EXPECT_EQ(mesh.materials.size(), 1u);
}

// A mesh of separate triangles over `positions` positions, all of them used.
std::string manyTriangles(const std::string& name, int positions) {
    std::string text = "Mesh " + name + " {\n" + std::to_string(positions) + ";\n";
    for (int i = 0; i < positions; ++i) {
        // x cycles through 0 to 6, so positions repeat. The last one ends the list with ';'
        // instead of ','.
        text += std::to_string(i % 7) + ";0;0;" + (i + 1 < positions ? ",\n" : ";\n");
    }
    // positions / 3 faces each take three consecutive indices, so 39999 positions give 13333
    // triangles.
    text += std::to_string(positions / 3) + ";\n";
    for (int f = 0; f < positions / 3; ++f) {
        text += "3;" + std::to_string(f * 3) + "," + std::to_string(f * 3 + 1) + "," +
                std::to_string(f * 3 + 2) + (f + 1 < positions / 3 ? ";,\n" : ";;\n");
    }
    return text + "}\n";
}

TEST(StaticMesh, MoreVerticesThanSixteenBitIndicesCanNameAreRefused) {
    qv::XScene scene;
    std::string error;
    // Each mesh parses on its own; their 79998 positions together are more than 16-bit indices can
    // name, so the build fails.
    ASSERT_TRUE(qv::readXScene(
        "xof 0302txt 0032\n" + manyTriangles("A", 39999) + manyTriangles("B", 39999), scene, error))
        << error;
    MeshData mesh;
    EXPECT_FALSE(qv::buildStaticMesh(scene, mesh, error));
    EXPECT_NE(error.find("over 65,535"), std::string::npos) << error;

    // A single mesh of 65536 positions is refused while reading, before any build.
    EXPECT_FALSE(qv::readXScene("xof 0302txt 0032\n" + manyTriangles("C", 65536), scene, error));
    EXPECT_NE(error.find("65536 vertices are over 65,535"), std::string::npos) << error;
}

TEST(StaticMesh, FileLoadNamesThePathOnFailure) {
    qvtest::TempHome home;
    const std::string path = home.file("cube.x");
    qvtest::writeFile(path, xfixtures::kCube);
    MeshData mesh;
    std::string error;
    ASSERT_TRUE(qv::loadStaticMeshFile(path, mesh, error)) << error;
    EXPECT_EQ(mesh.faceCount(), 12u);

    // From here on, each error message is prefixed with the path and ": ".
    qvtest::writeFile(path, "xof 0302bin 0032\x01\x02");
    EXPECT_FALSE(qv::loadStaticMeshFile(path, mesh, error));
    EXPECT_EQ(error, path + ": binary and compressed .x files are not supported");
    // A file whose only mesh is empty parses, but loading it fails because it holds no mesh data.
    qvtest::writeFile(path, "xof 0302txt 0032\nFrame Empty { Mesh Nothing { 0; 0; } }\n");
    EXPECT_FALSE(qv::loadStaticMeshFile(path, mesh, error));
    EXPECT_EQ(error, path + ": holds no mesh data");
    EXPECT_FALSE(qv::loadStaticMeshFile(home.file("missing.x"), mesh, error));
    // For a missing file, only the start of the message is checked: it begins with the path.
    EXPECT_EQ(error.rfind(home.file("missing.x"), 0), 0u) << error;
}

}  // namespace
