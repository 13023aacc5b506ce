// Reading the generated data folder in tests.
#include "data_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace datatest {

// The folder path is fixed when the tests are compiled, through the QV_DATA_FOLDER macro.
std::string dataFolder() {
    return QV_DATA_FOLDER;
}

// A folder that cannot be opened gives an empty list. readdir returns entries in no set order, so
// the names are sorted to keep runs repeatable.
std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

std::string lower(std::string s) {
    // Each character goes through unsigned char, because std::tolower on a negative char value is
    // undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// The folder is listed again on every call. The first case-insensitive match in sorted order wins,
// and the path uses the entry's spelling on disk, not the name that was asked for.
std::string findFile(const std::string& name) {
    for (const std::string& entry : listFolder(dataFolder())) {
        if (lower(entry) == lower(name)) {
            return dataFolder() + "/" + entry;
        }
    }
    return {};
}

bool readFile(const std::string& path, std::string& bytes) {
    // Binary mode keeps the bytes exactly as stored, with no line-ending translation; the function
    // returns false only when the file cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

std::string readDataFile(const std::string& name) {
    std::string bytes;
    const std::string path = findFile(name);
    // The missing file fails through EXPECT, and the empty bytes are still returned, so the
    // calling test keeps running.
    EXPECT_FALSE(path.empty()) << name << " is not in the data folder";
    if (!path.empty()) {
        EXPECT_TRUE(readFile(path, bytes)) << path;
    }
    return bytes;
}

// getline drops each '\n' but keeps any '\r'. A final newline adds no empty line at the end.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Splits on runs of any whitespace, so repeated spaces or tabs give no empty words.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

}  // namespace datatest
