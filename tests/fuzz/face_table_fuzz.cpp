// Fuzzes the face table reader ("fontfaces.txt") with any bytes, asking for each style of a
// face the data folder names: a file it gives is a plain name that stays inside the folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/glyph/face_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    for (int style = 0; style < 4; ++style) {
        const std::string file =
            qv::glyph::faceFileFromTable(table, "Arial", (style & 1) != 0, (style & 2) != 0);
        if (file == "." || file == ".." || file.find_first_of("/\\") != std::string::npos ||
            file.find('\0') != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
