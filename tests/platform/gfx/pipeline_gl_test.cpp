// Pixel probes of the fixed-function pipeline: blending and alpha test, texture stages,
// stencil, point sprites, fog and lighting, each against values worked out by hand.
#include <cmath>

#include "pixel_probe.h"

namespace qv::gfx::testing {
namespace {

// Pre-transformed screen position with rhw and a packed ARGB diffuse colour, laid out for
// fvf::kPositionRhw | fvf::kDiffuse.
struct ColorVertex {
    float x, y, z, rhw;
    uint32_t color;
};
// ColorVertex plus one u, v pair, matching the kTex1 format used in texturedRect.
struct TexturedVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
// Model-space position with colour. It goes through the transforms set by useCamera.
struct SceneVertex {
    float x, y, z;
    uint32_t color;
};
// Position and normal with no colour, so the lit colour comes only from the material, the ambient
// setting and the lights.
struct LitVertex {
    float x, y, z, nx, ny, nz;
};

constexpr float kQuarterTurn = 1.5707964f;

// Clamps values above 1, scales to 0..255 and rounds half away from zero. For example, 0.5 gives
// lround(127.5) = 128, and 1.004 gives 255.
uint8_t channel(float value) {
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, value) * 255));
}
// Builds an opaque expected colour from float math, for example argb(1, 0.5, 0.5) = 0xffff8080.
uint32_t argb(float r, float g, float b) {
    return 0xff000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

class Pipeline : public GlPixelTest {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        // Each test starts from black colour, depth 1 and stencil 0. The stencil test depends on
        // that zero.
        device_->clear(clearflag::kTarget | clearflag::kDepth | clearflag::kStencil, 0xff000000, 1,
                       0);
    }
    // Screen-space rectangle as a two-triangle strip in the order bottom-left, top-left,
    // bottom-right, top-right, at z 0 with rhw 1.
    void rect(float l, float t, float r, float b, uint32_t color) {
        const ColorVertex v[4] = {
            {l, b, 0, 1, color}, {l, t, 0, 1, color}, {r, b, 0, 1, color}, {r, t, 0, 1, color}};
        // The format is set on every call because the other draws in a test switch it.
        device_->setVertexFormat(fvf::kPositionRhw | fvf::kDiffuse);
        ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, v, sizeof(ColorVertex)),
                  kOk);
    }
    void texturedRect(float l, float t, float r, float b, uint32_t color) {
        // Stretches the whole texture over the rectangle, with (0, 0) at the top-left and (1, 1)
        // at the bottom-right.
        const TexturedVertex v[4] = {{l, b, 0, 1, color, 0, 1},
                                     {l, t, 0, 1, color, 0, 0},
                                     {r, b, 0, 1, color, 1, 1},
                                     {r, t, 0, 1, color, 1, 0}};
        device_->setVertexFormat(fvf::kPositionRhw | fvf::kDiffuse | fvf::kTex1);
        ASSERT_EQ(
            device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, v, sizeof(TexturedVertex)),
            kOk);
    }
    // With identity world and view, model space is view space. A 90-degree field of view and
    // aspect 1 put the screen edges at x and y of plus or minus z, between near 1 and far 100.
    void useCamera() {
        device_->setTransform(TransformKind::World, Matrix4::identity());
        device_->setTransform(TransformKind::View, Matrix4::identity());
        device_->setTransform(TransformKind::Projection,
                              Matrix4::perspectiveFovLH(kQuarterTurn, 1, 1, 100));
    }
};

TEST_F(Pipeline, BlendingMixesBySourceAlphaAndAlphaTestDropsFragments) {
    device_->clear(clearflag::kTarget, 0xff0000ff, 1, 0);
    // Untextured: a stage without a texture samples opaque white, so alpha comes from diffuse.
    device_->setTextureStageState(0, TextureStageState::AlphaArg1, texarg::kDiffuse);
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    device_->setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    // Alpha 0x80 gives a source weight of 128/255. Over the blue clear, red becomes 255 * 128/255
    // = 128 and blue becomes 255 * 127/255 = 127, as probed at (8, 8).
    rect(0, 0, 16, 16, 0x80ff0000);
    device_->setRenderState(RenderState::SrcBlend, v(Blend::One));
    // One/One adds the green to the blue underneath, so (24, 8) must read cyan 0xff00ffff.
    device_->setRenderState(RenderState::DestBlend, v(Blend::One));
    rect(16, 0, 32, 16, 0xff00ff00);
    // With blending off, a fragment that passes the alpha test writes white straight over the
    // blue.
    device_->setRenderState(RenderState::AlphaBlendEnable, 0);
    device_->setRenderState(RenderState::AlphaTestEnable, 1);
    device_->setRenderState(RenderState::AlphaRef, 0x80);
    device_->setRenderState(RenderState::AlphaFunc, v(Compare::Greater));
    rect(0, 20, 16, 36, 0x80ffffff);  // not above the reference: dropped
    rect(16, 20, 32, 36, 0x81ffffff);
    readBack();
    expectPixel(8, 8, argb(128 / 255.0f, 0, 127 / 255.0f), 2);
    expectPixel(24, 8, 0xff00ffff);
    expectPixel(8, 28, 0xff0000ff);
    expectPixel(24, 28, 0xffffffff);
}

