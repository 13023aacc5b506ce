/*
 * Turns files into Images and Images into BMP files. loadImageFile reads at most a fixed number of
 * bytes, decodeImage picks the PNG, JPEG or BMP decoder from the leading signature bytes, and the
 * path is put in front of every failure text. saveBmp24 encodes the whole picture in memory before
 * one atomic write.
 */
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/image/image.h"

namespace qv {

// The checks run in the order PNG, JPEG, BMP; a buffer shorter than a signature just fails that
// check, so an empty file ends at the final error.
bool decodeImage(std::string_view bytes, Image& out, std::string& error) {
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        return decodePng(bytes, out, error);
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") {
        return decodeJpeg(bytes, out, error);
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "BM") {
        return decodeBmp(bytes, out, error);
    }
    error = "not a PNG, JPEG or BMP file";
    return false;
}

bool loadImageFile(const std::string& path, Image& out, std::string& error) {
    // The largest file an image within the side limit needs: 32-bit pixels plus headers.
    constexpr size_t kMaxFileBytes = size_t(kMaxImageSide) * kMaxImageSide * 4 + 65536;
    std::string bytes;
    // With the 8192 side limit the cap is 268,435,456 + 65,536 = 268,500,992 bytes.
    const ReadResult read = readFileBounded(path, kMaxFileBytes, bytes);
    if (!read) {
        error = path + ": " + describe(read, kMaxFileBytes);
        return false;
    }
    if (!decodeImage(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool saveBmp24(const std::string& path, const Image& image, std::string& error) {
    if (!writeFileAtomic(path, encodeBmp24(image), 0644)) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace qv
