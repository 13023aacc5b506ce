// Fuzzes the face loader (the bounded reader and FreeType's memory face) from the file layer
// with any bytes: a refusal says why; a face it opens takes a size and renders the printable
// characters into coverage bitmaps of their stated size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "platform/glyph/glyph_face.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzfiles::scratchFolder() + "/face.ttf";
    fuzzfiles::putFile(path, data, size);
    qv::glyph::GlyphFace face;
    std::string error;
    if (!face.open(path, error)) {
        if (error.empty() || face.isOpen()) {
            __builtin_trap();
        }
        return 0;
    }
    if (!face.setPixelSize(15)) {
        return 0;
    }
    for (char32_t code = 32; code < 127; ++code) {
        qv::glyph::GlyphImage image;
        if (face.render(code, image) &&
            image.coverage.size() != size_t(image.width) * size_t(image.rows)) {
            __builtin_trap();
        }
        face.advance(code);
    }
    return 0;
}
