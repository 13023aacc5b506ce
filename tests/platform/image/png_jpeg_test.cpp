// PNG and JPEG files are made here with the libraries' own writers; the tests check what our
// decoders make of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/image/image.h"
#include "support/temp_home.h"

namespace {

// Writes 8-bit samples of the given libpng format (with an optional colour map).
std::string pngFile(uint32_t width, uint32_t height, uint32_t format, const void* pixels,
                    const void* colormap = nullptr, uint32_t colormapEntries = 0) {
    // The libpng simplified API expects a zeroed png_image, so every field not set below,
    // including its internal pointer, starts at zero.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = format;
    png.colormap_entries = colormapEntries;
    png_alloc_size_t size = 0;
    // With a null buffer, libpng only works out how many bytes the file needs and stores that in
    // size. A row stride of 0 makes it take tightly packed rows from the width and format.
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, colormap));
    std::string out(size, '\0');
    // The second call writes into the string sized by the first and updates size to the bytes it
    // actually wrote.
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, colormap));
    // This trims the string to the written length, so callers get exactly one PNG file and no
    // trailing zeros.
    out.resize(size);
    return out;
}

// A JPEG of interleaved samples (3 for colour, 1 for grey) at high quality.
std::string jpegFile(uint32_t width, uint32_t height, int components,
                     const std::vector<uint8_t>& samples) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output buffer itself; buffer and size hold its address and
    // length only after jpeg_finish_compress.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = components;
    jpeg.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // jpeg_set_defaults reads in_color_space, so the colour space and component count must be set
    // before it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < height) {
        // Each scanline starts width × components samples after the last. The const_cast only fits
        // the library's non-const row type; the samples are read, not written.
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + size_t(jpeg.next_scanline) * width * components);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // The library's buffer is copied into the string and then released with free, which matches
    // how the memory destination allocates it.
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Compares a packed 32-bit colour one byte at a time (shifts 0, 8, 16, 24), so lossy JPEG output
// passes if each channel lies within tolerance. For example, 0xFFFA0203 is near 0xFFFF0000 at
// tolerance 8.
void expectColorNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        EXPECT_NEAR(a, e, tolerance) << std::hex << actual << " vs " << expected;
    }
}

// Pixels come back packed as 0xAARRGGBB and at(x, y) takes column then row. The last pixel keeps
// its blue channel at alpha 0, which shows the colours are not premultiplied.
TEST(Png, RedTopRowStaysOnTopAndAlphaIsKept) {
    // Two rows of RGBA: red opaque and half-transparent green over a blue row.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 0, 0, 255, 0};
    qv::Image image;
    std::string error;
    ASSERT_TRUE(qv::decodeImage(pngFile(2, 2, PNG_FORMAT_RGBA, rgba), image, error)) << error;
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(image.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.at(1, 0), 0x8000FF00u);
    EXPECT_EQ(image.at(0, 1), 0xFF0000FFu);
    EXPECT_EQ(image.at(1, 1), 0x000000FFu);
}

TEST(Png, PaletteAndGreyAreExpanded) {
    // The colour map holds two RGBA entries. Index 0 is opaque red, and index 1 is blue with alpha
    // 64, which appears below as the 0x40 top byte.
    const uint8_t colormap[] = {255, 0, 0, 255, 0, 0, 255, 64};  // RGBA entries
    const uint8_t indices[] = {0, 1};
    qv::Image image;
    std::string error;
    ASSERT_TRUE(qv::decodeImage(
        pngFile(2, 1, PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP, indices, colormap, 2), image,
        error))
        << error;
    EXPECT_EQ(image.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.at(1, 0), 0x400000FFu);

    // A grey PNG has no alpha, so 0 and 255 become opaque black and opaque white.
    const uint8_t grey[] = {0, 255};
    ASSERT_TRUE(qv::decodeImage(pngFile(2, 1, PNG_FORMAT_GRAY, grey), image, error)) << error;
    EXPECT_EQ(image.at(0, 0), 0xFF000000u);
    EXPECT_EQ(image.at(1, 0), 0xFFFFFFFFu);
}

