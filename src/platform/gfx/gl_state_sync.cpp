// The OpenGL backend's state sync: the device's shadow turned into fixed-function OpenGL state
// before each draw, group by group, touching only groups whose inputs changed since the last
// draw. Matrices keep the row-vector, left-handed convention with depth 0..1 up to here; this
// file is the one place that converts them.
#include <cmath>
#include <initializer_list>

#include "platform/gfx/gl_backend.h"

// Makes the extension header declare prototypes, so functions beyond OpenGL 1.1 (glActiveTexture,
// glBlendEquation, glPointParameterf and others used below) can be called directly; it has to come
// before the two includes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace qv::gfx {

namespace {

// Maps the device's comparison value to OpenGL's. Any value not listed, Always included, becomes
// GL_ALWAYS, so an out-of-range state never fails a test.
GLenum compareFor(uint32_t value) {
    switch (static_cast<Compare>(value)) {
        case Compare::Never:
            return GL_NEVER;
        case Compare::Less:
            return GL_LESS;
        case Compare::Equal:
            return GL_EQUAL;
        case Compare::LessEqual:
            return GL_LEQUAL;
        case Compare::Greater:
            return GL_GREATER;
        case Compare::NotEqual:
            return GL_NOTEQUAL;
        case Compare::GreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// Any blend factor not listed, One included, becomes GL_ONE.
GLenum blendFor(uint32_t value) {
    switch (static_cast<Blend>(value)) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha:
            return GL_DST_ALPHA;
        case Blend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case Blend::SrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

// Add and any unknown operation become GL_FUNC_ADD.
GLenum blendOpFor(uint32_t value) {
    switch (static_cast<BlendOp>(value)) {
        case BlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min:
            return GL_MIN;
        case BlendOp::Max:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

// The saturating operations map to GL_INCR and GL_DECR, which clamp at the stencil range. The
// plain Increment and Decrement map to the wrapping variants. Keep and unknown values become
// GL_KEEP.
GLenum stencilOpFor(uint32_t value) {
    switch (static_cast<StencilOp>(value)) {
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::IncrementSat:
            return GL_INCR;
        case StencilOp::DecrementSat:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        case StencilOp::Increment:
            return GL_INCR_WRAP;
        case StencilOp::Decrement:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

void enable(GLenum cap, bool on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

// Splits a packed ARGB word into red, green, blue, alpha in 0..1. For example 0x80FF0000 gives 1,
// 0, 0, 128/255 ≈ 0.502. Alpha needs no mask because shifting a 32-bit value right by 24 leaves
// only the top byte.
void argbToFloats(uint32_t argb, float out[4]) {
    out[0] = ((argb >> 16) & 0xff) / 255.0f;
    out[1] = ((argb >> 8) & 0xff) / 255.0f;
    out[2] = (argb & 0xff) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

void colorValue(const ColorValue& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// A texture argument as a combiner source and operand.
void combinerArg(uint32_t arg, bool alpha, GLenum& source, GLenum& operand) {
    // Diffuse and specular both become the primary colour, since the combiner has no separate
    // specular source. Current and any unknown source become GL_PREVIOUS, which on stage 0 is the
    // primary colour.
    switch (arg & texarg::kSourceMask) {
        case texarg::kDiffuse:
        case texarg::kSpecular:
            source = GL_PRIMARY_COLOR;
            break;
        case texarg::kTexture:
            source = GL_TEXTURE;
            break;
        case texarg::kFactor:
            source = GL_CONSTANT;
            break;
        default:
            source = GL_PREVIOUS;
            break;
    }
    // The alpha half always reads an argument's alpha. In the colour half, the alpha-replicate
    // flag does the same, and complement selects the one-minus form.
    const bool complement = arg & texarg::kComplement;
    if (alpha || (arg & texarg::kAlphaReplicate)) {
        operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    } else {
        operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    }
}

// One half (colour or alpha) of a stage's operation on the texture combiner.
void setCombiner(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum sources[3] = {GLenum(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB),
                               GLenum(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                               GLenum(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum operands[3] = {GLenum(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                                GLenum(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                                GLenum(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    // Defaults cover Modulate and any unlisted operation: arg1 times arg2 at scale 1. The third
    // argument is read only by GL_INTERPOLATE; other modes still get it written but ignore it.
    GLenum mode = GL_MODULATE;
    uint32_t args[3] = {arg1, arg2, texarg::kCurrent};
    float scale = 1.0f;
    switch (static_cast<TextureOp>(op)) {
        // REPLACE keeps only the first argument, so swapping in the current value carries the
        // previous stage's alpha through unchanged.
        case TextureOp::Disable:  // alpha disabled under an enabled colour: pass it through
            mode = GL_REPLACE;
            args[0] = texarg::kCurrent;
            break;
        case TextureOp::SelectArg1:
            mode = GL_REPLACE;
            break;
        case TextureOp::SelectArg2:
            mode = GL_REPLACE;
            args[0] = arg2;
            break;
        case TextureOp::Modulate2x:
            scale = 2.0f;
            break;
        case TextureOp::Modulate4x:
            scale = 4.0f;
            break;
        // AddSmooth is sent as a plain GL_ADD, the same as Add.
        case TextureOp::Add:
        case TextureOp::AddSmooth:
            mode = GL_ADD;
            break;
        case TextureOp::AddSigned:
            mode = GL_ADD_SIGNED;
            break;
        case TextureOp::AddSigned2x:
            mode = GL_ADD_SIGNED;
            scale = 2.0f;
            break;
        case TextureOp::Subtract:
            mode = GL_SUBTRACT;
            break;
        // GL_INTERPOLATE yields arg1 × w + arg2 × (1 − w). The weight w is the third argument's
        // alpha, here the diffuse alpha. BlendTextureAlphaPm below gets exactly the same setup as
        // BlendTextureAlpha.
        case TextureOp::BlendDiffuseAlpha:
            mode = GL_INTERPOLATE;
            args[2] = texarg::kDiffuse | texarg::kAlphaReplicate;
            break;
        case TextureOp::BlendTextureAlpha:
        case TextureOp::BlendTextureAlphaPm:
            mode = GL_INTERPOLATE;
            args[2] = texarg::kTexture | texarg::kAlphaReplicate;
            break;
        case TextureOp::BlendFactorAlpha:
            mode = GL_INTERPOLATE;
            args[2] = texarg::kFactor | texarg::kAlphaReplicate;
            break;
        case TextureOp::BlendCurrentAlpha:
            mode = GL_INTERPOLATE;
            args[2] = texarg::kCurrent | texarg::kAlphaReplicate;
            break;
        default:
            break;
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
    for (int i = 0; i < 3; ++i) {
        GLenum source, operand;
        combinerArg(args[i], alpha, source, operand);
        glTexEnvi(GL_TEXTURE_ENV, sources[i], static_cast<GLint>(source));
        glTexEnvi(GL_TEXTURE_ENV, operands[i], static_cast<GLint>(operand));
    }
    // The scale is written on every call so a 2x or 4x from an earlier operation does not linger.
    // OpenGL accepts only 1, 2 or 4 here, which are the only values produced above.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

}  // namespace

// On the first draw after construction or a reset, synced_ is false and every group is sent. A
// switch between pre-transformed and ordinary vertices forces the transform, lighting, fog and
// point groups, because their output depends on it. The raster group does not.
void GlBackend::sync(const DeviceState& s, const DrawCall& call) {
    const bool force = !synced_;
    const bool pretransformed = call.layout.pretransformed;
    syncRaster(s, force);
    syncTransforms(s, pretransformed, force || pretransformed != appliedPretransformed_);
    syncLighting(s, call, force || pretransformed != appliedPretransformed_);
    syncFog(s, pretransformed, force || pretransformed != appliedPretransformed_);
    syncPoints(s, pretransformed, force || pretransformed != appliedPretransformed_);
    syncStages(s, call);
    // The shadow is copied only after every group has compared against the previous one. synced_
    // is set last because syncStages reads it itself to detect the first sync.
    applied_ = s;
    appliedPretransformed_ = pretransformed;
    synced_ = true;
}

// Each block is sent when any state in its group differs from the last one sent, or when forced. A
// whole group goes out together, so one changed member rewrites its siblings too.
void GlBackend::syncRaster(const DeviceState& s, bool force) {
    auto changed = [&](std::initializer_list<RenderState> states) {
        if (force) {
            return true;
        }
        for (RenderState state : states) {
            if (s.get(state) != applied_.get(state)) {
                return true;
            }
        }
        return false;
    };
    if (changed({RenderState::ZEnable, RenderState::ZWriteEnable, RenderState::ZFunc})) {
        // Without a depth buffer, depth testing stays off whatever ZEnable asks.
        enable(GL_DEPTH_TEST, hasDepth_ && s.get(RenderState::ZEnable) != 0);
        glDepthMask(s.get(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
        glDepthFunc(compareFor(s.get(RenderState::ZFunc)));
    }
    if (changed({RenderState::AlphaBlendEnable, RenderState::SrcBlend, RenderState::DestBlend,
                 RenderState::BlendOp})) {
        enable(GL_BLEND, s.get(RenderState::AlphaBlendEnable) != 0);
        glBlendFunc(blendFor(s.get(RenderState::SrcBlend)),
                    blendFor(s.get(RenderState::DestBlend)));
        glBlendEquation(blendOpFor(s.get(RenderState::BlendOp)));
    }
    if (changed({RenderState::AlphaTestEnable, RenderState::AlphaFunc, RenderState::AlphaRef})) {
        enable(GL_ALPHA_TEST, s.get(RenderState::AlphaTestEnable) != 0);
        // Only the low byte of the reference counts, scaled to 0..1. For example 0x80 gives 0.502.
        glAlphaFunc(compareFor(s.get(RenderState::AlphaFunc)),
                    (s.get(RenderState::AlphaRef) & 0xff) / 255.0f);
    }
    if (changed({RenderState::StencilEnable, RenderState::StencilFunc, RenderState::StencilRef,
                 RenderState::StencilMask, RenderState::StencilWriteMask, RenderState::StencilFail,
                 RenderState::StencilZFail, RenderState::StencilPass})) {
        // Likewise, stencil testing stays off when the target has no stencil bits.
        enable(GL_STENCIL_TEST, hasStencil_ && s.get(RenderState::StencilEnable) != 0);
        glStencilFunc(compareFor(s.get(RenderState::StencilFunc)),
                      static_cast<GLint>(s.get(RenderState::StencilRef)),
                      s.get(RenderState::StencilMask));
        glStencilMask(s.get(RenderState::StencilWriteMask));
        glStencilOp(stencilOpFor(s.get(RenderState::StencilFail)),
                    stencilOpFor(s.get(RenderState::StencilZFail)),
                    stencilOpFor(s.get(RenderState::StencilPass)));
    }
    if (changed({RenderState::CullMode})) {
        // The dropped winding as seen on screen; clockwise faces are OpenGL's front faces here.
        const auto cull = static_cast<Cull>(s.get(RenderState::CullMode));
        enable(GL_CULL_FACE, cull != Cull::None);
        // Clockwise drops GL_FRONT. CounterClockwise, or any other value with culling on, drops
        // GL_BACK.
        glCullFace(cull == Cull::Clockwise ? GL_FRONT : GL_BACK);
    }
    if (changed({RenderState::FillMode, RenderState::ShadeMode, RenderState::ColorWriteEnable,
                 RenderState::DitherEnable})) {
        const auto fill = static_cast<FillMode>(s.get(RenderState::FillMode));
        glPolygonMode(GL_FRONT_AND_BACK, fill == FillMode::Point       ? GL_POINT
                                         : fill == FillMode::Wireframe ? GL_LINE
                                                                       : GL_FILL);
        glShadeModel(s.get(RenderState::ShadeMode) == v(ShadeMode::Flat) ? GL_FLAT : GL_SMOOTH);
        const uint32_t mask = s.get(RenderState::ColorWriteEnable);
        // ColorWriteEnable bits are 4 red, 2 green, 1 blue, 8 alpha. For example 0xF writes all
        // four channels and 0x8 writes alpha only.
        glColorMask(mask & 4 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE,
                    mask & 1 ? GL_TRUE : GL_FALSE, mask & 8 ? GL_TRUE : GL_FALSE);
        enable(GL_DITHER, s.get(RenderState::DitherEnable) != 0);
    }
    if (force || s.viewport != applied_.viewport) {
        const Viewport& vp = s.viewport;
        // OpenGL's viewport origin is the bottom-left corner, so y is flipped against the back
        // buffer's height. With height 600, vp.y 100 and vp.height 200, the bottom edge is at 600
        // − 100 − 200 = 300.
        glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(desc_.height - vp.y - vp.height),
                   static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
        glDepthRange(vp.minZ, vp.maxZ);
    }
}

void GlBackend::syncTransforms(const DeviceState& s, bool pretransformed, bool force) {
    const auto world = static_cast<size_t>(TransformKind::World);
    const auto view = static_cast<size_t>(TransformKind::View);
    const auto projection = static_cast<size_t>(TransformKind::Projection);
    // Pre-transformed positions are already in clip space, so both matrices become identity. This
    // happens only when forced, which includes every switch into this mode; while it lasts, later
    // transform changes are left until the switch back forces a reload.
    if (pretransformed) {
        if (force) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
        }
        return;
    }
    // A row-vector matrix laid out row by row is its column-vector transpose laid out column by
    // column, which is what OpenGL loads; depth 0..1 becomes -1..1 by z' = 2z - w.
    if (force || s.transform[projection] != applied_.transform[projection]) {
        // Column by column this is z' = 2z − w, with x, y and w unchanged. For example z = 0, w =
        // 1 gives −1, and z = w = 1 gives 1. Loading it first and multiplying by the projection
        // applies it after the projection.
        static const float kDepthToGl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(kDepthToGl);
        glMultMatrixf(&s.transform[projection].m[0][0]);
    }
    if (force || s.transform[world] != applied_.transform[world] ||
        s.transform[view] != applied_.transform[view]) {
        // The modelview is view times world in OpenGL's order: world applies first. It is reloaded
        // when either matrix changes.
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&s.transform[view].m[0][0]);
        glMultMatrixf(&s.transform[world].m[0][0]);
    }
}

void GlBackend::syncLighting(const DeviceState& s, const DrawCall& call, bool force) {
    // Pre-transformed vertices are never lit. The on/off test compares the effective value, so
    // switching vertex kinds can toggle GL_LIGHTING even if the state itself did not change.
    const bool lighting = s.get(RenderState::Lighting) != 0 && !call.layout.pretransformed;
    const bool lightingChanged =
        force || lighting != (applied_.get(RenderState::Lighting) != 0 && !appliedPretransformed_);
    if (lightingChanged) {
        enable(GL_LIGHTING, lighting);
    }
    // While lighting is off, nothing below is sent. Once it comes back on, lightingChanged forces
    // the model, material and all lights to be rewritten.
    if (!lighting) {
        return;
    }
    auto changed = [&](std::initializer_list<RenderState> states) {
        if (lightingChanged) {
            return true;
        }
        for (RenderState state : states) {
            if (s.get(state) != applied_.get(state)) {
                return true;
            }
        }
        return false;
    };
    if (changed({RenderState::Ambient, RenderState::LocalViewer, RenderState::NormalizeNormals})) {
        float ambient[4];
        argbToFloats(s.get(RenderState::Ambient), ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER,
                      s.get(RenderState::LocalViewer) ? GL_TRUE : GL_FALSE);
        // Separate specular colour adds the specular term after texturing instead of letting the
        // texture modulate it.
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        enable(GL_NORMALIZE, s.get(RenderState::NormalizeNormals) != 0);
    }
    // Vertex colours stand in for the material's diffuse (and ambient) when the vertices have
    // them and the states ask for it.
    const bool vertexColor = s.get(RenderState::ColorVertex) != 0 && call.layout.diffuse >= 0;
    const bool diffuseFromVertex =
        vertexColor && s.get(RenderState::DiffuseMaterialSource) == v(MaterialSource::Color1);
    const bool ambientFromVertex =
        vertexColor && s.get(RenderState::AmbientMaterialSource) == v(MaterialSource::Color1);
    const bool colorMaterial = diffuseFromVertex || ambientFromVertex;
    const bool materialChanged = changed({RenderState::SpecularEnable}) ||
                                 s.material != applied_.material ||
                                 colorMaterial != appliedColorMaterial_;
    if (materialChanged) {
        // Colour tracking overwrites the material, so the material is written afresh first.
        glDisable(GL_COLOR_MATERIAL);
        const Material& m = s.material;
        float c[4];
        colorValue(m.diffuse, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
        colorValue(m.ambient, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
        const bool specular = s.get(RenderState::SpecularEnable) != 0;
        colorValue(specular ? m.specular : ColorValue{}, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
        colorValue(m.emissive, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
        // OpenGL's shininess range is 0..128, so the power is clamped. For example 200 becomes 128
        // and −1 becomes 0.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::fmin(std::fmax(m.power, 0.0f), 128.0f));
        if (colorMaterial) {
            // Diffuse and ambient both from the vertex gives GL_AMBIENT_AND_DIFFUSE. Only one of
            // them tracks just that one.
            glColorMaterial(GL_FRONT_AND_BACK, diffuseFromVertex && ambientFromVertex
                                                   ? GL_AMBIENT_AND_DIFFUSE
                                               : diffuseFromVertex ? GL_DIFFUSE
                                                                   : GL_AMBIENT);
            glEnable(GL_COLOR_MATERIAL);
        }
        appliedColorMaterial_ = colorMaterial;
    }
    const auto view = static_cast<size_t>(TransformKind::View);
    if (lightingChanged || s.lights != applied_.lights ||
        s.transform[view] != applied_.transform[view]) {
        // Lights are given in world space: OpenGL takes them through the modelview in force, so
        // the view alone is loaded while they are set.
        glMatrixMode(GL_MODELVIEW);
        // OpenGL transforms a light's position and spot direction by the modelview current when
        // they are set. Pushing and popping restores the view × world matrix afterwards.
        glPushMatrix();
        glLoadMatrixf(&s.transform[view].m[0][0]);
        // Every slot is visited, so lights switched off since the last draw are disabled too.
        for (uint32_t i = 0; i < kMaxLights; ++i) {
            const LightSlot& slot = s.lights[i];
            const GLenum id = GL_LIGHT0 + i;
            enable(id, slot.enabled);
            if (!slot.enabled) {
                continue;
            }
            const Light& l = slot.light;
            float c[4];
            colorValue(l.diffuse, c);
            glLightfv(id, GL_DIFFUSE, c);
            colorValue(l.specular, c);
            glLightfv(id, GL_SPECULAR, c);
            colorValue(l.ambient, c);
            glLightfv(id, GL_AMBIENT, c);
            if (l.type == LightType::Directional) {
                // A w of 0 makes this a direction toward the light, hence the negated light
                // direction. Cutoff 180 and attenuation (1, 0, 0) clear whatever an earlier spot
                // or point light left in this slot.
                const float toLight[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0};
                glLightfv(id, GL_POSITION, toLight);
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                glLightf(id, GL_CONSTANT_ATTENUATION, 1);
                glLightf(id, GL_LINEAR_ATTENUATION, 0);
                glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
                continue;
            }
            const float position[4] = {l.position.x, l.position.y, l.position.z, 1};
            glLightfv(id, GL_POSITION, position);
            const bool noAttenuation =
                l.attenuation0 == 0 && l.attenuation1 == 0 && l.attenuation2 == 0;
            // All three factors zero would divide by zero, so the constant factor becomes 1 in
            // that case.
            glLightf(id, GL_CONSTANT_ATTENUATION, noAttenuation ? 1.0f : l.attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
            if (l.type == LightType::Spot) {
                const float direction[3] = {l.direction.x, l.direction.y, l.direction.z};
                glLightfv(id, GL_SPOT_DIRECTION, direction);
                // Phi, a full cone angle in radians, becomes a half angle in degrees capped at 90,
                // OpenGL's limit below 180. For example phi = π/2 gives 45°. The exponent is
                // clamped to 0..128 the same way.
                glLightf(id, GL_SPOT_CUTOFF, std::fmin(90.0f, l.phi * 0.5f * 57.29578f));
                glLightf(id, GL_SPOT_EXPONENT, std::fmin(128.0f, std::fmax(0.0f, l.falloff)));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        glPopMatrix();
    }
}

void GlBackend::syncFog(const DeviceState& s, bool pretransformed, bool force) {
    const uint32_t tableMode = s.get(RenderState::FogTableMode);
    // A table mode other than None wins; otherwise the vertex mode is used. For example table None
    // with vertex Exp2 gives GL_EXP2.
    const uint32_t mode =
        tableMode != v(FogMode::None) ? tableMode : s.get(RenderState::FogVertexMode);
    const bool on =
        s.get(RenderState::FogEnable) != 0 && mode != v(FogMode::None) && !pretransformed;
    const bool wasOn = applied_.get(RenderState::FogEnable) != 0 && !appliedPretransformed_;
    // Returns early only when the effective on/off is unchanged and none of the listed fog states
    // differ from the last draw.
    if (!force && on == wasOn && [&] {
            for (RenderState st :
                 {RenderState::FogTableMode, RenderState::FogVertexMode, RenderState::FogColor,
                  RenderState::FogStart, RenderState::FogEnd, RenderState::FogDensity,
                  RenderState::FogEnable}) {
                if (s.get(st) != applied_.get(st)) {
                    return false;
                }
            }
            return true;
        }()) {
        return;
    }
    enable(GL_FOG, on);
    if (!on) {
        return;
    }
    // Any mode other than Exp or Exp2, Linear included, becomes GL_LINEAR.
    glFogi(GL_FOG_MODE, mode == v(FogMode::Exp)    ? GL_EXP
                        : mode == v(FogMode::Exp2) ? GL_EXP2
                                                   : GL_LINEAR);
    // Fog reads the fragment's depth rather than a fog coordinate from the vertices.
    glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    glFogf(GL_FOG_START, s.getFloat(RenderState::FogStart));
    glFogf(GL_FOG_END, s.getFloat(RenderState::FogEnd));
    glFogf(GL_FOG_DENSITY, s.getFloat(RenderState::FogDensity));
    float color[4];
    argbToFloats(s.get(RenderState::FogColor), color);
    glFogfv(GL_FOG_COLOR, color);
    glHint(GL_FOG_HINT, GL_NICEST);
}

void GlBackend::syncPoints(const DeviceState& s, bool pretransformed, bool force) {
    // The viewport height is compared as well, because a scaled point's size is multiplied by it.
    if (!force && s.viewport.height == applied_.viewport.height && [&] {
            for (RenderState st :
                 {RenderState::PointSize, RenderState::PointSizeMin, RenderState::PointSizeMax,
                  RenderState::PointSpriteEnable, RenderState::PointScaleEnable,
                  RenderState::PointScaleA, RenderState::PointScaleB, RenderState::PointScaleC}) {
                if (s.get(st) != applied_.get(st)) {
                    return false;
                }
            }
            return true;
        }()) {
        return;
    }
    // Scaled points: size in pixels = viewport height * size * sqrt(1 / (A + B d + C d^2)) for
    // the eye distance d, the same law OpenGL's distance attenuation applies.
    const bool scale = s.get(RenderState::PointScaleEnable) != 0 && !pretransformed;
    // For example PointSize 0.01 at viewport height 600 gives 6 pixels before attenuation.
    // Unscaled, the size is in pixels as given. The floor of 1/64 keeps the size positive, since
    // OpenGL rejects a size of zero or less.
    const float size =
        s.getFloat(RenderState::PointSize) * (scale ? static_cast<float>(s.viewport.height) : 1.0f);
    glPointSize(std::fmax(size, 1.0f / 64));
    const float attenuation[3] = {scale ? s.getFloat(RenderState::PointScaleA) : 1.0f,
                                  scale ? s.getFloat(RenderState::PointScaleB) : 0.0f,
                                  scale ? s.getFloat(RenderState::PointScaleC) : 0.0f};
    // Unscaled points get (1, 0, 0), which leaves the size unattenuated.
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    glPointParameterf(GL_POINT_SIZE_MIN, s.getFloat(RenderState::PointSizeMin));
    glPointParameterf(GL_POINT_SIZE_MAX, s.getFloat(RenderState::PointSizeMax));
    const bool sprites = s.get(RenderState::PointSpriteEnable) != 0;
    enable(GL_POINT_SPRITE, sprites);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_UPPER_LEFT);
    // Coordinate replacement is per texture unit, so every stage is set. Unit 0 is left active
    // afterwards.
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        glActiveTexture(GL_TEXTURE0 + stage);
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, sprites ? GL_TRUE : GL_FALSE);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlBackend::syncStages(const DeviceState& s, const DrawCall& call) {
    // A disabled colour operation ends the cascade: that stage and every later one are off.
    uint32_t count = 0;
    // For example, ColorOp Modulate on stages 0 and 1 and Disable on stage 2 gives a count of 2.
    while (count < kMaxTextureStages &&
           s.get(count, TextureStageState::ColorOp) != v(TextureOp::Disable)) {
        ++count;
    }
    const bool factorChanged =
        !synced_ || s.get(RenderState::TextureFactor) != applied_.get(RenderState::TextureFactor);
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        glActiveTexture(GL_TEXTURE0 + stage);
        if (stage >= count) {
            // Texturing is disabled only on stages that were on at the last draw, or on every
            // stage at the first sync.
            if (stage < appliedStageCount_ || !synced_) {
                glDisable(GL_TEXTURE_2D);
            }
            continue;
        }
        // A stage that has just become active is switched to the combiner. Its key is reset so
        // both combiner halves are rewritten below.
        if (stage >= appliedStageCount_ || !synced_) {
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            appliedStageKey_[stage] = ~0ull;
        }
        const uint32_t name = textureName(call.textures[stage], s, stage);
        // Binding happens only when the texture differs from the one this stage last bound.
        if (name != appliedStageTexture_[stage]) {
            glBindTexture(GL_TEXTURE_2D, name);
            appliedStageTexture_[stage] = name;
        }
        auto get = [&](TextureStageState st) { return uint64_t{s.get(stage, st)}; };
        // Six stage states are packed 8 bits apart into one key. This matches the states exactly
        // only while each value fits in a byte.
        const uint64_t key =
            get(TextureStageState::ColorOp) | get(TextureStageState::ColorArg1) << 8 |
            get(TextureStageState::ColorArg2) << 16 | get(TextureStageState::AlphaOp) << 24 |
            get(TextureStageState::AlphaArg1) << 32 | get(TextureStageState::AlphaArg2) << 40;
        if (key != appliedStageKey_[stage]) {
            setCombiner(false, s.get(stage, TextureStageState::ColorOp),
                        s.get(stage, TextureStageState::ColorArg1),
                        s.get(stage, TextureStageState::ColorArg2));
            setCombiner(true, s.get(stage, TextureStageState::AlphaOp),
                        s.get(stage, TextureStageState::AlphaArg1),
                        s.get(stage, TextureStageState::AlphaArg2));
            appliedStageKey_[stage] = key;
        }
        // The constant colour is per-unit state, so a newly active stage gets it even when the
        // factor itself did not change.
        if (factorChanged || stage >= appliedStageCount_) {
            float factor[4];
            argbToFloats(s.get(RenderState::TextureFactor), factor);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    // appliedStageCount_ starts at ~0u, so before the first sync every stage counts as previously
    // on.
    appliedStageCount_ = count;
}

}  // namespace qv::gfx
