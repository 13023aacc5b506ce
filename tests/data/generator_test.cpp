// The generator writes the same bytes on every run, rewrites only what changed, and fails
// with a clear message, writing nothing, when an input is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data_folder.h"

namespace {

// Makes a new, empty folder by letting mkdtemp fill in the six X's of the pattern in place. It
// returns an empty string when that fails, which each test checks with ASSERT_FALSE before
// touching the folder.
std::string freshFolder() {
    char pattern[] = "/tmp/qv-datagen-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

// Runs the generator binary named by QV_MAKE_DATA through the shell, with stderr folded into
// stdout so that error messages reach output. It appends every line read to output and returns
// pclose's wait status, which is 0 only on a clean exit; it returns -1 if the pipe cannot be
// opened.
int run(const std::string& arguments, std::string& output) {
    const std::string command = std::string(QV_MAKE_DATA) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    return pclose(pipe);
}

// Deletes each entry that listFolder reports inside the folder, then the folder itself. rmdir
// fails silently if anything is still left in it.
void removeFolder(const std::string& folder) {
    for (const std::string& name : datatest::listFolder(folder)) {
        std::remove((folder + "/" + name).c_str());
    }
    rmdir(folder.c_str());
}

// Gives the modification time in nanoseconds. A path that stat cannot read leaves info
// zero-initialised, so the result is 0.
long long modified(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

TEST(Generator, AnotherRunWritesTheSameBytesAndRewritesNothing) {
    const std::string folder = freshFolder();
    ASSERT_FALSE(folder.empty());
    std::string output;
    ASSERT_EQ(run(folder + " " + QV_DATA_SOURCES, output), 0) << output;
    // Each file from the fresh run must match, byte for byte, the file of the same name in the
    // built data folder, which an earlier run produced.
    for (const std::string& name : datatest::listFolder(folder)) {
        std::string fresh, built;
        ASSERT_TRUE(datatest::readFile(folder + "/" + name, fresh));
        ASSERT_TRUE(datatest::readFile(datatest::dataFolder() + "/" + name, built)) << name;
        EXPECT_TRUE(fresh == built) << name << " differs between two runs";
    }
    // cardHA.png serves as the sample file: an unchanged mtime after the second run shows the file
    // was not rewritten, alongside the "0 rewritten" summary.
    const std::string probe = folder + "/cardHA.png";
    const long long before = modified(probe);
    output.clear();
    ASSERT_EQ(run(folder + " " + QV_DATA_SOURCES, output), 0) << output;
    EXPECT_NE(output.find(", 0 rewritten"), std::string::npos) << output;
    EXPECT_EQ(modified(probe), before);
    removeFolder(folder);
}

TEST(Generator, AMissingFontFailsWithItsNameAndWritesNothing) {
    const std::string folder = freshFolder();
    ASSERT_FALSE(folder.empty());
    std::string output;
    // The fonts option points at a folder that was never created, so the generator cannot find its
    // font.
    EXPECT_NE(run(folder + "/data " + QV_DATA_SOURCES + " --fonts " + folder + "/nofonts", output),
              0);
    EXPECT_NE(output.find("LiberationSans-Regular.ttf"), std::string::npos) << output;
    // The output folder must list nothing afterwards, so a failed run leaves no partial output
    // behind.
    EXPECT_TRUE(datatest::listFolder(folder + "/data").empty());
    removeFolder(folder);
}

TEST(Generator, AMissingSourceFailsWithItsName) {
    const std::string folder = freshFolder();
    ASSERT_FALSE(folder.empty());
    // A source folder with the face table but no music or font tables.
    mkdir((folder + "/src").c_str(), 0700);
    mkdir((folder + "/src/fonts").c_str(), 0700);
    std::string faces;
    ASSERT_TRUE(datatest::readFile(std::string(QV_DATA_SOURCES) + "/fonts/faces.txt", faces));
    FILE* copy = std::fopen((folder + "/src/fonts/faces.txt").c_str(), "w");
    ASSERT_NE(copy, nullptr);
    std::fputs(faces.c_str(), copy);
    std::fclose(copy);
    std::string output;
    EXPECT_NE(run(folder + "/data " + folder + "/src", output), 0);
    EXPECT_NE(output.find("missing input"), std::string::npos) << output;
    EXPECT_TRUE(datatest::listFolder(folder + "/data").empty());
    std::remove((folder + "/src/fonts/faces.txt").c_str());
    rmdir((folder + "/src/fonts").c_str());
    rmdir((folder + "/src").c_str());
    // The generator may have created the data folder before failing, so it is removed before the
    // temporary root.
    removeFolder(folder + "/data");
    removeFolder(folder);
}

}  // namespace
