// Pixel checks on the e2e runs' screenshots (PNG or BMP), for the shell scripts:
//   qv_pixel_probe <image> <x> <y>                 prints the pixel as rrggbb
//   qv_pixel_probe <image> red <left> <top> <right> <bottom>
//                                                  prints how many pixels of the box (edges
//                                                  included) are plainly red
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image/image.h"

namespace {

// Plainly red: a strong red channel over weak green and blue, as the hints' red arrows are
// drawn; the felt, the cards' white and the panels' teal and grey are all far from it.
bool plainlyRed(uint32_t argb) {
    const int r = (argb >> 16) & 0xff;
    const int g = (argb >> 8) & 0xff;
    const int b = argb & 0xff;
    return r >= 150 && g <= 90 && b <= 90;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 7 && std::string(argv[2]) == "red")) {
        std::fprintf(stderr, "usage: %s <image> <x> <y> | <image> red <l> <t> <r> <b>\n", argv[0]);
        return 2;
    }
    qv::Image image;
    std::string error;
    if (!qv::loadImageFile(argv[1], image, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto inside = [&image](long x, long y) {
        return x >= 0 && y >= 0 && x < long(image.width) && y < long(image.height);
    };
    if (argc == 4) {
        const long x = std::atol(argv[2]);
        const long y = std::atol(argv[3]);
        if (!inside(x, y)) {
            std::fprintf(stderr, "%ld %ld is outside the %ux%u image\n", x, y, image.width,
                         image.height);
            return 1;
        }
        std::printf("%06x\n", image.at(uint32_t(x), uint32_t(y)) & 0xffffffu);
        return 0;
    }
    long count = 0;
    for (long y = std::atol(argv[4]); y <= std::atol(argv[6]); ++y) {
        for (long x = std::atol(argv[3]); x <= std::atol(argv[5]); ++x) {
            count += inside(x, y) && plainlyRed(image.at(uint32_t(x), uint32_t(y))) ? 1 : 0;
        }
    }
    std::printf("%ld\n", count);
    return 0;
}