TEST(Png, OversizedAndDamagedFilesAreRefused) {
    // One column past the 8192 limit. The error text must name the limit.
    const std::vector<uint8_t> wide(8193, 0);
    qv::Image image;
    std::string error;
    EXPECT_FALSE(qv::decodeImage(pngFile(8193, 1, PNG_FORMAT_GRAY, wide.data()), image, error));
    EXPECT_NE(error.find("8192"), std::string::npos) << error;

    const uint8_t grey[] = {0, 255, 0, 255};
    std::string file = pngFile(2, 2, PNG_FORMAT_GRAY, grey);
    // Half the file is cut off, so the decoder fails partway through the data. It must report the
    // failure and leave no pixels behind.
    EXPECT_FALSE(qv::decodeImage(file.substr(0, file.size() / 2), image, error));
    EXPECT_NE(error.find("bad PNG"), std::string::npos) << error;
    EXPECT_TRUE(image.pixels.empty());
}

TEST(Jpeg, RedTopRowStaysOnTopAndIsOpaque) {
    // 16 x 16: the top eight rows red, the rest blue (whole blocks, so the colours stay clean).
    std::vector<uint8_t> rgb(16 * 16 * 3, 0);
    for (size_t p = 0; p < 16 * 16; ++p) {
        // Pixels 0 to 127 are the top eight rows and get their red sample set; the rest get blue.
        // Each 8 × 8 block is one flat colour.
        rgb[p * 3 + (p < 16 * 8 ? 0 : 2)] = 255;
    }
    qv::Image image;
    std::string error;
    ASSERT_TRUE(qv::decodeImage(jpegFile(16, 16, 3, rgb), image, error)) << error;
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 16u);
    // Samples are taken away from the red/blue boundary, at the top row and the bottom row.
    expectColorNear(image.at(3, 0), 0xFFFF0000u, 8);
    expectColorNear(image.at(12, 15), 0xFF0000FFu, 8);

    const std::vector<uint8_t> grey(8 * 8, 200);
    ASSERT_TRUE(qv::decodeImage(jpegFile(8, 8, 1, grey), image, error)) << error;
    // Grey 200 is 0xC8 in every channel, with full alpha added.
    expectColorNear(image.at(4, 4), 0xFFC8C8C8u, 2);

    const std::string file = jpegFile(16, 16, 3, rgb);
    // The first 200 bytes of a valid JPEG make the decoder fail with an error that mentions JPEG.
    EXPECT_FALSE(qv::decodeImage(file.substr(0, 200), image, error));
    EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
}

TEST(ImageFile, SavedScreenshotLoadsBackAndFaultsNameTheFile) {
    qvtest::TempHome home;
    qv::Image shot;
    shot.width = 5;
    shot.height = 3;
    for (uint32_t i = 0; i < 15; ++i) {
        // Each channel is a multiple of one byte of 0x0F0A05. At i = 14 the channels are 210, 140
        // and 70, so no channel carries into the next and alpha stays 0xFF. That lets a 24-bit BMP
        // hold the image exactly.
        shot.pixels.push_back(0xFF000000u | i * 0x0F0A05u);
    }
    std::string error;
    const std::string path = home.file("QVScreenShot01.bmp");
    ASSERT_TRUE(qv::saveBmp24(path, shot, error)) << error;
    qv::Image back;
    // Loading must find the same pixels, which shows the BMP writer and reader agree on row order
    // and channel order.
    ASSERT_TRUE(qv::loadImageFile(path, back, error)) << error;
    EXPECT_EQ(back.pixels, shot.pixels);

    EXPECT_FALSE(qv::loadImageFile(home.file("missing.png"), back, error));
    // Errors take the form "path: reason", so a message names the file it concerns.
    EXPECT_EQ(error, home.file("missing.png") + ": missing");
    EXPECT_FALSE(qv::loadImageFile(home.path(), back, error));
    EXPECT_EQ(error, home.path() + ": not a regular file");
    qvtest::writeFile(home.file("notes.png"), "plain text");
    EXPECT_FALSE(qv::loadImageFile(home.file("notes.png"), back, error));
    // The file is judged by its contents, not by its .png name; plain text matches none of the
    // three formats.
    EXPECT_NE(error.find("notes.png: not a PNG, JPEG or BMP file"), std::string::npos) << error;
    // Saving fails when the destination folder does not exist.
    EXPECT_FALSE(qv::saveBmp24(home.file("no/such/folder/shot.bmp"), shot, error));
}

}  // namespace
