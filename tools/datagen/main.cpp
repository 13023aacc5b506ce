// Build-time tool: generates the data folder beside the program.
//   make_data <data folder> <data-src folder> [--fonts <folder>] [--list]
// Every file of the table in data_files.cpp is made from data-src and the Debian font
// packages; a file is rewritten only when its bytes change. --list prints the table's names.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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
    // The files are made on a few threads, each with faces of its own (a FreeType face is not
    // shared between threads), and written in table order afterwards.
    const auto& files = datagen::dataFiles();
    const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::string> results(files.size());
    std::vector<double> times(files.size());
    std::atomic<bool> failed{false};
    std::atomic<size_t> next{0};
    auto work = [&]() {
        datagen::Context context(positional[1], fontFolder);
        if (!context.openFaces()) {
            failed = true;
            return;
        }
        for (size_t i = next++; i < files.size() && !failed; i = next++) {
            const auto start = std::chrono::steady_clock::now();
            if (!files[i].make(context, results[i])) {
                std::fprintf(stderr, "datagen: could not make %s\n", files[i].name.c_str());
                failed = true;
            }
            times[i] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t) {
        threads.emplace_back(work);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    if (failed) {
        return 1;
    }
    datagen::OutputFolder output(positional[0]);
    if (!output.prepare()) {
        return 1;
    }
    int changed = 0;
    const bool timing = std::getenv("DATAGEN_TIMES") != nullptr;
    for (size_t i = 0; i < files.size(); ++i) {
        bool rewritten = false;
        if (!output.write(files[i].name, results[i], rewritten)) {
            return 1;
        }
        changed += rewritten ? 1 : 0;
        if (timing) {
            std::printf("%8.1f ms  %s\n", times[i], files[i].name.c_str());
        }
    }
    std::printf("make_data: %zu files, %d rewritten\n", datagen::dataFiles().size(), changed);
    return 0;
}
