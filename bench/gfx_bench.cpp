// Speed of the drawing device: the frame time of a synthetic table scene at 1024x768 through
// the OpenGL backend (run under Xvfb with Mesa's software renderer, LIBGL_ALWAYS_SOFTWARE=1 and
// LP_NUM_THREADS=2), and state changes per second through the state shadow alone.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

#include "null_device.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"

namespace {

using namespace qv::gfx;

// Vertex layout drawn with fvf::kPositionRhw | kDiffuse | kTex1: a position already in screen
// pixels with its reciprocal w, a packed colour and one texture coordinate pair; its size is the
// stride passed to setStreamSource in frame().
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
// Vertex layout drawn with fvf::kPosition | kNormal | kTex1; its size is the mesh stream's stride.
struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// One window, context and device for every scene benchmark of the run.
struct Scene {
    SDL_Window* window = nullptr;
    std::unique_ptr<GlSystem> system;
    std::unique_ptr<Device> device;
    // The ten textures; draws pick one by index modulo the count, so the texture changes on every
    // draw.
    std::vector<TextureId> textures;
    VertexBufferId quads = 0, mesh = 0;
    IndexBufferId meshIndices = 0;
    uint32_t meshVertices = 0;
    // Recorded once in build(); frame() switches between the two without setting states one by
    // one.
    StateBlockId uiBlock = 0, sceneBlock = 0;
    // Set only after every step of the constructor has succeeded; each benchmark checks it before
    // touching the device.
    bool ok = false;

    // The function-local static is built on the first call and shared by every scene benchmark. A
    // failed setup is never retried: ok stays false for the whole run.
    static Scene& get() {
        static Scene scene;
        return scene;
    }

    // Each early return leaves ok false and the members after the failing step empty.
    Scene() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        window =
            SDL_CreateWindow("gfx bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            return;
        }
        system = std::make_unique<GlSystem>(window);
        if (!system->ok()) {
            return;
        }
        PresentParams params;
        params.backBufferWidth = 1024;
        params.backBufferHeight = 768;
        device = system->createDevice(params);
        if (!device) {
            return;
        }
        build();
        ok = true;
    }

