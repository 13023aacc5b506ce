// Reads PNG, JPEG and 24-bit BMP files back into a canvas: for the contact sheet and the
// tests of the generated data.
#pragma once

#include <string>

#include "canvas.h"

namespace datagen {

struct DecodedImage {
    Canvas canvas{0, 0};
    bool hasAlpha = false;
};

// Decides by the file's first bytes; false when the bytes are no image we read.
bool decodeImage(const std::string& bytes, DecodedImage& out);

}  // namespace datagen
