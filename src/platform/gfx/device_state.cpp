/*
 * Builds the state a new device starts from, picks which parts of that state a state block of a
 * given kind covers, and copies the covered parts of a live state into a block.
 * DeviceState::defaults fills render states, per-stage texture states, transforms and the
 * viewport. maskFor turns a StateBlockKind into a StateMask, and StateBlock::capture reads that
 * mask to decide which fields of the current DeviceState it copies into its own values. A block's
 * mask has to be set before capture is called, because capture only reads it.
 */
#include "platform/gfx/device_state.h"

namespace qv::gfx {

// depthBuffer only decides ZEnable, and width and height only size the viewport. Any field not
// assigned below keeps the value a default-constructed DeviceState holds.
DeviceState DeviceState::defaults(uint32_t width, uint32_t height, bool depthBuffer) {
    DeviceState s;
    // Each enum value is used directly as an index into the render array, so every RenderState
    // named here must be below kRenderStateCount.
    auto set = [&](RenderState state, uint32_t value) {
        s.render[static_cast<size_t>(state)] = value;
    };
    set(RenderState::ZEnable, depthBuffer ? 1 : 0);
    set(RenderState::FillMode, v(FillMode::Solid));
    set(RenderState::ShadeMode, v(ShadeMode::Gouraud));
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::AlphaTestEnable, 0);
    set(RenderState::LastPixel, 1);
    set(RenderState::SrcBlend, v(Blend::One));
    set(RenderState::DestBlend, v(Blend::Zero));
    set(RenderState::CullMode, v(Cull::CounterClockwise));
    set(RenderState::ZFunc, v(Compare::LessEqual));
    set(RenderState::AlphaRef, 0);
    set(RenderState::AlphaFunc, v(Compare::Always));
    set(RenderState::DitherEnable, 0);
    set(RenderState::AlphaBlendEnable, 0);
    set(RenderState::FogEnable, 0);
    set(RenderState::SpecularEnable, 0);
    set(RenderState::FogColor, 0);
    set(RenderState::FogTableMode, v(FogMode::None));
    set(RenderState::FogStart, floatBits(0.0f));
    set(RenderState::FogEnd, floatBits(1.0f));
    set(RenderState::FogDensity, floatBits(1.0f));
    set(RenderState::EdgeAntialias, 0);
    set(RenderState::ZBias, 0);
    set(RenderState::RangeFogEnable, 0);
    set(RenderState::StencilEnable, 0);
    set(RenderState::StencilFail, v(StencilOp::Keep));
    set(RenderState::StencilZFail, v(StencilOp::Keep));
    set(RenderState::StencilPass, v(StencilOp::Keep));
    set(RenderState::StencilFunc, v(Compare::Always));
    set(RenderState::StencilRef, 0);
    set(RenderState::StencilMask, 0xffffffffu);
    set(RenderState::StencilWriteMask, 0xffffffffu);
    set(RenderState::TextureFactor, 0xffffffffu);
    set(RenderState::Clipping, 1);
    set(RenderState::Lighting, 1);
    set(RenderState::Ambient, 0);
    set(RenderState::FogVertexMode, v(FogMode::None));
    set(RenderState::ColorVertex, 1);
    set(RenderState::LocalViewer, 1);
    set(RenderState::NormalizeNormals, 0);
    set(RenderState::DiffuseMaterialSource, v(MaterialSource::Color1));
    set(RenderState::SpecularMaterialSource, v(MaterialSource::Color2));
    set(RenderState::AmbientMaterialSource, v(MaterialSource::Material));
    set(RenderState::EmissiveMaterialSource, v(MaterialSource::Material));
    set(RenderState::VertexBlend, 0);
    set(RenderState::ClipPlaneEnable, 0);
    set(RenderState::PointSize, floatBits(1.0f));
    set(RenderState::PointSizeMin, floatBits(0.0f));
    set(RenderState::PointSpriteEnable, 0);
    set(RenderState::PointScaleEnable, 0);
    set(RenderState::PointScaleA, floatBits(1.0f));
    set(RenderState::PointScaleB, floatBits(0.0f));
    set(RenderState::PointScaleC, floatBits(0.0f));
    set(RenderState::MultisampleAntialias, 1);
    set(RenderState::MultisampleMask, 0xffffffffu);
    set(RenderState::PointSizeMax, floatBits(64.0f));
    set(RenderState::IndexedVertexBlendEnable, 0);
    set(RenderState::ColorWriteEnable, 0xf);
    set(RenderState::BlendOp, v(BlendOp::Add));

