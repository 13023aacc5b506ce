// Text drawn from a texture on the drawing device, as screen-space quads (menus, dialogs, the
// heads-up display) or as geometry in the 3D scene. Two kinds: a rasterised face ("Arial" at a
// point size, glyphs made at device creation) and a hand-drawn bitmap font (a texture from the
// resource manager plus a glyph-metrics file). Window thread only, except construction.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "scene/font_metrics.h"
#include "scene/label_atlas.h"
#include "scene/screen_rect.h"

namespace qv::gfx {
class Device;
}
namespace qv::glyph {
class GlyphFace;
}
class ResourceManager;

class CD3DFont {
public:
    // Flags of a rasterised face.
    static constexpr uint32_t kBold = 1;
    static constexpr uint32_t kItalic = 2;
    static constexpr uint32_t kDepthTest = 4;
    // Drawing flags: screen text takes kFiltered; scene text kCentered, kTwoSided, kFiltered.
    static constexpr uint32_t kCentered = 1;
    static constexpr uint32_t kTwoSided = 2;
    static constexpr uint32_t kFiltered = 4;

    // The vertex buffer: 300 screen vertices of 28 bytes, 262 scene vertices of 32.
    static constexpr uint32_t kVertexBufferBytes = 8400;
    static constexpr uint32_t kScreenVertexFormat = 0x004 | 0x040 | 0x100;
    static constexpr uint32_t kSceneVertexFormat = 0x002 | 0x010 | 0x100;
    static constexpr uint32_t kFirstChar = 32;
    static constexpr uint32_t kLastChar = 126;

    // A rasterised face: the face name, height in points and kBold/kItalic/kDepthTest.
    CD3DFont(const std::u16string& faceName, uint32_t height, uint32_t flags);
    // A bitmap font: the texture file (fetched from the textures folder) and the full path of
    // its metrics file, which is read at once.
    CD3DFont(const std::u16string& textureFile, const std::u16string& metricsFile);
    virtual ~CD3DFont();
    CD3DFont(const CD3DFont&) = delete;
    CD3DFont& operator=(const CD3DFont&) = delete;

    // Device life cycle; each returns 0 unless noted.
    qv::gfx::Result InitDeviceObjects(qv::gfx::Device* device);
    // The device's error when the vertex buffer cannot be made.
    qv::gfx::Result RestoreDeviceObjects();
    qv::gfx::Result InvalidateDeviceObjects();
    qv::gfx::Result DeleteDeviceObjects();

    // Measuring and screen text are virtual so that the toolkit's tests can put a recording
    // font in the tree. Measuring, in pixels of the glyph texture.
    virtual qv::gfx::Result GetTextExtent(std::u16string_view text, int32_t& width,
                                          int32_t& height) const;
    virtual qv::gfx::Result GetCharExtent(char16_t ch, int32_t& width, int32_t& height) const;
    virtual int32_t GetLineHeight() const;
    // The width of the text as DrawText draws it, from the pen's start to the right edge of the
    // last glyph of the widest line: a bitmap font lays its glyphs out (its extent above is a
    // fixed figure), a rasterised face measures as GetTextExtent.
    virtual int32_t GetDrawnTextWidth(std::u16string_view text) const;
    static bool IsPrintableChar(char16_t ch) { return ch >= kFirstChar && ch <= kLastChar; }

    // Screen text at pixel (x, y), colour ARGB. kFail without a device.
    virtual qv::gfx::Result DrawText(float x, float y, uint32_t colour, std::u16string_view text,
                                     uint32_t flags = 0);
    virtual qv::gfx::Result DrawTextBitmap(float x, float y, std::u16string_view text);
    // Rasterised faces only; each glyph quad is cut to the clip rectangle ((-1,-1,-1,-1): none).
    virtual qv::gfx::Result DrawTextClipped(float x, float y, uint32_t colour,
                                            std::u16string_view text, int32_t clipLeft,
                                            int32_t clipTop, int32_t clipRight, int32_t clipBottom,
                                            uint32_t flags = 0);
    // Cuts a quad and its texture coordinates to the clip rectangle; false when nothing stays.
    static bool ClipQuad(float& leftU, float& topV, float& rightU, float& bottomV, float& left,
                         float& top, float& right, float& bottom, const ScreenRect& clip);
    virtual qv::gfx::Result DrawTextVCentered(float x, const ScreenRect& rect, uint32_t colour,
                                              std::u16string_view text, uint32_t flags = 0);
    virtual qv::gfx::Result DrawTextCentered(const ScreenRect& rect, uint32_t colour,
                                             std::u16string_view text, uint32_t flags = 0);

