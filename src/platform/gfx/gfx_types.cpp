/*
 * Implements the helpers declared beside the device's value types: the size of a pixel format, the
 * vertex count of a primitive run, the byte layout a flexible vertex format implies, printable
 * names for formats and states, and the completion of a display mode list. Each is a pure function
 * of its arguments with no shared state, so they may be called from any thread in any order.
 * Unknown or out-of-range input falls back to 0, an invalid layout or "?" rather than failing.
 */
#include "platform/gfx/gfx_types.h"

#include <algorithm>

namespace qv::gfx {

// Gives the bytes one pixel or one index of the format takes. Depth formats count whole storage
// words, so D24X8 and D24S8 both give 4 and D15S1 gives 2; Unknown, or any value outside the
// enumeration, gives 0.
uint32_t bytesPerPixel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
        case Format::D24X8:
        case Format::D24S8:
        case Format::D24X4S4:
        case Format::D32:
        case Format::Index32:
            return 4;
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
        case Format::A4R4G4B4:
        case Format::D16:
        case Format::D15S1:
        case Format::Index16:
            return 2;
        case Format::Unknown:
            break;
    }
    return 0;
}

const char* formatName(Format format) {
    // The table is indexed by the enumeration's value, so its order must match the declaration of
    // Format by hand; nothing here checks that.
    static const char* const kNames[] = {"Unknown",  "A8R8G8B8", "X8R8G8B8", "R5G6B5",  "X1R5G5B5",
                                         "A1R5G5B5", "A4R4G4B4", "D16",      "D15S1",   "D24X8",
                                         "D24S8",    "D24X4S4",  "D32",      "Index16", "Index32"};
    const auto index = static_cast<size_t>(format);
    // A value past the table's end, such as one cast from a stray integer, prints as "?".
    return index < std::size(kNames) ? kNames[index] : "?";
}

