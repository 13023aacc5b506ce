// CD3DFont: construction, the device life cycle, the glyph texture, measuring and screen text.
// Scene text is in d3d_font_scene.cpp.
#include "scene/d3d_font.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/glyph/face_table.h"
#include "platform/glyph/glyph_face.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/font_batch.h"

using namespace qv::gfx;

namespace {

// Glyph textures grow with the face: the largest faces take a 1024 texture.
constexpr uint32_t kLargeFaceHeight = 40;
// Faces taller than 40 get a 1024 texture, those taller than 20 a 512 one, the rest 256: height 30
// gives 512.
constexpr uint32_t kMediumFaceHeight = 20;
constexpr uint32_t kLargeTexture = 1024;
constexpr uint32_t kMediumTexture = 512;
constexpr uint32_t kSmallTexture = 256;
// Heights become pixels at 96 per 72: height 30 gives 40 pixels.
constexpr int32_t kDotsPerInch = 96;
// The depth given to every screen-space text quad.
constexpr float kScreenDepth = 0.9f;
// Line steps of the bitmap fonts' screen text, by font name.
constexpr float kWideLineStep = 20.0f;
constexpr float kTallLineStep = 30.0f;
// The line step for any other bitmap font.
constexpr float kLineStep = 12.0f;
// A space with no previous glyph and no "1" to measure.
constexpr float kDefaultSpace = 4.0f;
// Metroblack fonts use a fixed space width instead of measuring a glyph.
constexpr float kMetroblackSpace = 5.0f;
// Bitmap fonts report fixed extents whatever the text: 5 wide and 12 high for a string, 10 wide
// for one character.
constexpr int32_t kBitmapExtentWidth = 5;
constexpr int32_t kBitmapCharWidth = 10;
constexpr int32_t kBitmapLineHeight = 12;

bool isMetroblack(const std::u16string& name) {
    // Both Metroblack names share the tall line step and the fixed space; only the first is
    // kerned.
    return name == u"fontMetroblack" || name == u"fontMetroblackWhite";
}

// Stage 0 multiplies the texture by the vertex colour in both colour and alpha, so a white glyph
// takes the text's colour; stage 1 is off, so nothing else is blended in.
void setStageDefaults(Device& device) {
    device.setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate));
    device.setTextureStageState(0, TextureStageState::ColorArg1, texarg::kTexture);
    device.setTextureStageState(0, TextureStageState::ColorArg2, texarg::kDiffuse);
    device.setTextureStageState(0, TextureStageState::AlphaOp, v(TextureOp::Modulate));
    device.setTextureStageState(0, TextureStageState::AlphaArg1, texarg::kTexture);
    device.setTextureStageState(0, TextureStageState::AlphaArg2, texarg::kDiffuse);
    device.setTextureStageState(0, TextureStageState::MipFilter, v(TextureFilter::None));
    device.setTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    device.setTextureStageState(0, TextureStageState::TextureTransformFlags, 0);
    device.setTextureStageState(1, TextureStageState::ColorOp, v(TextureOp::Disable));
    device.setTextureStageState(1, TextureStageState::AlphaOp, v(TextureOp::Disable));
}

}  // namespace

void setFontRenderStates(Device& device, bool depthTest) {
    device.setRenderState(RenderState::AlphaBlendEnable, 1);
    device.setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    device.setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    // The alpha test drops texels below 8 of 255; a 4-bit alpha of 1 already expands to 17, so
    // every texel with any coverage passes.
    device.setRenderState(RenderState::AlphaTestEnable, 1);
    device.setRenderState(RenderState::AlphaRef, 0x08);
    device.setRenderState(RenderState::AlphaFunc, v(Compare::GreaterEqual));
    device.setRenderState(RenderState::FillMode, v(FillMode::Solid));
    device.setRenderState(RenderState::CullMode, v(Cull::CounterClockwise));
    device.setRenderState(RenderState::StencilEnable, 0);
    device.setRenderState(RenderState::Clipping, 1);
    device.setRenderState(RenderState::EdgeAntialias, 0);
    device.setRenderState(RenderState::ClipPlaneEnable, 0);
    device.setRenderState(RenderState::VertexBlend, 0);
    device.setRenderState(RenderState::IndexedVertexBlendEnable, 0);
    device.setRenderState(RenderState::FogEnable, 0);
    device.setRenderState(RenderState::ZEnable, depthTest ? 1 : 0);
    setStageDefaults(device);
}

