#include "foundation/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// Limits of a test's own log: lines of one kind written within a second before a summary,
// the size limit and the clock.
WFLogLimits limitsOf(int32_t linesBeforeSummary, int64_t maxFileBytes = 1 << 20,
                     std::function<double()> clock = {}) {
    WFLogLimits limits;
    limits.linesBeforeSummary = linesBeforeSummary;
    limits.maxFileBytes = maxFileBytes;
    limits.clock = std::move(clock);
    return limits;
}

// A log that never summarises: no line comes within no time of another.
WFLogLimits withoutSummaries() {
    WFLogLimits limits;
    limits.summarySeconds = 0.0;
    return limits;
}

// The caller's text of each line, without the time stamp, thread and level.
std::vector<std::string> texts(const std::string& file) {
    std::vector<std::string> out;
    for (const std::string& line : lines(qvtest::readFile(file))) {
        const std::regex prefix(R"(\[[^\]]+\] \d+ \d+ (.*))");
        std::smatch match;
        out.push_back(std::regex_match(line, match, prefix) ? match[1].str() : "?" + line);
    }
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
    WFLog log(withoutSummaries());  // every line of the one kind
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

// Lines of one kind in a row: written while no more than a few (3 here) come within a second;
// past that counted, the count written at most once a second while the flood lasts and before
// the next line written (of another kind, or of the same once it comes slower).
TEST(Log, RepeatedLinesOfOneKindAreSummarised) {
    struct Step {
        double at;  // seconds on the log's clock
        std::u16string format;
        std::u16string text;
        int32_t number;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;  // the file after its first line
    };
    const std::u16string drop =
        u"WFScreenInternetMenu::%s--> game [%d] is not in the lobby; dropped";
    const std::u16string frame = u"GameApp::FrameMove--> %s %d";
    // `count` lines of one kind, `step` seconds apart from `from`, numbered from `first`.
    auto run = [](std::vector<Step>& steps, double from, double step, int count,
                  const std::u16string& format, const std::u16string& text, int first = 100) {
        for (int i = 0; i < count; ++i) {
            steps.push_back({from + i * step, format, text, first + i});
        }
    };
    auto dropped = [](std::vector<std::string>& expected, const std::string& operation, int count,
                      int first = 100) {
        for (int i = 0; i < count; ++i) {
            expected.push_back("WFScreenInternetMenu::" + operation + "--> game [" +
                               std::to_string(first + i) + "] is not in the lobby; dropped");
        }
    };
    auto leftOut = [](int count) {
        return "WFLog::log--> " + std::to_string(count) +
               " more lines of the kind above were left out";
    };
    std::vector<Case> cases(5);
    {
        Case& c = cases[0];
        c.name = "a change of kind writes the count first";
        run(c.steps, 0.0, 0.01, 6, drop, u"onGameAnnounced");
        c.steps.push_back({0.2, frame, u"frame", 1});
        dropped(c.expected, "onGameAnnounced", 3);
        c.expected.push_back(leftOut(3));
        c.expected.push_back("GameApp::FrameMove--> frame 1");
    }
    {
        // Four a second: left out from the fourth line (t = 0.75) on; counted a second after
        // the last line written (t = 0.5), and a second after each count.
        Case& c = cases[1];
        c.name = "a long flood writes its count once a second";
        run(c.steps, 0.0, 0.25, 15, drop, u"onGameAnnounced");
        c.steps.push_back({3.6, frame, u"frame", 2});
        dropped(c.expected, "onGameAnnounced", 3);
        c.expected.push_back(leftOut(4));
        c.expected.push_back(leftOut(4));
        c.expected.push_back(leftOut(4));
        c.expected.push_back("GameApp::FrameMove--> frame 2");
    }
    {
        // Three a second are ordinary logging and all written; so are lines whose texts differ
        // (another layer's lines passed through whole as one text).
        Case& c = cases[2];
        c.name = "slower lines and lines of other texts are all written";
        run(c.steps, 0.0, 0.34, 8, drop, u"onGameAnnounced");
        for (char16_t i = 0; i < 5; ++i) {
            c.steps.push_back({3.0, u"%s",
                               u"GL: shader " + std::u16string(1, static_cast<char16_t>(u'a' + i)),
                               0});
        }
        dropped(c.expected, "onGameAnnounced", 8);
        for (char i = 0; i < 5; ++i) {
            c.expected.push_back(std::string("GL: shader ") + char('a' + i));
        }
    }
    {
        // The same format with another text is another kind.
        Case& c = cases[3];
        c.name = "another operation starts a new run";
        run(c.steps, 0.0, 0.01, 4, drop, u"onGameAnnounced");
        run(c.steps, 0.1, 0.01, 4, drop, u"onPlayerLeft");
        c.steps.push_back({0.2, frame, u"frame", 3});
        dropped(c.expected, "onGameAnnounced", 3);
        c.expected.push_back(leftOut(1));
        dropped(c.expected, "onPlayerLeft", 3);
        c.expected.push_back(leftOut(1));
        c.expected.push_back("GameApp::FrameMove--> frame 3");
    }
    {
        // Two a second after a burst: the first slow line is still the fourth within a second;
        // the next ones are written again, after the count.
        Case& c = cases[4];
        c.name = "a run that slows down is written again";
        run(c.steps, 0.0, 0.01, 5, drop, u"onGameAnnounced");
        run(c.steps, 0.54, 0.5, 3, drop, u"onGameAnnounced", 105);
        dropped(c.expected, "onGameAnnounced", 3);
        c.expected.push_back(leftOut(3));
        dropped(c.expected, "onGameAnnounced", 2, 106);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::TempHome home;
        double now = 0.0;
        WFLog log(limitsOf(3, 1 << 20, [&now] { return now; }));
        ASSERT_TRUE(log.openAt(home.file("L")));
        for (const Step& step : c.steps) {
            now = step.at;
            log.log(1, step.format, step.text, step.number);
        }
        auto written = texts(home.file("L1.txt"));
        ASSERT_FALSE(written.empty());
        written.erase(written.begin());
        EXPECT_EQ(written, c.expected);
    }
}

// The file of one run stops at its size limit with one last line saying so, whatever comes
// after; the next run rotates it away as usual and starts afresh.
TEST(Log, FileOfOneRunStopsAtItsLimit) {
    qvtest::TempHome home;
    constexpr int64_t kLimit = 4000;
    const std::string base = home.file("L");
    const std::string last =
        "WFLog::log--> the log of this run has reached its limit of 4000 bytes; nothing more is "
        "written to it";
    {
        WFLog log(limitsOf(10, kLimit));
        ASSERT_TRUE(log.openAt(base));
        for (int i = 0; i < 500; ++i) {
            // Every line is its own kind.
            log.log(1, u"WFClientTCP2::receive--> frame [%s] refused", std::to_string(i));
        }
        const std::string bytes = qvtest::readFile(base + "1.txt");
        EXPECT_LE(static_cast<int64_t>(bytes.size()), kLimit);
        EXPECT_GT(static_cast<int64_t>(bytes.size()), kLimit - 400);
        const auto written = texts(base + "1.txt");
        ASSERT_GT(written.size(), 10u);
        EXPECT_EQ(written.back(), last);
        EXPECT_EQ(std::count(written.begin(), written.end(), last), 1);
        for (size_t i = 1; i + 1 < written.size(); ++i) {  // the lines before it, in order
            EXPECT_EQ(written[i],
                      "WFClientTCP2::receive--> frame [" + std::to_string(i - 1) + "] refused");
        }
        log.log(1, u"after the limit");
        EXPECT_EQ(qvtest::readFile(base + "1.txt"), bytes);

        ASSERT_TRUE(log.openAt(base));
        log.log(1, u"the next run");
        EXPECT_EQ(qvtest::readFile(base + "2.txt"), bytes);
        EXPECT_EQ(texts(base + "1.txt").back(), "the next run");
    }
    // A summary's count lines count against the limit like any other line: half a second
    // apart, every second line of a run after its first brings one.
    {
        double now = 0.0;
        WFLog log(limitsOf(1, kLimit, [&now] { return now += 0.5; }));
        ASSERT_TRUE(log.openAt(base));
        for (int i = 0; i < 1000; ++i) {
            log.log(1, u"WFScreenInternetMenu::onGameAnnounced--> game [%d] dropped", i);
        }
        EXPECT_LE(static_cast<int64_t>(qvtest::readFile(base + "1.txt").size()), kLimit);
        const auto written = texts(base + "1.txt");
        ASSERT_GT(written.size(), 10u);
        EXPECT_EQ(written[3], "WFLog::log--> 2 more lines of the kind above were left out");
        EXPECT_EQ(written.back(), last);
    }
}

// Threads logging one kind at once share its run: the lines written and the count add up.
TEST(Log, ConcurrentThreadsShareOneSummary) {
    qvtest::TempHome home;
    WFLog log(limitsOf(5, 1 << 20, [] { return 0.0; }));
    ASSERT_TRUE(log.openAt(home.file("L")));
    constexpr int kLines = 400;
    auto writer = [&](char16_t mark) {
        for (int i = 0; i < kLines; ++i) {
            log.log(4, u"worker %c line %d", mark, i);
        }
    };
    std::thread a(writer, u'A'), b(writer, u'B');
    a.join();
    b.join();
    log.log(1, u"done");
    const auto written = texts(home.file("L1.txt"));
    ASSERT_EQ(written.size(), 1u + 5 + 1 + 1);
    EXPECT_EQ(written[6], "WFLog::log--> " + std::to_string(2 * kLines - 5) +
                              " more lines of the kind above were left out");
    EXPECT_EQ(written[7], "done");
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

// A log that cannot be written says so on standard output, as every start has, and keeps the
// reason and the folder for the caller to show; a later open that succeeds forgets them.
TEST(Log, OpenThatFailsKeepsTheReasonAndTheFolder) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> block;
        std::string reason;
    };
    const Case cases[] = {
        {"a file where the folder goes",
         [](const std::string& folder) { qvtest::writeFile(folder, "not a folder"); },
         "Not a directory"},
        {"folders at every log file's name",
         [](const std::string& folder) {
             for (int n = 1; n <= 5; ++n) {
                 std::filesystem::create_directories(folder + "/QuilvarineLog" + std::to_string(n) +
                                                     ".txt/full");
             }
         },
         "File exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempHome home;
        const std::string folder = home.file("quilvarine");
        c.block(folder);
        WFLog log;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(log.open());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "could not open log file [" + folder + "/QuilvarineLog1.txt]\n");
        EXPECT_EQ(log.openFailure(),
                  "could not write the log file in the folder [" + folder + "]: " + c.reason);

        std::filesystem::remove_all(folder);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(log.open());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.openFailure(), "");
    }
}
