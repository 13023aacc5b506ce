// Pixel probes of where things land: the pixel-centre rule of pre-transformed quads, lines and
// points, texture sampling positions, culling, depth and read-back.
#include <cmath>
#include <thread>

#include "pixel_probe.h"

namespace qv::gfx::testing {
namespace {

struct ColorVertex {  // pre-transformed with a colour: 20 bytes
    float x, y, z, rhw;
    uint32_t color;
};
// These flags describe ColorVertex's layout to setVertexFormat.
constexpr uint32_t kColorFormat = fvf::kPositionRhw | fvf::kDiffuse;

struct TexturedVertex {  // pre-transformed, colour and one texture pair: 28 bytes
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
// The same flags are passed to createVertexBuffer in the loading-thread test.
constexpr uint32_t kTexturedFormat = fvf::kPositionRhw | fvf::kDiffuse | fvf::kTex1;

struct SceneVertex {  // model space with a colour: 16 bytes
    float x, y, z;
    uint32_t color;
};

// Unlike Pipeline, this fixture does no clear in SetUp, so each test calls clear itself before
// drawing.
class PixelRules : public GlPixelTest {
protected:
    // Clears colour, depth to 1 and stencil to 0 together, so depth and stencil results from an
    // earlier loop pass cannot carry over.
    void clear(uint32_t argb = 0xff000000) {
        device_->clear(clearflag::kTarget | clearflag::kDepth | clearflag::kStencil, argb, 1, 0);
    }
    // Screen-space rectangle drawn as a two-triangle strip: bottom-left, top-left, bottom-right,
    // top-right, with rhw 1. z feeds the depth test.
    void rect(float l, float t, float r, float b, uint32_t color, float z = 0) {
        const ColorVertex v[4] = {
            {l, b, z, 1, color}, {l, t, z, 1, color}, {r, b, z, 1, color}, {r, t, z, 1, color}};
        device_->setVertexFormat(kColorFormat);
        ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, v, sizeof(ColorVertex)),
                  kOk);
    }
    // Leaves World untouched and turns lighting off, so vertex colours reach the screen unchanged.
    // The 90-degree square projection puts the view's edges at x and y of plus or minus depth.
    void useCamera() {
        device_->setTransform(TransformKind::View, Matrix4::identity());
        device_->setTransform(TransformKind::Projection,
                              Matrix4::perspectiveFovLH(1.5707964f, 1, 1, 100));
        device_->setRenderState(RenderState::Lighting, 0);
    }
    // A square facing the camera at depth z, half-size h, clockwise on screen.
    void sceneSquare(float z, float h, uint32_t color) {
        const SceneVertex v[4] = {
            {-h, -h, z, color}, {-h, h, z, color}, {h, -h, z, color}, {h, h, z, color}};
        device_->setVertexFormat(fvf::kPosition | fvf::kDiffuse);
        ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, v, sizeof(SceneVertex)),
                  kOk);
    }
};

TEST_F(PixelRules, AQuadFromIntegerCornersCoversExactlyThePixelsItNames) {
    clear();
    // Corners 10..20 by 20..30 must cover columns 10 to 19 and rows 20 to 29. The loop checks row
    // 25 across and column 15 down, and the four probes after it check the pixels just outside
    // each edge.
    rect(10, 20, 20, 30, 0xffffffff);
    readBack();
    for (uint32_t i = 10; i < 20; ++i) {
        expectPixel(i, 25, 0xffffffff);
        expectPixel(15, i + 10, 0xffffffff);
    }
    expectPixel(9, 25, 0xff000000);
    expectPixel(20, 25, 0xff000000);
    expectPixel(15, 19, 0xff000000);
    expectPixel(15, 30, 0xff000000);
}

