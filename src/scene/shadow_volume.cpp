/*
 * Builds and draws a stencil shadow for one object. buildFromMesh collects the outline of the mesh
 * faces that face along the light vector and extends each outline edge into a quad of two
 * triangles, appended to a fixed array of positions. renderToStencil draws those triangles twice
 * under the owner's world matrix, counting up and then down in the stencil buffer without changing
 * colour or depth. drawShadow then blends the screen-sized quad from createShadowQuad over every
 * pixel left with a count of at least one.
 */
#include "scene/shadow_volume.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/xfile/mesh_data.h"
#include "scene/object_3d.h"

using qv::gfx::RenderState;
using qv::gfx::v;

namespace {

// The quad's vertex format, passed both when its buffer is made and when it is drawn.
constexpr uint32_t kQuadFormat = 0x44;

// A corner of the darkening quad: x and y in pixels, z 0 and rhw 1, plus its colour.
struct QuadVertex {
    float x, y, z, rhw;
    uint32_t color;
};

struct Edge {
    uint16_t a, b;
};

// An edge two taken faces share, listed either way round, cancels: what is left is the
// outline. Removal copies the last entry into the gap.
void addSilhouetteEdge(std::vector<Edge>& edges, uint16_t a, uint16_t b) {
    // A linear search on each call. The swap removal also reorders the edges left, and with them
    // the order of the quads built from them.
    for (size_t i = 0; i < edges.size(); ++i) {
        if ((edges[i].a == a && edges[i].b == b) || (edges[i].a == b && edges[i].b == a)) {
            edges[i] = edges.back();
            edges.pop_back();
            return;
        }
    }
    edges.push_back({a, b});
}

}  // namespace

void deleteShadowVolume(ShadowVolume* volume) {
    delete volume;
}

// All 8096 positions are allocated up front; vertexCount says how many are in use.
ShadowVolume::ShadowVolume() : vertices(std::make_unique<qv::Vec3[]>(kMaxVertices)) {}

ShadowVolume::~ShadowVolume() {
    releaseShadowQuad();
}

qv::gfx::Result ShadowVolume::createShadowQuad(qv::gfx::Device* device, float width, float height) {
    // Any earlier quad is released first, so a second call replaces it rather than keeping two.
    releaseShadowQuad();
    if (device == nullptr) {
        return qv::gfx::kFail;
    }
    quad =
        device->createVertexBuffer(4 * sizeof(QuadVertex), qv::gfx::usage::kWriteOnly, kQuadFormat);
    if (quad == 0) {
        return qv::gfx::kFail;
    }
    // Recorded before the lock, so after a failed lock releaseShadowQuad can still free the
    // buffer.
    quadDevice_ = device;
    void* bits = nullptr;
    if (!device->lockBuffer(quad, 0, 0, &bits, 0)) {
        return qv::gfx::kFail;
    }
    // In strip order, the two triangles cover the rectangle from (0, 0) to (width, height).
    const QuadVertex corners[4] = {{0, height, 0, 1, kQuadColor},
                                   {0, 0, 0, 1, kQuadColor},
                                   {width, height, 0, 1, kQuadColor},
                                   {width, 0, 0, 1, kQuadColor}};
    std::memcpy(bits, corners, sizeof corners);
    return device->unlockBuffer(quad) ? qv::gfx::kOk : qv::gfx::kFail;
}

void ShadowVolume::releaseShadowQuad() {
    if (quad != 0 && quadDevice_ != nullptr) {
        quadDevice_->releaseBuffer(quad);
    }
    quad = 0;
    quadDevice_ = nullptr;
}