uint32_t vertexCountFor(PrimitiveType type, uint32_t primitiveCount) {
    // Checked first so that strips and fans of no primitives give 0 rather than 1 or 2. Example:
    // 10 triangles as a list need 30 vertices, as a strip or fan 12, and 10 lines as a strip need
    // 11.
    if (primitiveCount == 0) {
        return 0;
    }
    switch (type) {
        case PrimitiveType::PointList:
            return primitiveCount;
        case PrimitiveType::LineList:
            return primitiveCount * 2;
        case PrimitiveType::LineStrip:
            return primitiveCount + 1;
        case PrimitiveType::TriangleList:
            return primitiveCount * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            return primitiveCount + 2;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// Walks the parts in their fixed order, giving each present part the next free byte offset.
// Example: 0x142 (position, diffuse, one texture pair) puts diffuse at 12 and tex[0] at 16, for a
// size of 24; the same parts with reciprocal w instead put diffuse at 16 and give a size of 28.
VertexLayout vertexLayout(uint32_t vertexFormat) {
    VertexLayout layout;
    const uint32_t position = vertexFormat & fvf::kPositionMask;
    uint32_t offset = 0;
    if (position == fvf::kPosition) {
        offset = 12;
    } else if (position == fvf::kPositionRhw) {
        offset = 16;
        layout.pretransformed = true;
    } else {
        // Neither position form, or bits of both at once, leaves the layout invalid with size 0
        // and every offset at -1.
        return layout;
    }
    if (vertexFormat & fvf::kNormal) {
        layout.normal = static_cast<int32_t>(offset);
        offset += 12;
    }
    if (vertexFormat & fvf::kDiffuse) {
        layout.diffuse = static_cast<int32_t>(offset);
        offset += 4;
    }
    if (vertexFormat & fvf::kSpecular) {
        layout.specular = static_cast<int32_t>(offset);
        offset += 4;
    }
    // The count is stored before it is checked, so a rejected layout still reports how many pairs
    // were asked for.
    layout.texCount = (vertexFormat & fvf::kTexCountMask) >> fvf::kTexCountShift;
    // Only two coordinate pairs have slots in tex, so a larger count stops here, invalid, before
    // the loop could write past them.
    if (layout.texCount > 2) {
        return layout;
    }
    for (uint32_t i = 0; i < layout.texCount; ++i) {
        layout.tex[i] = static_cast<int32_t>(offset);
        offset += 8;
    }
    // A set bit outside the parts handled here means the vertex cannot be laid out faithfully, so
    // the format is rejected even though offsets were already filled in.
    const uint32_t known =
        fvf::kPositionMask | fvf::kNormal | fvf::kDiffuse | fvf::kSpecular | fvf::kTexCountMask;
    if (vertexFormat & ~known) {
        return layout;
    }
    // size and valid are set only once every check has passed; callers must test valid before
    // trusting the offsets.
    layout.size = offset;
    layout.valid = true;
    return layout;
}

const char* renderStateName(RenderState state) {
    static const char* const kNames[] = {"ZEnable",
                                         "FillMode",
                                         "ShadeMode",
                                         "ZWriteEnable",
                                         "AlphaTestEnable",
                                         "LastPixel",
                                         "SrcBlend",
                                         "DestBlend",
                                         "CullMode",
                                         "ZFunc",
                                         "AlphaRef",
                                         "AlphaFunc",
                                         "DitherEnable",
                                         "AlphaBlendEnable",
                                         "FogEnable",
                                         "SpecularEnable",
                                         "FogColor",
                                         "FogTableMode",
                                         "FogStart",
                                         "FogEnd",
                                         "FogDensity",
                                         "EdgeAntialias",
                                         "ZBias",
                                         "RangeFogEnable",
                                         "StencilEnable",
                                         "StencilFail",
                                         "StencilZFail",
                                         "StencilPass",
                                         "StencilFunc",
                                         "StencilRef",
                                         "StencilMask",
                                         "StencilWriteMask",
                                         "TextureFactor",
                                         "Clipping",
                                         "Lighting",
                                         "Ambient",
                                         "FogVertexMode",
                                         "ColorVertex",
                                         "LocalViewer",
                                         "NormalizeNormals",
                                         "DiffuseMaterialSource",
                                         "SpecularMaterialSource",
                                         "AmbientMaterialSource",
                                         "EmissiveMaterialSource",
                                         "VertexBlend",
                                         "ClipPlaneEnable",
                                         "PointSize",
                                         "PointSizeMin",
                                         "PointSpriteEnable",
                                         "PointScaleEnable",
                                         "PointScaleA",
                                         "PointScaleB",
                                         "PointScaleC",
                                         "MultisampleAntialias",
                                         "MultisampleMask",
                                         "PointSizeMax",
                                         "IndexedVertexBlendEnable",
                                         "ColorWriteEnable",
                                         "BlendOp"};
    // Ties the table's length to the enumeration's count, so adding a state without a name stops
    // the build; the names must still follow RenderState's order by hand.
    static_assert(std::size(kNames) == kRenderStateCount);
    const auto index = static_cast<size_t>(state);
    return index < std::size(kNames) ? kNames[index] : "?";
}

const char* stageStateName(TextureStageState state) {
    static const char* const kNames[] = {"ColorOp",       "ColorArg1",     "ColorArg2",
                                         "AlphaOp",       "AlphaArg1",     "AlphaArg2",
                                         "TexCoordIndex", "AddressU",      "AddressV",
                                         "AddressW",      "BorderColor",   "MagFilter",
                                         "MinFilter",     "MipFilter",     "MipLodBias",
                                         "MaxMipLevel",   "MaxAnisotropy", "TextureTransformFlags",
                                         "ColorArg0",     "AlphaArg0",     "ResultArg"};
    // The same length check for stage states; their order must follow TextureStageState.
    static_assert(std::size(kNames) == kStageStateCount);
    const auto index = static_cast<size_t>(state);
    return index < std::size(kNames) ? kNames[index] : "?";
}

// The list is taken by value and handed back, so a caller can move it in and out. Any 1024x768
// entry counts, whatever its rate or format, and then nothing is added; the added mode copies the
// desktop's refresh rate and format.
std::vector<DisplayMode> completeModeList(std::vector<DisplayMode> modes,
                                          const DisplayMode& desktop) {
    const bool has1024 = std::any_of(modes.begin(), modes.end(), [](const DisplayMode& m) {
        return m.width == 1024 && m.height == 768;
    });
    if (!has1024) {
        modes.push_back(DisplayMode{1024, 768, desktop.refreshRate, desktop.format});
    }
    return modes;
}

}  // namespace qv::gfx
