/*
 * Draws the device's state shadow with OpenGL's fixed-function pipeline through an SDL window and
 * context. GlSystem creates the context, reports adapters, display modes, capabilities and usable
 * depth formats, and builds a Device around a GlBackend. The backend owns the back buffer, which
 * is either the window's own framebuffer or an offscreen framebuffer blitted to the window at
 * present, plus the OpenGL textures mirroring the device's textures and a white texture for stages
 * without one. Its entry points do nothing unless the context is current on the calling thread,
 * texture names freed elsewhere wait in a queue for the next such call, and once an out-of-memory
 * error is seen nothing more is drawn.
 */
#include "platform/gfx/gl_backend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gfx/gfx_log.h"

namespace qv::gfx {

namespace {

// Pre-transformed edges that fall exactly on pixel centres must follow the classic rule (a
// top or left edge takes the pixel, a bottom or right one does not). OpenGL breaks such ties
// its own way, so edges move up and left by a few steps of the rasteriser's 1/256-pixel grid:
// enough to leave the tie, too little for texture coordinates to notice.
constexpr float kCentreShift = 1.0f / 64;

// Gives the renderbuffer format for a depth format, or 0 when there is none; reset and
// checkDepthStencil treat 0 as unsupported.
GLenum depthFormatFor(Format format) {
    switch (format) {
        case Format::D16:
            return GL_DEPTH_COMPONENT16;
        case Format::D24X8:
            return GL_DEPTH_COMPONENT24;
        case Format::D24S8:
            return GL_DEPTH24_STENCIL8;
        case Format::D32:
            return GL_DEPTH_COMPONENT32;
        default:
            return 0;
    }
}

// Decides whether the depth renderbuffer goes on the combined depth-stencil attachment and whether
// stencil clears are carried out.
bool hasStencil(Format format) {
    return format == Format::D24S8 || format == Format::D15S1 || format == Format::D24X4S4;
}

GLenum primitiveFor(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::PointList:
            return GL_POINTS;
        case PrimitiveType::LineList:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleList:
            return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    // Reached only by a value outside the enumeration.
    return GL_TRIANGLES;
}

// Makes a framebuffer with one depth renderbuffer and says whether it is complete.
bool depthFormatWorks(GLenum internalFormat) {
    // Probes by building a real 4x4 target; everything made here is unbound and deleted before
    // returning, so the default framebuffer is bound afterwards and no objects remain.
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, 4, 4);
    const GLenum attachment =
        internalFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depth);
    // glGetError catches a storage format the driver refused outright, which leaves the
    // renderbuffer without storage; the completeness check catches a combination it cannot draw
    // into.
    const bool complete = glGetError() == GL_NO_ERROR &&
                          glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &fbo);
    return complete;
}

// Modes of 24 or 32 bits per pixel map to X8R8G8B8, anything fewer to R5G6B5.
Format formatForBits(int bitsPerPixel) {
    return bitsPerPixel >= 24 ? Format::X8R8G8B8 : Format::R5G6B5;
}

}  // namespace

// Expects the context to be current already, as GlSystem::createDevice makes it, since every call
// below goes to whatever context is current.
GlBackend::GlBackend(SDL_Window* window, SDL_GLContext context)
    : window_(window), context_(context) {
    // Test hook: a whole-program run sees the driver run out of memory without a tight
    // address space (which the sanitizers do not allow).
    if (const char* checks = std::getenv("QUILVARINE_FAKE_GL_OOM")) {
        // A count N makes the Nth error check report out of memory; a non-numeric or negative
        // value gives 0, which leaves the hook off.
        checksUntilFakeOutOfMemory_ = std::max<int64_t>(std::atoll(checks), 0);
    }
    // textureName returns this 1x1 white texture for stages with no texture, so modulating by it
    // leaves colours unchanged.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const uint32_t white = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The classic device shades flat faces with their first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Front faces are the ones the classic device keeps by default: clockwise on screen.
    glFrontFace(GL_CW);
    // Unpack alignment 1 lets rows of any width upload without padding, such as 16-bit rows of odd
    // width; pack alignment 4 matches readBack's 32-bit rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLint depthBits = 0, stencilBits = 0;
    // The default framebuffer must be bound for these queries to describe the window; the bits
    // found decide later in windowHolds whether a depth format can be drawn straight into the
    // window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    windowDepthBits_ = static_cast<uint32_t>(std::max(depthBits, 0));
    windowStencilBits_ = static_cast<uint32_t>(std::max(stencilBits, 0));
}

