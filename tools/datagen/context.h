// What every generator step reads: the source folder, the font faces named by the face table
// in data-src, and results shared by several files (a bitmap font's layout serves two textures).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "text_painter.h"

namespace datagen {

class Context {
public:
    Context(std::string sourceFolder, std::string fontFolder);

    // Reads data-src/fonts/faces.txt and opens every face; false with a message when a face
    // or the table is missing.
    bool openFaces();
    // A face by its role in the table ("sans", "sansBold", ...). The caller sets the size.
    TextPainter& face(const std::string& role);
    const std::string& facePath(const std::string& role);
    const std::string& sourceFolder() const { return sourceFolder_; }
    const std::string& fontFolder() const { return fontFolder_; }

    // Results kept between steps, by key.
    std::map<std::string, std::string>& shared() { return shared_; }

private:
    std::string sourceFolder_;
    std::string fontFolder_;
    std::map<std::string, std::unique_ptr<TextPainter>> faces_;
    std::map<std::string, std::string> shared_;
};

// Reads a whole file; false with a message when it cannot be read.
bool readSource(const std::string& path, std::string& text);

}  // namespace datagen
