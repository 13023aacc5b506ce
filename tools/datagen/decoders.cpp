// Image readers over libpng and libjpeg, and a small BMP reader.
#include "decoders.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace datagen {
namespace {

// Uses libpng's simplified reader. The header read records whether the source had alpha, then the
// format is forced to 8-bit RGBA so every PNG comes back with four bytes per pixel. Each byte is
// scaled to 0 to 1, so 255 becomes 1.0.
bool decodePng(const std::string& bytes, DecodedImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return false;
    }
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Must come before PNG_IMAGE_SIZE, which sizes the buffer from image.format. The stride of 0
    // passed to finish_read means rows are packed with no gap.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return false;
    }
    out.canvas = Canvas(image.width, image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            out.canvas.set(x, y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    }
    return true;
}

// manager is the first member, so libjpeg's err pointer, which points at it, can be cast back to
// the whole struct in onJpegError.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to the decoder's
// setjmp.
void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool decodeJpeg(const std::string& bytes, DecodedImage& out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    // Reached a second time when libjpeg reports an error. The decompressor is destroyed, and out
    // may already hold a partly filled canvas.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Asks libjpeg to convert any input colour space to three-byte RGB, which matches the row
    // buffer's width × 3.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.canvas = Canvas(info.output_width, info.output_height);
    out.hasAlpha = false;
    std::vector<uint8_t> row(static_cast<size_t>(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        const int y = info.output_scanline;
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (uint32_t x = 0; x < info.output_width; ++x) {
            out.canvas.set(
                x, y,
                {row[3 * x] / 255.0f, row[3 * x + 1] / 255.0f, row[3 * x + 2] / 255.0f, 1.0f});
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Reads a little-endian 32-bit value; bytes 0x28, 0, 0, 0 give 40. The top byte is widened to
// uint32_t before the 24-bit shift so it cannot land in an int's sign bit.
uint32_t get32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

bool decodeBmp(const std::string& bytes, DecodedImage& out) {
    // Accepts only files with at least the 54 header bytes, a 40-byte info header and 24 bits per
    // pixel.
    if (bytes.size() < 54 || get32(bytes, 14) != 40 || (get32(bytes, 28) & 0xffff) != 24) {
        return false;
    }
    const uint32_t offset = get32(bytes, 10);
    const int32_t width = static_cast<int32_t>(get32(bytes, 18));
    const int32_t height = static_cast<int32_t>(get32(bytes, 22));
    // A negative height, which marks top-down rows in this format, is refused along with zero
    // sizes and sizes over 8192.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return false;
    }
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes and is stored in 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (offset + stride * height > bytes.size()) {
        return false;
    }
    out.canvas = Canvas(width, height);
    out.hasAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Stored rows run bottom-up, and each pixel is blue, green, red. That is why the row index
        // is flipped and p[2] is red.
        const size_t row = offset + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + row + 3 * x);
            out.canvas.set(x, y, {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1.0f});
        }
    }
    return true;
}

}  // namespace

bool decodeImage(const std::string& bytes, DecodedImage& out) {
    // A PNG needs more than 8 bytes, though only 4 are compared. Bytes that match none of the
    // three openings give false with no message.
    if (bytes.size() > 8 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0) {
        return decodePng(bytes, out);
    }
    if (bytes.size() > 3 && std::memcmp(bytes.data(), "\xff\xd8\xff", 3) == 0) {
        return decodeJpeg(bytes, out);
    }
    if (bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return decodeBmp(bytes, out);
    }
    return false;
}

}  // namespace datagen