GlBackend::~GlBackend() {
    // shutDown returns at once when already called, so an explicit shutDown before destruction is
    // fine.
    shutDown();
}

bool GlBackend::current() const {
    // The device may be called from other threads; there OpenGL calls would reach another context
    // or none, so each entry point checks this first.
    return alive_ && SDL_GL_GetCurrentContext() == context_;
}

void GlBackend::shutDown() {
    if (!alive_) {
        return;
    }
    // Off the context's thread the GL names are abandoned rather than deleted, yet textures_ is
    // still cleared and alive_ dropped so that every later call does nothing.
    if (current()) {
        deletePending();
        for (auto& [id, t] : textures_) {
            glDeleteTextures(1, &t.name);
        }
        glDeleteTextures(1, &whiteTexture_);
        releaseTargets();
    }
    textures_.clear();
    alive_ = false;
}

void GlBackend::releaseTargets() {
    // The default framebuffer is bound before deleting so no deleted object stays bound. Zeroing
    // all names and drawsIntoWindow_ leaves the backend without targets until reset or
    // makeFramebuffer makes new ones.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colorBuffer_);
        if (depthBuffer_) {
            glDeleteRenderbuffers(1, &depthBuffer_);
        }
    }
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
    drawsIntoWindow_ = false;
}

void GlBackend::forgetTexture(TextureId texture) {
    auto it = textures_.find(texture);
    // Unknown ids are ignored, so releasing a texture twice or one never drawn is harmless.
    if (it == textures_.end()) {
        return;
    }
    // Released on a loading thread perhaps: the name goes at the next window-thread call.
    pendingDeletes_.push_back(it->second.name);
    textures_.erase(it);
    // Every stage's cached name is cleared, not only the stages that held this one, so the next
    // draw cannot skip a bind because a stage's cached name equals a freed name that glGenTextures
    // hands out again.
    for (auto& name : appliedStageTexture_) {
        name = 0;
    }
}

// Runs at the start of clear, present and draw and in shutDown, all on the context's thread, where
// the queued names can be deleted.
void GlBackend::deletePending() {
    if (!pendingDeletes_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(pendingDeletes_.size()), pendingDeletes_.data());
        pendingDeletes_.clear();
    }
}

Result GlBackend::reset(const PresentParams& params, SurfaceDesc& backBuffer) {
    // Without the context nothing can be built; the old targets stay as they were.
    if (!current()) {
        logLine("GlBackend::reset--> the context is not current on this thread");
        return kFail;
    }
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
    uint32_t width = params.backBufferWidth, height = params.backBufferHeight;
    // A zero width or height takes the window's drawable size, at least 1x1. Example: params of
    // 0x0 in a 1280x720 window give a 1280x720 back buffer.
    if (width == 0 || height == 0) {
        width = static_cast<uint32_t>(std::max(drawableW, 1));
        height = static_cast<uint32_t>(std::max(drawableH, 1));
    }
    const Format depthFormat =
        params.enableAutoDepthStencil ? params.autoDepthStencilFormat : Format::Unknown;
    // An unsupported depth format releases the old targets too, so until a later reset succeeds
    // clear, draw and present do nothing.
    if (params.enableAutoDepthStencil && depthFormatFor(depthFormat) == 0) {
        logLine(std::string("GlBackend::reset--> no depth buffer of format ") +
                formatName(depthFormat));
        releaseTargets();
        return kInvalidCall;
    }
    releaseTargets();
    depthFormat_ = depthFormat;
    hasDepth_ = depthFormat != Format::Unknown;
    hasStencil_ = hasStencil(depthFormat);
    // Drawing straight into the window needs the exact drawable size and enough depth and stencil
    // bits there; otherwise, as with 1024x768 params in a 1280x720 window, an offscreen
    // framebuffer is made and scaled at present.
    const bool windowSize =
        static_cast<uint32_t>(drawableW) == width && static_cast<uint32_t>(drawableH) == height;
    if (windowSize && windowHolds(depthFormat)) {
        drawsIntoWindow_ = true;
    } else if (const Result made = makeFramebuffer(width, height); made != kOk) {
        return made;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    logLine(
        "GlBackend::reset--> " + std::to_string(width) + "x" + std::to_string(height) +
        (drawsIntoWindow_ ? ", drawn in the window" : ", drawn apart and copied to the window"));
    desc_ = SurfaceDesc{params.backBufferFormat, width, height};
    backBuffer = desc_;
    // The back buffer is new, so the state applied to OpenGL is marked stale and the next draw
    // sets it in full.
    synced_ = false;
    return kOk;
}

// Only Unknown, D16, D24X8 and D24S8 can use the window's buffers; any other format always gets an
// offscreen framebuffer. Example: a window with 24 depth and 0 stencil bits holds D24X8 but not
// D24S8.
bool GlBackend::windowHolds(Format depthFormat) const {
    uint32_t depthBits = 0, stencilBits = 0;
    switch (depthFormat) {
        case Format::Unknown:
            return true;
        case Format::D16:
            depthBits = 16;
            break;
        case Format::D24X8:
            depthBits = 24;
            break;
        case Format::D24S8:
            depthBits = 24;
            stencilBits = 8;
            break;
        default:
            return false;
    }
    return depthBits <= windowDepthBits_ && stencilBits <= windowStencilBits_;
}

// The colour buffer is RGBA8 whatever the back buffer format; the depth buffer uses depthFormat_
// and hasStencil_, so reset must set those first, and present relies on them when it rebuilds
// after a resize.
Result GlBackend::makeFramebuffer(uint32_t width, uint32_t height) {
    releaseTargets();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    if (hasDepth_) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormatFor(depthFormat_),
                              static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  hasStencil_ ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depthBuffer_);
    }
    // An incomplete framebuffer is reported as out of memory and its targets released, leaving the
    // backend without targets.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logLine("GlBackend::reset--> the back buffer is incomplete");
        releaseTargets();
        return kOutOfMemory;
    }
    return kOk;
}