int32_t ShadowVolume::buildFromMesh(const qv::MeshData* mesh, float lx, float ly, float lz) {
    if (mesh == nullptr) {
        return 0;
    }
    // The smaller of the stated face count and the index triples present, so no index read runs
    // past the array.
    const size_t faces = std::min(mesh->faceCount(), mesh->indices.size() / 3);
    const size_t vertexTotal = mesh->vertices.size();
    std::vector<Edge> edges;
    edges.reserve(3 * faces);
    for (size_t f = 0; f < faces; ++f) {
        const uint16_t i0 = mesh->indices[3 * f];
        const uint16_t i1 = mesh->indices[3 * f + 1];
        const uint16_t i2 = mesh->indices[3 * f + 2];
        // A face with an index past the vertices is skipped whole, which lets the edge loop below
        // read positions unchecked.
        if (i0 >= vertexTotal || i1 >= vertexTotal || i2 >= vertexTotal) {
            continue;
        }
        const qv::Vec3 p0 = mesh->vertices[i0].position;
        const qv::Vec3 p1 = mesh->vertices[i1].position;
        const qv::Vec3 p2 = mesh->vertices[i2].position;
        // n is e2 x e1. A face is taken when n points along the light vector or at right angles to
        // it.
        const qv::Vec3 e1 = p1 - p0;
        const qv::Vec3 e2 = p2 - p1;
        const qv::Vec3 n{e2.y * e1.z - e2.z * e1.y, e2.z * e1.x - e2.x * e1.z,
                         e2.x * e1.y - e2.y * e1.x};
        // Written so that a NaN fails.
        if (n.x * lx + n.y * ly + n.z * lz >= 0) {
            // Each taken face toggles its three edges, so an edge between two taken faces drops
            // out and only the outline stays.
            addSilhouetteEdge(edges, i0, i1);
            addSilhouetteEdge(edges, i1, i2);
            addSilhouetteEdge(edges, i2, i0);
        }
    }
    // Each edge end is pushed back by ten light vectors: for a light of (0, 5, 0), the far side
    // lies 50 units below the edge.
    const qv::Vec3 pull{10 * lx, 10 * ly, 10 * lz};
    for (const Edge& e : edges) {
        // Stops before a quad would pass 8096 positions: from empty, 1349 quads fill 8094, and the
        // next edge ends the loop.
        if (vertexCount + 6 > kMaxVertices) {
            break;
        }
        const qv::Vec3 a = mesh->vertices[e.a].position;
        const qv::Vec3 b = mesh->vertices[e.b].position;
        qv::Vec3* out = &vertices[vertexCount];
        // Two triangles per edge: a, b, a' and b, b', a', where the primes are the pulled copies.
        out[0] = a;
        out[1] = b;
        out[2] = a - pull;
        out[3] = b;
        out[4] = b - pull;
        out[5] = a - pull;
        vertexCount += 6;
    }
    // vertexCount is not reset here, so a second call appends to the first volume.
    return 0;
}

int32_t ShadowVolume::renderVolume(qv::gfx::Device* device) {
    device->setVertexFormat(qv::gfx::fvf::kPosition);
    // Draws vertexCount / 3 triangles straight from the array in memory; fewer than three
    // positions draw nothing.
    if (vertexCount >= 3) {
        device->drawPrimitiveUp(qv::gfx::PrimitiveType::TriangleList, vertexCount / 3,
                                vertices.get(), sizeof(qv::Vec3));
    }
    return 0;
}