TEST_F(PixelRules, LinesAndPointsAtIntegerCoordinatesLightThePixelTheyName) {
    clear();
    device_->setVertexFormat(kColorFormat);
    // One point at (5, 7). Its four neighbours, probed below, must stay black.
    const ColorVertex point{5, 7, 0, 1, 0xffffffff};
    ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::PointList, 1, &point, sizeof point), kOk);
    // The line from x 10 to 20 lights pixels 10 to 19 of row 30. Pixel 9 and rows 29 and 31 stay
    // black.
    const ColorVertex line[2] = {{10, 30, 0, 1, 0xffffffff}, {20, 30, 0, 1, 0xffffffff}};
    ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::LineList, 1, line, sizeof(ColorVertex)), kOk);
    const ColorVertex column[2] = {{40, 10, 0, 1, 0xffffffff}, {40, 20, 0, 1, 0xffffffff}};
    ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::LineList, 1, column, sizeof(ColorVertex)),
              kOk);
    readBack();
    expectPixel(5, 7, 0xffffffff);
    for (auto [x, y] : {std::pair{4u, 7u}, {6u, 7u}, {5u, 6u}, {5u, 8u}}) {
        expectPixel(x, y, 0xff000000);
    }
    for (uint32_t x = 10; x < 20; ++x) {
        expectPixel(x, 30, 0xffffffff);
        expectPixel(x, 29, 0xff000000);
        expectPixel(x, 31, 0xff000000);
    }
    expectPixel(9, 30, 0xff000000);
    for (uint32_t y = 10; y < 20; ++y) {
        expectPixel(40, y, 0xffffffff);
        expectPixel(39, y, 0xff000000);
        expectPixel(41, y, 0xff000000);
    }
}

TEST_F(PixelRules, BilinearTwoTexelTextureIsSampledAtTexelCentres) {
    // Two texels, black then white. Clamp addressing keeps samples before the first centre or past
    // the last one at that texel's colour.
    const TextureId texture = device_->createTexture(2, 1, 1, Format::A8R8G8B8);
    const uint32_t texels[2] = {0xff000000, 0xffffffff};
    ASSERT_TRUE(device_->writeTexture(texture, 0, texels, sizeof texels));
    clear(0xff0000ff);
    device_->setTexture(0, texture);
    device_->setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Linear));
    device_->setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Linear));
    device_->setTextureStageState(0, TextureStageState::AddressU, v(TextureAddress::Clamp));
    device_->setTextureStageState(0, TextureStageState::AddressV, v(TextureAddress::Clamp));
    // Edges half a pixel before the pixels, as the toolkit draws: four pixels over two texels
    // put the samples a quarter texel either side of each texel centre.
    const TexturedVertex v[4] = {{-0.5f, 0.5f, 0, 1, 0xffffffff, 0, 1},
                                 {-0.5f, -0.5f, 0, 1, 0xffffffff, 0, 0},
                                 {3.5f, 0.5f, 0, 1, 0xffffffff, 1, 1},
                                 {3.5f, -0.5f, 0, 1, 0xffffffff, 1, 0}};
    device_->setVertexFormat(kTexturedFormat);
    ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, v, sizeof(TexturedVertex)),
              kOk);
    readBack();
    expectPixel(0, 0, 0xff000000);
    expectPixel(1, 0, 0xff404040, 3);
    expectPixel(2, 0, 0xffbfbfbf, 3);
    expectPixel(3, 0, 0xffffffff);
    // Column 4 and row 1 lie outside the quad and keep the blue clear colour.
    expectPixel(4, 0, 0xff0000ff);
    expectPixel(0, 1, 0xff0000ff);
}

