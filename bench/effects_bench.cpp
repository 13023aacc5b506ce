// Speed of the table's effects: 2000 particles in 10 emitters updated and streamed to a
// recording device per frame (goal under 0.5 ms), and the silhouette of a suit-sized closed
// mesh lit from above (goal under 0.2 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "foundation/app_clock.h"
#include "platform/gfx/recording_backend.h"
#include "platform/random.h"
#include "platform/xfile/mesh_data.h"
#include "scene/particle_kinds.h"
#include "scene/particle_manager.h"
#include "scene/shadow_volume.h"

namespace {

void BM_ParticlesUpdateAndStream(benchmark::State& state) {
    qv::gfx::RecordingSystem system;
    qv::gfx::PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    std::unique_ptr<qv::gfx::Device> device = system.createDevice(params);
    auto& backend = qv::gfx::RecordingSystem::backendOf(*device);
    qv::wfSrand(1);
    gCurrentTime = 10.0;
    ParticleManager manager(device.get());
    manager.preallocateParticles();
    for (int i = 0; i < 10; ++i) {
        manager.spawnDustPuff(float(i * 10), 0, 0);
        ParticleSystem& e = *manager.emitters().back();
        // Kept emitting and full for the whole run.
        e.emitDuration = 1e9f;
        e.emitRate = 200;
        e.maxParticles = 200;
        e.lifeDecay = 0.01f;
    }
    manager.update();
    double now = 10.0;
    for (auto _ : state) {
        now += 1.0 / 60;
        gCurrentTime = now;
        manager.update();
        manager.render(0);
        backend.takeEvents();
    }
    size_t alive = 0;
    for (const auto& e : manager.emitters()) {
        alive += e->particleCount();
    }
    state.counters["particles"] = double(alive);
}
BENCHMARK(BM_ParticlesUpdateAndStream)->Unit(benchmark::kMicrosecond);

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
