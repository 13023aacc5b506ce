// Fuzzes WAV files through the sound loader (the bounded reader, our chunk check, SDL's reader
// and converter) with any bytes: a refusal says why; a sound is whole stereo frames of finite
// samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "platform/audio/segment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzfiles::scratchFolder() + "/music/fuzz.wav";
    fuzzfiles::putFile(path, data, size);
    std::string error;
    std::shared_ptr<qvaudio::Segment> segment = qvaudio::loadSegmentFile(path, error);
    if (!segment) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const std::vector<float>& wave = segment->wave();
    if (segment->isSequence() || wave.size() % qvaudio::kChannels != 0) {
        __builtin_trap();
    }
    for (float sample : wave) {
        if (!std::isfinite(sample)) {
            __builtin_trap();
        }
    }
    return 0;
}
