// Our own BMP reader and writer. Reads uncompressed 8-bit palette, 24-bit and 32-bit files
// (32-bit also with bit-field masks), rows bottom-up or top-down; writes 24-bit bottom-up.
// Every header field is read byte by byte and checked against the file's length.
#include <cstdint>

#include "platform/image/image.h"

namespace qv {

namespace {

// The file header is 14 bytes and the smallest info header read here is 40; larger info headers
// are accepted and skipped by their own size.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;

// Little-endian: the byte at `at` is the low one; callers check that the bytes exist before
// reading.
uint32_t read16(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t read32(std::string_view b, size_t at) {
    return read16(b, at) | read16(b, at + 2) << 16;
}

void write16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void write32(std::string& out, uint32_t v) {
    write16(out, v & 0xFFFF);
    write16(out, v >> 16);
}

// One channel described by a bit mask, widened to 8 bits.
struct Channel {
    uint32_t mask = 0;
    uint32_t shift = 0;
    uint32_t bits = 0;

    // Finds the run of set bits: 0x00FF0000 gives shift 16 and bits 8, while 0x00000F0F has two
    // runs, so the check below fails. A zero mask is an absent channel.
    bool setMask(uint32_t m) {
        mask = m;
        shift = bits = 0;
        if (m == 0) {
            return true;
        }
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
        return m == 0;  // the set bits must be one run
    }
    uint32_t extract(uint32_t value) const {
        if (bits == 0) {
            return 0;
        }
        const uint32_t v = (value & mask) >> shift;
        // Eight or more bits keep the top eight.
        if (bits >= 8) {
            return v >> (bits - 8);
        }
        // Fewer bits are scaled to 0..255: a 5-bit value 31 gives 255, and 16 gives 16 × 255 / 31
        // = 131.
        return v * 255 / ((1u << bits) - 1);
    }
};

}  // namespace

bool decodeBmp(std::string_view bytes, Image& out, std::string& error) {
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes.substr(0, 2) != "BM") {
        error = "not a BMP file or its header is cut short";
        return false;
    }
    // Pixel data offset at 10, info size at 14; width, height, planes, bit count, compression and
    // colours used follow in the info header, all within the 54 bytes checked above.
    const uint32_t pixelOffset = read32(bytes, 10);
    const uint32_t infoSize = read32(bytes, 14);
    if (infoSize < kInfoHeaderSize || uint64_t(kFileHeaderSize) + infoSize > bytes.size()) {
        error = "unsupported or cut short BMP info header (" + std::to_string(infoSize) + " bytes)";
        return false;
    }
    const int32_t rawWidth = int32_t(read32(bytes, 18));
    const int32_t rawHeight = int32_t(read32(bytes, 22));
    const uint32_t planes = read16(bytes, 26);
    const uint32_t bitCount = read16(bytes, 28);
    const uint32_t compression = read32(bytes, 30);
    const uint32_t colorsUsed = read32(bytes, 46);
    const bool topDown = rawHeight < 0;
    // Negating in 64 bits keeps a height of INT32_MIN from overflowing before the side check.
    const int64_t height64 = topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
    if (rawWidth <= 0 || height64 == 0 || rawWidth > int32_t(kMaxImageSide) ||
        height64 > kMaxImageSide) {
        error = "BMP size " + std::to_string(rawWidth) + "x" + std::to_string(height64) +
                " is empty or over " + std::to_string(kMaxImageSide) + " pixels a side";
        return false;
    }
    if (planes != 1 || (bitCount != 8 && bitCount != 24 && bitCount != 32)) {
        error = "unsupported BMP bit count " + std::to_string(bitCount);
        return false;
    }
    // Bit-field masks are taken only for 32-bit pixels; any other compression is refused.
    const bool bitFields = compression == kCompressionBitFields && bitCount == 32;
    if (compression != kCompressionNone && !bitFields) {
        error = "compressed BMP (method " + std::to_string(compression) + ") is not supported";
        return false;
    }
    const uint32_t width = uint32_t(rawWidth);
    const uint32_t height = uint32_t(height64);

    // 32-bit pixels: masks from the header (after it in a 40-byte header), else fixed layout.
    Channel red, green, blue, alpha;
    bool alphaFromFile = false;
    if (bitCount == 32) {
        if (bitFields) {
            const size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
            // An info header of 56 bytes or more carries a fourth mask, for alpha.
            const size_t maskCount = infoSize >= 56 ? 4 : 3;
            if (masksAt + 4 * maskCount > bytes.size()) {
                error = "BMP bit-field masks are cut short";
                return false;
            }
            if (!red.setMask(read32(bytes, masksAt)) ||
                !green.setMask(read32(bytes, masksAt + 4)) ||
                !blue.setMask(read32(bytes, masksAt + 8)) ||
                !alpha.setMask(maskCount == 4 ? read32(bytes, masksAt + 12) : 0)) {
                error = "BMP bit-field mask is not one run of bits";
                return false;
            }
            alphaFromFile = alpha.mask != 0;
        } else {
            // Without masks a 32-bit pixel is read as blue, green, red, alpha from the low byte
            // up.
            red.setMask(0x00FF0000);
            green.setMask(0x0000FF00);
            blue.setMask(0x000000FF);
            alpha.setMask(0xFF000000);
            alphaFromFile = true;
        }
    }

