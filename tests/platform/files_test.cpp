/*
 * Tests file helpers inside a temporary home provided by TempHome. It covers rename without
 * replacement, atomic writes that leave a 0600 file, and atomic-write failure under a file-size
 * limit. It also checks the writable folder roots under the home override, folder creation modes,
 * and exact round trips through the settings file.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/settings_file.h"
#include "support/temp_home.h"

using qvtest::TempHome;

TEST(Files, RenameNeverReplacesAnExistingFile) {
    TempHome home;
    qvtest::writeFile(home.file("a"), "first");
    qvtest::writeFile(home.file("b"), "second");
    // An existing target makes the rename fail with a non-zero result and leaves the target's
    // contents unchanged.
    EXPECT_NE(qv::renameNoReplace(home.file("a"), home.file("b")), 0);
    EXPECT_EQ(qvtest::readFile(home.file("b")), "second");
    EXPECT_EQ(qv::renameNoReplace(home.file("a"), home.file("c")), 0);
    EXPECT_EQ(qvtest::readFile(home.file("c")), "first");
    EXPECT_NE(qv::renameNoReplace(home.file("missing"), home.file("d")), 0);
}

TEST(Files, AtomicWriteReplacesContentsWithPrivateMode) {
    TempHome home;
    const std::string path = home.file("scores");
    // The old contents are longer than the new, so a write that did not truncate would leave
    // trailing bytes and fail the check.
    qvtest::writeFile(path, "old contents that are longer");
    ASSERT_TRUE(qv::writeFileAtomic(path, "new"));
    EXPECT_EQ(qvtest::readFile(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A missing parent folder makes the write fail; no folders are created for it.
    EXPECT_FALSE(qv::writeFileAtomic(home.file("no/such/folder/x"), "data"));
}

// Under a file-size limit (with SIGXFSZ ignored, as the program does) a write past the limit
// fails as on a full disk: the old file stays as it was and no temporary is left.
TEST(Files, AtomicWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    TempHome home;
    const std::string path = home.file("scores");
    qvtest::writeFile(path, "old");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit return EFBIG instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = qv::writeFileAtomic(path, std::string(64 * 1024, 'x'));
    // errno is taken straight after the write, before the setrlimit and signal calls that follow
    // can change it.
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(qvtest::readFile(path), "old");
    DIR* dir = ::opendir(home.path().c_str());
    ASSERT_NE(dir, nullptr);
    // Scans every directory entry for kTempInfix, proving the failed write removed its temporary
    // file.
    while (const dirent* entry = ::readdir(dir)) {
        EXPECT_EQ(std::string(entry->d_name).find(qv::kTempInfix), std::string::npos)
            << entry->d_name;
    }
    ::closedir(dir);
}

TEST(Folders, HomeOverrideReplacesAllWritableRoots) {
    TempHome home;
    // Under TempHome's override, state, config and data folders all resolve to the same quilvarine
    // folder in the home.
    EXPECT_EQ(qv::stateFolder(), home.path() + "/quilvarine");
    EXPECT_EQ(qv::configFolder(), home.path() + "/quilvarine");
    EXPECT_EQ(qv::dataFolder(), home.path() + "/quilvarine");
    ASSERT_TRUE(qv::makeFolders(qv::dataFolder() + "/deep/er"));
    struct stat info {};
    ASSERT_EQ(::stat((qv::dataFolder() + "/deep").c_str(), &info), 0);
    // makeFolders creates the intermediate folder too, with mode 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SettingsFile, AnyTextRoundTripsExactly) {
    TempHome home;
    qv::SettingsFile file(home.file("settings"));
    // Values cover empty text, the '=' separator, CR and LF breaks, backslashes, non-ASCII text
    // with a surrogate pair, a lone low surrogate and an embedded NUL. The explicit length 10
    // keeps the NUL and the text after it.
    const std::u16string values[] = {
        u"",
        u"plain",
        u"a=b=c",
        u"line\nbreak\r\nend",
        u"back\\slash\\n",
        u"caf\u00e9 \u4e2d\U0001F600",
        std::u16string(1, char16_t(0xDC00)) + u"x",
        std::u16string(u"nul\0inside", 10),
    };
    int n = 0;
    for (const std::u16string& value : values) {
        // Keys such as key=a also contain '=', so keys must round-trip as exactly as values.
        ASSERT_TRUE(file.writeValue(u"key=" + std::u16string(1, char16_t(u'a' + n++)), value));
    }
    qv::SettingsFile::Values read;
    ASSERT_TRUE(file.read(read));
    n = 0;
    for (const std::u16string& value : values) {
        EXPECT_EQ(read[u"key=" + std::u16string(1, char16_t(u'a' + n++))], value);
    }
}

TEST(SettingsFile, AcceptsCrLfAndSkipsBrokenLines) {
    TempHome home;
    // Of four lines, only a=1 and c=3 survive: the line with no '=' and the line ending in a
    // backslash before CRLF are both skipped.
    qvtest::writeFile(home.file("settings"), "a=1\r\nbroken line\r\nb=two\\\r\nc=3\n");
    qv::SettingsFile::Values read;
    ASSERT_TRUE(qv::SettingsFile(home.file("settings")).read(read));
    EXPECT_EQ(read.size(), 2u);
    EXPECT_EQ(read[u"a"], u"1");
    EXPECT_EQ(read[u"c"], u"3");
    // Reading a file that does not exist returns false.
    EXPECT_FALSE(qv::SettingsFile(home.file("absent")).read(read));
}
