// The value types of the drawing device: formats, states and their values, lights, materials,
// viewports, presentation parameters, capabilities and display modes. States keep the classic
// fixed-function model the game is written against; every name here is our own.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/matrix.h"

namespace qv::gfx {

// Result codes follow the convention of the game's framework: negative is a failure.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kFail = static_cast<Result>(0x80004005u);
constexpr Result kDeviceLost = static_cast<Result>(0x82100001u);
constexpr Result kDeviceNotReset = static_cast<Result>(0x82100002u);
constexpr Result kInvalidCall = static_cast<Result>(0x82100003u);
constexpr Result kOutOfMemory = static_cast<Result>(0x82100004u);
constexpr Result kWrongThread = static_cast<Result>(0x82100005u);

enum class Format : uint32_t {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    D16,
    D15S1,
    D24X8,
    D24S8,
    D24X4S4,
    D32,
    Index16,
    Index32,
};
uint32_t bytesPerPixel(Format format);
const char* formatName(Format format);

// Objects are named by small numbers the device hands out; 0 names nothing.
using TextureId = uint32_t;
using VertexBufferId = uint32_t;
using IndexBufferId = uint32_t;
using StateBlockId = uint32_t;

enum class PrimitiveType : uint32_t {
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan,
};
uint32_t vertexCountFor(PrimitiveType type, uint32_t primitiveCount);

// Flexible vertex formats: which parts a vertex has, in this fixed order: position (model or
// pre-transformed screen position with reciprocal w), normal, diffuse ARGB, specular ARGB, up
// to two texture coordinate pairs. The bit values are the ones the game's data and code use.
namespace fvf {
constexpr uint32_t kPosition = 0x002;     // x, y, z
constexpr uint32_t kPositionRhw = 0x004;  // x, y in pixels, z 0..1, reciprocal w
constexpr uint32_t kNormal = 0x010;
constexpr uint32_t kDiffuse = 0x040;
constexpr uint32_t kSpecular = 0x080;
constexpr uint32_t kTex1 = 0x100;
constexpr uint32_t kTex2 = 0x200;
constexpr uint32_t kPositionMask = 0x00e;
constexpr uint32_t kTexCountMask = 0xf00;
constexpr uint32_t kTexCountShift = 8;
}  // namespace fvf

struct VertexLayout {
    bool valid = false;
    bool pretransformed = false;
    uint32_t size = 0;                                 // bytes of one vertex
    int32_t normal = -1, diffuse = -1, specular = -1;  // byte offsets, -1 when absent
    uint32_t texCount = 0;
    int32_t tex[2] = {-1, -1};
};
VertexLayout vertexLayout(uint32_t vertexFormat);

enum class RenderState : uint32_t {
    ZEnable,
    FillMode,
    ShadeMode,
    ZWriteEnable,
    AlphaTestEnable,
    LastPixel,
    SrcBlend,
    DestBlend,
    CullMode,
    ZFunc,
    AlphaRef,
    AlphaFunc,
    DitherEnable,
    AlphaBlendEnable,
    FogEnable,
    SpecularEnable,
    FogColor,
    FogTableMode,
    FogStart,    // float bits
    FogEnd,      // float bits
    FogDensity,  // float bits
    EdgeAntialias,
    ZBias,
    RangeFogEnable,
    StencilEnable,
    StencilFail,
    StencilZFail,
    StencilPass,
    StencilFunc,
    StencilRef,
    StencilMask,
    StencilWriteMask,
    TextureFactor,
    Clipping,
    Lighting,
    Ambient,
    FogVertexMode,
    ColorVertex,
    LocalViewer,
    NormalizeNormals,
    DiffuseMaterialSource,
    SpecularMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    VertexBlend,
    ClipPlaneEnable,
    PointSize,     // float bits
    PointSizeMin,  // float bits
    PointSpriteEnable,
    PointScaleEnable,
    PointScaleA,  // float bits
    PointScaleB,  // float bits
    PointScaleC,  // float bits
    MultisampleAntialias,
    MultisampleMask,
    PointSizeMax,  // float bits
    IndexedVertexBlendEnable,
    ColorWriteEnable,
    BlendOp,
    Count
};
constexpr uint32_t kRenderStateCount = static_cast<uint32_t>(RenderState::Count);
const char* renderStateName(RenderState state);

enum class TextureStageState : uint32_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,
    AddressU,
    AddressV,
    AddressW,
    BorderColor,
    MagFilter,
    MinFilter,
    MipFilter,
    MipLodBias,  // float bits
    MaxMipLevel,
    MaxAnisotropy,
    TextureTransformFlags,
    ColorArg0,
    AlphaArg0,
    ResultArg,
    Count
};
constexpr uint32_t kStageStateCount = static_cast<uint32_t>(TextureStageState::Count);
constexpr uint32_t kMaxTextureStages = 4;
const char* stageStateName(TextureStageState state);