TEST_F(PixelRules, CullingDropsTheNamedWindingOnScreen) {
    struct Case {
        Cull cull;
        bool clockwise;
        bool transformed;
        bool drawn;
    };
    // A Cull value drops triangles of that winding only. The transformed cases are always
    // clockwise on screen.
    const Case cases[] = {
        {Cull::None, true, false, true},
        {Cull::None, false, false, true},
        {Cull::CounterClockwise, true, false, true},
        {Cull::CounterClockwise, false, false, false},
        {Cull::Clockwise, true, false, false},
        {Cull::Clockwise, false, false, true},
        {Cull::CounterClockwise, true, true, true},
        {Cull::Clockwise, true, true, false},
    };
    for (const Case& c : cases) {
        clear();
        device_->setRenderState(RenderState::CullMode, v(c.cull));
        if (c.transformed) {
            useCamera();
            // Clockwise on screen: bottom left, top, bottom right.
            SceneVertex tri[3] = {
                {-8, -8, 10, 0xffffffff}, {0, 8, 10, 0xffffffff}, {8, -8, 10, 0xffffffff}};
            device_->setVertexFormat(fvf::kPosition | fvf::kDiffuse);
            ASSERT_EQ(
                device_->drawPrimitiveUp(PrimitiveType::TriangleList, 1, tri, sizeof(SceneVertex)),
                kOk);
        } else {
            // Top-left, top-right, bottom-left is clockwise with y pointing down. Swapping the
            // last two vertices makes it counter-clockwise. Probe (15, 15) lies inside both.
            ColorVertex tri[3] = {
                {10, 10, 0, 1, 0xffffffff}, {50, 10, 0, 1, 0xffffffff}, {10, 50, 0, 1, 0xffffffff}};
            if (!c.clockwise) {
                std::swap(tri[1], tri[2]);
            }
            device_->setVertexFormat(kColorFormat);
            ASSERT_EQ(
                device_->drawPrimitiveUp(PrimitiveType::TriangleList, 1, tri, sizeof(ColorVertex)),
                kOk);
        }
        readBack();
        SCOPED_TRACE(::testing::Message() << "cull " << v(c.cull) << " clockwise " << c.clockwise
                                          << " transformed " << c.transformed);
        // Through the camera, the triangle's corners land near (6, 58), (32, 6) and (58, 58), so
        // (32, 36) is inside it.
        expectPixel(c.transformed ? 32 : 15, c.transformed ? 36 : 15,
                    c.drawn ? 0xffffffff : 0xff000000);
    }
}

TEST_F(PixelRules, DepthRunsFromZeroAtTheNearPlaneToOneAtTheFar) {
    clear();
    // Drawn in this order, the later 0.7 rectangle must lose to 0.5, and the 0.3 one over the
    // right half must win. The test thus expects smaller z to be nearer.
    rect(0, 0, 20, 20, 0xffff0000, 0.5f);
    rect(0, 0, 20, 20, 0xff00ff00, 0.7f);   // behind: hidden
    rect(10, 0, 20, 20, 0xff0000ff, 0.3f);  // in front: shown
    readBack();
    expectPixel(5, 5, 0xffff0000);
    expectPixel(15, 5, 0xff0000ff);

    // With zn 1 and zf 100, a surface just inside either plane is drawn, just outside it is not.
    struct Case {
        float z;
        bool drawn;
    };
    // Half-size equal to depth fills the whole view at that depth, so only the near and far
    // clipping decides whether the centre pixel is lit.
    for (const Case c :
         {Case{0.9f, false}, Case{1.1f, true}, Case{99.0f, true}, Case{101.0f, false}}) {
        clear();
        useCamera();
        sceneSquare(c.z, c.z, 0xffffffff);
        readBack();
        SCOPED_TRACE(c.z);
        expectPixel(32, 32, c.drawn ? 0xffffffff : 0xff000000);
    }
}

TEST_F(PixelRules, ReadBackEqualsWhatWasDrawnWithRowZeroOnTop) {
    clear(0xff000000);
    rect(0, 0, 32, 16, 0xffff0000);
    rect(32, 0, 64, 16, 0xff00ff00);
    rect(0, 16, 64, 64, 0xff0000ff);
    // Covers the single pixel (8, 40). Its index 40 * kSize + 8 counts rows from the top, so the
    // whole-image comparison also checks the row order.
    rect(8, 40, 9, 41, 0xffffffff);
    readBack();
    std::vector<uint32_t> expected(kSize * kSize);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            expected[y * kSize + x] = y < 16 ? (x < 32 ? 0xffff0000 : 0xff00ff00) : 0xff0000ff;
        }
    }
    expected[40 * kSize + 8] = 0xffffffff;
    EXPECT_EQ(desc_.width, kSize);
    if (pixels_ != expected) {
        ADD_FAILURE() << "the image differs from what was drawn";
        saveFailureImage();
    }
    // present must still succeed after the back buffer has been read.
    EXPECT_EQ(device_->present(), kOk);
}

