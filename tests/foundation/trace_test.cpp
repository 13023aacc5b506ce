/*
 * Tests WFTrace, a timer that keeps statistics per sample name and dumps them as XML. The fixture
 * swaps in a fake clock so that each call() measures exactly the seconds it is given. The tests
 * cover several things: call counts, the smoothed average, the minimum and maximum times recorded
 * after a warm-up, and the count of times above the deviation. They also cover the cap on distinct
 * names, the exact text and escaping of the dump, and concurrent use. Finally they check that
 * init() empties the records while static call sites still find theirs again.
 */
#include "foundation/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include "foundation/app_clock.h"
#include "support/temp_home.h"

namespace {

// Read by fakeClock. Only call() and the tests advance it, so durations are exact and repeatable.
double gFakeNow = 0.0;
double fakeClock() {
    return gFakeNow;
}

struct TraceFixture : ::testing::Test {
    WFTrace trace;
    // gFakeNow is reset on every SetUp, so a test never inherits time advanced by an earlier test.
    void SetUp() override {
        trace.init();
        trace.setClock(&fakeClock);
        gFakeNow = 100.0;
    }
    // Between start and end only this line moves the clock, so the recorded duration equals
    // seconds.
    void call(const std::u16string& name, double seconds) {
        trace.startSample(name);
        gFakeNow += seconds;
        trace.endSample(name);
    }
};

// A small well-formedness check: balanced elements, quoted attributes, no raw "<" or "&".
bool isWellFormedXml(const std::string& xml) {
    // Names of the elements opened and not yet closed. A closing tag must match the top of this
    // stack.
    std::vector<std::string> open;
    size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] == '&') {
            const size_t semi = xml.find(';', i);
            // With no ';' the entity is empty and fails every comparison below, so a bare '&'
            // makes the check fail.
            const std::string entity = xml.substr(i, semi == std::string::npos ? 0 : semi - i + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;") {
                return false;
            }
            i = semi + 1;
            continue;
        }
        if (xml[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = xml.find('>', i);
        if (close == std::string::npos)
            return false;
        std::string tag = xml.substr(i + 1, close - i - 1);
        if (tag.find('<') != std::string::npos)
            return false;
        if (!tag.empty() && tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1))
                return false;
            open.pop_back();
        } else {
            // A tag must be a name, optionally with a single lowercase attribute whose quoted
            // value holds only the four entities. For example, sample name="a&lt;b" matches with
            // the name sample, while a self-closing tag or a second attribute fails.
            const std::regex element(R"(([A-Za-z]+)( [a-z]+="[^"<&]*(&[a-z]+;[^"<&]*)*")?)");
            std::smatch match;
            if (!std::regex_match(tag, match, element))
                return false;
            open.push_back(match[1]);
        }
        i = close + 1;
    }
    // Any element still open at the end of the text makes it malformed.
    return open.empty();
}

}  // namespace

// A lone call sets the average to its duration, but the minimum, the maximum and their indices
// stay zero.
TEST_F(TraceFixture, SingleCallSetsTheAverageButNoExtremes) {
    call(u"AISolver::makeMove", 0.25);
    WFTrace::Sample s;
    ASSERT_TRUE(trace.findSample(u"AISolver::makeMove", s));
    EXPECT_EQ(s.calls, 1);
    EXPECT_DOUBLE_EQ(s.average, 0.25);
    EXPECT_EQ(s.shortestTime, 0.0);
    EXPECT_EQ(s.longestTime, 0.0);
    EXPECT_EQ(s.shortestIndex, 0);
    EXPECT_EQ(s.longestIndex, 0);
}

// The expected values show that extremes are tracked only after a warm-up. The shortest time is
// first taken on call 20, and the later equal 10 ms calls do not replace it. Only the 100 ms call,
// number 26, counts as above the deviation.
TEST_F(TraceFixture, WarmUpThenExtremesAndDeviation) {
    for (int i = 0; i < 25; ++i)
        call(u"hot", 0.010);
    call(u"hot", 0.100);
    WFTrace::Sample s;
    ASSERT_TRUE(trace.findSample(u"hot", s));
    EXPECT_EQ(s.calls, 26);
    EXPECT_EQ(s.timesAboveDeviation, 1);
    EXPECT_NEAR(s.longestTime, 0.100, 1e-9);
    EXPECT_EQ(s.longestIndex, 26);
    EXPECT_NEAR(s.shortestTime, 0.010, 1e-9);
    EXPECT_EQ(s.shortestIndex, 20);
    // After 25 equal calls the average is 0.010. The new call is then blended in as 0.7 old plus
    // 0.3 new, with the weights widened from float: 0.010*0.7 + 0.100*0.3 ≈ 0.037.
    const double smoothed = 0.010 * static_cast<double>(0.7f) + 0.100 * static_cast<double>(0.3f);
    EXPECT_NEAR(s.average, smoothed, 1e-6);
}

// An endSample with no matching start must not create a record. The names n + (0x100 + i) are all
// distinct, so they fill every slot, and the next new name gets 0 from startSample.
TEST_F(TraceFixture, EndWithoutStartAndOverflowingNamesAreIgnored) {
    trace.endSample(u"never started");
    EXPECT_FALSE(trace.findSample(u"never started", *std::make_unique<WFTrace::Sample>()));
    for (int i = 0; i < WFTrace::kMaxSamples; ++i) {
        EXPECT_EQ(trace.startSample(u"n" + std::u16string(1, char16_t(0x100 + i))), 1);
    }
    EXPECT_EQ(trace.startSample(u"one too many"), 0);
    trace.endSample(u"one too many");
}