void GlBackend::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil,
                      const Viewport& vp) {
    if (!current() || !hasTargets() || outOfMemory_) {
        return;
    }
    deletePending();
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    // Clearing covers the viewport and ignores the write masks of drawing.
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom, so the viewport's top is flipped. Example: a 600-row
    // target with viewport y 100 and height 200 gives a scissor starting at row 300.
    glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(desc_.height - vp.y - vp.height),
              static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
    GLbitfield mask = 0;
    if (flags & clearflag::kTarget) {
        // Colour writes are reopened because a draw may have masked them; 0x80FF0000 clears to red
        // 1 with alpha 128/255.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f,
                     (argb & 0xff) / 255.0f, (argb >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // A depth clear without a depth buffer is skipped silently, as are stencil clears without
    // stencil.
    if ((flags & clearflag::kDepth) && hasDepth_) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // The window's stencil bits ride along unused when the device asked for none: clearing
    // them with the depth spares a software renderer keeping them pixel by pixel.
    const bool unusedStencil = drawsIntoWindow_ && !hasStencil_ && windowStencilBits_ > 0;
    const bool stencilAsked = (flags & clearflag::kStencil) && hasStencil_;
    if (stencilAsked || ((mask & GL_DEPTH_BUFFER_BIT) && unusedStencil)) {
        glStencilMask(0xffffffffu);
        glClearStencil(stencilAsked ? static_cast<GLint>(stencil) : 0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // With no flag that applies the mask is 0 and nothing is cleared, yet the scissor and write
    // masks above still changed.
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    synced_ = false;  // the masks above are the draw states' again at the next draw
}

Result GlBackend::present() {
    // Tested before the context so that, once set, out of memory is what every later present
    // reports, from any thread.
    if (outOfMemory_) {
        return kOutOfMemory;
    }
    if (!current() || !hasTargets()) {
        return kFail;
    }
    deletePending();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    const bool sameSize =
        static_cast<uint32_t>(w) == desc_.width && static_cast<uint32_t>(h) == desc_.height;
    // The window's buffer already holds the frame, so only a swap is needed.
    if (drawsIntoWindow_) {
        SDL_GL_SwapWindow(window_);
        // The window changed size under the back buffer: until the next reset the frames are
        // drawn apart and scaled to the window, as a back buffer of another size is.
        if (!sameSize) {
            drawsIntoWindow_ = false;
            if (makeFramebuffer(desc_.width, desc_.height) != kOk) {
                return kFail;
            }
        }
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The whole back buffer is stretched over the drawable; nearest filtering copies exactly
        // at equal size, linear smooths when scaling.
        glBlitFramebuffer(0, 0, static_cast<GLint>(desc_.width), static_cast<GLint>(desc_.height),
                          0, 0, w, h, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(window_);
    }
    // The blit left the read and draw bindings on other framebuffers, so the draw target is bound
    // again for the next frame.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    // checkError may set outOfMemory_, which takes precedence over the error code.
    const uint32_t error = checkError("present");
    if (outOfMemory_) {
        return kOutOfMemory;
    }
    return error == GL_NO_ERROR ? kOk : kFail;
}

bool GlBackend::readBack(std::vector<uint32_t>& argb) {
    if (!current() || !hasTargets()) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    const size_t w = desc_.width, h = desc_.height;
    std::vector<uint32_t> bottomUp(w * h);
    // BGRA with the reversed 8-bit packing yields each pixel as a 0xAARRGGBB word; rows arrive
    // bottom first and the loop below reverses them.
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    argb.resize(w * h);
    for (size_t y = 0; y < h; ++y) {
        std::memcpy(&argb[y * w], &bottomUp[(h - 1 - y) * w], w * sizeof(uint32_t));
    }
    // The colour buffer is RGBA8, so its alpha holds whatever drawing left there; a back buffer
    // without alpha is reported fully opaque.
    if (desc_.format == Format::X8R8G8B8) {
        for (auto& p : argb) {
            p |= 0xff000000u;
        }
    }
    return true;
}

// Creates the OpenGL texture on first use, uploads again whenever the device texture's version
// differs from the one uploaded, and resets sampling only when the stage's settings change. The
// texture is left bound to the active unit, which callers rely on.
uint32_t GlBackend::textureName(const BoundTexture& bound, const DeviceState& s, uint32_t stage) {
    if (bound.texture == nullptr) {
        return whiteTexture_;
    }
    const Texture& tex = *bound.texture;
    // operator[] makes an entry with name 0 the first time an id is seen, which the next line
    // fills in.
    GlTexture& gl = textures_[bound.id];
    if (gl.name == 0) {
        glGenTextures(1, &gl.name);
    }
    glBindTexture(GL_TEXTURE_2D, gl.name);
    if (gl.version != tex.version()) {
        GLenum internal = GL_RGBA8, format = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV;
        // Formats not listed upload as 32-bit BGRA words.
        switch (tex.format()) {
            case Format::X8R8G8B8:
                internal = GL_RGB8;
                break;
            case Format::A4R4G4B4:
                internal = GL_RGBA4;
                type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
                break;
            case Format::R5G6B5:
                internal = GL_RGB5;
                format = GL_RGB;
                type = GL_UNSIGNED_SHORT_5_6_5;
                break;
            default:
                break;
        }
        for (uint32_t level = 0; level < tex.levelCount(); ++level) {
            const Texture::Level& l = tex.level(level);
            // With an unchanged level count the existing storage is overwritten in place;
            // otherwise each level is allocated again.
            if (gl.levels == tex.levelCount()) {
                glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0,
                                static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height),
                                format, type, l.bits.data());
            } else {
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(internal),
                             static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                             format, type, l.bits.data());
            }
        }
        gl.levels = tex.levelCount();
        gl.version = tex.version();
    }
    // Sampling follows the stage's filters and addressing, kept per texture object.
    const auto& st = s.stage[stage];
    auto get = [&](TextureStageState state) { return st[static_cast<size_t>(state)]; };
    // Packs the sampling settings into one word: magnification in bits 0-3, minification 4-7, mip
    // filter 8-11, U 12-15, V 16-19, max mip level 20-27 and the border colour in 32-63. Example:
    // Linear (2) for both filters, no mip filter and Wrap (1) for both addresses gives 0x11022.
    // The key is kept per texture object, so one texture used by two stages with different
    // settings has its parameters rewritten at each switch.
    const uint64_t key =
        get(TextureStageState::MagFilter) | get(TextureStageState::MinFilter) << 4 |
        get(TextureStageState::MipFilter) << 8 | get(TextureStageState::AddressU) << 12 |
        get(TextureStageState::AddressV) << 16 |
        uint64_t{get(TextureStageState::MaxMipLevel) & 0xff} << 20 |
        uint64_t{get(TextureStageState::BorderColor)} << 32;
    if (gl.samplerKey != key) {
        gl.samplerKey = key;
        // Anisotropic counts as linear because the test is a comparison.
        const bool magLinear = get(TextureStageState::MagFilter) >= v(TextureFilter::Linear);
        const bool minLinear = get(TextureStageState::MinFilter) >= v(TextureFilter::Linear);
        // A single-level texture ignores the mip filter, since no other level exists to sample.
        const uint32_t mip =
            tex.levelCount() > 1 ? get(TextureStageState::MipFilter) : v(TextureFilter::None);
        GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        if (mip == v(TextureFilter::Point)) {
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        } else if (mip >= v(TextureFilter::Linear)) {
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        // The max mip level names the largest level used, which is OpenGL's base level; it is
        // capped at the last level. Example: 5 levels and max mip level 7 give base 4. Without mip
        // filtering base and max both stay 0, so only level 0 is sampled.
        const GLint base = mip == v(TextureFilter::None)
                               ? 0
                               : static_cast<GLint>(std::min(get(TextureStageState::MaxMipLevel),
                                                             tex.levelCount() - 1));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
        glTexParameteri(
            GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
            mip == v(TextureFilter::None) ? base : static_cast<GLint>(tex.levelCount() - 1));
        auto wrap = [](uint32_t address) -> GLint {
            switch (static_cast<TextureAddress>(address)) {
                case TextureAddress::Mirror:
                    return GL_MIRRORED_REPEAT;
                case TextureAddress::Clamp:
                    return GL_CLAMP_TO_EDGE;
                case TextureAddress::Border:
                    return GL_CLAMP_TO_BORDER;
                case TextureAddress::MirrorOnce:
                    return GL_MIRROR_CLAMP_TO_EDGE;
                default:
                    // Wrap, and any value outside the enumeration, repeats.
                    return GL_REPEAT;
            }
        };
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(get(TextureStageState::AddressU)));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(get(TextureStageState::AddressV)));
        const uint32_t border = get(TextureStageState::BorderColor);
        // The border colour is ARGB like every colour state, unpacked into OpenGL's RGBA order.
        const float borderColor[4] = {((border >> 16) & 0xff) / 255.0f,
                                      ((border >> 8) & 0xff) / 255.0f, (border & 0xff) / 255.0f,
                                      (border >> 24) / 255.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, borderColor);
    }
    return gl.name;
}

// Points OpenGL at the caller's vertex bytes, which must stay valid until the draw call returns;
// pre-transformed positions are converted into scratch_ instead, and only the first vertexSpan
// vertices are, so indices must stay below it.
void GlBackend::setVertexArrays(const DrawCall& call, const DeviceState& s) {
    const VertexLayout& layout = call.layout;
    const uint8_t* base = call.vertices;
    const auto stride = static_cast<GLsizei>(call.stride);
    if (layout.pretransformed) {
        // Screen pixels to clip space, in the viewport, with reciprocal w kept for perspective.
        const Viewport& vp = s.viewport;
        const float targetH = static_cast<float>(desc_.height);
        const float vx = static_cast<float>(vp.x);
        const float vyGl = targetH - static_cast<float>(vp.y + vp.height);
        const float sx = 2.0f / static_cast<float>(vp.width),
                    sy = 2.0f / static_cast<float>(vp.height);
        scratch_.resize(static_cast<size_t>(call.vertexSpan) * 4);
        for (uint32_t i = 0; i < call.vertexSpan; ++i) {
            float p[4];
            std::memcpy(p, base + static_cast<size_t>(i) * call.stride, sizeof p);
            // A reciprocal w of 0 is taken as w 1 to avoid dividing by zero.
            const float w = p[3] != 0.0f ? 1.0f / p[3] : 1.0f;
            // The classic device puts pixel centres on whole numbers and OpenGL on halves, hence
            // the 0.5; rows are flipped, and kCentreShift moves both edges up and left. Example: x
            // 0 in a 640-wide viewport at x 0 gives 0.484375, then about -0.9985 in clip space.
            const float xw = p[0] + 0.5f - kCentreShift;
            const float yw = targetH - (p[1] - kCentreShift) - 0.5f;
            float* out = &scratch_[static_cast<size_t>(i) * 4];
            out[0] = ((xw - vx) * sx - 1.0f) * w;
            out[1] = ((yw - vyGl) * sy - 1.0f) * w;
            // Depth 0..1 maps to -1..1. Multiplying by w undoes OpenGL's later divide, so the
            // position lands as computed while interpolation stays perspective-correct.
            out[2] = (2.0f * p[2] - 1.0f) * w;
            out[3] = w;
        }
        glVertexPointer(4, GL_FLOAT, 0, scratch_.data());
    } else {
        glVertexPointer(3, GL_FLOAT, stride, base);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (layout.normal >= 0) {
        glNormalPointer(GL_FLOAT, stride, base + layout.normal);
        glEnableClientState(GL_NORMAL_ARRAY);
    } else {
        // Absent parts take constant values instead: zero normal, white diffuse and black
        // specular, so lighting and modulation see neutral input.
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 0);
    }
    if (layout.diffuse >= 0) {
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + layout.diffuse);
        glEnableClientState(GL_COLOR_ARRAY);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }
    if (layout.specular >= 0) {
        glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + layout.specular);
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    } else {
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColor3f(0, 0, 0);
    }
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        glClientActiveTexture(GL_TEXTURE0 + stage);
        // The low 16 bits of the stage's coordinate index pick the vertex's coordinate set; stages
        // past appliedStageCount_ or sets the vertex lacks get no array.
        const uint32_t set = s.get(stage, TextureStageState::TexCoordIndex) & 0xffff;
        if (stage < appliedStageCount_ && set < layout.texCount) {
            glTexCoordPointer(2, GL_FLOAT, stride, base + layout.tex[set]);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    // The client texture unit is left at 0.
    glClientActiveTexture(GL_TEXTURE0);
}

