// Fuzzes the JPEG decoder (our wrapper over libjpeg) with any bytes.
#include "image_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzimage::check(qv::decodeJpeg, data, size);
}
