// Speed of the animated models: one frame of a full table's eight characters, each advancing
// its animation, updating its frame matrices and skinning its body on the processor. The heap
// in use before and after the timed loop is reported too: a frame allocates nothing, so it
// does not grow.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/app_clock.h"
#include "platform/text.h"
#include "scene/skinned_mesh_model.h"

namespace {

using qv::scene::SkinnedMeshModel;

void BM_AdvanceAndSkinEightModels(benchmark::State& state) {
    const char* const files[] = {"lizard.x", "punker.x", "surfer.x", "cat.x"};
    const int32_t sets[] = {qv::scene::kAnimWalk, qv::scene::kAnimTaunt1,
                            qv::scene::kAnimCelebration, qv::scene::kAnimWalk};
    std::vector<std::unique_ptr<SkinnedMeshModel>> models;
    for (int i = 0; i < 8; ++i) {
        auto model = std::make_unique<SkinnedMeshModel>();
        model->setFileName(qv::utf8ToUtf16(files[i % 4]));
        if (!model->loadFromFile(qv::utf8ToUtf16(std::string(QV_DATA_FOLDER "/") + files[i % 4]))) {
            state.SkipWithError("the generated models are missing");
            return;
        }
        model->setAnimation(sets[i % 4]);
        models.push_back(std::move(model));
    }
    gFrameTime = 1.0 / 60;
    const qv::Mat4 scale = qv::scaling(0.1f);
    const size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state) {
        for (auto& model : models) {
            if (!model->playing()) {
                model->setAnimation(qv::scene::kAnimWalk);
            }
            model->advanceTime();
            model->updateFrames(*model->drawElement()->root, scale);
            model->skinMeshes();
        }
        benchmark::ClobberMemory();
    }
    state.counters["heapGrowthBytes"] =
        static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
}
BENCHMARK(BM_AdvanceAndSkinEightModels)->Unit(benchmark::kMicrosecond);

}  // namespace