int32_t ShadowVolume::renderToStencil(qv::gfx::Device* device, const CLIObject3D& owner) {
    if (device == nullptr) {
        return 0;
    }
    // No depth writes, and the Zero and One blend factors below leave the colour buffer as it was.
    // The depth test still limits which volume pixels count.
    device->setRenderState(RenderState::ZWriteEnable, 0);
    device->setRenderState(RenderState::StencilEnable, 1);
    device->setRenderState(RenderState::ShadeMode, v(qv::gfx::ShadeMode::Flat));
    device->setRenderState(RenderState::StencilFunc, v(qv::gfx::Compare::Always));
    device->setRenderState(RenderState::StencilFail, v(qv::gfx::StencilOp::Keep));
    device->setRenderState(RenderState::StencilZFail, v(qv::gfx::StencilOp::Keep));
    device->setRenderState(RenderState::StencilRef, 1);
    device->setRenderState(RenderState::StencilMask, 0xffffffff);
    device->setRenderState(RenderState::StencilWriteMask, 0xffffffff);
    // First pass: each volume pixel that passes the depth test adds one, under whatever cull mode
    // is current.
    device->setRenderState(RenderState::StencilPass, v(qv::gfx::StencilOp::Increment));
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, v(qv::gfx::Blend::Zero));
    device->setRenderState(RenderState::DestBlend, v(qv::gfx::Blend::One));

    const qv::gfx::Matrix4 world = owner.worldMatrix();
    device->setTransform(qv::gfx::TransformKind::World, world);
    renderVolume(device);

    // Second pass with clockwise faces culled: each face drawn subtracts one, so a pixel keeps a
    // positive count only where the first pass added more than this one takes away.
    device->setRenderState(RenderState::CullMode, v(qv::gfx::Cull::Clockwise));
    device->setRenderState(RenderState::StencilPass, v(qv::gfx::StencilOp::Decrement));
    device->setTransform(qv::gfx::TransformKind::World, world);
    renderVolume(device);

    // Restores Gouraud shading, counter-clockwise culling and depth writes, and turns stencil and
    // blending off for the draws that follow.
    device->setRenderState(RenderState::ShadeMode, v(qv::gfx::ShadeMode::Gouraud));
    device->setRenderState(RenderState::CullMode, v(qv::gfx::Cull::CounterClockwise));
    device->setRenderState(RenderState::ZWriteEnable, 1);
    device->setRenderState(RenderState::StencilEnable, 0);
    device->setRenderState(RenderState::AlphaBlendEnable, 0);
    return 0;
}

void ShadowVolume::drawShadow(qv::gfx::Device* device) {
    // A missing quad is neither locked nor drawn.
    if (device == nullptr || quad == 0) {
        return;
    }
    using qv::gfx::TextureStageState;
    namespace texarg = qv::gfx::texarg;
    // Without the depth test the quad covers every pixel, whatever the scene's depth.
    device->setRenderState(RenderState::ZEnable, 0);
    device->setRenderState(RenderState::StencilEnable, 1);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, v(qv::gfx::Blend::SrcAlpha));
    device->setRenderState(RenderState::DestBlend, v(qv::gfx::Blend::InvSrcAlpha));
    // Both colour and alpha are the texture modulated by the vertex colour.
    device->setTextureStageState(0, TextureStageState::ColorArg1, texarg::kTexture);
    device->setTextureStageState(0, TextureStageState::ColorArg2, texarg::kDiffuse);
    device->setTextureStageState(0, TextureStageState::ColorOp, v(qv::gfx::TextureOp::Modulate));
    device->setTextureStageState(0, TextureStageState::AlphaArg1, texarg::kTexture);
    device->setTextureStageState(0, TextureStageState::AlphaArg2, texarg::kDiffuse);
    device->setTextureStageState(0, TextureStageState::AlphaOp, v(qv::gfx::TextureOp::Modulate));
    // Whatever the last draw left bound would otherwise tint the quad.
    device->setTexture(0, 0);
    device->setRenderState(RenderState::StencilRef, 1);
    // Passes where 1 <= stencil: a pixel left at 0 is not darkened, while one at 1 or 2 is.
    device->setRenderState(RenderState::StencilFunc, v(qv::gfx::Compare::LessEqual));
    // Keep, so drawing the quad leaves the counts unchanged.
    device->setRenderState(RenderState::StencilPass, v(qv::gfx::StencilOp::Keep));
    device->setVertexFormat(kQuadFormat);
    device->setStreamSource(quad, sizeof(QuadVertex));
    device->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 0, 2);
    // Depth testing comes back on and stencil goes off; blending stays as set above.
    device->setRenderState(RenderState::ZEnable, 1);
    device->setRenderState(RenderState::StencilEnable, 0);
}
