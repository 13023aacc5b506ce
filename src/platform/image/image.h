// Decoded pictures for textures and screenshots: 32-bit A8R8G8B8 pixels, row 0 on top. Reads
// PNG, JPEG and BMP files (chosen by their first bytes, not their names) and writes 24-bit BMP
// and PNG.
// Every file is outside input: a bad one gives false and an error text naming the file and the
// fault, which the caller logs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Larger images are refused before any pixel memory is taken.
constexpr uint32_t kMaxImageSide = 8192;

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    // width × height values 0xAARRGGBB, row by row from the top.
    std::vector<uint32_t> pixels;

    uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Each decoder fills `out` only on success; `error` then says what is wrong, without the name.
bool decodePng(std::string_view bytes, Image& out, std::string& error);
bool decodeJpeg(std::string_view bytes, Image& out, std::string& error);
bool decodeBmp(std::string_view bytes, Image& out, std::string& error);
// Chooses the decoder by the signature at the start of the bytes.
bool decodeImage(std::string_view bytes, Image& out, std::string& error);

// Reads and decodes a file; the error text starts with the path.
bool loadImageFile(const std::string& path, Image& out, std::string& error);

// A 24-bit uncompressed bottom-up BMP of the image; alpha is dropped.
std::string encodeBmp24(const Image& image);
bool saveBmp24(const std::string& path, const Image& image, std::string& error);
// An 8-bit RGB PNG of the image (alpha dropped); false for an empty image.
bool encodePng(const Image& image, std::string& bytes);
bool savePng(const std::string& path, const Image& image, std::string& error);

}  // namespace qv
