// The generator's shared inputs.
#include "context.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace datagen {

Context::Context(std::string sourceFolder, std::string fontFolder)
    : sourceFolder_(std::move(sourceFolder)), fontFolder_(std::move(fontFolder)) {}

// The whole file is read as raw bytes; on failure, text is left as it was and the missing path is
// reported.
bool readSource(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "datagen: missing input %s\n", path.c_str());
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Each remaining line gives a role and a font file, and lines with fewer than two fields are
// skipped. A repeated role replaces the earlier painter. The first font that fails to open stops
// the loop, and faces already opened stay in the table.
bool Context::openFaces() {
    std::string table;
    if (!readSource(sourceFolder_ + "/fonts/faces.txt", table)) {
        return false;
    }
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string role, file;
        if (!(fields >> role >> file)) {
            continue;
        }
        auto painter = std::make_unique<TextPainter>();
        if (!painter->open(fontFolder_ + "/" + file)) {
            std::fprintf(stderr,
                         "datagen: the face \"%s\" needs %s/%s (install the Debian font "
                         "packages: scripts/install-deps.sh)\n",
                         role.c_str(), fontFolder_.c_str(), file.c_str());
            return false;
        }
        faces_[role] = std::move(painter);
    }
    return true;
}

// An unknown role ends the program instead of returning, so callers always get a valid painter.
TextPainter& Context::face(const std::string& role) {
    auto it = faces_.find(role);
    if (it == faces_.end()) {
        std::fprintf(stderr, "datagen: no face \"%s\" in fonts/faces.txt\n", role.c_str());
        std::abort();
    }
    return *it->second;
}

// This is the file path the role's painter was opened from.
const std::string& Context::facePath(const std::string& role) {
    return face(role).path();
}

}  // namespace datagen