    // Everything frame() uses is created here once: textures, buffers, both state blocks,
    // transforms, material and lights.
    void build() {
        // Ten 64x64 card-sized textures.
        for (uint32_t t = 0; t < 10; ++t) {
            const TextureId id = device->createTexture(64, 64, 1, Format::A8R8G8B8);
            std::vector<uint32_t> texels(64 * 64);
            for (uint32_t i = 0; i < texels.size(); ++i) {
                // Red is t*25, green the column times 4 and blue the row times 4. For t = 2 and i
                // = 130 (row 2, column 2) the texel is 0xff320808.
                texels[i] = 0xff000000u | (t * 25) << 16 | (i % 64) * 4 << 8 | (i / 64) * 4;
            }
            // 4 bytes for each of the 64*64 texels: 16,384 bytes.
            device->writeTexture(id, 0, texels.data(), 64 * 64 * 4);
            textures.push_back(id);
        }
        // 1,000 screen quads of 48x64 pixels spread over the screen, six vertices each.
        std::vector<ScreenVertex> quadVertices;
        for (uint32_t q = 0; q < 1000; ++q) {
            // The modulus keeps each quad on screen: l + 48 is at most 1023.5 and t + 64 at most
            // 767.5. For q = 30, l = 133.5 and t = 181.5.
            const float l = static_cast<float>((q * 37) % 976) - 0.5f;
            const float t = static_cast<float>((q * 53) % 704) - 0.5f;
            const float r = l + 48, b = t + 64;
            // Opaque white in colour with alpha 0xd2. The ui block modulates texture alpha by this
            // diffuse alpha, so the quads blend.
            const uint32_t c = 0xd2ffffff;
            // Two triangles, (l,b)(l,t)(r,b) and (r,t)(r,b)(l,t). Quad q therefore starts at
            // vertex q*6, which is the start vertex frame() passes to drawPrimitive.
            quadVertices.insert(quadVertices.end(), {{l, b, 0, 1, c, 0, 1},
                                                     {l, t, 0, 1, c, 0, 0},
                                                     {r, b, 0, 1, c, 1, 1},
                                                     {r, t, 0, 1, c, 1, 0},
                                                     {r, b, 0, 1, c, 1, 1},
                                                     {l, t, 0, 1, c, 0, 0}});
        }
        const uint32_t quadBytes =
            static_cast<uint32_t>(quadVertices.size() * sizeof(ScreenVertex));
        quads = device->createVertexBuffer(quadBytes, usage::kWriteOnly,
                                           fvf::kPositionRhw | fvf::kDiffuse | fvf::kTex1);
        device->writeBuffer(quads, 0, quadVertices.data(), quadBytes);
        // A gently curved 25x10 grid: 500 triangles, 286 vertices.
        std::vector<MeshVertex> vertices;
        // 26 columns by 11 rows of vertices, x from -25 to 25 and y from -40 to 40. z rises with
        // fx squared, reaching 12.5 at both side edges. Texture coordinates run from 0 to 1 across
        // the grid.
        for (int y = 0; y <= 10; ++y) {
            for (int x = 0; x <= 25; ++x) {
                const float fx = x * 2.0f - 25, fy = y * 8.0f - 40;
                vertices.push_back(
                    {fx, fy, 0.02f * fx * fx, -0.04f * fx, 0, -1, x / 25.0f, y / 10.0f});
            }
        }
        std::vector<uint16_t> indices;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 25; ++x) {
                // Rows hold 26 vertices, hence the stride. Each cell gives two triangles, and the
                // largest index, 285, fits in 16 bits.
                const auto i = static_cast<uint16_t>(y * 26 + x);
                indices.insert(indices.end(),
                               {i, static_cast<uint16_t>(i + 26), static_cast<uint16_t>(i + 1),
                                static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 26),
                                static_cast<uint16_t>(i + 27)});
            }
        }
        // Passed to drawIndexedPrimitive as the vertex range the indices may reach.
        meshVertices = static_cast<uint32_t>(vertices.size());
        const auto vertexBytes = static_cast<uint32_t>(vertices.size() * sizeof(MeshVertex));
        mesh = device->createVertexBuffer(vertexBytes, usage::kWriteOnly,
                                          fvf::kPosition | fvf::kNormal | fvf::kTex1);
        device->writeBuffer(mesh, 0, vertices.data(), vertexBytes);
        // 1,500 indices of 2 bytes each.
        const auto indexBytes = static_cast<uint32_t>(indices.size() * 2);
        meshIndices = device->createIndexBuffer(indexBytes, usage::kWriteOnly, Format::Index16);
        device->writeBuffer(meshIndices, 0, indices.data(), indexBytes);

        // The ui block: source-alpha blending, no depth test, no lighting, and texture alpha
        // modulated by vertex alpha.
        device->beginStateBlock();
        device->setRenderState(RenderState::AlphaBlendEnable, 1);
        device->setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
        device->setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
        device->setRenderState(RenderState::ZEnable, 0);
        device->setRenderState(RenderState::Lighting, 0);
        device->setTextureStageState(0, TextureStageState::AlphaOp, v(TextureOp::Modulate));
        device->setTextureStageState(0, TextureStageState::AlphaArg2, texarg::kDiffuse);
        uiBlock = device->endStateBlock();
        // The scene block turns blending off and depth and lighting back on. It leaves the blend
        // factors and AlphaArg2 as the ui block set them; they have no effect while blending is
        // off.
        device->beginStateBlock();
        device->setRenderState(RenderState::AlphaBlendEnable, 0);
        device->setRenderState(RenderState::ZEnable, 1);
        device->setRenderState(RenderState::Lighting, 1);
        device->setTextureStageState(0, TextureStageState::AlphaOp, v(TextureOp::SelectArg1));
        sceneBlock = device->endStateBlock();

        // Set outside both blocks, so applying a block in frame() leaves these transforms, the
        // material and the lights in place for every frame.
        device->setTransform(TransformKind::View, Matrix4::translation(0, 0, 600));
        device->setTransform(TransformKind::Projection,
                             Matrix4::perspectiveFovLH(1.0471976f, 1024.0f / 768, 1, 3500));
        Material material;
        material.diffuse = material.ambient = {1, 1, 1, 1};
        device->setMaterial(material);
        Light sun;
        sun.direction = {0.3f, -0.5f, 1};
        sun.diffuse = {0.8f, 0.8f, 0.8f, 1};
        Light lamp;
        lamp.type = LightType::Point;
        lamp.position = {0, 200, -100};
        lamp.diffuse = {0.6f, 0.5f, 0.3f, 1};
        // Attenuation is 1 + 0.00005*d: 1.1 at the 2,000 range, so the lamp keeps about 91% of its
        // strength across it.
        lamp.attenuation0 = 1;
        lamp.attenuation1 = 0.00005f;
        lamp.range = 2000;
        device->setLight(0, sun);
        device->setLight(1, lamp);
        device->lightEnable(0, true);
        device->lightEnable(1, true);
        device->setRenderState(RenderState::Ambient, 0xff202020);
    }

    // The flags let BM_TableScenePart time pieces of the frame. The clear, the scene bracket and
    // both block applications run either way.
    void frame(bool meshes = true, bool quadsToo = true, bool present = true) {
        device->clear(clearflag::kTarget | clearflag::kDepth, 0xff204060, 1, 0);
        device->beginScene();
        device->applyStateBlock(sceneBlock);
        device->setVertexFormat(fvf::kPosition | fvf::kNormal | fvf::kTex1);
        device->setStreamSource(mesh, sizeof(MeshVertex));
        device->setIndices(meshIndices, 0);
        // When meshes is false the body never runs, but the stream, index and block setup above it
        // still does.
        for (uint32_t m = 0; meshes && m < 200; ++m) {
            if (m % 8 == 0) {  // 25 switches to the toolkit's states and back: 50 in all
                device->applyStateBlock(uiBlock);
                device->applyStateBlock(sceneBlock);
            }
            device->setTexture(0, textures[m % textures.size()]);
            // 20 columns 50 apart from -475 to 475 and 10 rows 80 apart from -360 to 360. Depth
            // cycles through 0, 10 and 20.
            const float x = static_cast<float>(m % 20) * 50 - 475,
                        y = static_cast<float>(m / 20) * 80 - 360;
            device->setTransform(TransformKind::World,
                                 Matrix4::translation(x, y, static_cast<float>(m % 3) * 10));
            device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, meshVertices, 0, 500);
        }
        // The ui block is applied once before the 1,000 quad draws.
        device->applyStateBlock(uiBlock);
        device->setVertexFormat(fvf::kPositionRhw | fvf::kDiffuse | fvf::kTex1);
        device->setStreamSource(quads, sizeof(ScreenVertex));
        for (uint32_t q = 0; quadsToo && q < 1000; ++q) {
            device->setTexture(0, textures[q % textures.size()]);
            // Two triangles from vertex q*6: exactly quad q.
            device->drawPrimitive(PrimitiveType::TriangleList, q * 6, 2);
        }
        device->endScene();
        if (present) {
            device->present();
        }
    }
};

