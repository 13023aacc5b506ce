// Turns a canvas into the bytes of a PNG (with or without alpha), JPEG or 24-bit BMP file.
#pragma once

#include <string>

#include "canvas.h"

namespace datagen {

enum class ImageFormat { kPngAlpha, kPngOpaque, kJpeg, kBmp };

// False (with a message on stderr) when the encoder fails.
bool encodeImage(const Canvas& canvas, ImageFormat format, std::string& bytes);

}  // namespace datagen