CD3DFont::CD3DFont(const std::u16string& faceName, uint32_t height, uint32_t flags)
    : name_(faceName),
      fontHeight_(height),
      fontFlags_(flags),
      isGdiFont_(true),
      resources_(&gResourceManager) {}

// The name is the texture file up to its first dot, so it can be compared with the font names that
// choose line steps and spacing.
CD3DFont::CD3DFont(const std::u16string& textureFile, const std::u16string& metricsFile)
    : name_(textureFile.substr(0, textureFile.find(u'.'))),
      textureFile_(textureFile),
      metricsFile_(metricsFile),
      resources_(&gResourceManager),
      labelLook_(findLabelLook(name_)) {
    // Metrics are read at construction, before any device exists; the texture is fetched only on
    // restore.
    FontMetrics metrics;
    loadFontMetrics(metricsFile_, metrics);
    bitmapWidth_ = metrics.bitmapWidth;
    bitmapHeight_ = metrics.bitmapHeight;
    glyphs_ = std::move(metrics.glyphs);
}

CD3DFont::~CD3DFont() {
    // Invalidate runs before delete so the buffer and state blocks are released while device_ is
    // still set; DeleteDeviceObjects then clears device_.
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    glyphs_.clear();
}

Result CD3DFont::InitDeviceObjects(Device* device) {
    // The device is kept for the later restore; only a face font builds its glyph texture here,
    // while a bitmap font's texture comes from the resource manager.
    device_ = device;
    if (isGdiFont_ && device_ != nullptr) {
        CreateGlyphTexture();
    }
    return kOk;
}

Result CD3DFont::RestoreDeviceObjects() {
    if (device_ == nullptr) {
        return kFail;
    }
    // Clearing first lets restore run again without holding two buffers or two sets of state
    // blocks.
    InvalidateDeviceObjects();
    vertexBuffer_ = device_->createVertexBuffer(kVertexBufferBytes, usage::kWriteOnly, 0);
    if (vertexBuffer_ == 0) {
        gLog.log(1, u"CD3DFont::RestoreDeviceObjects-->the vertex buffer could not be made");
        return kOutOfMemory;
    }
    if (isGdiFont_) {
        // The state blocks bind glyphTexture_, so they are recorded after InitDeviceObjects has
        // built it.
        recordStates();
    } else {
        // -1 with no manager; bitmapTexture then yields 0 and drawing does nothing.
        textureIndex_ = resources_ != nullptr ? resources_->fetchTextureIndex(textureFile_) : -1;
    }
    return kOk;
}

// Both are safe to call more than once and without a device: the destructor runs them after
// the device is gone.
Result CD3DFont::InvalidateDeviceObjects() {
    if (device_ != nullptr) {
        if (vertexBuffer_ != 0) {
            device_->releaseBuffer(vertexBuffer_);
        }
        if (savedStateBlock_ != 0) {
            device_->deleteStateBlock(savedStateBlock_);
        }
        if (drawTextStateBlock_ != 0) {
            device_->deleteStateBlock(drawTextStateBlock_);
        }
    }
    vertexBuffer_ = 0;
    savedStateBlock_ = 0;
    drawTextStateBlock_ = 0;
    return kOk;
}

Result CD3DFont::DeleteDeviceObjects() {
    InvalidateDeviceObjects();
    releaseLabelSizes();
    if (device_ != nullptr && glyphTexture_ != 0) {
        device_->releaseTexture(glyphTexture_);
    }
    glyphTexture_ = 0;
    // With device_ cleared, DrawText returns kFail until InitDeviceObjects supplies a device
    // again.
    device_ = nullptr;
    return kOk;
}

