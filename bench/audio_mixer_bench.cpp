// The mixer's cost: one second of audio with 16 oscillator voices sounding, of every wave,
// through the music bus with its gain. "cpu_share" is the CPU time per second of audio
// (goal: below 0.02 of one core).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio/audio_engine.h"

namespace {

void BM_MixSixteenVoices(benchmark::State& state) {
    static const char* const kWaves[] = {"sine",  "square", "triangle", "saw",
                                         "noise", "kick",   "snare",    "hat"};
    std::string text = "QVSEQ 1\ntempo 60\nmetre 4 4\nlength 1\nrepeats -1\nboundary beat\n";
    for (int v = 0; v < 16; ++v) {
        text += "voice v" + std::to_string(v) + " " + kWaves[v % 8] + " 0.01 0.2 0.7 0.1 0.5 " +
                std::to_string((v % 5) * 0.4 - 0.8) + "\n";
    }
    for (int v = 0; v < 16; ++v) {
        text += "note v" + std::to_string(v) + " 0 4 " + std::to_string(40 + v * 3) + " 90\n";
    }
    text += "end\n";
    qvaudio::Sequence seq;
    std::string error;
    if (!qvaudio::parseSequence(text, seq, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    qvaudio::AudioEngine engine;
    engine.setBusAttenuation(qvaudio::Bus::Music, -600);
    engine.play(qvaudio::Segment::fromSequence(std::move(seq)), qvaudio::Bus::Music, true,
                qvaudio::Boundary::Immediate);
    constexpr int kBlock = 1024;
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        for (int done = 0; done < qvaudio::kSampleRate; done += kBlock) {
            engine.render(out.data(), std::min(kBlock, qvaudio::kSampleRate - done));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixSixteenVoices)->Unit(benchmark::kMillisecond);

}  // namespace
