// Fuzzes the BMP reader with any bytes; every picture it accepts must survive our own writer
// and reader unchanged, apart from alpha, which 24-bit files do not keep.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::Image image;
    std::string error;
    if (!qv::decodeBmp(bytes, image, error)) {
        if (error.empty() || !image.pixels.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (image.width == 0 || image.height == 0 || image.width > qv::kMaxImageSide ||
        image.height > qv::kMaxImageSide ||
        image.pixels.size() != size_t(image.width) * image.height) {
        __builtin_trap();
    }
    qv::Image back;
    if (!qv::decodeBmp(qv::encodeBmp24(image), back, error) || back.width != image.width ||
        back.height != image.height) {
        __builtin_trap();
    }
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        if (back.pixels[i] != (image.pixels[i] | 0xFF000000u)) {
            __builtin_trap();
        }
    }
    return 0;
}