bool CD3DFont::openFaceFor(qv::glyph::GlyphFace& face, const std::string& folder,
                           std::string_view name, bool bold, bool italic, std::string& error) {
    qv::glyph::FaceNote note;
    const std::string file = qv::glyph::findFaceFile(folder, name, bold, italic, &note);
    // The face finder may have substituted a file; its note is logged once per file.
    if (!note.file.empty()) {
        logFontFileOnce(note.file, u"CD3DFont: [" + qv::utf8ToUtf16(note.file) + u"] " +
                                       qv::utf8ToUtf16(note.text) + u"; the system face [" +
                                       qv::utf8ToUtf16(file) + u"] is used");
    }
    // An empty path means no file was found for the name, so there is nothing to fall back from.
    if (file.empty()) {
        error = "no face file for the name";
        return false;
    }
    if (face.open(file, error)) {
        return true;
    }
    const std::string fallback = qv::glyph::fallbackFaceFile(bold, italic);
    // With no fallback face, or a fallback that is the file that just failed, the failure stands.
    if (fallback.empty() || fallback == file) {
        return false;
    }
    logFontFileOnce(file, u"CD3DFont: " + qv::utf8ToUtf16(error) + u"; the system face [" +
                              qv::utf8ToUtf16(fallback) + u"] is used");
    return face.open(fallback, error);
}

Result CD3DFont::CreateGlyphTexture() {
    const bool bold = (fontFlags_ & kBold) != 0;
    const bool italic = (fontFlags_ & kItalic) != 0;
    // Only the bold bit outlives the build: these fonts never test depth.
    fontFlags_ &= kBold;
    if (glyphTexture_ != 0) {
        device_->releaseTexture(glyphTexture_);
        glyphTexture_ = 0;
    }
    texCoords_ = {};

    uint32_t size = fontHeight_ > kLargeFaceHeight    ? kLargeTexture
                    : fontHeight_ > kMediumFaceHeight ? kMediumTexture
                                                      : kSmallTexture;
    textScale_ = 1.0f;
    const uint32_t widest = device_->caps().maxTextureWidth;
    // A device that cannot hold the chosen size gets its widest texture and the ratio is kept: a
    // 512 request on a 256-wide device gives textScale_ 0.5, the face is rendered at half the
    // pixels, and drawGdiText divides widths by 0.5 to keep the size on screen.
    if (widest != 0 && widest < size) {
        textScale_ = float(widest) / float(size);
        size = widest;
    }
    texWidth_ = texHeight_ = size;

    // mulDiv gives height * dots / 72: height 30 at scale 1 gives 40 pixels, at scale 0.5 it gives
    // 20.
    const int32_t pixels =
        qv::glyph::mulDiv(int32_t(fontHeight_), int32_t(kDotsPerInch * textScale_), 72);
    const std::string folder =
        resources_ != nullptr ? qv::utf16ToUtf8(resources_->getTexturesFolder()) : std::string();
    qv::glyph::GlyphFace face;
    std::string error;
    if (!openFaceFor(face, folder, qv::utf16ToUtf8(name_), bold, italic, error) ||
        !face.setPixelSize(pixels)) {
        gLog.log(1, u"CD3DFont::CreateGlyphTexture-->face [%ls] at %d pixels cannot be made: %s",
                 name_, pixels, qv::utf8ToUtf16(error));
        return kFail;
    }
    // A4R4G4B4 holds four bits each of alpha, red, green and blue in one 16-bit texel.
    glyphTexture_ = device_->createTexture(texWidth_, texHeight_, 1, Format::A4R4G4B4);
    if (glyphTexture_ == 0) {
        gLog.log(1, u"CD3DFont::CreateGlyphTexture-->the %dx%d glyph texture could not be made",
                 int32_t(texWidth_), int32_t(texHeight_));
        return kFail;
    }

    // Glyphs go straight into the new texture, which starts all zero: white where there is
    // ink, with the top four bits of the coverage as alpha.
    qv::gfx::LockedRect locked;
    // On a failed lock the texture is released, so glyphTexture_ never names a half-made texture.
    if (!device_->lockTexture(glyphTexture_, 0, locked)) {
        gLog.log(1, u"CD3DFont::CreateGlyphTexture-->the glyph texture could not be locked");
        device_->releaseTexture(glyphTexture_);
        glyphTexture_ = 0;
        return kFail;
    }
    auto* bits = static_cast<uint8_t*>(locked.bits);
    const int32_t cellHeight = face.cellHeight();
    const int32_t width = int32_t(texWidth_);
    const int32_t height = int32_t(texHeight_);
    int32_t x = 0;
    int32_t y = 0;
    qv::glyph::GlyphImage image;
    for (uint32_t code = kFirstChar; code <= kLastChar; ++code) {
        face.render(code, image);
        const int32_t advance = image.advance;
        // Each cell is advance wide with a one-pixel gap; a glyph that would cross the right edge
        // starts a new row cellHeight + 1 lower.
        if (x + advance + 1 > width) {
            x = 0;
            y += cellHeight + 1;
        }
        // The glyph's ink, cut to the texture; where neighbours' overhangs meet the stronger
        // coverage wins (texels grow with their alpha).
        const int32_t left = x + image.left;
        // Glyphs are placed from the baseline: cellAscent down from the row top, less the image's
        // own top bearing.
        const int32_t top = y + face.cellAscent() - image.top;
        for (int32_t row = 0; row < image.rows; ++row) {
            const int32_t ty = top + row;
            // Rows and columns outside the texture are skipped, so overhangs, and any row below
            // the texture, are cut off.
            if (ty < 0 || ty >= height) {
                continue;
            }
            auto* texels = reinterpret_cast<uint16_t*>(bits + ptrdiff_t(ty) * locked.pitch);
            const uint8_t* coverage = image.coverage.data() + size_t(row) * size_t(image.width);
            for (int32_t column = 0; column < image.width; ++column) {
                const int32_t tx = left + column;
                if (tx < 0 || tx >= width) {
                    continue;
                }
                const uint16_t alpha = coverage[column] >> 4;
                // The nibble moves to the top four bits and 4095 fills red, green and blue:
                // coverage 200 gives 12 and texel 0xCFFF; an empty pixel stays 0, which the alpha
                // test drops.
                const uint16_t texel = alpha == 0 ? 0 : uint16_t(alpha * 4096 + 4095);
                texels[tx] = std::max(texels[tx], texel);
            }
        }
        auto& tc = texCoords_[code - kFirstChar];
        // Coordinates cover the whole cell, advance wide and cellHeight high, so glyphWidth and
        // glyphHeight give those back: a cell at x 100 of 512 starts at u 0.195.
        tc = {float(x) / width, float(y) / height, float(x + advance) / width,
              float(y + cellHeight) / height};
        // Bold faces reach out of these cells; their quads take one more pixel.
        if (bold && (code == 'v' || code == 'W' || code == 'y')) {
            tc[0] = float(x - 1) / width;
            if (code == 'y') {
                tc[3] = float(y + cellHeight + 1) / height;
            }
        }
        // Advancing by advance + 1 keeps the same gap that the wrap test allows for.
        x += advance + 1;
    }
    device_->unlockTexture(glyphTexture_, 0);
    return kOk;
}

