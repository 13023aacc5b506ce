#include "foundation/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "foundation/config.h"
#include "support/temp_home.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace

TEST(Log, RotationMovesExistingFilesAcrossGaps) {
    qvtest::TempHome home;
    const std::string base = home.file("QuilvarineLog");
    qvtest::writeFile(base + "1.txt", "run one");
    qvtest::writeFile(base + "3.txt", "run three");
    qvtest::writeFile(base + "5.txt", "oldest");
    WFLog log;
    ASSERT_TRUE(log.openAt(base));
    EXPECT_EQ(qvtest::readFile(base + "2.txt"), "run one");
    EXPECT_EQ(qvtest::readFile(base + "4.txt"), "run three");
    EXPECT_EQ(qvtest::readFile(base + "5.txt"), "");  // the oldest run is gone
    const auto first = lines(qvtest::readFile(base + "1.txt"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find(" 2 Started Logging filename is [" + base + "1.txt]"),
              std::string::npos);
}

TEST(Log, LineCarriesTimeThreadLevelAndText) {
    qvtest::TempHome home;
    WFLog log;
    ASSERT_TRUE(log.openAt(home.file("L")));
    log.log(1, u"CMNGameInstance::endGame--> The winner [%ls]'s points: [%d]",
            std::u16string(u"Ann"), 120);
    const auto all = lines(qvtest::readFile(home.file("L1.txt")));
    ASSERT_EQ(all.size(), 2u);
    const std::regex shape(
        R"(\[\d\d-\d\d-\d\d \d\d:\d\d:\d\d\] \d+ 1 CMNGameInstance::endGame--> The winner \[Ann\]'s points: \[120\])");
    EXPECT_TRUE(std::regex_match(all[1], shape)) << all[1];
}

TEST(Log, DisabledLevelsLeaveTheFileUntouched) {
    qvtest::TempHome home;
    gConfig.setValue(u"shouldLogDBQueries", u"0");
    WFLog log;
    ASSERT_TRUE(log.openAt(home.file("L")));
    const std::string before = qvtest::readFile(home.file("L1.txt"));
    log.log(0, u"level zero");
    log.log(15, u"database query");
    log.log(16, u"out of range");
    log.log(-1, u"negative");
    EXPECT_EQ(qvtest::readFile(home.file("L1.txt")), before);
}

TEST(Log, LevelFifteenFollowsTheSettingAtOpen) {
    qvtest::TempHome home;
    gConfig.setValue(u"shouldLogDBQueries", u"1");
    WFLog log;
    ASSERT_TRUE(log.openAt(home.file("L")));
    gConfig.setValue(u"shouldLogDBQueries", u"0");
    log.log(15, u"query");
    EXPECT_NE(qvtest::readFile(home.file("L1.txt")).find("query"), std::string::npos);
}

TEST(Log, PercentInArgumentsIsWrittenUnchanged) {
    qvtest::TempHome home;
    WFLog log;
    ASSERT_TRUE(log.openAt(home.file("L")));
    log.log(1, u"chat [%ls]", std::u16string(u"100% sure %d %ls"));
    EXPECT_NE(qvtest::readFile(home.file("L1.txt")).find("chat [100% sure %d %ls]"),
              std::string::npos);
}

TEST(Log, LongLinesAreCutAtTheFormatterCap) {
    qvtest::TempHome home;
    WFLog log;
    ASSERT_TRUE(log.openAt(home.file("L")));
    log.log(1, u"%ls", std::u16string(3000, u'x'));
    log.log(1, u"next");
    const auto all = lines(qvtest::readFile(home.file("L1.txt")));
    ASSERT_EQ(all.size(), 2u);  // the cut line lost its line feed and runs into the next
    ASSERT_GT(all[1].size(), 1024u);
    EXPECT_EQ(all[1][1023], 'x');
    EXPECT_EQ(all[1][1024], '[');
    EXPECT_NE(all[1].find("next", 1024), std::string::npos);
}

TEST(Log, ConcurrentThreadsWriteWholeLines) {
    qvtest::TempHome home;
    WFLog log;
    ASSERT_TRUE(log.openAt(home.file("L")));
    constexpr int kLines = 300;
    auto writer = [&](char16_t mark) {
        for (int i = 0; i < kLines; ++i) {
            log.log(4, u"worker %c line %d of a fixed length", mark, i);
        }
    };
    std::thread a(writer, u'A'), b(writer, u'B');
    a.join();
    b.join();
    const auto all = lines(qvtest::readFile(home.file("L1.txt")));
    ASSERT_EQ(all.size(), 1u + 2 * kLines);
    const std::regex shape(R"(\[[^\]]+\] (\d+) 4 worker ([AB]) line \d+ of a fixed length)");
    std::map<char, std::string> threadOf;
    for (size_t i = 1; i < all.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(all[i], match, shape)) << all[i];
        const char mark = match[2].str()[0];
        if (threadOf.count(mark)) {
            EXPECT_EQ(threadOf[mark], match[1].str());
        }
        threadOf[mark] = match[1].str();
    }
    EXPECT_NE(threadOf['A'], threadOf['B']);
}

TEST(DebugLog, NeverWritesAFile) {
    qvtest::TempHome home;
    WFDebugLog debug;
    debug.start(u"quillog.txt");
    debug.write(u"progress");
    debug.stop();
    EXPECT_TRUE(qvtest::readFile("quillog.txt").empty());
    EXPECT_TRUE(qvtest::readFile(home.file("quillog.txt")).empty());
}

TEST(Log, LinkPlantedAtTheNewestNameIsNeverWrittenThrough) {
    qvtest::TempHome home;
    const std::string base = home.file("QuilvarineLog");
    const std::string target = home.file("precious");
    qvtest::writeFile(target, "keep me");
    // Rotated away as a link, or, when every older name is blocked, removed as a link.
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "rotation blocked" : "rotation free");
        for (int n = 1; n <= 5; ++n) {
            std::filesystem::remove_all(base + std::to_string(n) + ".txt");
        }
        std::filesystem::create_symlink(target, base + "1.txt");
        if (blocked) {
            for (int n = 2; n <= 4; ++n) {
                qvtest::writeFile(base + std::to_string(n) + ".txt", "older");
            }
            std::filesystem::create_directories(base + "5.txt/full");
        }
        WFLog log;
        ASSERT_TRUE(log.openAt(base));
        log.log(1, u"a line");
        EXPECT_EQ(qvtest::readFile(target), "keep me");
        EXPECT_FALSE(std::filesystem::is_symlink(base + "1.txt"));
        EXPECT_NE(qvtest::readFile(base + "1.txt").find("a line"), std::string::npos);
    }
}
