/*
 * Checks that mesh data read from the text X scene in kStrip, built by buildStaticMesh and passed
 * through optimizeMesh, uploads to a device's vertex and index buffers and draws one indexed
 * triangle list per material subset. The fixture sends the graphics log to logLines and creates a
 * 64 by 64 device from a RecordingSystem. That system's backend keeps each draw with its call
 * parameters, its indices and its vertex bytes. Each test creates a DeviceMesh from the fixture's
 * data and reads back what reached the backend through draws().
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/gfx_log.h"
#include "platform/gfx/recording_backend.h"
#include "platform/gfxmesh/device_mesh.h"

namespace {

using qv::gfx::RecordedDraw;

// Two materials over three faces: the middle face has material 0, the outer ones material 1.
const char* const kStrip = R"(xof 0302txt 0032
Mesh Strip {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;
  MeshNormals { 1; 0;0;-1;; 3; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;; }
  MeshMaterialList {
    2; 3; 1, 0, 1;;
    Material { 1.0;0.0;0.0;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; TextureFilename { "red.png"; } }
    Material { 0.0;1.0;0.0;0.5;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  }
})";

class DeviceMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::gfx::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        qv::gfx::PresentParams params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        device = system.createDevice(params);
        ASSERT_NE(device, nullptr);
        qv::XScene scene;
        std::string error;
        ASSERT_TRUE(qv::readXScene(kStrip, scene, error)) << error;
        ASSERT_TRUE(qv::buildStaticMesh(scene, data, error)) << error;
        // The start indices expected below hold for the data after this call: the material-0 face
        // comes first at index 0 and the two material-1 faces follow from index 3, though the file
        // lists the face materials as 1, 0, 1.
        qv::optimizeMesh(data);
    }
    void TearDown() override { qv::gfx::setLogSink({}); }

    std::vector<RecordedDraw> draws() {
        return qv::gfx::RecordingSystem::backendOf(*device).draws();
    }

    // Declared before device, so the device is destroyed first.
    qv::gfx::RecordingSystem system;
    std::unique_ptr<qv::gfx::Device> device;
    qv::MeshData data;
    std::vector<std::string> logLines;
};

TEST_F(DeviceMeshTest, EachSubsetDrawsItsFacesFromTheMeshBuffers) {
    qv::DeviceMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.create(*device, data, error)) << error;
    EXPECT_EQ(mesh.subsetCount(), 2u);
    // Four vertices of three position floats and three normal floats take 24 bytes each; three
    // faces of three 16-bit indices take 18 bytes.
    EXPECT_EQ(device->bufferSize(mesh.vertexBuffer()), 4u * 24);  // position and normal
    EXPECT_EQ(device->bufferSize(mesh.indexBuffer()), 9u * 2);

    // Subset 1 is drawn first, so it is recorded[0].
    EXPECT_EQ(mesh.drawSubset(1), qv::gfx::kOk);
    EXPECT_EQ(mesh.drawSubset(0), qv::gfx::kOk);
    // A subset no face has still returns kOk, which is why three calls record only two draws.
    EXPECT_EQ(mesh.drawSubset(7), qv::gfx::kOk);  // no face has it: nothing drawn
    const std::vector<RecordedDraw> recorded = draws();
    ASSERT_EQ(recorded.size(), 2u);
    const RecordedDraw& outer = recorded[0];
    EXPECT_EQ(outer.call.type, qv::gfx::PrimitiveType::TriangleList);
    EXPECT_EQ(outer.call.vertexFormat, qv::kVertexPosition | qv::kVertexNormal);
    EXPECT_EQ(outer.call.vertexBuffer, mesh.vertexBuffer());
    EXPECT_EQ(outer.call.indexBuffer, mesh.indexBuffer());
    EXPECT_EQ(outer.call.startIndex, 3u);
    EXPECT_EQ(outer.call.primitiveCount, 2u);
    EXPECT_EQ(outer.indices, (std::vector<uint16_t>{0, 3, 1, 3, 1, 2}));
    // Index 3 is the mesh's second position, (1, 0, 0), with the face normal after it.
    EXPECT_EQ(outer.vertexFloat(3, 0), 1.0f);
    // vertexFloat takes a byte offset: 0 is x, and 20 is the sixth float, the normal's z, which is
    // -1.
    EXPECT_EQ(outer.vertexFloat(3, 20), -1.0f);
    const RecordedDraw& middle = recorded[1];
    EXPECT_EQ(middle.call.startIndex, 0u);
    EXPECT_EQ(middle.call.primitiveCount, 1u);
    EXPECT_EQ(middle.indices, (std::vector<uint16_t>{0, 1, 2}));
    // Neither creating nor drawing the mesh logged anything.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(DeviceMeshTest, ChangedVerticesReachTheBufferAndReleaseFreesIt) {
    qv::DeviceMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.create(*device, data, error)) << error;
    // The edit reaches the recorded vertex bytes through updateVertices; byte offset 4 of vertex 1
    // is its y.
    mesh.data().vertices[1].position.y = 42;
    ASSERT_TRUE(mesh.updateVertices());
    mesh.drawSubset(0);
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].vertexFloat(1, 4), 42.0f);

    const qv::gfx::VertexBufferId buffer = mesh.vertexBuffer();
    mesh.release();
    EXPECT_EQ(device->bufferSize(buffer), 0u);
    // After release, drawing still returns kOk but records nothing, and updateVertices fails.
    EXPECT_EQ(mesh.drawSubset(0), qv::gfx::kOk);
    EXPECT_EQ(draws().size(), 1u);
    EXPECT_FALSE(mesh.updateVertices());
}

TEST_F(DeviceMeshTest, MaterialsAndEmptyMeshes) {
    // The red material keeps the file's face color as diffuse, its power 8 and its specular 1, 1,
    // 1, and gets a zero ambient.
    const qv::gfx::Material red = qv::toDeviceMaterial(data.materials[0]);
    EXPECT_EQ(red.diffuse, (qv::gfx::ColorValue{1, 0, 0, 1}));
    EXPECT_EQ(red.ambient, (qv::gfx::ColorValue{0, 0, 0, 0}));
    EXPECT_EQ(red.specular.r, 1.0f);
    EXPECT_EQ(red.power, 8.0f);
    EXPECT_EQ(data.materials[0].textureFile, "red.png");

    qv::DeviceMesh mesh;
    std::string error;
    // A mesh with no faces fails with this message and leaves the vertex buffer id at 0.
    EXPECT_FALSE(mesh.create(*device, qv::MeshData{}, error));
    EXPECT_EQ(error, "mesh has no faces to upload");
    EXPECT_EQ(mesh.vertexBuffer(), 0u);
}

}  // namespace