void CD3DFont::recordStates() {
    // The same states are recorded twice: capturing savedStateBlock_ then saves the caller's
    // values of exactly the states drawing changes, and applying it afterwards restores them.
    for (StateBlockId* block : {&savedStateBlock_, &drawTextStateBlock_}) {
        device_->beginStateBlock();
        device_->setTexture(0, glyphTexture_);
        setFontRenderStates(*device_, (fontFlags_ & kDepthTest) != 0);
        device_->setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Point));
        device_->setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Point));
        *block = device_->endStateBlock();
    }
}

float CD3DFont::glyphWidth(uint32_t index) const {
    // The glyph's width in texture pixels, from its texture coordinates, including the extra pixel
    // of bold v, W and y.
    return (texCoords_[index][2] - texCoords_[index][0]) * float(texWidth_);
}

float CD3DFont::glyphHeight(uint32_t index) const {
    return (texCoords_[index][3] - texCoords_[index][1]) * float(texHeight_);
}

const GlyphRect* CD3DFont::glyphOf(char16_t ch) const {
    const auto it = glyphs_.find(uint16_t(ch));
    // Bitmap glyphs come from the metrics file; a character the file lacks gives null.
    return it == glyphs_.end() ? nullptr : &it->second;
}

TextureId CD3DFont::bitmapTexture() const {
    // An index the manager does not hold gives 0, which makes bitmap drawing a no-op.
    if (resources_ == nullptr || textureIndex_ < 0 ||
        size_t(textureIndex_) >= resources_->textureCount()) {
        return 0;
    }
    return resources_->textureAt(size_t(textureIndex_)).texture;
}

