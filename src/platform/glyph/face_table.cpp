// The face table of the data folder and the system fallback face.
#include "platform/glyph/face_table.h"

#include <cctype>
#include <vector>

#include "platform/files.h"

namespace qv::glyph {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts keep bytes above 127 from reaching tolower as negative values, which the C
        // library does not accept.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    // Trimming the end also drops a carriage return, so a table saved with CRLF line ends still
    // matches.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// A face file name must stay inside the folder; a NUL would cut it short when opened.
bool plainFileName(std::string_view name) {
    // The explicit length 3 puts the NUL in the set; a plain string literal would stop before it.
    return !name.empty() &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name != "." && name != "..";
}

// The table is read through a bounded reader and refused above 64 KiB.
constexpr size_t kLargestTable = 64 * 1024;
constexpr const char* kFallbackFolder = "/usr/share/fonts/truetype/dejavu/";

}  // namespace

std::string fallbackFaceFile(bool bold, bool italic) {
    const char* name = bold ? (italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf")
                            : (italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf");
    // The styled file first, then regular DejaVu Sans as the last resort.
    for (const std::string& candidate :
         {std::string(kFallbackFolder) + name, std::string(kFallbackFolder) + "DejaVuSans.ttf"}) {
        if (qv::pathExists(candidate)) {
            return candidate;
        }
    }
    return {};
}

std::string faceFileFromTable(std::string_view table, std::string_view face, bool bold,
                              bool italic) {
    size_t start = 0;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string_view::npos) {
            end = table.size();
        }
        std::string_view line = table.substr(start, end - start);
        start = end + 1;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        std::vector<std::string_view> fields;
        size_t at = 0;
        // The <= yields a last field even after a trailing tab; a line with no tab gives one field
        // and is skipped below.
        while (at <= line.size()) {
            size_t tab = line.find('\t', at);
            if (tab == std::string_view::npos) {
                tab = line.size();
            }
            fields.push_back(trimmed(line.substr(at, tab - at)));
            at = tab + 1;
        }
        // Example: face "Sans" in bold italic on "sans<TAB>r.ttf<TAB>b.ttf" gives three fields;
        // column 4 is absent, so order {4, 2, 1} returns b.ttf.
        if (fields.size() < 2 || !sameIgnoringCase(fields[0], face)) {
            continue;
        }
        // Columns: 1 regular, 2 bold, 3 italic, 4 bold italic.
        std::vector<size_t> order;
        if (bold && italic) {
            order = {4, 2, 1};
        } else if (bold) {
            order = {2, 1};
        } else if (italic) {
            order = {3, 1};
        } else {
            order = {1};
        }
        for (size_t column : order) {
            if (column < fields.size() && plainFileName(fields[column])) {
                return std::string(fields[column]);
            }
        }
        // The first line naming the face decides: when none of its columns gives a plain file
        // name, later lines are not tried.
        return {};
    }
    return {};
}

std::string findFaceFile(const std::string& folder, std::string_view face, bool bold, bool italic,
                         FaceNote* note) {
    FaceNote found;
    const std::string tablePath = folder + "fontfaces.txt";
    std::string table;
    const ReadResult read = readFileBounded(tablePath, kLargestTable, table);
    if (!read) {
        found = {tablePath, "cannot be read (" + describe(read, kLargestTable) + ")"};
    } else if (const std::string file = faceFileFromTable(table, face, bold, italic);
               file.empty()) {
        found = {tablePath, "names no file for the face \"" + std::string(face) + "\""};
    } else if (const std::string path = folder + file; !pathExists(path)) {
        found = {path, "is missing (named for the face \"" + std::string(face) + "\")"};
    } else {
        return path;
    }
    // The note is written only on the fallback paths; after a served face it keeps what the caller
    // passed.
    if (note != nullptr) {
        *note = std::move(found);
    }
    // Each failure, whether of the table, its line or the named file, ends in the system face,
    // which may itself be empty.
    return fallbackFaceFile(bold, italic);
}

}  // namespace qv::glyph
