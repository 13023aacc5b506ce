/*
 * Draws the sky box as a background, with depth testing, depth writes and lighting off so later
 * geometry covers it. The box turns with the camera but never moves with it. Afterwards the view,
 * depth, lighting and texture wrapping are restored. Alpha blending and alpha testing are then
 * switched on and left on for whatever draws next. The mesh is loaded only on device restore;
 * initDefaults gives scale 1000 and alpha 1.
 */
#include "scene/sky_box.h"

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/mesh_drawing.h"

namespace {

using qv::gfx::RenderState;
using qv::gfx::TextureStageState;
using qv::gfx::v;

constexpr float kSkyHeight = 2.3f;
constexpr float kSkyViewHeight = -0.3f;

}  // namespace

void CLISkyBox::initDefaults() {
    alpha = 1.0f;
    setScale(1000);
}

void CLISkyBox::update(float) {}

void CLISkyBox::restoreDeviceObjects() {
    loadMesh(u"skybox.x");
}

void CLISkyBox::render(qv::gfx::Device* target) {
    if (target == nullptr) {
        return;
    }
    qv::gfx::Device& d = *target;
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::ZWriteEnable, 0);
    d.setRenderState(RenderState::Lighting, 0);
    // The box is raised by kSkyHeight in world space.
    d.setTransform(qv::gfx::TransformKind::World, toDevice(qv::translation(0, kSkyHeight, 0)));
    const qv::gfx::Matrix4 cameraView = camera != nullptr
                                            ? camera->current().viewMatrix
                                            : d.transform(qv::gfx::TransformKind::View);
    // Clearing the view's translation keeps the box around the viewer wherever the camera stands,
    // so only the camera's turning shows, at a fixed height offset.
    qv::gfx::Matrix4 skyView = cameraView;
    skyView.m[3][0] = 0;
    skyView.m[3][1] = kSkyViewHeight;
    skyView.m[3][2] = 0;
    d.setTransform(qv::gfx::TransformKind::View, skyView);
    // Clamping keeps each face's edge from sampling texels of its opposite edge, which would show
    // seams between faces.
    d.setTextureStageState(0, TextureStageState::AddressU, v(qv::gfx::TextureAddress::Clamp));
    d.setTextureStageState(0, TextureStageState::AddressV, v(qv::gfx::TextureAddress::Clamp));

    // A hidden box skips only the drawing; the state below is still restored.
    if (const MeshEntry* mesh = hidden ? nullptr : drawableMesh(meshIndex)) {
        for (uint32_t i = 0; i < mesh->materialCount; ++i) {
            d.setMaterial(meshMaterial(*mesh, i));
            d.setTexture(
                0, cachedTexture(i < mesh->textureIndices.size() ? mesh->textureIndices[i] : -1));
            drawMeshSubset(d, *mesh, i);
        }
    }

    // The unmodified camera view is put back for the rest of the scene.
    d.setTransform(qv::gfx::TransformKind::View, cameraView);
    d.setRenderState(RenderState::ZEnable, 1);
    d.setRenderState(RenderState::ZWriteEnable, 1);
    d.setRenderState(RenderState::Lighting, 1);
    d.setTextureStageState(0, TextureStageState::AddressU, v(qv::gfx::TextureAddress::Wrap));
    d.setTextureStageState(0, TextureStageState::AddressV, v(qv::gfx::TextureAddress::Wrap));
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, v(qv::gfx::Blend::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, v(qv::gfx::Blend::InvSrcAlpha));
    d.setRenderState(RenderState::AlphaTestEnable, 1);
}