Result CD3DFont::GetTextExtent(std::u16string_view text, int32_t& width, int32_t& height) const {
    if (!isGdiFont_) {
        width = kBitmapExtentWidth;
        height = kBitmapLineHeight;
        return kOk;
    }
    width = height = 0;
    if (text.empty()) {
        return kOk;
    }
    // Glyph 0 (kFirstChar) gives the line height and the width of every unprintable character.
    const float lineHeight = glyphHeight(0);
    const float spaceWidth = glyphWidth(0);
    float rowWidth = 0;
    float widest = 0;
    float tall = lineHeight;
    for (const char16_t ch : text) {
        if (ch == u'\n') {
            // After a newline the row starts at one glyph-0 width rather than zero, and the text
            // grows by a line: text with one newline is two lines high.
            rowWidth = spaceWidth;
            tall += lineHeight;
        } else {
            rowWidth += glyphWidth(IsPrintableChar(ch) ? ch - kFirstChar : 0);
        }
        // The maximum is taken after every character, so the widest row wins wherever it falls.
        widest = std::max(widest, rowWidth);
    }
    width = int32_t(widest);
    height = int32_t(tall);
    return kOk;
}

Result CD3DFont::GetCharExtent(char16_t ch, int32_t& width, int32_t& height) const {
    if (!isGdiFont_) {
        width = kBitmapCharWidth;
        height = kBitmapLineHeight;
        return kOk;
    }
    width = int32_t(glyphWidth(IsPrintableChar(ch) ? ch - kFirstChar : 0));
    height = GetLineHeight();
    return kOk;
}

int32_t CD3DFont::GetLineHeight() const {
    return isGdiFont_ ? int32_t(glyphHeight(0)) : kBitmapLineHeight;
}

Result CD3DFont::DrawText(float x, float y, uint32_t colour, std::u16string_view text,
                          uint32_t flags) {
    if (device_ == nullptr) {
        return kFail;
    }
    if (!isGdiFont_) {
        // Bitmap text is always white, and the flags are not used.
        return DrawTextBitmap(x, y, text);
    }
    return drawGdiText(x, y, colour, text, flags, nullptr);
}

Result CD3DFont::DrawTextClipped(float x, float y, uint32_t colour, std::u16string_view text,
                                 int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                 int32_t clipBottom, uint32_t flags) {
    if (device_ == nullptr) {
        return kFail;
    }
    // Bitmap fonts have no glyph table to clip with.
    if (!isGdiFont_) {
        return kOk;
    }
    const ScreenRect clip{clipLeft, clipTop, clipRight, clipBottom};
    return drawGdiText(x, y, colour, text, flags, &clip);
}

Result CD3DFont::drawGdiText(float x, float y, uint32_t colour, std::u16string_view text,
                             uint32_t flags, const ScreenRect* clip) {
    // Before restore has made the buffer and states, or without a glyph texture, nothing is drawn
    // and kOk is still returned.
    if (vertexBuffer_ == 0 || savedStateBlock_ == 0 || glyphTexture_ == 0) {
        return kOk;
    }
    // Snapping to whole pixels, together with the half-pixel shift on each quad below, lines
    // texels up with screen pixels.
    x = float(int32_t(x));
    y = float(int32_t(y));
    const float startX = x;
    // The caller's state is captured before the text states are applied and put back after the
    // batch, so the anisotropic filter set below lasts for this draw only.
    device_->captureStateBlock(savedStateBlock_);
    device_->applyStateBlock(drawTextStateBlock_);
    device_->setVertexFormat(kScreenVertexFormat);
    device_->setStreamSource(vertexBuffer_, sizeof(FontScreenVertex));
    if ((flags & kFiltered) != 0) {
        device_->setTextureStageState(0, TextureStageState::MinFilter,
                                      v(TextureFilter::Anisotropic));
        device_->setTextureStageState(0, TextureStageState::MagFilter,
                                      v(TextureFilter::Anisotropic));
    }
    FontBatch<FontScreenVertex> batch(*device_, vertexBuffer_);
    const float lineHeight = glyphHeight(0);
    for (char16_t ch : text) {
        // A newline resets x and steps down a line, then goes through the code below like any
        // other character, becoming a space if it is not printable.
        if (ch == u'\n') {
            x = startX;
            y += lineHeight;
        }
        if (!IsPrintableChar(ch)) {
            ch = u' ';
        }
        const uint32_t index = ch - kFirstChar;
        // Divided by textScale_ so that a face rendered small for a narrow texture still draws at
        // full size.
        const float w = glyphWidth(index) / textScale_;
        const float h = glyphHeight(index) / textScale_;
        // Spaces only move x; no quad is made for them.
        if (ch != u' ') {
            auto tc = texCoords_[index];
            float left = x, top = y, right = x + w, bottom = y + h;
            if (clip == nullptr ||
                ClipQuad(tc[0], tc[1], tc[2], tc[3], left, top, right, bottom, *clip)) {
                batch.addScreenQuad(left - 0.5f, top - 0.5f, right - 0.5f, bottom - 0.5f,
                                    kScreenDepth, colour, tc);
            }
        }
        x += w;
    }
    batch.finish();
    device_->applyStateBlock(savedStateBlock_);
    return kOk;
}

bool CD3DFont::ClipQuad(float& leftU, float& topV, float& rightU, float& bottomV, float& left,
                        float& top, float& right, float& bottom, const ScreenRect& clip) {
    // A rectangle of all -1 means no clipping.
    if (clip == ScreenRect{-1, -1, -1, -1}) {
        return true;
    }
    const float cl = float(clip.left), ct = float(clip.top);
    const float cr = float(clip.right), cb = float(clip.bottom);
    // A quad strictly inside needs no change; one entirely past any edge is dropped.
    if (left > cl && top > ct && right < cr && bottom < cb) {
        return true;
    }
    if (left > cr || top > cb || right < cl || bottom < ct) {
        return false;
    }
    const float width = right - left;
    const float height = bottom - top;
    const float du = rightU - leftU;
    const float dv = bottomV - topV;
    if (width > 0) {
        if (left < cl) {
            // Each trimmed edge moves its texture coordinate by the same share: a quad spanning
            // 10..30 with u 0.1..0.2, clipped at 15, gets u 0.125 at x 15.
            leftU += (cl - left) / width * du;
            left = cl;
        }
        if (right > cr) {
            rightU -= (right - cr) / width * du;
            right = cr;
        }
    }
    if (height > 0) {
        if (top < ct) {
            topV += (ct - top) / height * dv;
            top = ct;
        }
        if (bottom > cb) {
            bottomV -= (bottom - cb) / height * dv;
            bottom = cb;
        }
    }
    return true;
}

Result CD3DFont::DrawTextVCentered(float x, const ScreenRect& rect, uint32_t colour,
                                   std::u16string_view text, uint32_t flags) {
    int32_t width = 0, height = 0;
    GetTextExtent(text, width, height);
    // Integer halves, moved one pixel up: a rect spanning 0..100 and text 12 high give y 50 - 1 -
    // 6 = 43.
    const int32_t y = rect.top + (rect.bottom - rect.top) / 2 - 1 - height / 2;
    return DrawText(x, float(y), colour, text, flags);
}

Result CD3DFont::DrawTextCentered(const ScreenRect& rect, uint32_t colour, std::u16string_view text,
                                  uint32_t flags) {
    int32_t width = 0, height = 0;
    GetTextExtent(text, width, height);
    const int32_t x = rect.left + (rect.right - rect.left) / 2 - 1 - width / 2;
    const int32_t y = rect.top + (rect.bottom - rect.top) / 2 - 1 - height / 2;
    return DrawText(float(x), float(y), colour, text, flags);
}

