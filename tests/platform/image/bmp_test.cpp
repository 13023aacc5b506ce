#include <gtest/gtest.h>

#include <string>

#include "platform/image/image.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

void put16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A BMP file written field by field from the format: file header, 40-byte info header, then
// `extra` (palette or masks) and the pixel rows exactly as given.
std::string bmpFile(int32_t width, int32_t height, uint32_t bits, const std::string& rows,
                    const std::string& extra = "", uint32_t compression = 0,
                    uint32_t colorsUsed = 0) {
    std::string s = "BM";
    put32(s, uint32_t(54 + extra.size() + rows.size()));
    put32(s, 0);
    put32(s, uint32_t(54 + extra.size()));
    put32(s, 40);
    put32(s, uint32_t(width));
    put32(s, uint32_t(height));
    put16(s, 1);
    put16(s, bits);
    put32(s, compression);
    put32(s, uint32_t(rows.size()));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, colorsUsed);
    put32(s, 0);
    return s + extra + rows;
}

std::string bgr(uint8_t b, uint8_t g, uint8_t r) {
    return {char(b), char(g), char(r)};
}

const std::string kPad2(2, '\0');

TEST(Bmp, RedTopRowStaysOnTopInEveryLayout) {
    // Bottom-up rows: the last row in the file is the top of the picture.
    const std::string bottomUp = bgr(255, 0, 0) + bgr(0, 255, 0) + kPad2 +     // blue, green
                                 bgr(0, 0, 255) + bgr(255, 255, 255) + kPad2;  // red, white
    const std::string topDown =
        bgr(0, 0, 255) + bgr(255, 255, 255) + kPad2 + bgr(255, 0, 0) + bgr(0, 255, 0) + kPad2;
    // Palette entries are blue, green, red, unused; here 0 red, 1 white, 2 blue, 3 green.
    std::string palette;
    for (const std::string& c :
         {bgr(0, 0, 255), bgr(255, 255, 255), bgr(255, 0, 0), bgr(0, 255, 0)}) {
        palette += c + '\0';
    }
    const std::string indexed = std::string("\x02\x03\0\0", 4) + std::string("\x00\x01\0\0", 4);
    std::string rows32;
    for (uint32_t v : {kBlue, kGreen, kRed, kWhite}) {
        put32(rows32, v);
    }
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"24-bit bottom-up", bmpFile(2, 2, 24, bottomUp)},
        {"24-bit top-down", bmpFile(2, -2, 24, topDown)},
        {"8-bit palette", bmpFile(2, 2, 8, indexed, palette, 0, 4)},
        {"32-bit", bmpFile(2, 2, 32, rows32)},
    };
    for (const Case& c : cases) {
        qv::Image image;
        std::string error;
        ASSERT_TRUE(qv::decodeBmp(c.file, image, error)) << c.name << ": " << error;
        ASSERT_EQ(image.width, 2u);
        ASSERT_EQ(image.height, 2u);
        EXPECT_EQ(image.at(0, 0), kRed) << c.name;
        EXPECT_EQ(image.at(1, 0), kWhite) << c.name;
        EXPECT_EQ(image.at(0, 1), kBlue) << c.name;
        EXPECT_EQ(image.at(1, 1), kGreen) << c.name;
    }
}

TEST(Bmp, ThirtyTwoBitAlpha) {
    // Alpha in the fourth byte is kept; a file whose fourth bytes are all zero is opaque.
    std::string withAlpha, withoutAlpha;
    put32(withAlpha, 0x80FF0000);
    put32(withAlpha, 0x00000000);
    put32(withoutAlpha, 0x00FF0000);
    put32(withoutAlpha, 0x0000FF00);
    qv::Image image;
    std::string error;
    ASSERT_TRUE(qv::decodeBmp(bmpFile(2, 1, 32, withAlpha), image, error)) << error;
    EXPECT_EQ(image.at(0, 0), 0x80FF0000u);
    EXPECT_EQ(image.at(1, 0), 0x00000000u);
    ASSERT_TRUE(qv::decodeBmp(bmpFile(2, 1, 32, withoutAlpha), image, error)) << error;
    EXPECT_EQ(image.at(0, 0), kRed);
    EXPECT_EQ(image.at(1, 0), kGreen);

    // Bit-field masks after a 40-byte header: red in the low byte, blue in the high one.
    std::string masks, pixel;
    put32(masks, 0x000000FF);
    put32(masks, 0x0000FF00);
    put32(masks, 0x00FF0000);
    put32(pixel, 0x00FF0011);
    ASSERT_TRUE(qv::decodeBmp(bmpFile(1, 1, 32, pixel, masks, 3), image, error)) << error;
    EXPECT_EQ(image.at(0, 0), 0xFF1100FFu);
}

TEST(Bmp, WrittenThenReadBackEqualsThePixels) {
    // Width 3 makes each row need one byte of padding.
    qv::Image image;
    image.width = 3;
    image.height = 2;
    image.pixels = {kRed, 0xFF123456, kWhite, kBlue, 0xFF000001, kGreen};
    const std::string file = qv::encodeBmp24(image);
    EXPECT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(file[28], 24);
    qv::Image back;
    std::string error;
    ASSERT_TRUE(qv::decodeBmp(file, back, error)) << error;
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.pixels, image.pixels);
    // Alpha is not stored: a translucent pixel comes back opaque.
    image.pixels[0] = 0x40FF0000;
    ASSERT_TRUE(qv::decodeBmp(qv::encodeBmp24(image), back, error));
    EXPECT_EQ(back.at(0, 0), kRed);
}

TEST(Bmp, BadFilesAreRefusedWithTheFault) {
    const std::string row = bgr(0, 0, 255) + bgr(0, 0, 255) + kPad2;
    std::string tooBigHeader = bmpFile(2, 1, 24, row);
    tooBigHeader[14] = char(200);  // an info header longer than the file
    std::string shortPalette;
    put32(shortPalette, 0);
    struct Case {
        const char* name;
        std::string file;
        const char* fault;
    };
    const Case cases[] = {
        {"truncated header", bmpFile(2, 1, 24, row).substr(0, 40), "cut short"},
        {"truncated pixels", bmpFile(2, 2, 24, row), "pixel data is cut short"},
        {"too wide", bmpFile(8193, 1, 24, row), "over 8192"},
        {"too tall top-down", bmpFile(1, -8193, 24, row), "over 8192"},
        {"zero width", bmpFile(0, 1, 24, row), "empty"},
        {"4-bit", bmpFile(2, 1, 4, row), "bit count 4"},
        {"run-length", bmpFile(2, 1, 8, row, shortPalette, 1, 1), "compressed"},
        {"index beyond palette",
         bmpFile(2, 1, 8, std::string("\x00\x05\0\0", 4), shortPalette, 0, 1), "palette entry 5"},
        {"palette past the end", bmpFile(2, 1, 8, "", "", 0, 200), "palette"},
        {"info header past the end", tooBigHeader, "info header"},
    };
    for (const Case& c : cases) {
        qv::Image image;
        std::string error;
        EXPECT_FALSE(qv::decodeBmp(c.file, image, error)) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

}  // namespace
