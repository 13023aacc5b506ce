// CD3DFont: text as geometry in the 3D scene, under the caller's world, view and projection.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/glyph/face_table.h"
#include "platform/glyph/glyph_face.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "scene/font_batch.h"

using namespace qv::gfx;

namespace {

// Scene units per glyph-texture pixel.
constexpr float kGdiUnit = 0.1f;
// A bitmap glyph 14 texels tall stands one scene unit high, and 28 texels stand two.
constexpr float kBitmapUnit = 1.0f / 14.0f;
// Extra texture rows between lines of bitmap scene text, and the glyph height used when the
// font has no "A" to measure.
constexpr float kBitmapLineGap = 4.0f;
// With the line gap, a font without "A" steps (12 + 4) / 14, about 1.14 scene units per line.
constexpr float kBitmapDefaultHeight = 12.0f;
// Scene units a space takes when the font has neither "!" nor "1".
constexpr float kBitmapDefaultSpace = 4.0f;
// Labels shown smaller than this are too small to read whole glyphs from; larger than this,
// the texture is magnified and stays smooth. Both are drawn as geometry.
constexpr int32_t kSmallestLabel = 5;
// Both bounds are inclusive: 5 and 64 pixels become labels, 4 and 65 become geometry.
constexpr int32_t kLargestLabel = 64;
// Label sizes kept as textures; the camera's moves pass through a few sizes each.
constexpr size_t kLabelSizesKept = 24;

using ClipPoint = std::array<float, 4>;

// (x, y, 0, 1) through the matrix, row vector on the left.
ClipPoint project(const Matrix4& m, float x, float y) {
    // The scene texts lie in their own z = 0 plane, so this takes only two coordinates.
    ClipPoint out{};
    for (int c = 0; c < 4; ++c) {
        // Because z is 0, row 2 drops out; because w is 1, row 3 is added whole.
        out[size_t(c)] = x * m.m[0][c] + y * m.m[1][c] + m.m[3][c];
    }
    return out;
}

// What the fixed lighting makes of the material in the full ambient light the scene texts are
// drawn in: the ambient and emissive parts (the light's own share only adds to channels the
// ambient light has already filled), with the diffuse alpha.
uint32_t litColour(const Device& device) {
    // Without lighting the colour is opaque white, so it adds no tint to the texture.
    if (device.renderState(RenderState::Lighting) == 0) {
        return 0xffffffffu;
    }
    const Material material = device.material();
    const uint32_t ambient = device.renderState(RenderState::Ambient);
    // Clamps to 0..1 and rounds to a byte, so 0.5 gives lround(127.5) = 128.
    auto part = [](float value) {
        return uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    // One channel is emissive plus surface times that ambient byte. For example, ambient 0x80 with
    // surface 1.0 and emissive 0 gives 128, moved to its place by shift.
    auto lit = [&](float surface, float emissive, int shift) {
        return part(emissive + surface * float((ambient >> shift) & 0xffu) / 255.0f) << shift;
    };
    // Alpha comes only from the diffuse alpha, in the top byte.
    return part(material.diffuse.a) << 24 | lit(material.ambient.r, material.emissive.r, 16) |
           lit(material.ambient.g, material.emissive.g, 8) |
           lit(material.ambient.b, material.emissive.b, 0);
}

}  // namespace

// The order is the cache's order, from the least recently used to the most recently used.
std::vector<int32_t> CD3DFont::labelSizes() const {
    std::vector<int32_t> sizes;
    for (const auto& size : labelSizes_) {
        sizes.push_back(size->atlas.pixels);
    }
    return sizes;
}

// Textures go back only when a device is set, but the list is emptied either way.
void CD3DFont::releaseLabelSizes() {
    if (device_ != nullptr) {
        for (const auto& size : labelSizes_) {
            device_->releaseTexture(size->texture);
        }
    }
    labelSizes_.clear();
}

// The cache is least recently used first: a hit moves to the back and a miss is built and
// appended. Every failure returns nullptr and caches nothing, so the same size is tried again on
// the next call.
const CD3DFont::LabelSize* CD3DFont::labelSize(int32_t pixels) {
    const auto found = std::find_if(labelSizes_.begin(), labelSizes_.end(),
                                    [&](const auto& size) { return size->atlas.pixels == pixels; });
    if (found != labelSizes_.end()) {
        // The rotate moves the hit to the end and keeps the others in their order.
        std::rotate(found, found + 1, labelSizes_.end());
        return labelSizes_.back().get();
    }
    auto size = std::make_unique<LabelSize>();
    // Callers must have a label face and look set; drawSceneLabel checks both before it gets here.
    if (!buildLabelAtlas(*labelFace_, *labelLook_, pixels, size->atlas)) {
        return nullptr;
    }
    const LabelAtlas& atlas = size->atlas;
    size->texture =
        device_->createTexture(uint32_t(atlas.width), uint32_t(atlas.height), 1, Format::A8R8G8B8);
    // A texture id of 0 means the device could not make the texture.
    if (size->texture == 0) {
        return nullptr;
    }
    if (!device_->writeTexture(size->texture, 0, atlas.texels.data(),
                               uint32_t(atlas.texels.size() * sizeof(uint32_t)))) {
        // The texture is released so that a failed write leaks nothing.
        device_->releaseTexture(size->texture);
        return nullptr;
    }
    // The oldest size is evicted only once the new one is built. The 25th distinct size drops the
    // front entry.
    if (labelSizes_.size() >= kLabelSizesKept) {
        device_->releaseTexture(labelSizes_.front()->texture);
        labelSizes_.erase(labelSizes_.begin());
    }
    labelSizes_.push_back(std::move(size));
    return labelSizes_.back().get();
}

// False sends the caller to the geometry path, so every early return here falls back to geometry.
bool CD3DFont::drawSceneLabel(std::u16string_view text, bool restoreColorOp) {
    if (labelLook_ == nullptr) {
        return false;
    }
    // The face is opened at most once per font, and a failure is logged once. After that
    // labelFace_ stays null, and every later text is drawn as geometry.
    if (!labelFaceTried_) {
        labelFaceTried_ = true;
        const std::string folder = resources_ != nullptr
                                       ? qv::utf16ToUtf8(resources_->getTexturesFolder())
                                       : std::string();
        auto face = std::make_unique<qv::glyph::GlyphFace>();
        std::string error;
        if (openFaceFor(*face, folder, labelLook_->faceName, true, false, error)) {
            labelFace_ = std::move(face);
        } else {
            gLog.log(1, u"CD3DFont::drawSceneLabel-->no face for the labels of [%ls]: %s", name_,
                     qv::utf8ToUtf16(error));
        }
    }
    if (!labelFace_) {
        return false;
    }
    // Where the text's origin lands and how many pixels the font's size spans there.
    const Matrix4 m = device_->transform(TransformKind::World) *
                      device_->transform(TransformKind::View) *
                      device_->transform(TransformKind::Projection);
    // em is the font's source size in scene units. With sourcePixels 28 it is 2 units, and its
    // projected screen length becomes the label size.
    const float em = float(labelLook_->sourcePixels) * kBitmapUnit;
    const ClipPoint origin = project(m, 0, 0);
    const ClipPoint across = project(m, em, 0);
    constexpr float kNearest = 1e-4f;
    // A w at or below the eye plane would flip or blow up the perspective divide, so such text
    // falls back to geometry.
    if (origin[3] <= kNearest || across[3] <= kNearest) {
        return false;
    }
    const Viewport vp = device_->viewport();
    // These lambdas map clip space to viewport pixels, and y is flipped because clip y points up.
    // For example, x/w = 0 with width 800 lands at vp.x + 400.
    auto screenX = [&](const ClipPoint& p) {
        return float(vp.x) + (p[0] / p[3] + 1.0f) * 0.5f * float(vp.width);
    };
    auto screenY = [&](const ClipPoint& p) {
        return float(vp.y) + (1.0f - p[1] / p[3]) * 0.5f * float(vp.height);
    };
    // The origin's depth becomes every quad's z, so the label depth-tests with the scene at its
    // anchor point.
    const float depth = origin[2] / origin[3];
    // Only a length is measured, so a label turned in the screen plane still gets its size from
    // its length.
    const int32_t pixels = int32_t(std::lround(
        std::hypot(screenX(across) - screenX(origin), screenY(across) - screenY(origin))));
    if (pixels < kSmallestLabel || pixels > kLargestLabel || depth < 0.0f || depth > 1.0f) {
        return false;
    }
    const LabelSize* size = labelSize(pixels);
    if (size == nullptr) {
        return false;
    }
    const LabelAtlas& atlas = size->atlas;

    // Point filtering with whole-pixel placement maps each atlas texel onto one screen pixel.
    device_->setTexture(0, size->texture);
    device_->setVertexFormat(kScreenVertexFormat);
    device_->setStreamSource(vertexBuffer_, sizeof(FontScreenVertex));
    setFontRenderStates(*device_, true);
    device_->setRenderState(RenderState::CullMode, v(Cull::None));
    device_->setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate4x));
    device_->setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Point));
    device_->setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Point));

    // The line steps as the geometry takes them, scaled to the size.
    const float perTexel = float(pixels) / float(labelLook_->sourcePixels);
    const GlyphRect* capital = glyphOf(u'A');
    const float lineStep =
        ((capital != nullptr ? float(capital->y1 - capital->y0) : kBitmapDefaultHeight) +
         kBitmapLineGap) *
        perTexel;
    // The colour is worked out once per call from the current material and ambient light.
    const uint32_t colour = litColour(*device_);
    const float w = float(atlas.width);
    const float h = float(atlas.height);
    // The projected origin is the top-left of the first line, rounded to a whole pixel; the
    // baseline lies an ascent below it.
    float x = std::round(screenX(origin));
    float baseline = std::round(screenY(origin)) + float(atlas.ascent);
    FontBatch<FontScreenVertex> batch(*device_, vertexBuffer_);
    for (char16_t ch : text) {
        // Like the geometry path, a newline moves only the baseline down; x keeps running.
        if (ch == u'\n') {
            // Rounding keeps each baseline on whole pixels.
            baseline += std::round(lineStep);
        }
        if (!atlas.hasGlyph(ch)) {
            // A line-feed, a space and every character outside the face's range step as a
            // space does.
            x += float(atlas.spaceAdvance + atlas.outline);
            continue;
        }
        const LabelGlyph& g = atlas.glyph(ch);
        // The glyph's bearings place its box from the pen and the baseline. The half-pixel shift
        // lines texels up with pixels under point sampling.
        const float left = x + float(g.left) - 0.5f;
        const float top = baseline - float(g.top) - 0.5f;
        batch.addScreenQuad(
            left, top, left + float(g.width), top + float(g.height), depth, colour,
            {float(g.x) / w, float(g.y) / h, float(g.x + g.width) / w, float(g.y + g.height) / h});
        // The pen moves by the atlas advance, not by the quad width.
        x += float(g.advance);
    }
    batch.finish();
    // Cull and filters are set back to fixed values rather than to the caller's own states, and
    // ColorOp only on request.
    device_->setRenderState(RenderState::CullMode, v(Cull::CounterClockwise));
    device_->setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Anisotropic));
    device_->setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Anisotropic));
    if (restoreColorOp) {
        device_->setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate));
    }
    return true;
}

