// What the file-reading fuzz targets share: a private scratch folder set as QUILVARINE_HOME
// (in memory under /dev/shm where there is one, so the writers' flushes cost nothing) and a
// plain write of the input to a path in it, so the readers start from the file layer.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzfiles {

inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(root) + "/qvfuzz.XXXXXX";
        std::string made = ::mkdtemp(pattern.data());
        ::setenv("QUILVARINE_HOME", made.c_str(), 1);
        static const std::string forCleanUp = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(forCleanUp, ignored);
        });
        return made;
    }();
    return folder;
}

inline void putFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzfiles
