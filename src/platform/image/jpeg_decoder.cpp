// JPEG through libjpeg(-turbo), decoded straight to blue, green, red, alpha 255.
// jpeglib.h needs FILE and size_t declared before it.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/image/image.h"

namespace qv {

namespace {

// base must stay the first member: libjpeg keeps only a pointer to it in jpeg.err, and onError
// casts that pointer back to the whole ErrorManager to reach jump and message.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit, which libjpeg expects never to return: the text is formatted into
// message first, then longjmp resumes at the setjmp in decodeInto with a nonzero value.
void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings about damaged data go nowhere; a fatal fault still ends the decode.
void onMessage(j_common_ptr) {}

// Everything libjpeg may jump out of lives here, away from C++ objects with destructors.
bool decodeInto(jpeg_decompress_struct& jpeg, ErrorManager& errors, std::string_view bytes,
                std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height,
                std::string& error) {
    if (setjmp(errors.jump)) {
        error = std::string("bad JPEG: ") + errors.message;
        return false;
    }
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&jpeg, TRUE);
    // The size is known from the header alone, so zero-sized or oversized pictures are refused
    // before start_decompress or the resize below takes memory.
    if (jpeg.image_width == 0 || jpeg.image_height == 0 || jpeg.image_width > kMaxImageSide ||
        jpeg.image_height > kMaxImageSide) {
        error = "JPEG size over " + std::to_string(kMaxImageSide) + " pixels a side";
        return false;
    }
    if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK) {
        error = "CMYK JPEG is not supported";
        return false;
    }
    jpeg.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    width = jpeg.output_width;
    height = jpeg.output_height;
    pixels.resize(size_t(width) * height);
    // One scanline per call; each row starts output_scanline × width words in, e.g. row 3 of a
    // 640-wide image at word 1920.
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(pixels.data() + size_t(jpeg.output_scanline) * width);
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

}  // namespace

bool decodeJpeg(std::string_view bytes, Image& out, std::string& error) {
    jpeg_decompress_struct jpeg;
    ErrorManager errors{};
    jpeg.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    jpeg_create_decompress(&jpeg);
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    const bool ok = decodeInto(jpeg, errors, bytes, pixels, width, height, error);
    // Runs on success and failure alike to release libjpeg's memory; out is left untouched when ok
    // is false.
    jpeg_destroy_decompress(&jpeg);
    if (!ok) {
        return false;
    }
    // Sets the top byte of every pixel to 0xFF, whatever the fourth decoded byte held, so a JPEG
    // always comes out opaque.
    for (uint32_t& p : pixels) {
        p |= 0xFF000000u;
    }
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace qv