void BM_TableSceneFrame(benchmark::State& state) {
    Scene& scene = Scene::get();
    if (!scene.ok) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    // This untimed first frame runs before the clock starts; the existing comment marks it as the
    // uploads.
    scene.frame();  // uploads
    // Processor time of every thread of the process (the raster threads included) per frame.
    auto processSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // User and system time are summed, with seconds and microseconds added separately.
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double start = processSeconds();
    for (auto _ : state) {
        scene.frame();
    }
    // The main figure is wall time (UseRealTime). This counter divides all threads' processor time
    // by the frame count, so with two raster threads it can be larger than the frame time.
    state.counters["process_cpu_ms"] =
        (processSeconds() - start) * 1000 / static_cast<double>(state.iterations());
    state.SetLabel(
        "1024x768: 1000 quads, 200 lit meshes of 500 triangles, 50 state-block switches");
}
// Real time, because the benchmark thread's own processor time does not include the raster
// threads.
BENCHMARK(BM_TableSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame in parts: 0 meshes only, 1 quads only, 2 no present.
void BM_TableScenePart(benchmark::State& state) {
    Scene& scene = Scene::get();
    if (!scene.ok) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    // Part 0 draws meshes and presents. Part 1 draws quads and presents. Part 2 draws both without
    // presenting.
    const auto part = state.range(0);
    for (auto _ : state) {
        scene.frame(part != 1, part != 0, part != 2);
        // Fresh each iteration, so the readback's buffer allocation is timed too.
        std::vector<uint32_t> pixels;
        SurfaceDesc desc;
        scene.device->readBackBuffer(pixels, desc);  // waits for the rasteriser
    }
}
BENCHMARK(BM_TableScenePart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A backend that does nothing, so only the device's own state path is measured.
void BM_StateChangesThroughShadow(benchmark::State& state) {
    PresentParams params;
    params.backBufferWidth = 1024;
    params.backBufferHeight = 768;
    DeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = 1024;
    // The device is built directly on the no-op backend, with no window or context.
    Device device(std::make_unique<qvbench::NullBackend>(), params, caps, 0);
    uint32_t i = 0;
    for (auto _ : state) {
        // Each bit of i drives one state: blending flips every call, depth every 2, lighting every
        // 4, and the filter alternates 1 and 2. The shadow therefore sees a mix of changed and
        // repeated values.
        device.setRenderState(RenderState::AlphaBlendEnable, i & 1);
        device.setRenderState(RenderState::ZEnable, (i >> 1) & 1);
        device.setTextureStageState(0, TextureStageState::MagFilter, 1 + (i & 1));
        device.setRenderState(RenderState::Lighting, (i >> 2) & 1);
        ++i;
    }
    // Four state calls per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4);
}
BENCHMARK(BM_StateChangesThroughShadow);

}  // namespace
