// PNG through libpng's simplified reader, which expands palettes and grey and keeps alpha.
#include <png.h>

#include <cstring>

#include "platform/image/image.h"

namespace qv {

bool decodePng(std::string_view bytes, Image& out, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = std::string("bad PNG: ") + png.message;
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxImageSide ||
        png.height > kMaxImageSide) {
        error = "PNG size " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                " is empty or over " + std::to_string(kMaxImageSide) + " pixels a side";
        png_image_free(&png);
        return false;
    }
    // Blue, green, red, alpha bytes are 0xAARRGGBB words on this little-endian target.
    png.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("bad PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    out.width = png.width;
    out.height = png.height;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace qv