TEST_F(Pipeline, TextureStagesModulateSelectAddAndBlend) {
    const TextureId texture = device_->createTexture(1, 1, 1, Format::A8R8G8B8);
    const uint32_t texel = 0xff8040ff;
    ASSERT_TRUE(device_->writeTexture(texture, 0, &texel, 4));
    device_->setTexture(0, texture);
    // The texel 0xff8040ff gives t, and the vertex colour 0x40ff8040 gives d and a. With these,
    // Modulate works out to 0xff802040, since 128/255 * 1 gives 128, 64/255 * 128/255 gives 32,
    // and 1 * 64/255 gives 64.
    const float t[3] = {128 / 255.0f, 64 / 255.0f, 1.0f};
    const float d[3] = {1.0f, 128 / 255.0f, 64 / 255.0f};
    const float a = 0x40 / 255.0f;  // the diffuse alpha
    struct Case {
        TextureOp op;
        uint32_t expected;
    };
    // Sums and products above 1, such as Add on red (128/255 + 1), rely on channel clamping to
    // 255.
    const Case cases[] = {
        {TextureOp::Modulate, argb(t[0] * d[0], t[1] * d[1], t[2] * d[2])},
        {TextureOp::Modulate2x, argb(2 * t[0] * d[0], 2 * t[1] * d[1], 2 * t[2] * d[2])},
        {TextureOp::Modulate4x, argb(4 * t[0] * d[0], 4 * t[1] * d[1], 4 * t[2] * d[2])},
        {TextureOp::SelectArg1, argb(t[0], t[1], t[2])},
        {TextureOp::SelectArg2, argb(d[0], d[1], d[2])},
        {TextureOp::Add, argb(t[0] + d[0], t[1] + d[1], t[2] + d[2])},
        {TextureOp::BlendDiffuseAlpha,
         argb(t[0] * a + d[0] * (1 - a), t[1] * a + d[1] * (1 - a), t[2] * a + d[2] * (1 - a))},
    };
    // Case i fills an 8-pixel column starting at x = 8i and is probed at its centre, i * 8 + 4.
    float x = 0;
    for (const Case& c : cases) {
        // Arg1 is the texture and Arg2 is diffuse, so SelectArg1 must show the texel and
        // SelectArg2 the vertex colour.
        device_->setTextureStageState(0, TextureStageState::ColorArg1, texarg::kTexture);
        device_->setTextureStageState(0, TextureStageState::ColorArg2, texarg::kDiffuse);
        device_->setTextureStageState(0, TextureStageState::ColorOp, v(c.op));
        texturedRect(x, 0, x + 8, 8, 0x40ff8040);
        x += 8;
    }
    // A second stage that selects the texture factor after a modulating first one.
    device_->setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate));
    device_->setRenderState(RenderState::TextureFactor, 0xff204060);
    device_->setTextureStageState(1, TextureStageState::ColorOp, v(TextureOp::SelectArg1));
    device_->setTextureStageState(1, TextureStageState::ColorArg1, texarg::kFactor);
    // A white vertex colour in the row below the cases. The probe expects exactly the factor
    // 0xff204060.
    texturedRect(0, 16, 8, 24, 0xffffffff);
    readBack();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(v(cases[i].op));
        expectPixel(static_cast<uint32_t>(i * 8 + 4), 4, cases[i].expected, 3);
    }
    expectPixel(4, 20, 0xff204060);
}

