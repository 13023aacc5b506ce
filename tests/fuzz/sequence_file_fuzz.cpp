// Fuzzes the music sequence reader (".sgt") from the file layer with any bytes: a sequence it
// takes keeps every value in the ranges the engine relies on, and the engine renders its
// first block.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/segment.h"

using namespace qvaudio;

namespace {

// True only for a finite value inside the closed range, so NaN and infinities fail every bound.
bool inRange(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// A sequence fails on its first bad value: tempo, meter, measure count, repeats (-1 allowed) or
// voice count, then each voice's envelope, volume and pan, then each note.
bool wellFormed(const Sequence& s) {
    if (!inRange(s.tempo, 20, 300) || s.beatsPerMeasure < 1 || s.beatsPerMeasure > 32 ||
        s.beatUnit < 1 || s.beatUnit > 32 || s.measures < 1 || s.measures > 10000 ||
        s.repeats < -1 || s.voices.size() > size_t(kMaxSequenceVoices)) {
        return false;
    }
    for (const SequenceVoice& v : s.voices) {
        if (!inRange(v.attack, 0, 60) || !inRange(v.decay, 0, 60) || !inRange(v.sustain, 0, 1) ||
            !inRange(v.release, 0, 60) || !inRange(v.volume, 0, 1) || !inRange(v.pan, -1, 1)) {
            return false;
        }
    }
    // Note starts may repeat but never go back: starts 0, 0, 1.5 pass, while 1.5 followed by 1
    // fails.
    double previous = 0;
    for (const SequenceNote& n : s.notes) {
        // A note must name an existing voice, start inside one pass, and have a positive finite
        // length, a key up to 127 and a velocity of 1..127. inRange accepts a start equal to
        // passBeats, so the separate >= check rules it out.
        if (n.voice >= s.voices.size() || !inRange(n.start, previous, s.passBeats()) ||
            n.start >= s.passBeats() || !inRange(n.length, 0, 1e6) || n.length <= 0 ||
            n.key > 127 || n.velocity < 1 || n.velocity > 127) {
            return false;
        }
        previous = n.start;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzfiles::scratchFolder() + "/music/fuzz.sgt";
    fuzzfiles::putFile(path, data, size);
    std::string error;
    std::shared_ptr<Segment> segment = loadSegmentFile(path, error);
    if (!segment) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    // A loaded .sgt must come back as a sequence, never as a wave.
    if (!segment->isSequence() || !wellFormed(segment->sequence())) {
        __builtin_trap();
    }
    AudioEngine engine;
    engine.play(segment, Bus::Music, true, Boundary::Immediate);
    // Two samples per frame for 1024 frames, matching the frame count passed to render.
    std::vector<float> block(2 * 1024);
    engine.render(block.data(), 1024);
    for (float sample : block) {
        if (!std::isfinite(sample)) {
            __builtin_trap();
        }
    }
    return 0;
}
