/*
 * Checks the vertex buffers the resource manager builds on the recording device. A card buffer
 * holds a face and a back, and a large quad buffer holds one face. Each buffer's raw bytes are
 * read back as vertices of eight floats (position, normal, texture coordinates) and compared field
 * by field. The last test checks that releaseAll clears both buffer ids and frees the device's
 * storage.
 */
#include <cstring>
#include <vector>

#include "resource_fixture.h"

namespace {

using qvtest::ResourceFixture;

struct Expected {
    // Eight floats make 32 bytes per vertex, the stride the size check assumes.
    float x, y, z, nx, ny, nz, u, v;
};

std::vector<Expected> readBack(const qv::gfx::Device& device, qv::gfx::VertexBufferId buffer) {
    // Integer division drops any partial trailing vertex. A buffer of size 0 gives an empty
    // vector.
    std::vector<Expected> vertices(device.bufferSize(buffer) / sizeof(Expected));
    std::memcpy(vertices.data(), device.bufferData(buffer), vertices.size() * sizeof(Expected));
    return vertices;
}

void expectVertices(const std::vector<Expected>& actual, const std::vector<Expected>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // The eight fields are read as consecutive floats through a pointer to x.
        const float* a = &actual[i].x;
        const float* e = &expected[i].x;
        for (int field = 0; field < 8; ++field) {
            EXPECT_FLOAT_EQ(a[field], e[field]) << "field " << field;
        }
    }
}

class VertexBufferTest : public ResourceFixture {};

TEST_F(VertexBufferTest, CardBufferHoldsTheFaceAndTheMirroredBack) {
    manager->createCardVertexBuffer();
    const auto buffer = manager->cardVertexBuffer();
    ASSERT_NE(buffer, 0u);
    // 8 vertices of 32 bytes each, 256 bytes in all.
    EXPECT_EQ(device->bufferSize(buffer), 8u * 32u);
    // The face lies at y 0 with its normal up and spans 50 by 80. The back lies 0.001 below with
    // its normal down, and its x values are swapped against the same texture coordinates.
    // Coordinates are inset by 0.0005 from each edge.
    expectVertices(readBack(*device, buffer), {
                                                  {-25, 0, -40, 0, 1, 0, 0.0005f, 0.9995f},
                                                  {-25, 0, 40, 0, 1, 0, 0.0005f, 0.0005f},
                                                  {25, 0, -40, 0, 1, 0, 0.9995f, 0.9995f},
                                                  {25, 0, 40, 0, 1, 0, 0.9995f, 0.0005f},
                                                  {25, -0.001f, -40, 0, -1, 0, 0.0005f, 0.9995f},
                                                  {25, -0.001f, 40, 0, -1, 0, 0.0005f, 0.0005f},
                                                  {-25, -0.001f, -40, 0, -1, 0, 0.9995f, 0.9995f},
                                                  {-25, -0.001f, 40, 0, -1, 0, 0.9995f, 0.0005f},
                                              });
}

TEST_F(VertexBufferTest, LargeQuadIs125By210) {
    manager->createLargeQuadVertexBuffer();
    const auto buffer = manager->largeQuadVertexBuffer();
    ASSERT_NE(buffer, 0u);
    // Half-extents of 62.5 and 105 give the 125 by 210 size.
    expectVertices(readBack(*device, buffer), {
                                                  {-62.5f, 0, -105, 0, 1, 0, 0.0005f, 0.9995f},
                                                  {-62.5f, 0, 105, 0, 1, 0, 0.0005f, 0.0005f},
                                                  {62.5f, 0, -105, 0, 1, 0, 0.9995f, 0.9995f},
                                                  {62.5f, 0, 105, 0, 1, 0, 0.9995f, 0.0005f},
                                              });
}

TEST_F(VertexBufferTest, ReleaseAllDropsBothBuffers) {
    manager->createCardVertexBuffer();
    manager->createLargeQuadVertexBuffer();
    const auto card = manager->cardVertexBuffer();
    manager->releaseAll();
    EXPECT_EQ(manager->cardVertexBuffer(), 0u);
    EXPECT_EQ(manager->largeQuadVertexBuffer(), 0u);
    // The device reports size 0 for the released card buffer.
    EXPECT_EQ(device->bufferSize(card), 0u);
}

}  // namespace
