/*
 * Creates a temporary folder named from a mkdtemp pattern, points QUILVARINE_HOME at it, and on
 * destruction unsets the variable and deletes the folder with everything in it. It also gives
 * tests whole-file reads and writes.
 */
#include "support/temp_home.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qvtest {

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so the pattern's writable data is
    // passed.
    path_ = ::mkdtemp(pattern.data());
    ::setenv("QUILVARINE_HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
    ::unsetenv("QUILVARINE_HOME");
    std::error_code ignored;
    // Errors while deleting are ignored, so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty stream and so an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    // trunc replaces any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace qvtest
