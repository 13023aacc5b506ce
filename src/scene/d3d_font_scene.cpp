// CD3DFont: text as geometry in the 3D scene, under the caller's world, view and projection.
#include <string>

#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "scene/font_batch.h"

using namespace qv::gfx;

namespace {

// Scene units per glyph-texture pixel.
constexpr float kGdiUnit = 0.1f;
constexpr float kBitmapUnit = 1.0f / 14.0f;
// Extra texture rows between lines of bitmap scene text, and the glyph height used when the
// font has no "A" to measure.
constexpr float kBitmapLineGap = 4.0f;
constexpr float kBitmapDefaultHeight = 12.0f;
// Scene units a space takes when the font has neither "!" nor "1".
constexpr float kBitmapDefaultSpace = 4.0f;

}  // namespace

Result CD3DFont::Render3DText(std::u16string_view text, uint32_t flags) {
    if (device_ == nullptr) {
        return kFail;
    }
    if (!isGdiFont_ || vertexBuffer_ == 0 || savedStateBlock_ == 0 || glyphTexture_ == 0) {
        return kOk;
    }
    device_->captureStateBlock(savedStateBlock_);
    device_->applyStateBlock(drawTextStateBlock_);
    device_->setVertexFormat(kSceneVertexFormat);
    device_->setStreamSource(vertexBuffer_, sizeof(FontSceneVertex));
    device_->setRenderState(RenderState::Lighting, 1);
    if ((flags & kFiltered) != 0) {
        device_->setTextureStageState(0, TextureStageState::MinFilter,
                                      v(TextureFilter::Anisotropic));
        device_->setTextureStageState(0, TextureStageState::MagFilter,
                                      v(TextureFilter::Anisotropic));
    }
    if ((flags & kTwoSided) != 0) {
        device_->setRenderState(RenderState::CullMode, v(Cull::None));
    }
    float x = 0;
    float y = 0;
    if ((flags & kCentered) != 0) {
        int32_t width = 0, height = 0;
        GetTextExtent(text, width, height);
        x = -float(width) * kGdiUnit / 2.0f;
        y = -float(height) * kGdiUnit / 2.0f;
    }
    const float startX = x;
    const float unit = kGdiUnit / textScale_;
    const float lineStep = glyphHeight(0) * kGdiUnit;
    FontBatch<FontSceneVertex> batch(*device_, vertexBuffer_);
    for (char16_t ch : text) {
        if (ch == u'\n') {
            x = startX;
            y -= lineStep;
            continue;
        }
        if (!IsPrintableChar(ch)) {
            ch = u' ';
        }
        const uint32_t index = ch - kFirstChar;
        const float w = glyphWidth(index) * unit;
        const float h = glyphHeight(index) * unit;
        if (ch != u' ') {
            const auto& tc = texCoords_[index];
            batch.addSceneQuad(x, y, x + w, y + h, tc[0], tc[1], tc[2], tc[3]);
        }
        x += w;
    }
    batch.finish();
    device_->applyStateBlock(savedStateBlock_);
    return kOk;
}

Result CD3DFont::Render3DTextBitmap(std::u16string_view text, bool restoreColorOp) {
    if (device_ == nullptr) {
        return kFail;
    }
    const TextureId texture = bitmapTexture();
    if (isGdiFont_ || vertexBuffer_ == 0 || texture == 0) {
        return kOk;
    }
    device_->setStreamSource(vertexBuffer_, sizeof(FontSceneVertex));
    device_->setTexture(0, texture);
    device_->setVertexFormat(kSceneVertexFormat);
    setFontRenderStates(*device_, true);
    device_->setRenderState(RenderState::CullMode, v(Cull::None));
    device_->setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate4x));
    device_->setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Anisotropic));
    device_->setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Anisotropic));

    const GlyphRect* capital = glyphOf(u'A');
    const float lineStep =
        ((capital != nullptr ? float(capital->y1 - capital->y0) : kBitmapDefaultHeight) +
         kBitmapLineGap) *
        kBitmapUnit;
    const GlyphRect* spaceGlyph = glyphOf(u'!');
    if (spaceGlyph == nullptr) {
        spaceGlyph = glyphOf(u'1');
    }
    const float space = spaceGlyph != nullptr
                            ? float(spaceGlyph->x1 - spaceGlyph->x0 + 1) * kBitmapUnit
                            : kBitmapDefaultSpace;
    const float bw = float(bitmapWidth_);
    const float bh = float(bitmapHeight_);
    float x = 0;
    float y = 0;
    FontBatch<FontSceneVertex> batch(*device_, vertexBuffer_);
    for (char16_t ch : text) {
        if (ch == u'\n') {
            y -= lineStep;
        }
        if (!IsPrintableChar(ch)) {
            ch = u' ';
        }
        if (ch == u' ') {
            x += space;
            continue;
        }
        const GlyphRect* glyph = glyphOf(ch);
        if (glyph == nullptr) {
            continue;
        }
        const float w = float(glyph->x1 - glyph->x0) * kBitmapUnit;
        const float h = float(glyph->y1 - glyph->y0) * kBitmapUnit;
        batch.addSceneQuad(x, y - h, x + w, y, glyph->x0 / bw, glyph->y0 / bh, glyph->x1 / bw,
                           (glyph->y1 + 1) / bh);
        x += w;
    }
    batch.finish();
    device_->setRenderState(RenderState::CullMode, v(Cull::CounterClockwise));
    if (restoreColorOp) {
        device_->setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate));
    }
    return kOk;
}
