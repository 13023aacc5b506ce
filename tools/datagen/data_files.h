// The one table of the files the data generator writes into the data folder, each with the
// step that makes its bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "context.h"

namespace datagen {

struct DataFile {
    std::string name;
    std::function<bool(Context&, std::string&)> make;
};

const std::vector<DataFile>& dataFiles();

}  // namespace datagen
