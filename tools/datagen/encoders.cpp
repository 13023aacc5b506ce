// PNG through libpng, JPEG through libjpeg, BMP written by hand; every output is a function
// of the pixels alone (no time stamps or text chunks), so builds are byte for byte the same.
#include "encoders.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace datagen {
namespace {

// Clamps to 0..1, then rounds to the nearest byte: 0.5 gives 127.5, which lround makes 128. Values
// below 0 or above 1 give 0 or 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Packs the canvas top row first into RGB or RGBA bytes. This is the layout that encodePng's rows
// and encodeJpeg's scanlines read; encodeBmp reorders the bytes itself.
std::vector<uint8_t> packed(const Canvas& canvas, bool alpha) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(canvas.width()) * canvas.height() * (alpha ? 4 : 3));
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            Colour c = canvas.at(x, y);
            // For example, (1, 0, 0, 0.5) becomes (0.5, 0, 0), which is stored as 128, 0, 0.
            if (!alpha) {
                // Flatten onto black, which is what an opaque texture of ours stands on.
                c = {c.r * c.a, c.g * c.a, c.b * c.a, 1.0f};
            } else if (c.a <= 0.0f) {
                // A fully transparent pixel is stored as four zeros, so colour left under zero
                // alpha cannot change the file's bytes.
                c = {0, 0, 0, 0};
            }
            out.push_back(toByte(c.r));
            out.push_back(toByte(c.g));
            out.push_back(toByte(c.b));
            if (alpha) {
                out.push_back(toByte(c.a));
            }
        }
    }
    return out;
}

// libpng's write callback. It appends each chunk to the std::string registered as the io pointer
// in png_set_write_fn.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
    bytes->append(reinterpret_cast<const char*>(data), length);
}

bool encodePng(const Canvas& canvas, bool alpha, std::string& bytes) {
    std::vector<uint8_t> pixels = packed(canvas, alpha);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng jumps back here on any write error. Both structs are freed, and bytes may hold a
    // partial file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Cleared because appendPng only ever appends.
    bytes.clear();
    png_set_write_fn(png, &bytes, appendPng, nullptr);
    // A fixed compression level and the default filters keep the output the same for the same
    // pixels.
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, canvas.width(), canvas.height(), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(canvas.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < canvas.height(); ++y) {
        png_write_row(png, pixels.data() + stride * y);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// manager is the first member, so info->err can be cast back to the whole struct for the jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool encodeJpeg(const Canvas& canvas, std::string& bytes) {
    std::vector<uint8_t> pixels = packed(canvas, false);
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onJpegError;
    // jpeg_mem_dest allocates and grows this buffer with malloc. It is released with std::free on
    // both the error path and the success path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = canvas.width();
    info.image_height = canvas.height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 92, with the TRUE flag forcing baseline-compatible quantisation tables.
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.next_scanline) * canvas.width() * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size describe the whole file only after jpeg_finish_compress.
    bytes.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

// Writes the low byte first, since BMP headers store numbers little-endian.
void put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}

void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// Writes the 14-byte file header and the 40-byte info header, then the pixel rows bottom-up in
// blue, green, red order, each padded to four bytes. Alpha has already been flattened by packed().
bool encodeBmp(const Canvas& canvas, std::string& bytes) {
    const std::vector<uint8_t> pixels = packed(canvas, false);
    const uint32_t stride = (static_cast<uint32_t>(canvas.width()) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * canvas.height();
    bytes.clear();
    bytes += "BM";
    // Total file size is 54 header bytes plus the pixel data. For width 5 and height 2, the stride
    // is 16, the image is 32 bytes and the size is 86.
    put32(bytes, 54 + imageSize);
    put32(bytes, 0);
    put32(bytes, 54);
    // The info header: its own size, width, height, planes 1, 24 bits, compression 0, image size,
    // the two resolution fields, then colours-used and important-colours, both 0.
    put32(bytes, 40);
    put32(bytes, canvas.width());
    put32(bytes, canvas.height());  // positive: rows stored bottom-up
    put16(bytes, 1);
    put16(bytes, 24);
    put32(bytes, 0);
    put32(bytes, imageSize);
    put32(bytes, 2835);
    put32(bytes, 2835);
    put32(bytes, 0);
    put32(bytes, 0);
    for (int y = canvas.height() - 1; y >= 0; --y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * canvas.width() * 3;
        for (int x = 0; x < canvas.width(); ++x) {
            bytes.push_back(static_cast<char>(row[3 * x + 2]));
            bytes.push_back(static_cast<char>(row[3 * x + 1]));
            bytes.push_back(static_cast<char>(row[3 * x]));
        }
        // Pads each row out to the stride; width 5 writes 15 pixel bytes and one zero.
        bytes.append(stride - canvas.width() * 3, '\0');
    }
    return true;
}

}  // namespace

// A format value outside the four cases leaves ok false, so it also gets the message and false.
bool encodeImage(const Canvas& canvas, ImageFormat format, std::string& bytes) {
    bool ok = false;
    switch (format) {
        case ImageFormat::kPngAlpha:
            ok = encodePng(canvas, true, bytes);
            break;
        case ImageFormat::kPngOpaque:
            ok = encodePng(canvas, false, bytes);
            break;
        case ImageFormat::kJpeg:
            ok = encodeJpeg(canvas, bytes);
            break;
        case ImageFormat::kBmp:
            ok = encodeBmp(canvas, bytes);
            break;
    }
    if (!ok) {
        std::fprintf(stderr, "datagen: an image could not be encoded\n");
    }
    return ok;
}

}  // namespace datagen