// Only a rasterised face with its device objects draws. Any other font returns kOk and draws
// nothing, and the caller's states are saved and put back around the drawing.
Result CD3DFont::Render3DText(std::u16string_view text, uint32_t flags) {
    if (device_ == nullptr) {
        return kFail;
    }
    if (!isGdiFont_ || vertexBuffer_ == 0 || savedStateBlock_ == 0 || glyphTexture_ == 0) {
        return kOk;
    }
    // The caller's states are saved before the recorded text states are applied. They are applied
    // back at the end.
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
        // Centring halves the extent in scene units. Text 200 texels wide starts at x = -10.
        x = -float(width) * kGdiUnit / 2.0f;
        y = -float(height) * kGdiUnit / 2.0f;
    }
    // A newline returns x to the line start and moves y down by the space glyph's height, because
    // scene y points up.
    const float startX = x;
    // textScale_ shrinks the glyphs: with textScale_ 2, a glyph 20 texels wide spans 1 unit.
    const float unit = kGdiUnit / textScale_;
    const float lineStep = glyphHeight(0) * kGdiUnit;
    FontBatch<FontSceneVertex> batch(*device_, vertexBuffer_);
    for (char16_t ch : text) {
        if (ch == u'\n') {
            x = startX;
            y -= lineStep;
            continue;
        }
        // Characters outside 32..126 become spaces, which keeps index within 0..94.
        if (!IsPrintableChar(ch)) {
            ch = u' ';
        }
        const uint32_t index = ch - kFirstChar;
        const float w = glyphWidth(index) * unit;
        const float h = glyphHeight(index) * unit;
        // Spaces move the pen but add no quad.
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

// Bitmap fonts only. The upright label path is tried first, and the geometry below runs only when
// it declines.
Result CD3DFont::Render3DTextBitmap(std::u16string_view text, bool restoreColorOp) {
    if (device_ == nullptr) {
        return kFail;
    }
    const TextureId texture = bitmapTexture();
    if (isGdiFont_ || vertexBuffer_ == 0 || texture == 0) {
        return kOk;
    }
    if (drawSceneLabel(text, restoreColorOp)) {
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
    // The labels stand a few times smaller than the glyphs were drawn: the texture's smaller
    // levels, blended, keep their strokes whole instead of sampling every third texel.
    device_->setTextureStageState(0, TextureStageState::MipFilter, v(TextureFilter::Linear));

    // The line step is the "A" height plus the gap, in scene units.
    const GlyphRect* capital = glyphOf(u'A');
    const float lineStep =
        ((capital != nullptr ? float(capital->y1 - capital->y0) : kBitmapDefaultHeight) +
         kBitmapLineGap) *
        kBitmapUnit;
    const GlyphRect* spaceGlyph = glyphOf(u'!');
    if (spaceGlyph == nullptr) {
        spaceGlyph = glyphOf(u'1');
    }
    // A space is as wide as "!", else "1", plus one texel, or 4 units when the font has neither.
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
        // A newline also passes this test, so after moving y down it advances x by one space.
        if (!IsPrintableChar(ch)) {
            ch = u' ';
        }
        if (ch == u' ') {
            x += space;
            continue;
        }
        const GlyphRect* glyph = glyphOf(ch);
        // Printable characters missing from the metrics are skipped and do not move the pen.
        if (glyph == nullptr) {
            continue;
        }
        const float w = float(glyph->x1 - glyph->x0) * kBitmapUnit;
        const float h = float(glyph->y1 - glyph->y0) * kBitmapUnit;
        // Each glyph hangs down from y, so glyphs of different heights align at their tops.
        batch.addSceneQuad(x, y - h, x + w, y, glyph->x0 / bw, glyph->y0 / bh, glyph->x1 / bw,
                           (glyph->y1 + 1) / bh);
        x += w;
    }
    batch.finish();
    // The mip filter and cull mode are put back to fixed values, and ColorOp only on request.
    device_->setTextureStageState(0, TextureStageState::MipFilter, v(TextureFilter::None));
    device_->setRenderState(RenderState::CullMode, v(Cull::CounterClockwise));
    if (restoreColorOp) {
        device_->setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate));
    }
    return kOk;
}
