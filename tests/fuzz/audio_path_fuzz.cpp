// Fuzzes the music audio path reader (".aud") from the file layer with any bytes: a path it
// takes has every setting in its range, and a refusal leaves the caller's settings alone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "platform/audio/segment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzfiles::scratchFolder() + "/music/Audiopath1.aud";
    fuzzfiles::putFile(path, data, size);
    qvaudio::AudioPathConfig config;
    config.pchannels = -7;  // a value no file gives
    std::string error;
    if (!qvaudio::loadAudioPathFile(path, config, error)) {
        if (error.empty() || config.pchannels != -7) {
            __builtin_trap();
        }
        return 0;
    }
    if (config.pchannels < 1 || config.pchannels > 1024 ||
        (config.buses != 1 && config.buses != 2) || !std::isfinite(config.reverb) ||
        config.reverb < 0 || config.reverb > 1 || config.volume < -9600 || config.volume > 0) {
        __builtin_trap();
    }
    return 0;
}