TEST_F(Pipeline, LevelZeroIsSampledUnlessAMipFilterIsSet) {
    // Two levels: red 16x16 at level 0 and green 8x8 at level 1. Each write is width * height * 4
    // bytes.
    const TextureId texture = device_->createTexture(16, 16, 2, Format::X8R8G8B8);
    const std::vector<uint32_t> red(16 * 16, 0xffff0000), green(8 * 8, 0xff00ff00);
    ASSERT_TRUE(device_->writeTexture(texture, 0, red.data(), 16 * 16 * 4));
    ASSERT_TRUE(device_->writeTexture(texture, 1, green.data(), 8 * 8 * 4));
    device_->setTexture(0, texture);
    texturedRect(0, 0, 8, 8, 0xffffffff);  // minified by two: level 1 when mipmapping
    device_->setTextureStageState(0, TextureStageState::MipFilter, v(TextureFilter::Point));
    // The same 16-texel texture over 8 pixels, now with a point mip filter, so the test expects
    // level 1's green.
    texturedRect(8, 0, 16, 8, 0xffffffff);
    readBack();
    expectPixel(4, 4, 0xffff0000);
    expectPixel(12, 4, 0xff00ff00);
}

TEST_F(Pipeline, StencilIncrementsAndDecrementsWithWrapAndTests) {
    // Always passes every fragment. With colour and depth writes off, the first three rectangles
    // change only the stencil.
    device_->setRenderState(RenderState::StencilEnable, 1);
    device_->setRenderState(RenderState::StencilFunc, v(Compare::Always));
    device_->setRenderState(RenderState::ColorWriteEnable, 0);
    device_->setRenderState(RenderState::ZWriteEnable, 0);
    device_->setRenderState(RenderState::StencilPass, v(StencilOp::Increment));
    // Increments columns 0 to 31 to 1.
    rect(0, 0, 32, 64, 0xffffffff);
    rect(0, 0, 16, 64, 0xffffffff);  // the left half of it twice: 2
    device_->setRenderState(RenderState::StencilPass, v(StencilOp::Decrement));
    rect(32, 0, 64, 64, 0xffffffff);  // 0 - 1 wraps to 255
    device_->setRenderState(RenderState::ColorWriteEnable, 0xf);
    // Keep leaves the built-up values unchanged while they are tested.
    device_->setRenderState(RenderState::StencilPass, v(StencilOp::Keep));
    device_->setRenderState(RenderState::StencilFunc, v(Compare::Equal));
    device_->setRenderState(RenderState::StencilRef, 1);
    // Green lands only where the stencil is 1, which is columns 16 to 31.
    rect(0, 0, 64, 64, 0xff00ff00);
    device_->setRenderState(RenderState::StencilRef, 255);
    // Red lands only where it is 255, which is columns 32 to 63.
    rect(0, 0, 64, 64, 0xffff0000);
    // Where the value is at least 2 (less-or-equal test of reference 2): the twice-drawn strip and
    // the wrapped half.
    device_->setRenderState(RenderState::StencilFunc, v(Compare::LessEqual));
    device_->setRenderState(RenderState::StencilRef, 2);
    // Additive blue over what is there: black in columns 0 to 15 becomes blue, and red in the
    // right half becomes magenta. Columns 16 to 31 fail the test and stay green.
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setRenderState(RenderState::SrcBlend, v(Blend::One));
    device_->setRenderState(RenderState::DestBlend, v(Blend::One));
    rect(0, 0, 64, 64, 0xff0000ff);
    readBack();
    expectPixel(8, 32, 0xff0000ff);   // 2: only the last pass
    expectPixel(24, 32, 0xff00ff00);  // 1
    expectPixel(48, 32, 0xffff00ff);  // 255: red, then blue added
}

TEST_F(Pipeline, PointSpriteSizeFollowsTheScaleFormulaAtAKnownDistance) {
    useCamera();
    device_->setRenderState(RenderState::Lighting, 0);
    device_->setRenderState(RenderState::PointSpriteEnable, 1);
    device_->setRenderState(RenderState::PointScaleEnable, 1);
    device_->setRenderStateFloat(RenderState::PointSize, 1.0f);
    device_->setRenderStateFloat(RenderState::PointScaleA, 0.0f);
    device_->setRenderStateFloat(RenderState::PointScaleB, 0.0f);
    // With A = B = 0 and C = 1, the scale reduces to 1 / distance.
    device_->setRenderStateFloat(RenderState::PointScaleC, 1.0f);
    // 64 pixels of viewport height * size 1 * sqrt(1 / (C * 8^2)) = 8 pixels across.
    const SceneVertex point{0, 0, 8, 0xffffffff};
    device_->setVertexFormat(fvf::kPosition | fvf::kDiffuse);
    ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::PointList, 1, &point, sizeof point), kOk);
    readBack();
    // Counts lit pixels along row 32 and column 32. Eight centred on 32 spans 28 to 35, and the
    // corner probes check those bounds.
    uint32_t across = 0, down = 0;
    for (uint32_t i = 0; i < kSize; ++i) {
        across += (pixel(i, 32) & 0xffffff) != 0;
        down += (pixel(32, i) & 0xffffff) != 0;
    }
    EXPECT_EQ(across, 8u);
    EXPECT_EQ(down, 8u);
    expectPixel(28, 28, 0xffffffff);
    expectPixel(35, 35, 0xffffffff);
    // EXPECT_EQ writes no image, so a wrong count saves one here. A failed corner probe already
    // saves its own.
    if (across != 8 || down != 8) {
        saveFailureImage();
    }
}

