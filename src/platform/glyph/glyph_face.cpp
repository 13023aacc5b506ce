// FreeType behind GlyphFace.
#include "platform/glyph/glyph_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>

#include "platform/files.h"

namespace qv::glyph {
namespace {

// Far above any face the game ships or falls back to; a larger file is not taken.
constexpr size_t kLargestFaceFile = 64u << 20;

}  // namespace

// Keeps the FreeType handles out of the header; the library is made on the first open and kept
// across reopens, while the face and its bytes change with each one.
struct GlyphFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // FreeType reads a memory face in place for as long as the face lives.
    std::string bytes;

    // The face is released before its bytes, since FreeType reads them until FT_Done_Face.
    void closeFace() {
        if (face) {
            FT_Done_Face(face);
            face = nullptr;
        }
        bytes.clear();
    }

    ~Impl() {
        closeFace();
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

GlyphFace::GlyphFace() : impl_(std::make_unique<Impl>()) {}

GlyphFace::~GlyphFace() = default;

bool GlyphFace::open(const std::string& path, std::string& error) {
    impl_->closeFace();
    // Metrics are zeroed so a failed open leaves no size that render or advance would accept.
    pixelSize_ = ascent_ = descent_ = 0;
    // Through the bounded reader, never FreeType's own open: a FIFO or a device in place of
    // the face must not block the thread that builds the fonts.
    std::string bytes;
    const ReadResult read = readFileBounded(path, kLargestFaceFile, bytes);
    if (!read) {
        error = path + ": " + describe(read, kLargestFaceFile);
        return false;
    }
    if (!openBytes(std::move(bytes), error)) {
        // The reason from openBytes gets the path in front, as the read error does.
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool GlyphFace::openBytes(std::string bytes, std::string& error) {
    impl_->closeFace();
    pixelSize_ = ascent_ = descent_ = 0;
    if (!impl_->library && FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        error = "FreeType could not start";
        return false;
    }
    impl_->bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const FT_Byte*>(impl_->bytes.data());
    // Face index 0: a collection file opens with its first face.
    if (FT_New_Memory_Face(impl_->library, data, FT_Long(impl_->bytes.size()), 0, &impl_->face) !=
        0) {
        impl_->face = nullptr;
        impl_->bytes.clear();
        error = "no readable font face";
        return false;
    }
    // Only outline faces can be scaled to any size setPixelSize asks for; a bitmap-only face is
    // closed again.
    if (!FT_IS_SCALABLE(impl_->face)) {
        impl_->closeFace();
        error = "not a scalable font face";
        return false;
    }
    return true;
}

bool GlyphFace::isOpen() const {
    return impl_->face != nullptr;
}

bool GlyphFace::setPixelSize(int32_t pixels) {
    // Far above any size the game asks for; keeps the cell arithmetic in range.
    constexpr int32_t kLargestSize = 2048;
    FT_Face face = impl_->face;
    if (!face || pixels < 1 || pixels > kLargestSize ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
        return false;
    }
    pixelSize_ = pixels;
    double ascentUnits = face->ascender;
    double descentUnits = -face->descender;
    // FreeType reports an absent OS/2 table as null or with version 0xFFFF; then, or when both win
    // metrics are 0, the face's ascender and descender stay.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    const double perUnit = double(pixels) / double(face->units_per_EM);
    // Example: 12 pixels, 1000 units per em, ascent 800 and descent 200 give ceil(9.6) + 1 = 11
    // above and ceil(2.4) = 3 below, a cell of 14.
    ascent_ = int32_t(std::ceil(ascentUnits * perUnit)) + 1;
    descent_ = int32_t(std::ceil(descentUnits * perUnit));
    return true;
}

bool GlyphFace::render(char32_t code, GlyphImage& out) const {
    out = GlyphImage{};
    FT_Face face = impl_->face;
    if (!face || pixelSize_ == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // FreeType gives the advance in 1/64 pixel, so 576 rounds to 9.
    out.advance = int32_t(std::lround(slot->advance.x / 64.0));
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // A glyph with no pixels, such as a space, still succeeds with its advance and origin; any
    // other non-gray bitmap fails.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return bitmap.width == 0 || bitmap.rows == 0;
    }
    out.width = int32_t(bitmap.width);
    out.rows = int32_t(bitmap.rows);
    out.coverage.resize(size_t(out.width) * size_t(out.rows));
    for (int32_t y = 0; y < out.rows; ++y) {
        // Rows may be padded, so each one starts at y times the bitmap's pitch, not its width.
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int32_t x = 0; x < out.width; ++x) {
            out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = row[x];
        }
    }
    return true;
}

int32_t GlyphFace::advance(char32_t code) const {
    FT_Face face = impl_->face;
    if (!face || pixelSize_ == 0 || FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) {
        return 0;
    }
    return int32_t(std::lround(face->glyph->advance.x / 64.0));
}

int32_t mulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) {
        return -1;
    }
    const int64_t product = int64_t(number) * int64_t(numerator);
    const int64_t half = std::llabs(int64_t(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Adding half the divisor before dividing the magnitudes rounds halves away from zero: 1 × 3 /
    // 2 gives 2, and -1 × 3 / 2 gives -2.
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t(denominator));
    const int64_t result = negative ? -magnitude : magnitude;
    // The 64-bit product cannot overflow; a result outside 32 bits is reported as -1, like a zero
    // divisor.
    if (result > INT32_MAX || result < INT32_MIN) {
        return -1;
    }
    return int32_t(result);
}

}  // namespace qv::glyph
