/*
 * Tests WFConfig, the settings store, with a fixture that gives each test a fresh temporary home,
 * a settings path inside it and a WFConfig bound to that path. Values reach the file either
 * through saveValue or straight through qv::SettingsFile via store. They are read back by loading
 * a second WFConfig on the same path, so a test sees both what load normalises and what a save
 * wrote. The password is expected in the secret store, never in the file or the log. An unreadable
 * file is expected to stay untouched while values live on in memory.
 */
#include "foundation/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/secret_store.h"
#include "platform/settings_file.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace {

// Members initialise in declaration order, so home must come before path and path before config;
// reordering would build config from an empty path.
struct ConfigFixture : ::testing::Test {
    qvtest::TempHome home;
    std::string path = home.file("settings");
    WFConfig config{path};

    // Writes past WFConfig to stand in for a file left by an earlier run; a failed ASSERT here
    // returns only from this helper, not from the test.
    void store(const std::u16string& key, const std::u16string& value) {
        ASSERT_TRUE(qv::SettingsFile(path).writeValue(key, value));
    }
};

}  // namespace

TEST_F(ConfigFixture, DefaultsAreTheSameWithAndWithoutASettingsFile) {
    // The first start (no file) and a later one whose file lacks the keys.
    config.load();
    // config loaded with no file; the file written now holds only playername, so loaded sees a
    // file that lacks every default key.
    store(u"playername", u"Ann");
    WFConfig loaded(path);
    loaded.load();
    for (const WFConfig* c : {&config, &loaded}) {
        EXPECT_EQ(c->getInt(u"musicVolumeP", 0), 100);
        EXPECT_EQ(c->getInt(u"sfxVolumeP", 0), 90);
        EXPECT_EQ(c->getInt(u"cfgCardSet", 0), 2);
        EXPECT_EQ(c->getString(u"localCharacter", u"?"), u"0");
        EXPECT_EQ(c->getString(u"cfgWindowShowCmd", u"none"), u"X");
        EXPECT_FALSE(c->getBool(u"cfgWindowShowCmd", true));  // "X" reads as false
        // This key has no default, so the caller's fallback comes back.
        EXPECT_EQ(c->getString(u"masServerIP", u"unset"), u"unset");
    }
    EXPECT_EQ(config.getString(u"playername", u"none"), u"none");
    EXPECT_EQ(loaded.getString(u"playername", u""), u"Ann");
}

// netType keeps "dp" and "tcp" and turns anything else, empty included, into "tcp";
// rememberPassword keeps "0" and turns anything else into "1". Each case rewrites the same file
// and loads a fresh WFConfig.
TEST_F(ConfigFixture, NormalisesNetTypeAndRememberPassword) {
    struct Case {
        std::u16string key, stored, loaded;
    };
    const Case cases[] = {
        {u"netType", u"dp", u"dp"},        {u"netType", u"tcp", u"tcp"},
        {u"netType", u"ipx", u"tcp"},      {u"netType", u"", u"tcp"},
        {u"rememberPassword", u"0", u"0"}, {u"rememberPassword", u"no", u"1"},
        {u"rememberPassword", u"", u"1"},
    };
    for (const Case& c : cases) {
        store(c.key, c.stored);
        WFConfig loaded(path);
        loaded.load();
        EXPECT_EQ(loaded.getString(c.key, u"?"), c.loaded)
            << std::string(c.stored.begin(), c.stored.end());
    }
}

// getInt takes the leading number ("-12px" gives -12), getUnsigned wraps "-1" to 2^32 - 1, and a
// missing key gives the default.
TEST_F(ConfigFixture, TypedGettersParseTheText) {
    config.setValue(u"n", u"-12px");
    config.setValue(u"u", u"-1");
    config.setValue(u"b", u"1");
    EXPECT_EQ(config.getInt(u"n", 5), -12);
    EXPECT_EQ(config.getUnsigned(u"u", 5), 4294967295u);
    EXPECT_TRUE(config.getBool(u"b", false));
    EXPECT_EQ(config.getInt(u"missing", 7), 7);
}

