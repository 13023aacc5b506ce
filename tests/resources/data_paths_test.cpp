/*
 * Checks how the resource manager derives its folders from a program path: read-only data beside
 * the program, and writable files in the data folder. It also checks that a missing data folder is
 * logged while the manager stays usable, and that the window size is saved only into a settings
 * file that already exists. Each test runs in a temporary home named by QUILVARINE_HOME. A log is
 * opened there, and an empty file at bin/quilvarine gives setupDataPathsFor a real path to work
 * from.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/log.h"
#include "model/high_score_file.h"
#include "net/session/news_manager.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/settings_file.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "support/temp_home.h"

namespace {

using qv::utf8ToUtf16;

class DataPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 1 replaces any value the caller's environment already had; TearDown
        // removes the variable again.
        setenv("QUILVARINE_HOME", home.path().c_str(), 1);
        // The log opens under the name "Log", and the tests read the file back as "Log1.txt".
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        program = home.file("bin/quilvarine");
        ASSERT_TRUE(qv::makeFolders(home.file("bin")));
        qvtest::writeFile(program, "");
    }
    void TearDown() override { unsetenv("QUILVARINE_HOME"); }

    qvtest::TempHome home;
    std::string program;
    // Members are built before SetUp runs, so this manager is constructed before QUILVARINE_HOME
    // is set.
    ResourceManager manager;
};

TEST_F(DataPathsTest, DataBesideTheProgramServesEveryReadOnlyFolder) {
    ASSERT_TRUE(qv::makeFolders(home.file("bin/data")));
    // The English language library file lets loadLanguage below report it as found.
    qvtest::writeFile(home.file("bin/data/language_en.dll"), "");
    manager.setupDataPathsFor(program);
    // Every read-only folder is expected to be bin/data/ with a trailing slash.
    const std::u16string data = utf8ToUtf16(home.file("bin/data/"));
    EXPECT_EQ(manager.getTexturesFolder(), data);
    EXPECT_EQ(manager.getXFilesFolder(), data);
    EXPECT_EQ(manager.getMusicFolder(), data);
    EXPECT_EQ(manager.getLanguageDllFolder(), data);
    EXPECT_EQ(manager.getResourcesFolder(), data);
    // What the player writes never goes beside the program.
    const std::string writable = qv::dataFolder();
    EXPECT_EQ(manager.getScreenshotsFolder(), utf8ToUtf16(writable + "/"));
    EXPECT_EQ(gNewsManager.path(), writable + "/quilnews.dat");
    HighScoreFile scores;
    // setupDataPathsFor runs again with a high score file registered, so that file's path is
    // filled in. The global is reset right after so that it never points at the local once it is
    // gone.
    gHighScoreFile = &scores;
    manager.setupDataPathsFor(program);
    gHighScoreFile = nullptr;
    // The stored path is converted to native form before it is compared.
    EXPECT_EQ(qv::toNativePath(qv::utf16ToUtf8(scores.path())), writable + "/quilhigscores.dat");

    manager.loadLanguage();
    EXPECT_TRUE(manager.languageLibraryFound());
    // With no library for that language present, the found flag goes from true to false.
    manager.loadLanguageDll(1);  // no Spanish library here
    EXPECT_FALSE(manager.languageLibraryFound());
    manager.loadLanguageDll(2);  // not a language: nothing changes
    EXPECT_FALSE(manager.languageLibraryFound());
}

TEST_F(DataPathsTest, MissingDataFolderIsLoggedAndTheManagerStillWorks) {
    manager.setupDataPathsFor(program);
    // Log1.txt must contain the "no data folder" line.
    EXPECT_NE(qvtest::readFile(home.file("Log1.txt")).find("no data folder"), std::string::npos);
    EXPECT_FALSE(manager.getTexturesFolder().empty());
    // This fixture never sets a device, so a fetch returns -1 and nothing is added to the cache.
    EXPECT_EQ(manager.fetchTextureIndex(u"card.png"), -1);  // no device, nothing cached
    EXPECT_EQ(manager.textureCount(), 0u);
}

TEST_F(DataPathsTest, WindowSizeIsWrittenOnlyWhenTheSettingsExist) {
    const std::string settings = qv::SettingsFile::defaultPath();
    // No settings file exists yet, and saving the size must not create one.
    manager.saveWindowSize(800, 600);
    EXPECT_FALSE(qv::pathExists(settings));

    qv::SettingsFile file(settings);
    // Writing one value creates the file, so the next save has a file to update.
    ASSERT_TRUE(file.writeValue(u"playername", u"Ann"));
    manager.saveWindowSize(1024, 768);
    qv::SettingsFile::Values values;
    ASSERT_TRUE(file.read(values).ok());
    // Width and height are stored as decimal text, and the key that was already there is kept.
    EXPECT_EQ(values[u"cfgWindowWidth"], u"1024");
    EXPECT_EQ(values[u"cfgWindowHeight"], u"768");
    EXPECT_EQ(values[u"playername"], u"Ann");
}

}  // namespace