// TimeStarted is expected as 42 from 42.9, so the start time is written without its fraction. The
// second name checks that <, & and " are escaped inside the attribute.
TEST_F(TraceFixture, DumpIsWellFormedXmlWithEveryField) {
    qvtest::TempHome home;
    gCurrentTime = 42.9;
    call(u"WFHashTable::insertItem", 0.5);
    call(u"a<b & \"c\"", 0.5);
    ASSERT_TRUE(trace.dumpTo(home.file("wfTrace.xml")));
    const std::string xml = qvtest::readFile(home.file("wfTrace.xml"));
    EXPECT_TRUE(isWellFormedXml(xml)) << xml;
    EXPECT_EQ(xml.rfind("<TraceDump>\n<TimeStarted>42</TimeStarted>\n", 0), 0u);
    EXPECT_NE(
        xml.find("<sample name=\"WFHashTable::insertItem\">\n\t<NumTimesCalled>1</NumTimesCalled>\n"
                 "\t<minTime>0</minTime>\n\t<minTimeIndex>0</minTimeIndex>\n"
                 "\t<maxTime>0</maxTime>\n\t<maxTimeIndex>0</maxTimeIndex>\n"
                 "\t<AvgTime>0.5</AvgTime>\n"
                 "\t<NumTimesAboveDeviation>0</NumTimesAboveDeviation>\n</sample>\n"),
        std::string::npos);
    EXPECT_NE(xml.find("name=\"a&lt;b &amp; &quot;c&quot;\""), std::string::npos);
}

TEST_F(TraceFixture, EmptyDumpHoldsOnlyTheOuterElementsAndTime) {
    qvtest::TempHome home;
    gCurrentTime = 3.0;
    ASSERT_TRUE(trace.dumpTo(home.file("t.xml")));
    EXPECT_EQ(qvtest::readFile(home.file("t.xml")),
              "<TraceDump>\n<TimeStarted>3</TimeStarted>\n</TraceDump>\n");
}

// Each thread uses its own name and never advances the clock. thread3 must still count exactly 500
// calls, so no call is lost under contention.
TEST_F(TraceFixture, ConcurrentThreadsSampleSafely) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                const std::u16string name = u"thread" + std::u16string(1, char16_t(u'0' + t));
                trace.startSample(name);
                trace.endSample(name);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    WFTrace::Sample s;
    ASSERT_TRUE(trace.findSample(u"thread3", s));
    EXPECT_EQ(s.calls, 500);
}

// A symlink sits at the output name. The dump must write a regular file in its place and leave the
// file it pointed to unchanged.
TEST_F(TraceFixture, DumpReplacesALinkPlantedAtItsNameAndLeavesTheTargetAlone) {
    qvtest::TempHome home;
    qvtest::writeFile(home.file("precious"), "keep me");
    std::filesystem::create_symlink(home.file("precious"), home.file("wfTrace.xml"));
    call(u"name", 0.5);
    ASSERT_TRUE(trace.dumpTo(home.file("wfTrace.xml")));
    EXPECT_EQ(qvtest::readFile(home.file("precious")), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(home.file("wfTrace.xml")));
    EXPECT_NE(qvtest::readFile(home.file("wfTrace.xml")).find("<sample name=\"name\">"),
              std::string::npos);
}

// startSample returns the record's call count, counting this call, so a name reached through the
// static site and then by string shares one record. Its average is 0.25 blended with a second call
// of zero duration.
TEST_F(TraceFixture, CallSitesShareTheNamesRecordAndFindItAgainAfterInit) {
    static WFTraceSite site(u"AISolver::makeMove");
    EXPECT_EQ(trace.startSample(site), 1);
    gFakeNow += 0.25;
    trace.endSample(site);
    EXPECT_EQ(trace.startSample(u"AISolver::makeMove"), 2);
    trace.endSample(u"AISolver::makeMove");
    WFTrace::Sample s;
    ASSERT_TRUE(trace.findSample(u"AISolver::makeMove", s));
    EXPECT_EQ(s.calls, 2);
    EXPECT_DOUBLE_EQ(s.average, 0.25 * static_cast<double>(0.7f));

    // After init the site must find its record again, which now lands behind "first". The dump
    // order follows first use since init.
    trace.init();
    call(u"first", 0.1);
    EXPECT_EQ(trace.startSample(site), 1);
    trace.endSample(site);
    qvtest::TempHome home;
    ASSERT_TRUE(trace.dumpTo(home.file("t.xml")));
    const std::string xml = qvtest::readFile(home.file("t.xml"));
    EXPECT_LT(xml.find("name=\"first\""), xml.find("name=\"AISolver::makeMove\""));
}

// Records are shared across threads by name. Dump order follows first use even when that use came
// from another thread.
TEST_F(TraceFixture, RecordsFollowFirstUseAcrossThreadsAndCallsAddUp) {
    std::thread([&] { call(u"solver", 0.5); }).join();
    call(u"window", 0.5);
    std::thread([&] {
        call(u"window", 0.5);
        call(u"solver", 0.5);
    }).join();
    WFTrace::Sample s;
    ASSERT_TRUE(trace.findSample(u"window", s));
    EXPECT_EQ(s.calls, 2);
    EXPECT_DOUBLE_EQ(s.average, 0.5);
    qvtest::TempHome home;
    ASSERT_TRUE(trace.dumpTo(home.file("t.xml")));
    const std::string xml = qvtest::readFile(home.file("t.xml"));
    EXPECT_LT(xml.find("name=\"solver\""), xml.find("name=\"window\""));
}
