// Writes generated files into the data folder: a file is replaced only when its bytes change,
// always through a temporary file in the same folder and a rename, so no reader ever sees a
// half-written file and an unchanged file keeps its time stamp.
#pragma once

#include <string>

namespace datagen {

class OutputFolder {
public:
    explicit OutputFolder(std::string path) : path_(std::move(path)) {}

    // Creates the folder when it is missing; false with a message on failure.
    bool prepare() const;
    // False with a message on failure; `changed` tells whether the file was rewritten.
    bool write(const std::string& name, const std::string& bytes, bool& changed) const;

private:
    std::string path_;
};

}  // namespace datagen
