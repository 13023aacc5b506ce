// Build-time tool: generates the data folder beside the program.
//   make_data <data folder> <data-src folder> [--fonts <folder>] [--list]
// Every file of the table in data_files.cpp is made from data-src and the Debian font
// packages; a file is rewritten only when its bytes change. --list prints the table's names.
#include <cstdio>
#include <cstring>
#include <string>

#include "context.h"
#include "data_files.h"
#include "output_folder.h"

int main(int argc, char** argv) {
    std::string fontFolder = "/usr/share/fonts/truetype";
    bool listOnly = false;
    std::string positional[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fonts") == 0 && i + 1 < argc) {
            fontFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--list") == 0) {
            listOnly = true;
        } else if (count < 2) {
            positional[count++] = argv[i];
        }
    }
    if (listOnly) {
        for (const auto& file : datagen::dataFiles()) {
            std::printf("%s\n", file.name.c_str());
        }
        return 0;
    }
    if (count != 2) {
        std::fprintf(stderr,
                     "usage: make_data <data folder> <data-src folder> [--fonts <folder>] "
                     "[--list]\n");
        return 2;
    }
    datagen::Context context(positional[1], fontFolder);
    if (!context.openFaces()) {
        return 1;
    }
    datagen::OutputFolder output(positional[0]);
    if (!output.prepare()) {
        return 1;
    }
    int changed = 0;
    for (const auto& file : datagen::dataFiles()) {
        std::string bytes;
        if (!file.make(context, bytes)) {
            std::fprintf(stderr, "datagen: could not make %s\n", file.name.c_str());
            return 1;
        }
        bool rewritten = false;
        if (!output.write(file.name, bytes, rewritten)) {
            return 1;
        }
        changed += rewritten ? 1 : 0;
    }
    std::printf("make_data: %zu files, %d rewritten\n", datagen::dataFiles().size(), changed);
    return 0;
}