    // The palette of an 8-bit file follows the info header, four bytes (blue, green, red, unused)
    // an entry.
    std::vector<uint32_t> palette;
    if (bitCount == 8) {
        // A colours-used count of 0 means a full 256-entry palette; indices past what the file
        // gives are refused per pixel below.
        const uint32_t entries = colorsUsed == 0 ? 256 : colorsUsed;
        const uint64_t paletteAt = uint64_t(kFileHeaderSize) + infoSize;
        if (entries > 256 || paletteAt + uint64_t(entries) * 4 > bytes.size()) {
            error =
                "BMP palette of " + std::to_string(entries) + " entries is too large or cut short";
            return false;
        }
        palette.resize(entries);
        for (uint32_t i = 0; i < entries; ++i) {
            // The unused byte is dropped and each entry made opaque.
            palette[i] = 0xFF000000u | (read32(bytes, size_t(paletteAt) + 4 * i) & 0x00FFFFFF);
        }
    }

    const uint64_t rowBytes = uint64_t(width) * (bitCount / 8);
    // Rows are padded to four bytes: 5 pixels at 24 bits take 15 bytes and a stride of 16.
    const uint64_t stride = (rowBytes + 3) & ~uint64_t(3);
    if (pixelOffset < kFileHeaderSize + kInfoHeaderSize ||
        uint64_t(pixelOffset) + stride * (height - 1) + rowBytes > bytes.size()) {
        error = "BMP pixel data is cut short";
        return false;
    }

    std::vector<uint32_t> pixels(size_t(width) * height);
    bool anyAlpha = false;
    for (uint32_t row = 0; row < height; ++row) {
        const size_t src = size_t(pixelOffset + stride * row);
        // Bottom-up files store the lowest row first, so row 0 lands at y = height - 1.
        const uint32_t y = topDown ? row : height - 1 - row;
        uint32_t* dst = pixels.data() + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            switch (bitCount) {
                case 8: {
                    const uint32_t index = uint8_t(bytes[src + x]);
                    if (index >= palette.size()) {
                        error = "BMP pixel names palette entry " + std::to_string(index) + " of " +
                                std::to_string(palette.size());
                        return false;
                    }
                    dst[x] = palette[index];
                    break;
                }
                case 24: {
                    const size_t p = src + size_t(x) * 3;
                    // File order is blue, green, red; the result is 0xAARRGGBB with alpha FF.
                    dst[x] = 0xFF000000u | uint32_t(uint8_t(bytes[p + 2])) << 16 |
                             uint32_t(uint8_t(bytes[p + 1])) << 8 | uint8_t(bytes[p]);
                    break;
                }
                default: {
                    const uint32_t v = read32(bytes, src + size_t(x) * 4);
                    const uint32_t a = alphaFromFile ? alpha.extract(v) : 0xFF;
                    anyAlpha = anyAlpha || a != 0;
                    dst[x] =
                        a << 24 | red.extract(v) << 16 | green.extract(v) << 8 | blue.extract(v);
                }
            }
        }
    }
    // Many writers leave the fourth byte of 32-bit pixels zero; such a file is opaque.
    if (bitCount == 32 && alphaFromFile && !anyAlpha) {
        // Reached only when every pixel's alpha was 0; a single nonzero alpha keeps all values as
        // read.
        for (uint32_t& p : pixels) {
            p |= 0xFF000000u;
        }
    }
    // out is touched only on success; every error returns before this.
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

std::string encodeBmp24(const Image& image) {
    // Rows padded to four bytes, as the reader expects.
    const uint32_t stride = (image.width * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * image.height;
    std::string out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + dataSize);
    out += "BM";
    // File size, two reserved zeros, then the pixel data's offset right after the 54 header bytes.
    write32(out, kFileHeaderSize + kInfoHeaderSize + dataSize);
    write32(out, 0);
    write32(out, kFileHeaderSize + kInfoHeaderSize);
    write32(out, kInfoHeaderSize);
    write32(out, image.width);
    // A positive height marks bottom-up rows, matching the loop below that writes the last row
    // first.
    write32(out, image.height);
    write16(out, 1);
    write16(out, 24);
    write32(out, kCompressionNone);
    write32(out, dataSize);
    write32(out, 2835);  // 72 dots per inch, as pixels per metre
    write32(out, 2835);
    // Colours used and important are 0: no palette.
    write32(out, 0);
    write32(out, 0);
    for (uint32_t row = image.height; row-- > 0;) {
        const uint32_t* src = image.pixels.data() + size_t(row) * image.width;
        for (uint32_t x = 0; x < image.width; ++x) {
            // Alpha is dropped; bytes go out blue, green, red.
            out.push_back(char(src[x] & 0xFF));
            out.push_back(char((src[x] >> 8) & 0xFF));
            out.push_back(char((src[x] >> 16) & 0xFF));
        }
        out.append(stride - image.width * 3, '\0');
    }
    return out;
}

}  // namespace qv
