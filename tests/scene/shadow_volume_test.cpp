/*
 * Builds shadow volumes from small hand-made meshes and from the game's card meshes, lit from (0,
 * 150, 0), and checks the card plane's stencil shadow draws. MeshBuilder collects positions, index
 * triples and one attribute per face. buildFromMesh turns each edge left on the outline into a
 * quad of six vertices hanging below that edge, so the expected vertex counts come in sixes. The
 * recording test checks the two stencil passes, the darkening quad, and the device state left
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "platform/xfile/mesh_data.h"
#include "resources/resource_manager.h"
#include "scene/card_plane.h"
#include "scene/mesh_drawing.h"
#include "scene/shadow_volume.h"
#include "support/fake_scene_host.h"
#include "support/scene_fixture.h"

namespace {

using qv::gfx::RenderState;
using qv::gfx::v;

constexpr float kLightY = 150;

struct MeshBuilder {
    qv::MeshData mesh;
    uint16_t vertex(qv::Vec3 p) {
        qv::MeshVertex vtx;
        vtx.position = p;
        mesh.vertices.push_back(vtx);
        // Indices are 16-bit, so a builder can hold at most 65536 vertices.
        return static_cast<uint16_t>(mesh.vertices.size() - 1);
    }
    void face(uint16_t a, uint16_t b, uint16_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
        // Each face gets one attribute, 0, alongside its three indices.
        mesh.faceAttributes.push_back(0);
    }
    // A face wound so that its e2 x e1 normal points into the solid around `inside`.
    void closedFace(uint16_t a, uint16_t b, uint16_t c, qv::Vec3 inside) {
        const qv::Vec3 p0 = mesh.vertices[a].position, p1 = mesh.vertices[b].position,
                       p2 = mesh.vertices[c].position;
        const qv::Vec3 e1 = p1 - p0, e2 = p2 - p1;
        // The cross product e2 x e1, written out by components.
        const qv::Vec3 n{e2.y * e1.z - e2.z * e1.y, e2.z * e1.x - e2.x * e1.z,
                         e2.x * e1.y - e2.y * e1.x};
        const qv::Vec3 in = inside - p0;
        // A normal that points towards the inside point keeps the given order. Otherwise, swapping
        // b and c reverses the normal. A degenerate face, whose normal is zero, keeps its order.
        if (n.x * in.x + n.y * in.y + n.z * in.z >= 0) {
            face(a, b, c);
        } else {
            face(a, c, b);
        }
    }
};

// A unit cube of twelve triangles sharing eight corners.
qv::MeshData cube() {
    MeshBuilder b;
    uint16_t c[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i give x, y and z, so corner 6 is (0, 1, 1).
        c[i] = b.vertex({float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)});
    }
    const qv::Vec3 centre{0.5f, 0.5f, 0.5f};
    // Each row lists a face's corners in order around it. The face's two triangles share the
    // diagonal from q0 to q2.
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        b.closedFace(c[q[0]], c[q[1]], c[q[2]], centre);
        b.closedFace(c[q[0]], c[q[2]], c[q[3]], centre);
    }
    return b.mesh;
}

TEST(ShadowVolumeBuild, SilhouettesOfSmallMeshes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        qv::MeshData mesh;
        uint32_t vertices;
    };
    std::vector<Case> cases;
    // Lit from above, the bottom and the sides are taken; the top's four edges are left.
    cases.push_back({"closed box", cube(), 24});
    {
        MeshBuilder b;  // edge-on to the light
        b.face(b.vertex({0, 0, 0}), b.vertex({1, 0, 0}), b.vertex({0, 1, 0}));
        // Three edges give 18 vertices.
        cases.push_back({"edge-on face", b.mesh, 18});
    }
    {
        MeshBuilder b;  // two taken faces listing the edge (0, 1) the same way round
        const uint16_t p0 = b.vertex({0, 0, 0}), p1 = b.vertex({1, 0, 0});
        b.face(p0, p1, b.vertex({0, 1, 0}));
        b.face(p0, p1, b.vertex({0, -1, 0}));
        // The two faces have six edges between them. The one both faces list as (0, 1) drops out
        // entirely, leaving four edges and 24 vertices.
        cases.push_back({"same-direction duplicate", b.mesh, 24});
    }
    {
        MeshBuilder b;  // turned towards the light
        b.face(b.vertex({0, 0, 0}), b.vertex({0, 0, 1}), b.vertex({1, 0, 0}));
        cases.push_back({"none taken", b.mesh, 0});
    }
    {
        MeshBuilder b;
        b.face(b.vertex({nan, 0, 0}), b.vertex({1, 0, 0}), b.vertex({0, 1, 0}));
        // A NaN position produces no vertices at all.
        cases.push_back({"not a number", b.mesh, 0});
    }
    {
        MeshBuilder b;  // 1350 separate edges: one more than the positions hold
        for (int i = 0; i < 450; ++i) {
            const float x = float(i);
            b.face(b.vertex({x, 0, 0}), b.vertex({x + 0.5f, 0, 0}), b.vertex({x, 1, 0}));
        }
        // 1350 edges would need 8100 vertices. 8094 is 1349 edges, one fewer.
        cases.push_back({"overflow", b.mesh, 8094});
    }
    for (const Case& c : cases) {
        ShadowVolume volume;
        // buildFromMesh returns 0 in every case, including when nothing is taken and when not
        // everything fits.
        EXPECT_EQ(volume.buildFromMesh(&c.mesh, 0, kLightY, 0), 0);
        EXPECT_EQ(volume.vertexCount, c.vertices) << c.name;
    }
}

// Edge (0, 1) at y 5 is extruded to y -1495, which is 1500 straight down. x and z stay unchanged
// even though the light stands at x 0, z 0.
TEST(ShadowVolumeBuild, QuadsHangFifteenHundredBelowTheirEdge) {
    MeshBuilder b;
    b.face(b.vertex({2, 5, 3}), b.vertex({4, 5, 3}), b.vertex({2, 6, 3}));
    ShadowVolume volume;
    volume.buildFromMesh(&b.mesh, 0, kLightY, 0);
    // Three edges give 18 vertices.
    ASSERT_EQ(volume.vertexCount, 18u);
    // Edge (0, 1): A, B, A - L', B, B - L', A - L'.
    const qv::Vec3* v = volume.vertices.get();
    EXPECT_EQ(v[0], (qv::Vec3{2, 5, 3}));
    EXPECT_EQ(v[1], (qv::Vec3{4, 5, 3}));
    EXPECT_EQ(v[2], (qv::Vec3{2, -1495, 3}));
    EXPECT_EQ(v[3], v[1]);
    EXPECT_EQ(v[4], (qv::Vec3{4, -1495, 3}));
    EXPECT_EQ(v[5], v[2]);
}

// Each test that turns stencil shadows on has them switched back off here, so later tests see the
// default.
class ShadowRecordingTest : public qvtest::RecordingSceneTest {
protected:
    void TearDown() override {
        gConfig.setValue(u"cfgUseStencilShadow", u"0");
        RecordingSceneTest::TearDown();
    }
};

// Both stencil passes draw the volume without writing depth or colour (blend Zero, One). One
// increments under counter-clockwise culling and the other decrements under clockwise culling. A
// screen-sized strip then darkens the pixels whose stencil passes against reference 1.
TEST_F(ShadowRecordingTest, CardPlaneDrawsTheStencilPassesAndTheDarkening) {
    gConfig.setValue(u"cfgUseStencilShadow", u"1");
    qvtest::FakeSceneHost host(device.get());
    host.backBufferWidth = 64;
    host.backBufferHeight = 48;
    CLICardPlane plane;
    plane.device = device.get();
    plane.game = &host;
    plane.create(device.get());
    ASSERT_TRUE(plane.shadow);
    const uint32_t built = plane.shadow->vertexCount;
    EXPECT_GT(built, 0u);
    plane.setPosition(10, 20, 30);
    // The plane drifts but the volume keeps its vertex count. The draws below carry the move in
    // their world x instead.
    plane.update(0.5f);
    EXPECT_EQ(plane.shadow->vertexCount, built);

    // Drops the draws recorded while the plane was created.
    takeDraws();
    plane.render(device.get());
    const std::vector<qv::gfx::RecordedDraw> draws = takeDraws();
    ASSERT_EQ(draws.size(), 3u);
    const qv::gfx::DeviceState& up = draws[0].state;
    const qv::gfx::DeviceState& down = draws[1].state;
    const qv::gfx::DeviceState& dark = draws[2].state;
    for (const qv::gfx::DeviceState* s : {&up, &down}) {
        EXPECT_EQ(s->get(RenderState::StencilEnable), 1u);
        EXPECT_EQ(s->get(RenderState::ZWriteEnable), 0u);
        EXPECT_EQ(s->get(RenderState::StencilFunc), v(qv::gfx::Compare::Always));
        EXPECT_EQ(s->get(RenderState::SrcBlend), v(qv::gfx::Blend::Zero));
        EXPECT_EQ(s->get(RenderState::DestBlend), v(qv::gfx::Blend::One));
        EXPECT_EQ(s->get(RenderState::ShadeMode), v(qv::gfx::ShadeMode::Flat));
        EXPECT_FLOAT_EQ(s->transform[0].m[3][0], 12.5f);  // drifted 2.5
    }
    EXPECT_EQ(draws[0].call.primitiveCount, built / 3);
    EXPECT_EQ(up.get(RenderState::StencilPass), v(qv::gfx::StencilOp::Increment));
    EXPECT_EQ(up.get(RenderState::CullMode), v(qv::gfx::Cull::CounterClockwise));
    EXPECT_EQ(down.get(RenderState::StencilPass), v(qv::gfx::StencilOp::Decrement));
    EXPECT_EQ(down.get(RenderState::CullMode), v(qv::gfx::Cull::Clockwise));

    EXPECT_EQ(draws[2].call.type, qv::gfx::PrimitiveType::TriangleStrip);
    EXPECT_EQ(dark.get(RenderState::ZEnable), 0u);
    EXPECT_EQ(dark.get(RenderState::StencilFunc), v(qv::gfx::Compare::LessEqual));
    EXPECT_EQ(dark.get(RenderState::StencilRef), 1u);
    EXPECT_EQ(dark.get(RenderState::SrcBlend), v(qv::gfx::Blend::SrcAlpha));
    EXPECT_EQ(dark.texture[0], 0u);
    EXPECT_EQ(draws[2].vertexColor(0), ShadowVolume::kQuadColor);
    EXPECT_FLOAT_EQ(draws[2].vertexFloat(0, 4), 48.0f);  // (0, height)
    EXPECT_FLOAT_EQ(draws[2].vertexFloat(3, 0), 64.0f);  // (width, 0)

    // Afterwards stencil is off, depth is on, and counter-clockwise culling and Gouraud shading
    // are back.
    EXPECT_EQ(device->renderState(RenderState::StencilEnable), 0u);
    EXPECT_EQ(device->renderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device->renderState(RenderState::CullMode), v(qv::gfx::Cull::CounterClockwise));
    EXPECT_EQ(device->renderState(RenderState::ShadeMode), v(qv::gfx::ShadeMode::Gouraud));

    // Without its quad the volume still marks the stencil but darkens nothing.
    plane.releaseMesh();
    plane.render(device.get());
    EXPECT_EQ(takeDraws().size(), 2u);
}

// Each shadow mesh has a 32-byte vertex stride. Counted as directed edges, every edge appears
// once, and its reverse appears once too.
TEST_F(ShadowRecordingTest, ShadowMeshesAreClosedThirtyTwoByteMeshes) {
    for (const char16_t* name : {u"cardplane.x", u"Heart.x", u"Spade.x", u"Club.x", u"Diamond.x"}) {
        const MeshEntry* entry = drawableMesh(gResourceManager.loadXMeshResource(name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mesh->vertexStride(), 32u);
        // Closed: every edge is shared by exactly two faces, once each way round, so a light
        // straight above leaves only an outline of edges that meet in loops.
        ShadowVolume volume;
        volume.buildFromMesh(entry->mesh.get(), 0, kLightY, 0);
        EXPECT_GT(volume.vertexCount, 0u);
        std::map<std::pair<uint16_t, uint16_t>, int> edges;
        const auto& idx = entry->mesh->indices;
        // Steps over whole triangles, so a trailing partial triple is skipped.
        for (size_t f = 0; f + 2 < idx.size(); f += 3) {
            for (int k = 0; k < 3; ++k) {
                ++edges[{idx[f + k], idx[f + (k + 1) % 3]}];
            }
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
        }
    }
}

}  // namespace
