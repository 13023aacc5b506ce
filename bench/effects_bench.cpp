// Speed of the table's effects: 2000 particles in 10 emitters updated and streamed per frame
// (goal under 0.5 ms), through a device whose backend only counts (the cost of the particle
// code and the device's checks), through the recording device of the tests (which also copies
// every draw's state and vertices) and, under Xvfb, through the OpenGL device; and the
// silhouette of a suit-sized closed mesh lit from above (goal under 0.2 ms).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "foundation/app_clock.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"
#include "platform/gfx/recording_backend.h"
#include "platform/random.h"
#include "platform/xfile/mesh_data.h"
#include "scene/particle_kinds.h"
#include "scene/particle_manager.h"
#include "scene/shadow_volume.h"

namespace {

// A backend that keeps nothing: it counts the draws and the vertices they read.
class CountingBackend : public qv::gfx::Backend {
public:
    qv::gfx::Result reset(const qv::gfx::PresentParams& params,
                          qv::gfx::SurfaceDesc& backBuffer) override {
        backBuffer = qv::gfx::SurfaceDesc{params.backBufferFormat, params.backBufferWidth,
                                          params.backBufferHeight};
        return qv::gfx::kOk;
    }
    void clear(uint32_t, uint32_t, float, uint32_t, const qv::gfx::Viewport&) override {}
    void draw(const qv::gfx::DrawCall& call, const qv::gfx::DeviceState&) override {
        ++draws;
        vertices += call.vertexCount;
    }
    qv::gfx::Result present() override { return qv::gfx::kOk; }
    bool readBack(std::vector<uint32_t>&) override { return false; }

    uint64_t draws = 0, vertices = 0;
};

// Ten dust emitters kept emitting and full (200 particles each) for the whole run.
void fillEmitters(ParticleManager& manager) {
    qv::wfSrand(1);
    gCurrentTime = 10.0;
    manager.preallocateParticles();
    for (int i = 0; i < 10; ++i) {
        manager.spawnDustPuff(float(i * 10), 0, 0);
        ParticleSystem& e = *manager.emitters().back();
        e.emitDuration = 1e9f;
        e.emitRate = 200;
        e.maxParticles = 200;
        e.lifeDecay = 0.01f;
    }
    manager.update();
}

// One frame after another on the virtual clock; `afterFrame` runs after each.
template <typename AfterFrame>
void runFrames(benchmark::State& state, ParticleManager& manager, AfterFrame afterFrame) {
    double now = 10.0;
    for (auto _ : state) {
        now += 1.0 / 60;
        gCurrentTime = now;
        manager.update();
        manager.render(0);
        afterFrame();
    }
    size_t alive = 0;
    for (const auto& e : manager.emitters()) {
        alive += e->particleCount();
    }
    state.counters["particles"] = double(alive);
}

void BM_ParticlesUpdateAndStream(benchmark::State& state) {
    qv::gfx::PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    qv::gfx::DeviceCaps caps;
    caps.maxPointSize = 64;
    auto backend = std::make_unique<CountingBackend>();
    CountingBackend& counts = *backend;
    qv::gfx::Device device(std::move(backend), params, caps, 0);
    ParticleManager manager(&device);
    fillEmitters(manager);
    counts.draws = counts.vertices = 0;
    runFrames(state, manager, [] {});
    const double frames = double(state.iterations());
    state.counters["draws"] = double(counts.draws) / frames;
    state.counters["vertices"] = double(counts.vertices) / frames;
}
BENCHMARK(BM_ParticlesUpdateAndStream)->Unit(benchmark::kMicrosecond);

// The same through the tests' recording device, which copies what every draw reads.
void BM_ParticlesUpdateAndStreamRecorded(benchmark::State& state) {
    qv::gfx::RecordingSystem system;
    qv::gfx::PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    std::unique_ptr<qv::gfx::Device> device = system.createDevice(params);
    auto& backend = qv::gfx::RecordingSystem::backendOf(*device);
    ParticleManager manager(device.get());
    fillEmitters(manager);
    runFrames(state, manager, [&] { backend.takeEvents(); });
}
BENCHMARK(BM_ParticlesUpdateAndStreamRecorded)->Unit(benchmark::kMicrosecond);

// The same through the OpenGL device in a hidden 256x256 window, each frame presented (under
// Xvfb the time includes Mesa's software rasteriser).
void BM_ParticlesUpdateAndStreamGl(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("particles bench", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    {
        qv::gfx::GlSystem system(window);
        qv::gfx::PresentParams params;
        params.backBufferWidth = 256;
        params.backBufferHeight = 256;
        std::unique_ptr<qv::gfx::Device> device =
            system.ok() ? system.createDevice(params) : nullptr;
        if (!device) {
            state.SkipWithError("no OpenGL device");
        } else {
            // Looking down the table from above, as the game's camera does.
            device->setTransform(qv::gfx::TransformKind::View,
                                 qv::gfx::Matrix4::translation(-45, -20, 400));
            device->setTransform(qv::gfx::TransformKind::Projection,
                                 qv::gfx::Matrix4::perspectiveFovLH(1.0471976f, 1, 1, 3500));
            ParticleManager manager(device.get());
            fillEmitters(manager);
            runFrames(state, manager, [&] { device->present(); });
        }
    }
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_ParticlesUpdateAndStreamGl)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A closed prism over a 64-point outline: about the size of a suit symbol.
qv::MeshData prism() {
    constexpr int n = 64;
    qv::MeshData mesh;
    for (int layer = 0; layer < 2; ++layer) {
        for (int i = 0; i < n; ++i) {
            qv::MeshVertex v;
            const float a = 6.2831853f * float(i) / n;
            v.position = {15 * std::cos(a), 15 * std::sin(a), layer * 7.0f};
            mesh.vertices.push_back(v);
        }
    }
    const auto face = [&](int a, int b, int c) {
        mesh.indices.insert(mesh.indices.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
        mesh.faceAttributes.push_back(0);
    };
    for (int i = 1; i + 1 < n; ++i) {
        face(0, i, i + 1);
        face(n, n + i + 1, n + i);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        face(i, n + i, j);
        face(j, n + i, n + j);
    }
    return mesh;
}

void BM_SuitSilhouette(benchmark::State& state) {
    const qv::MeshData mesh = prism();
    ShadowVolume volume;
    for (auto _ : state) {
        volume.vertexCount = 0;
        volume.buildFromMesh(&mesh, 0, 150, 0);
        benchmark::DoNotOptimize(volume.vertexCount);
    }
}
BENCHMARK(BM_SuitSilhouette)->Unit(benchmark::kMicrosecond);

}  // namespace