TEST_F(PixelRules, ObjectsMadeOnALoadingThreadAreUploadedAtFirstUse) {
    TextureId texture = 0;
    VertexBufferId vb = 0;
    // Creation and writes happen on another thread. join makes them complete before the main
    // thread's first draw.
    std::thread loader([&] {
        texture = device_->createTexture(4, 4, 1, Format::R5G6B5);
        std::vector<uint16_t> texels(16, 0xf800);  // red
        // 16 texels at 2 bytes each make 32 bytes for the R5G6B5 level.
        device_->writeTexture(texture, 0, texels.data(), 32);
        const TexturedVertex quad[4] = {{4, 20, 0, 1, 0xffffffff, 0, 1},
                                        {4, 4, 0, 1, 0xffffffff, 0, 0},
                                        {20, 20, 0, 1, 0xffffffff, 1, 1},
                                        {20, 4, 0, 1, 0xffffffff, 1, 0}};
        // The buffer holds the four 28-byte vertices, 112 bytes, drawn below through
        // setStreamSource as a two-triangle strip from vertex 0.
        vb = device_->createVertexBuffer(sizeof quad, usage::kWriteOnly, kTexturedFormat);
        device_->writeBuffer(vb, 0, quad, sizeof quad);
    });
    loader.join();
    clear();
    device_->setTexture(0, texture);
    device_->setVertexFormat(kTexturedFormat);
    device_->setStreamSource(vb, sizeof(TexturedVertex));
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
    readBack();
    expectPixel(10, 10, 0xffff0000);

    // A change after the first upload is seen at the next draw.
    std::thread([&] {
        std::vector<uint16_t> texels(16, 0x07e0);  // green
        device_->writeTexture(texture, 0, texels.data(), 32);
    }).join();
    // There is no clear before this draw. The same pixels are overdrawn, so green at (10, 10) can
    // only come from the rewritten texture.
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
    readBack();
    expectPixel(10, 10, 0xff00ff00);
    EXPECT_TRUE(device_->releaseTexture(texture));
}

TEST_F(PixelRules, ResetMakesANewBackBufferThatDraws) {
    PresentParams params;
    // After a reset, readBack and expectPixel use the new 32x24 desc_. (31, 23) is its last pixel,
    // outside the 4x4 red rectangle.
    params.backBufferWidth = 32;
    params.backBufferHeight = 24;
    ASSERT_EQ(device_->reset(params), kOk);
    EXPECT_EQ(device_->backBufferDesc().width, 32u);
    clear(0xff00ff00);
    rect(0, 0, 4, 4, 0xffff0000);
    readBack();
    EXPECT_EQ(pixels_.size(), 32u * 24u);
    expectPixel(1, 1, 0xffff0000);
    expectPixel(31, 23, 0xff00ff00);
    // Full screen keeps its 1024x768 back buffer and scales it to the window at present.
    params.windowed = false;
    params.backBufferWidth = 1024;
    params.backBufferHeight = 768;
    ASSERT_EQ(device_->reset(params), kOk);
    clear(0xff00ff00);
    EXPECT_EQ(device_->present(), kOk);
}

TEST_F(PixelRules, TheSystemAnswersFromTheRealContext) {
    // The test expects D24S8 and D16 to be reported as usable with X8R8G8B8, and D15S1 not.
    EXPECT_TRUE(system_->checkDepthStencil(Format::X8R8G8B8, Format::D24S8));
    EXPECT_TRUE(system_->checkDepthStencil(Format::X8R8G8B8, Format::D16));
    EXPECT_FALSE(system_->checkDepthStencil(Format::X8R8G8B8, Format::D15S1));
    const DeviceCaps caps = system_->caps();
    // Only lower bounds are checked, since the limits depend on the driver behind the context.
    EXPECT_GE(caps.maxTextureWidth, 1024u);
    EXPECT_GE(caps.maxActiveLights, 8u);
    EXPECT_GE(caps.maxTextureBlendStages, 2u);
    // The test expects exactly one adapter, and among its modes one of 1024x768.
    const auto adapters = system_->adapters();
    ASSERT_EQ(adapters.size(), 1u);
    const auto& modes = adapters[0].modes;
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [](const DisplayMode& m) {
        return m.width == 1024 && m.height == 768;
    }));
}

}  // namespace
}  // namespace qv::gfx::testing