    // Scene text under the caller's world, view and projection. A bitmap font with a label
    // look (the names and hints over the table) draws its text upright on whole pixels, from
    // glyphs made at the size the text is shown at, where its origin projects; very small or
    // very large texts, and a font whose face is missing, are drawn as geometry.
    qv::gfx::Result Render3DText(std::u16string_view text, uint32_t flags = 0);
    qv::gfx::Result Render3DTextBitmap(std::u16string_view text, bool restoreColorOp);
    // The label sizes kept as textures, most recently used last (for tests).
    std::vector<int32_t> labelSizes() const;

    // The resource manager bitmap fonts fetch their texture from (the global one by default).
    void setResourceManager(ResourceManager* manager) { resources_ = manager; }

    // What the font is, for its users and tests.
    bool isGdiFont() const { return isGdiFont_; }
    const std::u16string& name() const { return name_; }
    const std::u16string& textureFile() const { return textureFile_; }
    const std::u16string& metricsFile() const { return metricsFile_; }
    uint32_t fontHeight() const { return fontHeight_; }
    uint32_t fontFlags() const { return fontFlags_; }
    int32_t bitmapWidth() const { return bitmapWidth_; }
    int32_t bitmapHeight() const { return bitmapHeight_; }
    uint32_t texWidth() const { return texWidth_; }
    uint32_t texHeight() const { return texHeight_; }
    float textScale() const { return textScale_; }
    qv::gfx::TextureId glyphTexture() const { return glyphTexture_; }
    qv::gfx::VertexBufferId vertexBuffer() const { return vertexBuffer_; }
    qv::gfx::StateBlockId savedStateBlock() const { return savedStateBlock_; }
    qv::gfx::StateBlockId drawTextStateBlock() const { return drawTextStateBlock_; }
    int32_t textureIndex() const { return textureIndex_; }
    const std::map<uint16_t, GlyphRect>& glyphs() const { return glyphs_; }
    // Left u, top v, right u, bottom v of code k at k - 32.
    const std::array<std::array<float, 4>, 224>& texCoords() const { return texCoords_; }

private:
    // Opens the face for the name: the file the folder's face table gives, else the system
    // face; a file the table gives that cannot be opened (a FIFO, a folder, no face) gives way
    // to the system face too. Why is logged once per file at fault.
    static bool openFaceFor(qv::glyph::GlyphFace& face, const std::string& folder,
                            std::string_view name, bool bold, bool italic, std::string& error);
    qv::gfx::Result CreateGlyphTexture();
    void recordStates();
    qv::gfx::Result drawGdiText(float x, float y, uint32_t colour, std::u16string_view text,
                                uint32_t flags, const ScreenRect* clip);
    qv::gfx::TextureId bitmapTexture() const;
    const GlyphRect* glyphOf(char16_t ch) const;
    // Walks a bitmap text from the pen at (x, y) as it is drawn: `place` gets each glyph and
    // the top-left pixel of its quad.
    template <typename Place>
    void layOutBitmapText(float x, float y, std::u16string_view text, Place place) const;
    // Upright label text at the size the scene shows it; false when it has to be geometry.
    bool drawSceneLabel(std::u16string_view text, bool restoreColorOp);
    // The glyphs at a size, made and kept on first use; nullptr when they cannot be made.
    struct LabelSize {
        LabelAtlas atlas;
        qv::gfx::TextureId texture = 0;
    };
    const LabelSize* labelSize(int32_t pixels);
    void releaseLabelSizes();
    // Glyph size in texture pixels from the texture-coordinate table.
    float glyphWidth(uint32_t index) const;
    float glyphHeight(uint32_t index) const;

    std::u16string name_;
    std::u16string textureFile_;
    std::u16string metricsFile_;
    int32_t bitmapWidth_ = 0;
    int32_t bitmapHeight_ = 0;
    uint32_t fontHeight_ = 0;
    uint32_t fontFlags_ = 0;
    qv::gfx::Device* device_ = nullptr;
    qv::gfx::TextureId glyphTexture_ = 0;
    qv::gfx::VertexBufferId vertexBuffer_ = 0;
    uint32_t texWidth_ = 0;
    uint32_t texHeight_ = 0;
    float textScale_ = 1.0f;
    std::array<std::array<float, 4>, 224> texCoords_{};
    qv::gfx::StateBlockId savedStateBlock_ = 0;
    qv::gfx::StateBlockId drawTextStateBlock_ = 0;
    bool isGdiFont_ = false;
    int32_t textureIndex_ = -1;
    std::map<uint16_t, GlyphRect> glyphs_;
    ResourceManager* resources_;
    const LabelLook* labelLook_ = nullptr;
    std::unique_ptr<qv::glyph::GlyphFace> labelFace_;
    bool labelFaceTried_ = false;
    std::vector<std::unique_ptr<LabelSize>> labelSizes_;
};
