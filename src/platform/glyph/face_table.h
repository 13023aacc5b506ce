// Which font file draws a face name in a given style: the data folder's table "fontfaces.txt"
// (lines "face<TAB>regular<TAB>bold[<TAB>italic<TAB>bold italic]", '#' starts a comment), with
// DejaVu Sans from the system's font folder when the face or its file is absent.
#pragma once

#include <string>
#include <string_view>

namespace qv::glyph {

// The system's DejaVu Sans in the style; empty when it is not installed either.
std::string fallbackFaceFile(bool bold, bool italic);

// Why the look-up fell back to the system face: the file at fault (the table or the face file it
// names) and what was wrong, for the caller's log. Both empty when the table served the face.
struct FaceNote {
    std::string file;
    std::string text;
};

// The file for the face in the folder (which ends with '/'); a style the table leaves out uses
// the nearest one it gives (bold italic -> bold -> regular). Falls back as above; empty when
// nothing is found.
std::string findFaceFile(const std::string& folder, std::string_view face, bool bold, bool italic,
                         FaceNote* note = nullptr);

// The table's file for the face and style from its text, without the folder; empty when the
// table has no line for the face.
std::string faceFileFromTable(std::string_view table, std::string_view face, bool bold,
                              bool italic);

}  // namespace qv::glyph
