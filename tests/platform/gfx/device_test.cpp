/*
 * Tests the gfx Device API on a recording backend that stores events instead of drawing. The
 * fixture sends the gfx log into logLines and creates a 320×240 device from a RecordingSystem.
 * Tests reach that backend through backendOf to read its events, draws and shutdown flag. Covered
 * are default states, the event stream of state calls and draws, indexed draws, and refusal of bad
 * draws and locks with one log line each. Also covered are state blocks, faked device loss through
 * an environment variable, reference counts, creation on another thread, clear and read-back,
 * lights, materials and constants, vertex layouts and mode-list completion.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/gfx/device.h"
#include "platform/gfx/gfx_log.h"
#include "platform/gfx/recording_backend.h"

namespace qv::gfx {
namespace {

// Field order follows kScreenFormat: x, y, z and rhw at bytes 0 to 15, color at 16, and u and v at
// 20 and 24. The VertexFormat test checks the same offsets (28 bytes, diffuse 16, tex0 20).
struct ScreenVertex {  // pre-transformed, diffuse, one texture pair: 28 bytes
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kScreenFormat = fvf::kPositionRhw | fvf::kDiffuse | fvf::kTex1;

class RecordingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Capturing the log lets a test count how many lines one refused call writes.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        PresentParams params;
        params.backBufferWidth = 320;
        params.backBufferHeight = 240;
        device = system.createDevice(params);
        ASSERT_NE(device, nullptr);
    }
    // Clearing the sink stops later tests from logging into this fixture's vector after it is
    // destroyed.
    void TearDown() override { setLogSink({}); }

    RecordingBackend& backend() { return RecordingSystem::backendOf(*device); }

    // A quad of two triangles from (l, t) to (r, b), in the order the toolkit writes them.
    static std::vector<ScreenVertex> quad(float l, float t, float r, float b,
                                          uint32_t color = 0xffffffff) {
        // Vertex 1 is the top-left corner (l, t) and vertex 2 the bottom-right (r, b); the tests
        // below read these positions back.
        return {{l, b, 0, 1, color, 0, 1}, {l, t, 0, 1, color, 0, 0}, {r, b, 0, 1, color, 1, 1},
                {r, t, 0, 1, color, 1, 0}, {r, b, 0, 1, color, 1, 1}, {l, t, 0, 1, color, 0, 0}};
    }

    RecordingSystem system;
    std::unique_ptr<Device> device;
    std::vector<std::string> logLines;
};

// Each state a fresh device reports is checked against its expected starting value; a failure
// names the state through renderStateName.
TEST_F(RecordingDeviceTest, StatesStartAtTheClassicDefaults) {
    struct Case {
        RenderState state;
        uint32_t value;
    };
    const Case cases[] = {
        {RenderState::ZEnable, 1},
        {RenderState::ZWriteEnable, 1},
        {RenderState::Lighting, 1},
        {RenderState::CullMode, v(Cull::CounterClockwise)},
        {RenderState::AlphaBlendEnable, 0},
        {RenderState::SrcBlend, v(Blend::One)},
        {RenderState::DestBlend, v(Blend::Zero)},
        {RenderState::ZFunc, v(Compare::LessEqual)},
        {RenderState::AlphaFunc, v(Compare::Always)},
        {RenderState::StencilEnable, 0},
        {RenderState::StencilFunc, v(Compare::Always)},
        {RenderState::StencilMask, 0xffffffffu},
        {RenderState::FogEnable, 0},
        {RenderState::FogEnd, floatBits(1.0f)},
        {RenderState::Ambient, 0},
        {RenderState::ColorVertex, 1},
        {RenderState::DiffuseMaterialSource, v(MaterialSource::Color1)},
        {RenderState::ShadeMode, v(ShadeMode::Gouraud)},
        {RenderState::FillMode, v(FillMode::Solid)},
        {RenderState::PointSize, floatBits(1.0f)},
        {RenderState::PointScaleA, floatBits(1.0f)},
        {RenderState::TextureFactor, 0xffffffffu},
        {RenderState::ColorWriteEnable, 0xf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device->renderState(c.state), c.value) << renderStateName(c.state);
    }
    EXPECT_EQ(device->textureStageState(0, TextureStageState::ColorOp), v(TextureOp::Modulate));
    EXPECT_EQ(device->textureStageState(0, TextureStageState::ColorArg1), texarg::kTexture);
    EXPECT_EQ(device->textureStageState(0, TextureStageState::ColorArg2), texarg::kCurrent);
    EXPECT_EQ(device->textureStageState(0, TextureStageState::AlphaOp), v(TextureOp::SelectArg1));
    // Texture stage 1 starts disabled and reads texture coordinate set 1.
    EXPECT_EQ(device->textureStageState(1, TextureStageState::ColorOp), v(TextureOp::Disable));
    EXPECT_EQ(device->textureStageState(1, TextureStageState::TexCoordIndex), 1u);
    EXPECT_EQ(device->textureStageState(0, TextureStageState::MagFilter), v(TextureFilter::Point));
    EXPECT_EQ(device->textureStageState(0, TextureStageState::MipFilter), v(TextureFilter::None));
    EXPECT_EQ(device->textureStageState(0, TextureStageState::AddressU), v(TextureAddress::Wrap));
    EXPECT_EQ(device->transform(TransformKind::World), Matrix4::identity());
    // The default viewport covers the whole 320×240 back buffer with a depth range of 0 to 1.
    EXPECT_EQ(device->viewport(), (Viewport{0, 0, 320, 240, 0, 1}));
    EXPECT_FALSE(device->lightEnabled(0));
}

TEST_F(RecordingDeviceTest, LogsStateCallsAndDrawsWithTheStatesInForce) {
    const TextureId texture = device->createTexture(4, 4, 1, Format::A8R8G8B8);
    device->setRenderState(RenderState::Lighting, 0);
    device->setTexture(0, texture);
    device->setVertexFormat(kScreenFormat);
    const auto vertices = quad(10, 20, 30, 40, 0x80ff0000);
    ASSERT_EQ(device->beginScene(), kOk);
    ASSERT_EQ(device->drawPrimitiveUp(PrimitiveType::TriangleList, 2, vertices.data(),
                                      sizeof(ScreenVertex)),
              kOk);
    ASSERT_EQ(device->endScene(), kOk);
    ASSERT_EQ(device->present(), kOk);

    // takeEvents yields seven events: the three state calls in call order, scene begin, the draw,
    // scene end and present. Creating the texture adds no event.
    const auto events = backend().takeEvents();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(std::get<StateChange>(events[0]),
              (StateChange{StateChange::Kind::Render, v(RenderState::Lighting), 0, 0}));
    EXPECT_EQ(std::get<StateChange>(events[1]),
              (StateChange{StateChange::Kind::Texture, 0, 0, texture}));
    EXPECT_EQ(std::get<StateChange>(events[2]),
              (StateChange{StateChange::Kind::VertexFormat, 0, 0, kScreenFormat}));
    EXPECT_TRUE(std::get<RecordedScene>(events[3]).begin);
    // A recorded draw carries both the call and a snapshot of every state in force when it was
    // made, so untouched states such as ZEnable show their defaults.
    const auto& draw = std::get<RecordedDraw>(events[4]);
    EXPECT_EQ(draw.call.type, PrimitiveType::TriangleList);
    EXPECT_EQ(draw.call.primitiveCount, 2u);
    // A triangle list of two primitives needs 2 × 3 = 6 vertices; a user-pointer draw reports
    // vertex buffer 0.
    EXPECT_EQ(draw.call.vertexCount, 6u);
    EXPECT_EQ(draw.call.vertexBuffer, 0u);
    EXPECT_EQ(draw.call.textures[0].id, texture);
    EXPECT_EQ(draw.state.get(RenderState::Lighting), 0u);
    EXPECT_EQ(draw.state.get(RenderState::ZEnable), 1u);
    // vertexFloat takes a vertex index and a byte offset: offsets 0 and 4 of vertex 1 are x = 10
    // and y = 20, the quad's top-left corner.
    EXPECT_FLOAT_EQ(draw.vertexFloat(1, 0), 10.0f);
    EXPECT_FLOAT_EQ(draw.vertexFloat(1, 4), 20.0f);
    EXPECT_EQ(draw.vertexColor(0), 0x80ff0000u);
    EXPECT_FALSE(std::get<RecordedScene>(events[5]).begin);
    EXPECT_TRUE(std::holds_alternative<RecordedPresent>(events[6]));
}

TEST_F(RecordingDeviceTest, IndexedDrawFromBuffersCarriesItsIndicesAndBase) {
    const auto vertices = quad(0, 0, 8, 8);
    const VertexBufferId vb =
        device->createVertexBuffer(sizeof(ScreenVertex) * 6, usage::kWriteOnly, kScreenFormat);
    // Twelve bytes hold the six 16-bit indices written below.
    const IndexBufferId ib = device->createIndexBuffer(12, usage::kWriteOnly, Format::Index16);
    ASSERT_TRUE(device->writeBuffer(vb, 0, vertices.data(), sizeof(ScreenVertex) * 6));
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 1};
    ASSERT_TRUE(device->writeBuffer(ib, 0, indices, sizeof indices));
    device->setVertexFormat(kScreenFormat);
    device->setStreamSource(vb, sizeof(ScreenVertex));
    device->setIndices(ib, 1);
    // Start index 3 with one triangle selects indices 3, 4 and 1. The base vertex of 1 comes from
    // setIndices, not from the draw call.
    ASSERT_EQ(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 5, 3, 1), kOk);
    const auto draws = backend().draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{3, 4, 1}));
    EXPECT_EQ(draws[0].call.baseVertex, 1u);
    // Vertex 0 of the draw is the buffer's vertex 1 (the base).
    EXPECT_FLOAT_EQ(draws[0].vertexFloat(0, 4), vertices[1].y);
}

TEST_F(RecordingDeviceTest, RefusesBadDrawsAndLocksWithALogLineInsteadOfCrashing) {
    // The vertex buffer holds six 28-byte vertices. The index buffer holds three indices, and the
    // last of them, 9, lies beyond those six vertices.
    const VertexBufferId vb = device->createVertexBuffer(28 * 6, 0, kScreenFormat);
    const IndexBufferId ib = device->createIndexBuffer(6, 0, Format::Index16);
    const uint16_t wild[3] = {0, 1, 9};
    ASSERT_TRUE(device->writeBuffer(ib, 0, wild, sizeof wild));
    device->setVertexFormat(kScreenFormat);
    const auto vertices = quad(0, 0, 4, 4);

    struct Case {
        const char* name;
        std::function<Result()> call;
    };
    const Case cases[] = {
        {"vertices beyond the buffer",
         [&] {
             device->setStreamSource(vb, 28);
             // Starting at vertex 1, two triangles need vertices 1 to 6, one past the buffer's
             // last vertex, 5.
             return device->drawPrimitive(PrimitiveType::TriangleList, 1, 2);
         }},
        {"an index beyond the vertices",
         [&] {
             device->setStreamSource(vb, 28);
             device->setIndices(ib, 0);
             // Index 9 points beyond the six vertices the call allows.
             return device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 6, 0, 1);
         }},
        {"indices beyond the index buffer",
         [&] {
             device->setStreamSource(vb, 28);
             device->setIndices(ib, 0);
             // Starting at index 1, one triangle reads indices 1 to 3, but the buffer holds only
             // three (0 to 2).
             return device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 6, 1, 1);
         }},
        {"a released texture",
         [&] {
             const TextureId t = device->createTexture(2, 2, 1, Format::A8R8G8B8);
             device->setTexture(0, t);
             device->releaseTexture(t);
             // The texture stays bound to stage 0 after its release, so the draw refers to an
             // object that no longer exists.
             return device->drawPrimitiveUp(PrimitiveType::TriangleList, 2, vertices.data(), 28);
         }},
        {"a stride shorter than the vertex",
         [&] {
             // The texture is unbound first so that only the stride is wrong: 20 bytes is shorter
             // than the 28-byte layout.
             device->setTexture(0, 0);
             return device->drawPrimitiveUp(PrimitiveType::TriangleList, 2, vertices.data(), 20);
         }},
        {"a vertex buffer that was never made",
         [&] {
             device->setStreamSource(999, 28);
             return device->drawPrimitive(PrimitiveType::TriangleList, 0, 1);
         }},
    };
    // Each bad call must return kInvalidCall and write exactly one log line; clearing the log per
    // case keeps the counts apart. None of them may reach the backend as a draw.
    for (const Case& c : cases) {
        logLines.clear();
        EXPECT_EQ(c.call(), kInvalidCall) << c.name;
        EXPECT_EQ(logLines.size(), 1u) << c.name;
    }
    EXPECT_TRUE(backend().draws().empty());

    void* bits = nullptr;
    // Locks on the 168-byte buffer: bytes 100 to 200 run past the end, and offset 200 lies past it
    // even with size 0. A second lock while one is held is refused until unlockBuffer.
    EXPECT_FALSE(device->lockBuffer(vb, 100, 100, &bits, lockflag::kDiscard));
    EXPECT_FALSE(device->lockBuffer(vb, 200, 0, &bits, 0));
    EXPECT_TRUE(device->lockBuffer(vb, 0, 0, &bits, lockflag::kNoOverwrite));
    EXPECT_FALSE(device->lockBuffer(vb, 0, 4, &bits, 0)) << "locked twice";
    EXPECT_TRUE(device->unlockBuffer(vb));
    LockedRect rect;
    const TextureId t = device->createTexture(8, 8, 0, Format::R5G6B5);
    // A level count of 0 builds the full chain: 8×8 gives 8, 4, 2 and 1, so four levels. Level 3
    // is 1×1 at 2 bytes per R5G6B5 texel, so its pitch is 2. Level 4 does not exist, and a depth
    // format is refused as a texture with id 0.
    EXPECT_EQ(device->textureLevelCount(t), 4u);
    EXPECT_TRUE(device->lockTexture(t, 3, rect));
    EXPECT_EQ(rect.pitch, 2);
    EXPECT_FALSE(device->lockTexture(t, 4, rect));
    EXPECT_EQ(device->createTexture(8, 8, 1, Format::D16), 0u);
}

TEST_F(RecordingDeviceTest, StateBlocksRecordCaptureAndRestore) {
    device->beginStateBlock();
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    device->setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Linear));
    // endStateBlock returns a non-zero id on success.
    const StateBlockId block = device->endStateBlock();
    ASSERT_NE(block, 0u);
    // Recording does not carry the calls out.
    EXPECT_EQ(device->renderState(RenderState::AlphaBlendEnable), 0u);

    ASSERT_TRUE(device->applyStateBlock(block));
    EXPECT_EQ(device->renderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->renderState(RenderState::SrcBlend), v(Blend::SrcAlpha));
    EXPECT_EQ(device->textureStageState(0, TextureStageState::MagFilter), v(TextureFilter::Linear));

    // Capture takes the current values of the states the block holds, and only those.
    device->setRenderState(RenderState::SrcBlend, v(Blend::One));
    device->setRenderState(RenderState::Lighting, 0);
    // The capture stores SrcBlend = One and AlphaBlendEnable = 1, the current values. Lighting is
    // not in the block, so applying it later leaves Lighting at the 0 set above.
    ASSERT_TRUE(device->captureStateBlock(block));
    device->setRenderState(RenderState::SrcBlend, v(Blend::DestColor));
    device->setRenderState(RenderState::AlphaBlendEnable, 0);
    device->applyStateBlock(block);
    EXPECT_EQ(device->renderState(RenderState::SrcBlend), v(Blend::One));
    EXPECT_EQ(device->renderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->renderState(RenderState::Lighting), 0u);

    // A whole-state block brings back everything, lights and transforms included.
    Light light;
    light.diffuse = {1, 0, 0, 1};
    device->setLight(2, light);
    device->lightEnable(2, true);
    // The All block snapshots the whole state at this point, including light 2. state() gives a
    // copy to compare against once everything has been changed and the block applied.
    const StateBlockId all = device->createStateBlock(StateBlockKind::All);
    const DeviceState saved = device->state();
    device->setRenderState(RenderState::ZEnable, 0);
    device->setTransform(TransformKind::View, Matrix4::translation(1, 2, 3));
    device->lightEnable(2, false);
    device->setViewport({10, 10, 20, 20, 0, 1});
    device->applyStateBlock(all);
    const DeviceState restored = device->state();
    EXPECT_EQ(restored.render, saved.render);
    EXPECT_EQ(restored.transform, saved.transform);
    EXPECT_EQ(restored.lights, saved.lights);
    EXPECT_EQ(restored.viewport, saved.viewport);
    EXPECT_TRUE(device->deleteStateBlock(all));
    // A deleted block can no longer be applied.
    EXPECT_FALSE(device->applyStateBlock(all));
}

TEST_F(RecordingDeviceTest, FakedLossReportsLostThenNotResetThenWorksAfterReset) {
    // The variable only affects the device created while it is set, so it is removed straight
    // after; the fixture's own device was made without it.
    setenv("QUILVARINE_FAKE_LOST", "2", 1);
    PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 48;
    auto lost = system.createDevice(params);
    unsetenv("QUILVARINE_FAKE_LOST");
    auto& recorder = RecordingSystem::backendOf(*lost);

    EXPECT_EQ(lost->testCooperativeLevel(), kDeviceLost);
    EXPECT_EQ(lost->present(), kDeviceLost);
    EXPECT_EQ(lost->reset(params), kDeviceLost) << "a lost device cannot be reset yet";
    EXPECT_EQ(lost->testCooperativeLevel(), kDeviceLost);
    // Traced here: two cooperative-level checks, one present and one refused reset report the
    // device lost, and the next check reports it is waiting for a reset.
    EXPECT_EQ(lost->testCooperativeLevel(), kDeviceNotReset);
    const auto vertices = quad(0, 0, 4, 4);
    lost->setVertexFormat(kScreenFormat);
    // While waiting for a reset, draws still return kOk but record nothing.
    EXPECT_EQ(lost->drawPrimitiveUp(PrimitiveType::TriangleList, 2, vertices.data(), 28), kOk);
    EXPECT_TRUE(recorder.draws().empty()) << "a device waiting for its reset draws nothing";

    params.backBufferWidth = 128;
    // Reset applies the new parameters: the back buffer now reports width 128.
    ASSERT_EQ(lost->reset(params), kOk);
    EXPECT_EQ(lost->testCooperativeLevel(), kOk);
    EXPECT_EQ(lost->backBufferDesc().width, 128u);
    lost->setVertexFormat(kScreenFormat);
    EXPECT_EQ(lost->drawPrimitiveUp(PrimitiveType::TriangleList, 2, vertices.data(), 28), kOk);
    EXPECT_EQ(recorder.draws().size(), 1u);
    EXPECT_EQ(lost->present(), kOk);
    EXPECT_EQ(device->testCooperativeLevel(), kOk)
        << "devices made without the hook are never lost";
}

TEST_F(RecordingDeviceTest, ObjectsHoldReferencesUntilReleased) {
    // The device starts with one reference; addRef and release return the new count.
    EXPECT_EQ(device->addRef(), 2u);
    EXPECT_EQ(device->release(), 1u);
    const TextureId texture = device->createTexture(4, 4, 1, Format::X8R8G8B8);
    const VertexBufferId vb = device->createVertexBuffer(64, 0, 0);
    // Each created texture or buffer holds one device reference, so the count before this addRef
    // is 3.
    EXPECT_EQ(device->addRef(), 4u);
    EXPECT_EQ(device->release(), 3u);
    EXPECT_TRUE(device->releaseTexture(texture));
    // The backend records each released texture id; releasing the same texture again fails.
    EXPECT_EQ(backend().forgottenTextures(), (std::vector<TextureId>{texture}));
    EXPECT_FALSE(device->releaseTexture(texture));
    EXPECT_TRUE(device->releaseBuffer(vb));
    EXPECT_FALSE(backend().shutDownCalled());
    // The last release takes the count to 0 and shuts the backend down.
    EXPECT_EQ(device->release(), 0u);
    EXPECT_TRUE(backend().shutDownCalled());
}

TEST_F(RecordingDeviceTest, ObjectsMadeOnALoadingThreadDrawOnTheWindowThread) {
    TextureId texture = 0;
    VertexBufferId vb = 0;
    std::thread loader([&] {
        texture = device->createTexture(2, 2, 1, Format::A8R8G8B8);
        const uint32_t texels[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
        device->writeTexture(texture, 0, texels, sizeof texels);
        const auto vertices = quad(1, 2, 3, 4);
        vb = device->createVertexBuffer(sizeof(ScreenVertex) * 6, usage::kWriteOnly, kScreenFormat);
        device->writeBuffer(vb, 0, vertices.data(), sizeof(ScreenVertex) * 6);
        // Drawing belongs to the window thread.
        device->setVertexFormat(kScreenFormat);
        device->setStreamSource(vb, sizeof(ScreenVertex));
        // Creating and filling objects works on the loader thread, but drawing there returns
        // kWrongThread and records nothing.
        EXPECT_EQ(device->drawPrimitive(PrimitiveType::TriangleList, 0, 2), kWrongThread);
    });
    loader.join();
    device->setTexture(0, texture);
    ASSERT_EQ(device->drawPrimitive(PrimitiveType::TriangleList, 0, 2), kOk);
    const auto draws = backend().draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.textures[0].id, texture);
    EXPECT_EQ(draws[0].textureVersions[0], 2u) << "the fill is one change after creation";
    // Byte offset 0 of vertex 2 is the right edge, 3, written by the loader thread.
    EXPECT_FLOAT_EQ(draws[0].vertexFloat(2, 0), 3.0f);
}

TEST_F(RecordingDeviceTest, ClearFillsTheViewportAndReadBackHasRowZeroOnTop) {
    // The first clear fills the full 320×240 viewport. Shrinking the viewport to row 0 makes the
    // second clear touch only that row.
    device->clear(clearflag::kTarget, 0xff102030, 1, 0);
    device->setViewport({0, 0, 320, 1, 0, 1});
    device->clear(clearflag::kTarget | clearflag::kDepth, 0xffaabbcc, 1, 0);
    std::vector<uint32_t> pixels;
    SurfaceDesc desc;
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    ASSERT_EQ(pixels.size(), 320u * 240u);
    // Pixels are row-major with row 0 first: index 5 lies in row 0 with the second color, and
    // index 325 in row 1 keeps the first.
    EXPECT_EQ(pixels[5], 0xffaabbccu);
    EXPECT_EQ(pixels[320 + 5], 0xff102030u);
}

TEST_F(RecordingDeviceTest, LightsMaterialsAndShaderConstantsAreKeptAsSet) {
    Light light;
    light.type = LightType::Point;
    light.position = {1, 2, 3};
    light.attenuation1 = 0.5f;
    EXPECT_TRUE(device->setLight(7, light));
    // Light index 7 is accepted and index 8 refused.
    EXPECT_FALSE(device->setLight(8, light));
    Light back;
    ASSERT_TRUE(device->light(7, back));
    EXPECT_EQ(back, light);
    Material material;
    material.diffuse = {1, 0.5f, 0.25f, 1};
    device->setMaterial(material);
    EXPECT_EQ(device->material(), material);
    const float registers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two four-float registers starting at register 2 fill registers 2 and 3, so register 3 reads
    // 5 to 8. Writing from register 95 is refused.
    EXPECT_TRUE(device->setVertexShaderConstant(2, registers, 2));
    EXPECT_FALSE(device->setVertexShaderConstant(95, registers, 2));
    float out[4];
    ASSERT_TRUE(device->vertexShaderConstant(3, out));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[3], 8);
}

TEST(VertexFormat, LayoutsOfTheFormatsTheGameUses) {
    struct Case {
        uint32_t format;
        uint32_t size;
        int32_t diffuse, tex0;
    };
    // Layout sizes add up per part: position 12, rhw 4, normal 12, diffuse 4 and 8 per texture
    // pair. For example, position, normal, diffuse and two pairs give diffuse at 24, tex0 at 28
    // and a size of 44. An absent part has offset -1.
    const Case cases[] = {
        {fvf::kPosition | fvf::kDiffuse, 16, 12, -1},
        {fvf::kPositionRhw | fvf::kDiffuse, 20, 16, -1},
        {fvf::kPosition | fvf::kNormal | fvf::kTex1, 32, -1, 24},
        {fvf::kPositionRhw | fvf::kDiffuse | fvf::kTex1, 28, 16, 20},
        {fvf::kPosition | fvf::kNormal | fvf::kDiffuse | fvf::kTex2, 44, 24, 28},
    };
    for (const Case& c : cases) {
        const VertexLayout layout = vertexLayout(c.format);
        EXPECT_TRUE(layout.valid) << c.format;
        EXPECT_EQ(layout.size, c.size) << c.format;
        EXPECT_EQ(layout.diffuse, c.diffuse) << c.format;
        EXPECT_EQ(layout.tex[0], c.tex0) << c.format;
    }
    // A format with no flags is invalid, and so is position combined with the extra bits shown.
    EXPECT_FALSE(vertexLayout(0).valid);
    EXPECT_FALSE(vertexLayout(fvf::kPosition | 0x300).valid);
}

TEST(Enumeration, AddsOne1024x768ModeAtTheDesktopRateWhenTheDisplayHasNone) {
    const DisplayMode desktop{1920, 1080, 75, Format::X8R8G8B8};
    // When no 1024×768 mode is listed, one is appended at the desktop's rate and format. A list
    // that already has one, even at another rate, comes back unchanged.
    const auto added = completeModeList({desktop, {1280, 720, 60, Format::X8R8G8B8}}, desktop);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added.back(), (DisplayMode{1024, 768, 75, Format::X8R8G8B8}));
    const std::vector<DisplayMode> has = {{1024, 768, 60, Format::X8R8G8B8}, desktop};
    EXPECT_EQ(completeModeList(has, desktop), has);

    RecordingSystem system(desktop);
    const auto adapters = system.adapters();
    ASSERT_EQ(adapters.size(), 1u);
    // The recording system built around the desktop mode reports one adapter whose two modes are
    // the desktop mode and the added one.
    EXPECT_EQ(adapters[0].modes.size(), 2u);
    const DeviceCaps caps = system.caps();
    EXPECT_TRUE(caps.textureCaps & capbit::kTextureAlpha);
    EXPECT_TRUE(caps.caps2 & capbit::kCaps2CanRenderWindowed);
    EXPECT_GE(caps.vertexShaderVersion, 0x0101u);
    EXPECT_TRUE(system.checkDepthStencil(Format::X8R8G8B8, Format::D24S8));
    // Among the depth formats checked, D24S8 is accepted with the desktop format and D15S1 is
    // refused.
    EXPECT_FALSE(system.checkDepthStencil(Format::X8R8G8B8, Format::D15S1));
}

}  // namespace
}  // namespace qv::gfx