void GlBackend::draw(const DrawCall& call, const DeviceState& state) {
    if (!current() || !hasTargets() || outOfMemory_) {
        return;
    }
    deletePending();
    // Device state is applied before the vertex arrays are set up, and the arrays read
    // appliedStageCount_ afterwards.
    sync(state, call);
    setVertexArrays(call, state);
    const GLenum mode = primitiveFor(call.type);
    if (call.indices != nullptr) {
        // Indices are always taken as 16-bit.
        glDrawElements(mode, static_cast<GLsizei>(call.vertexCount), GL_UNSIGNED_SHORT,
                       call.indices);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(call.vertexCount));
    }
    // Errors are only logged here; out of memory also stops every later clear and draw.
    checkError("draw");
}

// Returns the GL error, GL_NO_ERROR when none. Out of memory is latched in outOfMemory_ and never
// cleared here. The fake counter counts every check, drawn or presented, and turns the one that
// brings it to zero into out of memory.
uint32_t GlBackend::checkError(const char* operation) {
    GLenum error = glGetError();
    if (checksUntilFakeOutOfMemory_ > 0 && --checksUntilFakeOutOfMemory_ == 0) {
        error = GL_OUT_OF_MEMORY;
    }
    if (error == GL_NO_ERROR) {
        return error;
    }
    if (error == GL_OUT_OF_MEMORY) {
        outOfMemory_ = true;
        logLine(std::string("GlBackend::") + operation +
                "--> OpenGL is out of memory; nothing more is drawn");
        return error;
    }
    logLine(std::string("GlBackend::") + operation + "--> OpenGL error " + std::to_string(error));
    return error;
}