// Values of the states above, each enumeration starting at 1 where 0 is not a meaningful value.
enum class FillMode : uint32_t { Point = 1, Wireframe, Solid };
enum class ShadeMode : uint32_t { Flat = 1, Gouraud };
enum class Blend : uint32_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSat,
};
enum class BlendOp : uint32_t { Add = 1, Subtract, RevSubtract, Min, Max };
// Culling names the winding on screen (y down) of the faces that are dropped.
enum class Cull : uint32_t { None = 1, Clockwise, CounterClockwise };
enum class Compare : uint32_t {
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
// Increment and Decrement wrap around; the Sat forms clamp.
enum class StencilOp : uint32_t {
    Keep = 1,
    Zero,
    Replace,
    IncrementSat,
    DecrementSat,
    Invert,
    Increment,
    Decrement
};
enum class FogMode : uint32_t { None = 0, Exp, Exp2, Linear };
enum class MaterialSource : uint32_t { Material = 0, Color1, Color2 };
enum class TextureOp : uint32_t {
    Disable = 1,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add,
    AddSigned,
    AddSigned2x,
    Subtract,
    AddSmooth,
    BlendDiffuseAlpha,
    BlendTextureAlpha,
    BlendFactorAlpha,
    BlendTextureAlphaPm,
    BlendCurrentAlpha,
};
// A texture argument: a source in the low four bits and modifier flags.
namespace texarg {
constexpr uint32_t kDiffuse = 0;
constexpr uint32_t kCurrent = 1;
constexpr uint32_t kTexture = 2;
constexpr uint32_t kFactor = 3;
constexpr uint32_t kSpecular = 4;
constexpr uint32_t kSourceMask = 0xf;
constexpr uint32_t kComplement = 0x10;
constexpr uint32_t kAlphaReplicate = 0x20;
}  // namespace texarg
enum class TextureAddress : uint32_t { Wrap = 1, Mirror, Clamp, Border, MirrorOnce };
enum class TextureFilter : uint32_t { None = 0, Point, Linear, Anisotropic };

inline uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline float bitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
template <typename E>
constexpr uint32_t v(E value) {
    return static_cast<uint32_t>(value);
}

enum class TransformKind : uint32_t { World, View, Projection, Count };
constexpr uint32_t kTransformCount = static_cast<uint32_t>(TransformKind::Count);

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};
struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

enum class LightType : uint32_t { Point = 1, Spot, Directional };
struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse{1, 1, 1, 0}, specular, ambient;
    Vec3 position;
    Vec3 direction{0, 0, 1};  // the way the light travels
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;  // spot cones in radians
    bool operator==(const Light&) const = default;
};
constexpr uint32_t kMaxLights = 8;

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
    bool operator==(const Viewport&) const = default;
};

namespace clearflag {
constexpr uint32_t kTarget = 1;
constexpr uint32_t kDepth = 2;
constexpr uint32_t kStencil = 4;
}  // namespace clearflag

namespace lockflag {
constexpr uint32_t kReadOnly = 0x10;
constexpr uint32_t kDiscard = 0x2000;
constexpr uint32_t kNoOverwrite = 0x1000;
}  // namespace lockflag

namespace usage {
constexpr uint32_t kWriteOnly = 0x8;
constexpr uint32_t kPoints = 0x40;
constexpr uint32_t kDynamic = 0x200;
}  // namespace usage

struct PresentParams {
    uint32_t backBufferWidth = 0;  // 0 in a window: the window's size
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::X8R8G8B8;
    uint32_t backBufferCount = 1;
    bool windowed = true;
    bool enableAutoDepthStencil = true;
    Format autoDepthStencilFormat = Format::D24S8;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    uint32_t width = 0, height = 0;
};

struct LockedRect {
    int32_t pitch = 0;  // bytes from one row to the next
    void* bits = nullptr;
};

// Capability words; the bits are the ones the game's checks test.
namespace capbit {
constexpr uint32_t kDevHwTransformAndLight = 0x10000;
constexpr uint32_t kDevPureDevice = 0x100000;
constexpr uint32_t kCaps2CanRenderWindowed = 0x80000;
constexpr uint32_t kMiscNullReference = 0x1000;
constexpr uint32_t kTextureAlpha = 0x4;
}  // namespace capbit

struct DeviceCaps {
    uint32_t devCaps = 0;
    uint32_t caps2 = 0;
    uint32_t primitiveMiscCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t vertexShaderVersion = 0;  // major << 8 | minor
    uint32_t maxVertexShaderConstants = 96;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxTextureBlendStages = 0, maxSimultaneousTextures = 0;
    uint32_t maxActiveLights = 0;
    float maxPointSize = 0;
    uint32_t maxPrimitiveCount = 0xffff, maxVertexIndex = 0xffff;
    uint32_t maxStreams = 1;
};

struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = Format::X8R8G8B8;
    bool operator==(const DisplayMode&) const = default;
};

struct AdapterInfo {
    std::string description;
    DisplayMode desktop;
    std::vector<DisplayMode> modes;
};

// The display's own modes, plus one 1024x768 mode at the desktop's rate when it has none.
std::vector<DisplayMode> completeModeList(std::vector<DisplayMode> modes,
                                          const DisplayMode& desktop);

}  // namespace qv::gfx
