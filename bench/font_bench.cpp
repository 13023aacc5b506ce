// Speed of the fonts: a 100-character line of screen text through a device whose backend does
// nothing (the font's own cost: quads, batching, state blocks; 10 against 100 characters shows
// the cost per character), and the build of the 48-point glyph texture. Needs the generated
// data folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "null_device.h"
#include "platform/text.h"
#include "scene/d3d_font.h"

namespace {

using FontBench = qvbench::NullFontDevice;

void BM_DrawText(benchmark::State& state) {
    FontBench bench;
    auto font = bench.font(9, 4);
    std::u16string text;
    for (int64_t i = 0; i < state.range(0); ++i) {
        text += char16_t(u'!' + i % 90);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(font->DrawText(10, 10, 0xFFFFFFFF, text));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawText)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GlyphTexture48(benchmark::State& state) {
    FontBench bench;
    for (auto _ : state) {
        auto font = bench.font(48, 5);
        benchmark::DoNotOptimize(font->glyphTexture());
    }
}
BENCHMARK(BM_GlyphTexture48)->Unit(benchmark::kMillisecond);

}  // namespace