template <typename Place>
void CD3DFont::layOutBitmapText(float x, float y, std::u16string_view text, Place place) const {
    const float startX = x;
    // fontArialWhite steps 20, both Metroblack names 30, any other bitmap font 12.
    const float lineStep = name_ == u"fontArialWhite" ? kWideLineStep
                           : isMetroblack(name_)      ? kTallLineStep
                                                      : kLineStep;
    const bool kerned = name_ == u"fontMetroblack";
    const GlyphRect* one = glyphOf(u'1');
    char16_t previous = 0;
    const GlyphRect* previousGlyph = nullptr;
    bool first = true;
    for (char16_t ch : text) {
        const GlyphRect* glyph = nullptr;
        if (ch == u'\n') {
            x = startX;
            y += lineStep;
        } else {
            if (!IsPrintableChar(ch)) {
                ch = u' ';
            }
            if (ch != u' ') {
                glyph = glyphOf(ch);
                if (glyph == nullptr) {
                    // A character the metrics lack is skipped entirely: it neither moves x nor
                    // becomes the previous character.
                    continue;
                }
            }
        }
        // Each glyph after the first is pushed right by the previous glyph's spacing from the
        // metrics.
        if (!first && previousGlyph != nullptr) {
            x += previousGlyph->spacing;
        }
        // Only fontMetroblack pulls y after m or n, and e after y, one pixel closer.
        if (kerned && ((ch == u'y' && (previous == u'm' || previous == u'n')) ||
                       (ch == u'e' && previous == u'y'))) {
            x -= 1.0f;
        }
        if (ch == u' ') {
            // A space is 5 wide in Metroblack fonts, else the previous glyph's width plus one,
            // else the width of 1 plus one, else 4.
            if (isMetroblack(name_)) {
                x += kMetroblackSpace;
            } else if (previousGlyph != nullptr) {
                x += float(previousGlyph->x1 - previousGlyph->x0 + 1);
            } else if (one != nullptr) {
                x += float(one->x1 - one->x0 + 1);
            } else {
                x += kDefaultSpace;
            }
        } else if (glyph != nullptr) {
            place(*glyph, x + glyph->xOffset, y + glyph->yOffset);
            // The advance is x1 - x0, while the drawn height counts y0..y1 inclusive.
            x += float(glyph->x1 - glyph->x0);
        }
        first = false;
        previous = ch;
        // A space has no glyph of its own here; the lookup ties the next spacing and space width
        // to the space glyph if the metrics have one.
        previousGlyph = glyph != nullptr ? glyph : glyphOf(ch);
    }
}

Result CD3DFont::DrawTextBitmap(float x, float y, std::u16string_view text) {
    if (device_ == nullptr) {
        return kFail;
    }
    const TextureId texture = bitmapTexture();
    if (vertexBuffer_ == 0 || texture == 0) {
        return kOk;
    }
    // States are set directly, with no state block, so they stay set after the call.
    device_->setTexture(0, texture);
    device_->setVertexFormat(kScreenVertexFormat);
    device_->setStreamSource(vertexBuffer_, sizeof(FontScreenVertex));
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    device_->setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    device_->setRenderState(RenderState::ZEnable, 0);
    device_->setRenderState(RenderState::Lighting, 0);
    device_->setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Point));
    device_->setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Point));

    const float bw = float(bitmapWidth_);
    const float bh = float(bitmapHeight_);
    FontBatch<FontScreenVertex> batch(*device_, vertexBuffer_);
    layOutBitmapText(float(int32_t(x)), float(int32_t(y)), text,
                     [&](const GlyphRect& glyph, float left, float top) {
                         const float w = float(glyph.x1 - glyph.x0);
                         const float h = float(glyph.y1 + 1 - glyph.y0);
                         const std::array<float, 4> tc{glyph.x0 / bw, glyph.y0 / bh, glyph.x1 / bw,
                                                       (glyph.y1 + 1) / bh};
                         // The same half-pixel shift as face text; the vertex colour is white, so
                         // the texture's own colours show unchanged.
                         batch.addScreenQuad(left - 0.5f, top - 0.5f, left - 0.5f + w,
                                             top - 0.5f + h, kScreenDepth, 0xFFFFFFFFu, tc);
                     });
    batch.finish();
    return kOk;
}

int32_t CD3DFont::GetDrawnTextWidth(std::u16string_view text) const {
    // Face fonts are measured through GetTextExtent, newline rule included.
    if (isGdiFont_) {
        int32_t width = 0, height = 0;
        GetTextExtent(text, width, height);
        return width;
    }
    float right = 0;
    // The text is laid out with a measuring callback instead of drawn: the width is the rightmost
    // glyph edge, rounded up.
    layOutBitmapText(0, 0, text, [&right](const GlyphRect& glyph, float left, float) {
        right = std::max(right, left + float(glyph.x1 - glyph.x0));
    });
    return int32_t(std::ceil(right));
}