TEST_F(ConfigFixture, SavedValuesRoundTripAndRewriteAtomicallyWithPrivateMode) {
    // Holds '=', a line feed, non-ASCII characters and a backslash, all of which the file format
    // must carry through unchanged.
    const std::u16string odd = u"a=b\nline two \u00e9\u4e2d \\ end";
    config.setValue(u"playername", odd);
    ASSERT_EQ(config.saveValue(u"playername"), 0);
    // Saving a key that was never set still writes an entry, read back below as "1".
    ASSERT_EQ(config.saveValue(u"neverSet"), 0);
    config.setValue(u"cbtexture", u"back.png");
    ASSERT_EQ(config.saveValue(u"cbtexture"), 0);

    WFConfig loaded(path);
    loaded.load();
    EXPECT_EQ(loaded.getString(u"playername", u""), odd);
    EXPECT_EQ(loaded.getString(u"cbtexture", u""), u"back.png");
    qv::SettingsFile::Values raw;
    ASSERT_TRUE(qv::SettingsFile(path).read(raw));
    EXPECT_EQ(raw[u"neverSet"], u"1");

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner may read or write the settings file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ConfigFixture, PasswordNeverReachesTheFileOrTheLog) {
    const std::u16string secret = u"hunter2-secret";
    config.setValue(u"netpassword", secret);
    ASSERT_EQ(config.saveValue(u"netpassword"), 0);
    store(u"playername", u"Ann");
    // saveValue reports success while the file stays free of the secret.
    EXPECT_EQ(qvtest::readFile(path).find("hunter2"), std::string::npos);

    WFConfig loaded(path);
    loaded.load();
    EXPECT_EQ(loaded.getString(u"netpassword", u""), secret);  // from the secret store

    // openAt takes a base name and writes the first run's log to "Log1.txt".
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    loaded.dumpToLog();
    const std::string log = qvtest::readFile(home.file("Log1.txt"));
    EXPECT_NE(log.find("name=[netpassword]"), std::string::npos);
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    // Removes the secret so it does not remain in the store after this test.
    qv::secretStore().erase(u"netpassword");
}

TEST_F(ConfigFixture, FailedWriteIsReportedAsFailure) {
    qvtest::writeFile(home.file("blocker"), "a file where a folder should be");
    // The parent of this path is a regular file, so the settings file cannot be created.
    WFConfig blocked(home.file("blocker") + "/settings");
    blocked.setValue(u"playername", u"Ann");
    EXPECT_NE(blocked.saveValue(u"playername"), 0);
}

TEST_F(ConfigFixture, DumpOfAnEmptyMapWritesOnlyTheCount) {
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    config.dumpToLog();
    const std::string log = qvtest::readFile(home.file("Log1.txt"));
    EXPECT_NE(log.find("Dumping Config Vals. num=[0]"), std::string::npos);
    EXPECT_EQ(log.find("name=["), std::string::npos);
}

TEST_F(ConfigFixture, ValuesSavedFromTwoThreadsAtOnceAreAllKept) {
    // The window thread and the worker thread each save their own keys; every rewrite of the
    // file must start from the other thread's latest save, or one of them is lost.
    constexpr int kKeysPerThread = 40;
    auto saver = [&](char16_t thread) {
        for (int i = 0; i < kKeysPerThread; ++i) {
            // Keys such as "w0" or "m39" never collide between the threads, so the file must end
            // with all 80.
            const std::u16string key = std::u16string(1, thread) + intToWString(i);
            config.setValue(key, key);
            EXPECT_EQ(config.saveValue(key), 0);
        }
    };
    std::thread window(saver, u'w'), worker(saver, u'm');
    window.join();
    worker.join();
    qv::SettingsFile::Values raw;
    ASSERT_TRUE(qv::SettingsFile(path).read(raw));
    EXPECT_EQ(raw.size(), 2u * kKeysPerThread);
}

TEST_F(ConfigFixture, UnreadableSettingsAreLoggedKeptInMemoryAndNeverReplaced) {
    // Cases the platform cannot plant are skipped; each remaining one gets its own home and a
    // hostile file sized against kMaxBytes.
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        qvtest::TempHome caseHome;
        const std::string settings = caseHome.file("quilvarine/settings");
        qvtest::plantHostile(c.kind, settings, qv::SettingsFile::kMaxBytes);
        ASSERT_TRUE(gLog.openAt(caseHome.file("Log")));
        WFConfig loaded(settings);
        loaded.load();
        EXPECT_EQ(loaded.getInt(u"musicVolumeP", 7), 100);  // as with no settings at all
        loaded.setValue(u"playername", u"Ann");
        // A save must fail rather than replace a file that load could not read.
        EXPECT_NE(loaded.saveValue(u"playername"), 0);
        EXPECT_EQ(loaded.getString(u"playername", u""), u"Ann");  // kept for the run
        EXPECT_TRUE(qvtest::hostileIntact(c.kind, settings, qv::SettingsFile::kMaxBytes));
        const std::string log = qvtest::readFile(caseHome.file("Log1.txt"));
        EXPECT_NE(log.find("WFConfig::load--> cannot read the settings"), std::string::npos);
        EXPECT_NE(log.find("WFConfig::saveValue--> could not write [playername]: cannot read"),
                  std::string::npos)
            << log;
    }
}

TEST_F(ConfigFixture, PasswordLineLeftInTheFileGoesAtTheNextSave) {
    // A password line from an older file is dropped by the next save of any key, while other
    // entries stay.
    qvtest::writeFile(path, "netpassword=hunter2\nplayername=Bo\n");
    config.load();
    config.setValue(u"sfxVolumeP", u"50");
    ASSERT_EQ(config.saveValue(u"sfxVolumeP"), 0);
    EXPECT_EQ(qvtest::readFile(path), "playername=Bo\nsfxVolumeP=50\n");
}
