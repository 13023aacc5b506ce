// PNG writing for screenshots: 8-bit RGB, alpha dropped.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "platform/files.h"
#include "platform/image/image.h"

namespace qv {

namespace {

// libpng's write callback: the I/O pointer is the std::string given to png_set_write_fn, so each
// piece of the stream is appended to it in order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// The stream lives in memory, so there is nothing to flush.
void flushNothing(png_structp) {}

}  // namespace

bool encodePng(const Image& image, std::string& bytes) {
    // Also refuses a pixel vector that does not hold exactly width × height values, since the loop
    // below reads every one of them through at.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != size_t(image.width) * image.height) {
        return false;
    }
    std::vector<uint8_t> row(size_t(image.width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by longjmp to this point; the structures are freed and false returned,
    // and bytes may already hold part of the stream.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Cleared only after setup has worked, so the earlier failures leave the caller's bytes as
    // they were.
    bytes.clear();
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t argb = image.at(x, y);
            // Red, green and blue come from bits 16, 8 and 0 of 0xAARRGGBB: 0xFF336699 gives the
            // bytes 0x33, 0x66, 0x99, and alpha is never read.
            row[x * 3] = uint8_t(argb >> 16);
            row[x * 3 + 1] = uint8_t(argb >> 8);
            row[x * 3 + 2] = uint8_t(argb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool savePng(const std::string& path, const Image& image, std::string& error) {
    std::string bytes;
    // Encoding finishes in memory first, so a failed encode never touches the file.
    if (!encodePng(image, bytes)) {
        error = path + ": the picture cannot be encoded";
        return false;
    }
    if (!writeFileAtomic(path, bytes, 0644)) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace qv