    // Each stage gets the same defaults except for its op states and TexCoordIndex, which depend
    // on the stage number i.
    for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
        auto& st = s.stage[i];
        auto put = [&](TextureStageState state, uint32_t value) {
            st[static_cast<size_t>(state)] = value;
        };
        // Only stage 0 is active by default: it modulates the texture colour with the current
        // colour, and every later stage is disabled. A draw with the default states therefore uses
        // at most one texture.
        put(TextureStageState::ColorOp, v(i == 0 ? TextureOp::Modulate : TextureOp::Disable));
        put(TextureStageState::ColorArg1, texarg::kTexture);
        put(TextureStageState::ColorArg2, texarg::kCurrent);
        // Stage 0 alpha takes the texture's alpha alone (arg1 is the texture) rather than
        // modulating it with the current alpha.
        put(TextureStageState::AlphaOp, v(i == 0 ? TextureOp::SelectArg1 : TextureOp::Disable));
        put(TextureStageState::AlphaArg1, texarg::kTexture);
        put(TextureStageState::AlphaArg2, texarg::kCurrent);
        // Each stage reads the coordinate set with its own number, so stage 2 samples texture
        // coordinate set 2 until this is changed.
        put(TextureStageState::TexCoordIndex, i);
        put(TextureStageState::AddressU, v(TextureAddress::Wrap));
        put(TextureStageState::AddressV, v(TextureAddress::Wrap));
        put(TextureStageState::AddressW, v(TextureAddress::Wrap));
        put(TextureStageState::BorderColor, 0);
        put(TextureStageState::MagFilter, v(TextureFilter::Point));
        put(TextureStageState::MinFilter, v(TextureFilter::Point));
        // With MipFilter None and point min and mag filters, mip levels below the top are not
        // sampled by default.
        put(TextureStageState::MipFilter, v(TextureFilter::None));
        put(TextureStageState::MipLodBias, floatBits(0.0f));
        put(TextureStageState::MaxMipLevel, 0);
        put(TextureStageState::MaxAnisotropy, 1);
        put(TextureStageState::TextureTransformFlags, 0);
        put(TextureStageState::ColorArg0, texarg::kCurrent);
        put(TextureStageState::AlphaArg0, texarg::kCurrent);
        put(TextureStageState::ResultArg, texarg::kCurrent);
    }
    // Every transform kind, world, view and projection alike, starts as identity, so untransformed
    // positions pass straight through.
    for (auto& m : s.transform) {
        m = Matrix4::identity();
    }
    // The viewport covers the whole back buffer with the full depth range. For example, 800 by 600
    // gives {0, 0, 800, 600, 0.0, 1.0}.
    s.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    return s;
}

// Turns on every bit of every part, including all stages, textures, transforms, lights and shader
// constants, plus the five single flags. maskFor uses this for StateBlockKind::All.
void StateMask::setAll() {
    render.set();
    for (auto& st : stage) {
        st.set();
    }
    texture.set();
    transform.set();
    light.set();
    material = viewport = vertexFormat = stream = indices = true;
    shaderConstant.set();
}

