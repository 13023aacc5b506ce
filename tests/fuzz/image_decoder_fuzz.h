// What the PNG and JPEG fuzz targets check of our wrappers over libpng and libjpeg: a refusal
// says why and leaves no picture; a picture has a size within the limit and all its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image/image.h"

namespace fuzzimage {

using Decoder = bool (*)(std::string_view, qv::Image&, std::string&);

inline int check(Decoder decode, const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::Image image;
    std::string error;
    if (!decode(bytes, image, error)) {
        if (error.empty() || !image.pixels.empty() || image.width != 0 || image.height != 0) {
            __builtin_trap();
        }
        return 0;
    }
    if (image.width == 0 || image.height == 0 || image.width > qv::kMaxImageSide ||
        image.height > qv::kMaxImageSide ||
        image.pixels.size() != size_t(image.width) * image.height) {
        __builtin_trap();
    }
    return 0;
}

}  // namespace fuzzimage