TEST_F(Pipeline, LinearFogMixesTheFogColourByDepth) {
    useCamera();
    device_->setRenderState(RenderState::Lighting, 0);
    device_->setRenderState(RenderState::FogEnable, 1);
    device_->setRenderState(RenderState::FogTableMode, v(FogMode::Linear));
    device_->setRenderStateFloat(RenderState::FogStart, 0.0f);
    device_->setRenderStateFloat(RenderState::FogEnd, 20.0f);
    device_->setRenderState(RenderState::FogColor, 0xffff0000);
    // At depth 10 of 0..20 the fog factor is (20 - 10) / 20: half white, half red.
    const SceneVertex quad[4] = {{-20, -20, 10, 0xffffffff},
                                 {-20, 20, 10, 0xffffffff},
                                 {20, -20, 10, 0xffffffff},
                                 {20, 20, 10, 0xffffffff}};
    device_->setVertexFormat(fvf::kPosition | fvf::kDiffuse);
    ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, quad, sizeof(SceneVertex)),
              kOk);
    readBack();
    // Half white and half red gives (1, 0.5, 0.5), where 0.5 rounds to 128.
    expectPixel(32, 32, argb(1.0f, 0.5f, 0.5f), 3);
}

TEST_F(Pipeline, DirectionalAndPointLightsLightAQuadAsComputedByHand) {
    useCamera();
    // The ambient colour times material ambient 1 adds 0x20 to every channel. It is the only term
    // in blue.
    device_->setRenderState(RenderState::Ambient, 0x00202020);
    Material material;
    material.diffuse = {1, 1, 1, 1};
    material.ambient = {1, 1, 1, 1};
    device_->setMaterial(material);
    Light sun;
    sun.type = LightType::Directional;
    // The light travels along +z against normals of -z, so the facing factor is 1 and red gets the
    // full 0.5.
    sun.direction = {0, 0, 1};
    sun.diffuse = {0.5f, 0, 0, 1};
    Light lamp;
    lamp.type = LightType::Point;
    lamp.position = {0, 0, 5};
    lamp.diffuse = {0, 0.5f, 0, 1};
    lamp.attenuation0 = 1;
    // Attenuation is 1 / (1 + 0.1 d). At d = sqrt(57), about 7.55, the lamp adds about 0.19 to
    // green. The range of 100 covers that distance.
    lamp.attenuation1 = 0.1f;
    lamp.range = 100;
    device_->setLight(0, sun);
    device_->setLight(1, lamp);
    device_->lightEnable(0, true);
    device_->lightEnable(1, true);
    // A square at depth 10 facing the camera, corners (+-4, +-4): every corner sees the lamp at
    // distance sqrt(4^2 + 4^2 + 5^2) with cos = 5 / that distance, so the square is flat.
    const float distance = std::sqrt(57.0f);
    const float ambient = 0x20 / 255.0f;
    const float red = ambient + 0.5f * 1.0f;
    const float green = ambient + 0.5f * (5 / distance) / (1 + 0.1f * distance);
    const LitVertex quad[4] = {
        {-4, -4, 10, 0, 0, -1}, {-4, 4, 10, 0, 0, -1}, {4, -4, 10, 0, 0, -1}, {4, 4, 10, 0, 0, -1}};
    device_->setVertexFormat(fvf::kPosition | fvf::kNormal);
    ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, quad, sizeof(LitVertex)),
              kOk);
    readBack();
    expectPixel(32, 32, argb(red, green, ambient), 3);
}

}  // namespace
}  // namespace qv::gfx::testing
