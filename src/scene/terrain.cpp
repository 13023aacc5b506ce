/*
 * Draws the table mesh and an optional player-box quad, and answers whether the normal table hides
 * the whole viewport. setDefaults and setTerrainType choose terrainFile, and restoreDeviceObjects
 * loads that mesh and fetches the three box textures. render draws the mesh under its own ambient
 * and alpha states. When playerBoxIndex is 0 to 3 it then draws one textured quad at that box's x.
 * hidesViewport hands the fixed outline of terrain.x's top to quadCoversViewport, so it answers
 * only for the normal table file.
 */
#include "scene/terrain.h"

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "scene/view_cover.h"

namespace {

using qv::gfx::RenderState;
using qv::gfx::v;

// Ambient colour set only while the mesh draws; render puts it back to 0 straight afterwards.
constexpr uint32_t kTerrainAmbient = 0xffaaaaaa;
// With AlphaFunc GreaterEqual, texels whose alpha is below 8 are discarded rather than blended.
constexpr uint32_t kTerrainAlphaRef = 8;
constexpr float kPlayerBoxHeight = 4.1f;
constexpr float kPlayerBoxZ = 260;
// Indexed by playerBoxIndex; with kPlayerBoxHeight and kPlayerBoxZ it forms the quad's whole world
// translation, so the box ignores the terrain's own scale and position.
constexpr std::array<float, 4> kPlayerBoxX = {0.0f, -487, -347, -207};
// The outline of terrain.x's top in its own coordinates: the wood rim's outer edge. Any ray
// from above that crosses this rectangle meets the rim's top, an inner wall or the felt, all of
// them opaque and facing it.
constexpr std::array<qv::Vec3, 4> kTableTopCorners{
    {{-178, 3, 198}, {178, 3, 198}, {178, 3, -108}, {-178, 3, -108}}};

void setAlphaBlending(qv::gfx::Device& d) {
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, v(qv::gfx::Blend::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, v(qv::gfx::Blend::InvSrcAlpha));
}

void setStageFilters(qv::gfx::Device& d, qv::gfx::TextureFilter filter) {
    d.setTextureStageState(0, qv::gfx::TextureStageState::MagFilter, v(filter));
    d.setTextureStageState(0, qv::gfx::TextureStageState::MinFilter, v(filter));
}

}  // namespace

void CLITerrain::setDefaults() {
    terrainType = 0;
    setScale(4.5f);
    material = {};
    material.diffuse = {1, 1, 1, 1};
    material.ambient = {1, 1, 1, 1};
    useOwnMaterial = true;
    // Added to the current height, so each call raises the table another half unit.
    position.y += 0.5f;
    terrainFile = kTerrainFile;
    playerBoxIndex = -1;
}

void CLITerrain::setTerrainType(int32_t type) {
    terrainType = type;
    // Any type other than 1 selects the normal table; terrainType keeps the raw value either way.
    const std::u16string file = type == 1 ? kRaceTerrainFile : kTerrainFile;
    if (file != terrainFile) {
        terrainFile = file;
        // Reloading only on a changed name means repeated calls with the same type leave the
        // loaded mesh alone.
        restoreDeviceObjects();
    }
}

bool CLITerrain::hidesViewport(const qv::gfx::Matrix4& view, const qv::gfx::Matrix4& projection,
                               const qv::gfx::Viewport& viewport, qv::gfx::Cull cull) const {
    // The corner outline fits terrain.x alone, and a table without a drawable mesh covers nothing.
    if (terrainFile != kTerrainFile || drawableMesh(meshIndex) == nullptr) {
        return false;
    }
    // Row vectors: world first, then view, then projection, the order quadCoversViewport expects.
    return quadCoversViewport(kTableTopCorners, worldMatrix() * view * projection, viewport, cull);
}

void CLITerrain::restoreDeviceObjects() {
    loadMesh(terrainFile);
    computeBounds();
    playerBoxTextures = {gResourceManager.fetchTextureIndex(u"PlayerBoxBlue.png"),
                         gResourceManager.fetchTextureIndex(u"PlayerBoxYellow.png"),
                         gResourceManager.fetchTextureIndex(u"PlayerBoxGreen.png")};
}

void CLITerrain::render(qv::gfx::Device* target) {
    // The object's own device wins over the one passed in; with neither, nothing is drawn.
    qv::gfx::Device* d = device != nullptr ? device : target;
    if (d == nullptr) {
        return;
    }
    d->setRenderState(RenderState::Ambient, kTerrainAmbient);
    setAlphaBlending(*d);
    d->setRenderState(RenderState::AlphaTestEnable, 1);
    d->setRenderState(RenderState::AlphaRef, kTerrainAlphaRef);
    d->setRenderState(RenderState::AlphaFunc, v(qv::gfx::Compare::GreaterEqual));
    d->setRenderState(RenderState::FillMode, v(qv::gfx::FillMode::Solid));
    d->setRenderState(RenderState::FogEnable, 0);
    d->setRenderState(RenderState::Lighting, 1);
    CLIObject3D::render(d);
    // Reset right after the mesh so the raised ambient does not carry into the box quad or later
    // draws.
    d->setRenderState(RenderState::Ambient, 0);

    // The box table has four entries: any other index draws no box.
    if (playerBoxIndex < 0 || playerBoxIndex >= static_cast<int32_t>(kPlayerBoxX.size())) {
        return;
    }
    const qv::gfx::VertexBufferId quad = gResourceManager.largeQuadVertexBuffer();
    d->setTransform(qv::gfx::TransformKind::World,
                    toDevice(qv::translation(kPlayerBoxX[size_t(playerBoxIndex)], kPlayerBoxHeight,
                                             kPlayerBoxZ)));
    d->setStreamSource(quad, sizeof(CardVertex));
    d->setVertexFormat(kCardVertexFormat);
    setAlphaBlending(*d);
    setStageFilters(*d, qv::gfx::TextureFilter::None);
    qv::gfx::Material white;
    white.diffuse = {1, 1, 1, 1};
    white.ambient = {1, 1, 1, 1};
    d->setMaterial(white);
    // Index 1 gives blue, 2 gives yellow, and 0 and 3 both give green.
    const int32_t texture = playerBoxIndex == 1   ? playerBoxTextures[0]
                            : playerBoxIndex == 2 ? playerBoxTextures[1]
                                                  : playerBoxTextures[2];
    d->setTexture(0, cachedTexture(texture));
    // A zero buffer id draws nothing, but the blending and filters below are still set.
    if (quad != 0) {
        d->drawPrimitive(qv::gfx::PrimitiveType::TriangleStrip, 0, 2);
    }
    setAlphaBlending(*d);
    // Anisotropic filtering is left set for whatever draws next.
    setStageFilters(*d, qv::gfx::TextureFilter::Anisotropic);
}