GlSystem::GlSystem(SDL_Window* window) : window_(window) {
    // Mesa's software renderer allocates and frees blocks of several hundred kilobytes all
    // through a frame. With the C library's default thresholds each becomes a fresh mapping
    // that faults its pages in again; keeping them in the heap cut the window thread's time for
    // a table frame about sevenfold.
    constexpr int kLargeBlock = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
    // The compatibility profile is needed for the fixed-function calls the backend makes, such as
    // glVertexPointer and the client states.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    context_ = SDL_GL_CreateContext(window);
    // On failure error_ keeps the reason and the object stays without a context, which adapters,
    // caps and createDevice check through ok().
    if (context_ == nullptr) {
        error_ = std::string("no OpenGL context: ") + SDL_GetError();
        logLine("GlSystem::GlSystem--> " + error_);
        return;
    }
    SDL_GL_MakeCurrent(window, context_);
    // Presents start without waiting for the display's refresh until setWaitForRefresh asks for
    // it.
    SDL_GL_SetSwapInterval(0);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logLine(std::string("GlSystem::GlSystem--> OpenGL ") + (version ? version : "?") + " on " +
            (renderer ? renderer : "?"));
}

// Tries adaptive waiting (-1) first, then waiting on every refresh (1), and returns the interval
// in effect; without a context, or when neither is accepted, waiting is turned off and 0 is
// returned.
int GlSystem::setWaitForRefresh(bool wait) {
    if (!ok()) {
        return 0;
    }
    if (wait) {
        for (const int interval : {-1, 1}) {
            if (SDL_GL_SetSwapInterval(interval) == 0) {
                return interval;
            }
        }
    }
    SDL_GL_SetSwapInterval(0);
    return 0;
}

