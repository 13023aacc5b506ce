// The file layer facing what a user's folders may hold: folders, FIFOs, devices, huge files,
// read errors, planted links and temporaries left by a killed writer; and the settings file
// keeping every line it cannot decode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/settings_file.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"

using qvtest::Hostile;
using qvtest::TempHome;

namespace {

// The size bound, in bytes, given both to readFileBounded and to plantHostile.
constexpr size_t kLimit = 4096;

// Sets (or unsets, with nullopt) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv or unsetenv, which may change the
    // storage that getenv pointed to.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restores what the constructor saw, the old value or no variable at all. Nested objects
    // unwind in reverse order, so each one restores the value that the object before it set.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Sets both the access time and the modification time to the given number of seconds ago.
// AT_SYMLINK_NOFOLLOW dates a link itself rather than its target. A failed ASSERT here returns
// only from this helper.
void setAge(const std::string& path, long seconds) {
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

TEST(ReadFileBounded, RefusesEverythingButARegularFileWithinTheLimit) {
    // Every hostile case that can be planted must be refused as neither ok nor missing, and it
    // must get a non-empty description.
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        TempHome home;
        const std::string path = home.file("f");
        qvtest::plantHostile(c.kind, path, kLimit);
        // Starting with text shows that a failed read empties the output.
        std::string bytes = "stale";
        const qv::ReadResult result = qv::readFileBounded(path, kLimit, bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.missing());
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(qv::describe(result, kLimit).empty());
        // A huge file maps to kTooLarge, a read error to kFailed, and every other case to
        // kNotAFile.
        const qv::ReadStatus expected = c.kind == Hostile::kHuge        ? qv::ReadStatus::kTooLarge
                                        : c.kind == Hostile::kReadError ? qv::ReadStatus::kFailed
                                                                        : qv::ReadStatus::kNotAFile;
        EXPECT_EQ(result.status, expected);
    }
    TempHome home;
    std::string bytes;
    EXPECT_TRUE(qv::readFileBounded(home.file("absent"), kLimit, bytes).missing());
    qvtest::writeFile(home.file("exact"), std::string(kLimit, 'a'));
    // The limit is inclusive: a file of exactly kLimit bytes is read, while a limit one lower
    // reports kTooLarge.
    ASSERT_TRUE(qv::readFileBounded(home.file("exact"), kLimit, bytes).ok());
    EXPECT_EQ(bytes.size(), kLimit);
    EXPECT_EQ(qv::readFileBounded(home.file("exact"), kLimit - 1, bytes).status,
              qv::ReadStatus::kTooLarge);
}

TEST(ReadFileBounded, UnreadableByPermission) {
    if (const std::string why = qvtest::hostileSkipReason(Hostile::kNoPermission); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempHome home;
    qvtest::plantHostile(Hostile::kNoPermission, home.file("f"), kLimit);
    std::string bytes;
    const qv::ReadResult result = qv::readFileBounded(home.file("f"), kLimit, bytes);
    EXPECT_EQ(result.status, qv::ReadStatus::kFailed);
    // The error field carries the errno, here EACCES.
    EXPECT_EQ(result.error, EACCES);
}

TEST(Files, AtomicWriteReplacesAPlantedLinkAndLeavesItsTargetAlone) {
    TempHome home;
    qvtest::writeFile(home.file("target"), "precious");
    // dump.xml starts as a link to target; the write must replace the link with a regular file
    // instead of writing through it.
    std::filesystem::create_symlink(home.file("target"), home.file("dump.xml"));
    ASSERT_TRUE(qv::writeFileAtomic(home.file("dump.xml"), "new"));
    EXPECT_EQ(qvtest::readFile(home.file("target")), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(home.file("dump.xml")));
    EXPECT_EQ(qvtest::readFile(home.file("dump.xml")), "new");
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 2);
}

TEST(Files, StaleTemporariesOfAKilledWriterAreRemoved) {
    TempHome home;
    // Only stale qualifies: it has the temporary pattern and is 120 seconds old against a
    // 60-second bound. fresh is new, foreign has another name, oddName has a longer suffix and
    // staleFolder is a folder, so the count is 1.
    const std::string stale = home.file("settings.qvtmp-Ab12Cd");
    const std::string fresh = home.file("quilnews.dat.qvtmp-Zz99Yy");
    const std::string foreign = home.file("notes.txt");
    const std::string oddName = home.file("settings.qvtmp-toolongname");
    const std::string staleFolder = home.file("x.qvtmp-123456");
    for (const std::string& path : {stale, fresh, foreign, oddName}) {
        qvtest::writeFile(path, "partial");
    }
    std::filesystem::create_directory(staleFolder);
    for (const std::string& path : {stale, foreign, oddName, staleFolder}) {
        setAge(path, 120);
    }
    EXPECT_EQ(qv::removeStaleTemporaries(home.path(), 60), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    for (const std::string& path : {fresh, foreign, oddName, staleFolder}) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    // A missing folder removes nothing and returns 0.
    EXPECT_EQ(qv::removeStaleTemporaries(home.file("no such folder"), 60), 0);
}

TEST(Folders, HomeComesFromThePasswordDatabaseWhenHomeIsUnset) {
    // With these overrides cleared, homeFolder and dataFolder depend only on HOME and the password
    // database.
    ScopedEnv noOverride("QUILVARINE_HOME", std::nullopt);
    ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
    const std::string home = qv::homeFolder();
    {
        // With HOME unset, the home comes from the password database and is absolute, and the data
        // folder is its .local/share/quilvarine.
        ScopedEnv noHome("HOME", std::nullopt);
        const std::string fromDatabase = qv::homeFolder();
        ASSERT_FALSE(fromDatabase.empty());
        EXPECT_EQ(fromDatabase[0], '/');
        EXPECT_EQ(qv::dataFolder(), fromDatabase + "/.local/share/quilvarine");
        std::string problem;
        EXPECT_TRUE(qv::checkFolderEnvironment(problem)) << problem;
    }
    // A relative HOME is not used: the home stays absolute.
    ScopedEnv relativeHome("HOME", "relative/home");
    EXPECT_NE(qv::homeFolder(), "relative/home");
    EXPECT_EQ(qv::homeFolder()[0], '/');
}

TEST(Folders, RelativeHomeOverrideIsRefusedWithAMessage) {
    // The refusal names the variable and repeats its value; a later absolute override is accepted.
    ScopedEnv relative("QUILVARINE_HOME", "some/where");
    std::string problem;
    EXPECT_FALSE(qv::checkFolderEnvironment(problem));
    EXPECT_NE(problem.find("QUILVARINE_HOME must be an absolute path"), std::string::npos);
    EXPECT_NE(problem.find("some/where"), std::string::npos);
    ScopedEnv absolute("QUILVARINE_HOME", "/tmp/x");
    EXPECT_TRUE(qv::checkFolderEnvironment(problem));
}

TEST(SettingsFile, FileThatCannotBeReadIsNeverReplaced) {
    // For each case that can be planted, the read fails and writeValue refuses with a "cannot
    // read" problem, and the planted thing is left intact, so an unreadable settings file is never
    // overwritten.
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        TempHome home;
        qv::SettingsFile file(home.file("settings"));
        qvtest::plantHostile(c.kind, file.path(), qv::SettingsFile::kMaxBytes);
        qv::SettingsFile::Values values;
        EXPECT_FALSE(file.read(values));
        std::string problem;
        EXPECT_FALSE(file.writeValue(u"playername", u"Ann", &problem));
        EXPECT_NE(problem.find("cannot read"), std::string::npos) << problem;
        EXPECT_TRUE(qvtest::hostileIntact(c.kind, file.path(), qv::SettingsFile::kMaxBytes));
    }
}

TEST(SettingsFile, SavingOneKeyKeepsEveryOtherLineByteForByte) {
    TempHome home;
    const std::string path = home.file("settings");
    const std::string bom = "\xEF\xBB\xBF";
    // Lines the reader does not decode, or decodes but is not asked to change, must come back as
    // written, Latin-1 bytes and CR LF endings included.
    const std::string kept =
        "cbtexture=C:\\cards\\back.png\n"  // a hand edit: not valid escapes
        "playername=Ren\xE9\n"             // Latin-1, not UTF-8
        "just a note\r\n"                  // no separator, CR LF
        "musicVolumeP=80\r\n";             // decodable, CR LF
    qvtest::writeFile(path,
                      bom + "sfxVolumeP=10\n" + kept + "netpassword=hunter2\nsfxVolumeP=20\n");
    qv::SettingsFile file(path);
    qv::SettingsFile::Values values;
    // The second sfxVolumeP line wins, and cbtexture's line, whose escapes do not decode, gives no
    // value.
    ASSERT_TRUE(file.read(values));
    EXPECT_EQ(values[u"sfxVolumeP"], u"20");  // the mark does not hide the first key
    EXPECT_EQ(values[u"musicVolumeP"], u"80");
    EXPECT_EQ(values.count(u"cbtexture"), 0u);

    ASSERT_TRUE(file.writeValue(u"sfxVolumeP", u"55"));
    // The saved key takes its first line's place, its repeats and the password line go.
    EXPECT_EQ(qvtest::readFile(path), bom + "sfxVolumeP=55\n" + kept);
    // A key not yet in the file is appended as a new line ending in a plain line feed.
    ASSERT_TRUE(file.writeValue(u"cfgCardSet", u"3"));
    EXPECT_EQ(qvtest::readFile(path), bom + "sfxVolumeP=55\n" + kept + "cfgCardSet=3\n");
}

TEST(SettingsFile, LastLineWithoutLineFeedIsKept) {
    TempHome home;
    const std::string path = home.file("settings");
    // The last line has no line feed and an escape that does not decode; writing adds the line
    // feed before appending c, rather than joining the two lines.
    qvtest::writeFile(path, "a=1\nb=\\q");
    ASSERT_TRUE(qv::SettingsFile(path).writeValue(u"c", u"3"));
    EXPECT_EQ(qvtest::readFile(path), "a=1\nb=\\q\nc=3\n");
}
