// Change-only, atomic file writes for the generator.
#include "output_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace datagen {

// Creates each ancestor folder in turn and then the folder itself. For "out/data" it makes "out"
// and then "out/data"; the last substring runs to npos, which ends the loop. An existing folder
// (EEXIST) is not treated as an error.
bool OutputFolder::prepare() const {
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path_.find('/', pos + 1);
        partial = path_.substr(0, pos);
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "datagen: cannot create %s: %s\n", partial.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Reads the whole current file first. If its bytes are identical, this returns true with changed
// false and leaves the file untouched, so its time stamp stays.
bool OutputFolder::write(const std::string& name, const std::string& bytes, bool& changed) const {
    const std::string target = path_ + "/" + name;
    changed = false;
    {
        std::ifstream old(target, std::ios::binary);
        if (old) {
            std::ostringstream current;
            current << old.rdbuf();
            if (current.str() == bytes) {
                return true;
            }
        }
    }
    const std::string temporary = target + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "datagen: cannot write %s: %s\n", temporary.c_str(),
                     std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // If the write, flush, close or rename fails, the temporary file is deleted so no ".tmp" is
    // left behind, and the target keeps its old bytes.
    if (!written || !flushed || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "datagen: cannot write %s: %s\n", target.c_str(),
                     std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    changed = true;
    return true;
}

}  // namespace datagen