GlSystem::~GlSystem() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
}

// Reports a single adapter. A failed display lookup (-1) falls back to display 0, a refresh rate
// of 0 to 60, and a failed desktop query to 1024x768 at 60.
std::vector<AdapterInfo> GlSystem::adapters() const {
    AdapterInfo adapter;
    const char* renderer = ok() ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    adapter.description = renderer ? renderer : "OpenGL";
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
        adapter.desktop =
            DisplayMode{static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
                        static_cast<uint32_t>(desktop.refresh_rate > 0 ? desktop.refresh_rate : 60),
                        formatForBits(SDL_BITSPERPIXEL(desktop.format))};
    } else {
        adapter.desktop = DisplayMode{1024, 768, 60, Format::X8R8G8B8};
    }
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0) {
            modes.push_back(DisplayMode{
                static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
                static_cast<uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate
                                                            : adapter.desktop.refreshRate),
                formatForBits(SDL_BITSPERPIXEL(mode.format))});
        }
    }
    // An empty list gets the desktop mode, so the list is never empty, and completeModeList then
    // adds 1024x768 when absent.
    if (modes.empty()) {
        modes.push_back(adapter.desktop);
    }
    adapter.modes = completeModeList(std::move(modes), adapter.desktop);
    return {adapter};
}

DeviceCaps GlSystem::caps() const {
    DeviceCaps caps;
    // A software renderer still transforms and lights in the pipeline the device offers, and
    // the game's checks ask for that and for shader version 1.1 (its shaders never draw).
    caps.devCaps = capbit::kDevHwTransformAndLight;
    caps.caps2 = capbit::kCaps2CanRenderWindowed;
    caps.textureCaps = capbit::kTextureAlpha;
    caps.vertexShaderVersion = 0x0101;
    if (!ok()) {
        return caps;
    }
    GLint size = 0, lights = 0, units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    GLfloat pointRange[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    caps.maxTextureWidth = caps.maxTextureHeight = static_cast<uint32_t>(size);
    // Counts are capped at the shadow's arrays. Example: a driver with 8 lights and 8 texture
    // units reports 8 lights and 4 stages.
    caps.maxActiveLights = std::min<uint32_t>(static_cast<uint32_t>(lights), kMaxLights);
    caps.maxTextureBlendStages = caps.maxSimultaneousTextures =
        std::min<uint32_t>(static_cast<uint32_t>(units), kMaxTextureStages);
    caps.maxPointSize = pointRange[1];
    return caps;
}

bool GlSystem::checkDepthStencil(Format displayFormat, Format depthFormat) const {
    const GLenum internal = depthFormatFor(depthFormat);
    // Only X8R8G8B8 and R5G6B5 displays are accepted, and only depth formats with a renderbuffer
    // mapping.
    if (!ok() || internal == 0 ||
        (displayFormat != Format::X8R8G8B8 && displayFormat != Format::R5G6B5)) {
        return false;
    }
    return depthFormatWorks(internal);
}

std::unique_ptr<Device> GlSystem::createDevice(const PresentParams& params) {
    if (!ok()) {
        error_ = "there is no OpenGL context";
        logLine("GlSystem::createDevice--> " + error_);
        return nullptr;
    }
    // Makes the context current on this thread so the backend's constructor reaches it.
    SDL_GL_MakeCurrent(window_, context_);
    auto device = std::make_unique<Device>(std::make_unique<GlBackend>(window_, context_), params,
                                           caps(), fakeLostFramesFromEnvironment());
    // A device whose reset failed has a zero-width back buffer; it is discarded and nullptr
    // returned, with error_ giving the reason.
    if (device->backBufferDesc().width == 0) {
        error_ = "the device has no back buffer";
        logLine("GlSystem::createDevice--> " + error_);
        return nullptr;
    }
    return device;
}

}  // namespace qv::gfx