// All selects everything. Pixel selects the pixel render states and every stage state except the
// two coordinate ones. Any other kind is treated as the vertex kind. Neither the Pixel nor the
// vertex kind covers bound textures, transforms, material, viewport, stream source or indices.
StateMask maskFor(StateBlockKind kind) {
    StateMask mask;
    if (kind == StateBlockKind::All) {
        mask.setAll();
        return mask;
    }
    // ShadeMode, FogStart, FogEnd and FogDensity are in both this list and kVertex, so a block of
    // either kind captures them.
    static const RenderState kPixel[] = {
        RenderState::ZEnable,          RenderState::FillMode,         RenderState::ShadeMode,
        RenderState::ZWriteEnable,     RenderState::AlphaTestEnable,  RenderState::LastPixel,
        RenderState::SrcBlend,         RenderState::DestBlend,        RenderState::ZFunc,
        RenderState::AlphaRef,         RenderState::AlphaFunc,        RenderState::DitherEnable,
        RenderState::AlphaBlendEnable, RenderState::FogStart,         RenderState::FogEnd,
        RenderState::FogDensity,       RenderState::EdgeAntialias,    RenderState::ZBias,
        RenderState::StencilEnable,    RenderState::StencilFail,      RenderState::StencilZFail,
        RenderState::StencilPass,      RenderState::StencilFunc,      RenderState::StencilRef,
        RenderState::StencilMask,      RenderState::StencilWriteMask, RenderState::TextureFactor,
        RenderState::ColorWriteEnable, RenderState::BlendOp,          RenderState::FogTableMode};
    static const RenderState kVertex[] = {RenderState::ShadeMode,
                                          RenderState::SpecularEnable,
                                          RenderState::CullMode,
                                          RenderState::FogEnable,
                                          RenderState::FogColor,
                                          RenderState::FogVertexMode,
                                          RenderState::FogStart,
                                          RenderState::FogEnd,
                                          RenderState::FogDensity,
                                          RenderState::RangeFogEnable,
                                          RenderState::Ambient,
                                          RenderState::ColorVertex,
                                          RenderState::Lighting,
                                          RenderState::LocalViewer,
                                          RenderState::NormalizeNormals,
                                          RenderState::DiffuseMaterialSource,
                                          RenderState::SpecularMaterialSource,
                                          RenderState::AmbientMaterialSource,
                                          RenderState::EmissiveMaterialSource,
                                          RenderState::VertexBlend,
                                          RenderState::ClipPlaneEnable,
                                          RenderState::PointSize,
                                          RenderState::PointSizeMin,
                                          RenderState::PointSpriteEnable,
                                          RenderState::PointScaleEnable,
                                          RenderState::PointScaleA,
                                          RenderState::PointScaleB,
                                          RenderState::PointScaleC,
                                          RenderState::PointSizeMax,
                                          RenderState::IndexedVertexBlendEnable};
    // Only the render-state and stage bits are set here; every other part of the mask stays off
    // for a pixel block.
    if (kind == StateBlockKind::Pixel) {
        for (RenderState s : kPixel) {
            mask.render.set(static_cast<size_t>(s));
        }
        for (auto& st : mask.stage) {
            st.set();
            // TexCoordIndex and TextureTransformFlags are cleared after set() because they belong
            // to the vertex kind. This keeps the pixel and vertex stage masks disjoint.
            st.reset(static_cast<size_t>(TextureStageState::TexCoordIndex));
            st.reset(static_cast<size_t>(TextureStageState::TextureTransformFlags));
        }
    } else {
        for (RenderState s : kVertex) {
            mask.render.set(static_cast<size_t>(s));
        }
        for (auto& st : mask.stage) {
            // The vertex kind takes just these two states from each stage and leaves all the other
            // stage states out of the block.
            st.set(static_cast<size_t>(TextureStageState::TexCoordIndex));
            st.set(static_cast<size_t>(TextureStageState::TextureTransformFlags));
        }
        // Every light slot is covered, both its parameters and, under the same bit, its value in
        // DeviceState::lights.
        mask.light.set();
        mask.vertexFormat = true;
        mask.shaderConstant.set();
    }
    return mask;
}

// Copies only the entries whose mask bit is set. Entries outside the mask keep whatever the
// block's values already held, so capturing twice refreshes just the covered parts.
void StateBlock::capture(const DeviceState& current) {
    for (uint32_t i = 0; i < kRenderStateCount; ++i) {
        if (mask.render.test(i)) {
            values.render[i] = current.render[i];
        }
    }
    for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
        for (uint32_t i = 0; i < kStageStateCount; ++i) {
            if (mask.stage[st].test(i)) {
                values.stage[st][i] = current.stage[st][i];
            }
        }
        // The texture mask is indexed by stage number, which is why it is tested inside the stage
        // loop rather than in a loop of its own.
        if (mask.texture.test(st)) {
            values.texture[st] = current.texture[st];
        }
    }
    for (uint32_t i = 0; i < kTransformCount; ++i) {
        if (mask.transform.test(i)) {
            values.transform[i] = current.transform[i];
        }
    }
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        if (mask.light.test(i)) {
            values.lights[i] = current.lights[i];
        }
    }
    // Shader constants are copied whole per register, using one mask bit for each register.
    for (uint32_t i = 0; i < kShaderConstantCount; ++i) {
        if (mask.shaderConstant.test(i)) {
            values.shaderConstants[i] = current.shaderConstants[i];
        }
    }
    if (mask.material) {
        values.material = current.material;
    }
    if (mask.viewport) {
        values.viewport = current.viewport;
    }
    if (mask.vertexFormat) {
        values.vertexFormat = current.vertexFormat;
    }
    // The buffer and its stride are copied together under one flag so a block never pairs one
    // buffer with another buffer's stride.
    if (mask.stream) {
        values.streamSource = current.streamSource;
        values.streamStride = current.streamStride;
    }
    // Likewise the index buffer travels with its base vertex index, since one without the other
    // would shift every index a draw reads.
    if (mask.indices) {
        values.indices = current.indices;
        values.baseVertexIndex = current.baseVertexIndex;
    }
}

}  // namespace qv::gfx
