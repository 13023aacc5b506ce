// A stand-in for libFuzzer when the compiler has none: feeds the target its seed inputs
// (files and folders of files named on the command line) and random mutations of them for a
// fixed time.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The input under test, kept where a crash handler can reach it: a target that traps or a
// sanitizer that aborts leaves it as "crash-input" in the working folder to be replayed.
const std::vector<uint8_t>* current = nullptr;

void keepCrashingInput(int signal) {
    if (current != nullptr) {
        const int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, current->data(), current->size());
            (void)written;
            ::close(fd);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = std::atof(argv[i] + 10);
            continue;
        }
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
                files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());  // the same order on every machine
        } else {
            files.push_back(argv[i]);
        }
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
        }
    }
    if (corpus.empty()) {
        corpus.emplace_back();
    }
    for (int signal : {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS}) {
        ::signal(signal, keepCrashingInput);
    }
    std::mt19937 random(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    size_t runs = 0;
    for (const auto& input : corpus) {
        current = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    while (std::chrono::steady_clock::now() < end) {
        std::vector<uint8_t> input = corpus[random() % corpus.size()];
        const int edits = 1 + random() % 8;
        for (int e = 0; e < edits; ++e) {
            switch (random() % 4) {
                case 0:
                    if (!input.empty())
                        input[random() % input.size()] = uint8_t(random());
                    break;
                case 1:
                    input.insert(input.begin() + (input.empty() ? 0 : random() % input.size()),
                                 uint8_t(random()));
                    break;
                case 2:
                    if (!input.empty())
                        input.resize(random() % input.size());
                    break;
                default:
                    if (!input.empty())
                        input[random() % input.size()] ^= uint8_t(1u << (random() % 8));
            }
        }
        current = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        current = nullptr;
        if (input.size() < 4096 && random() % 16 == 0) {
            corpus.push_back(std::move(input));
        }
        ++runs;
    }
    std::printf("fuzz driver: corpus of %zu, %zu runs\n", corpus.size(), runs);
    return 0;
}
