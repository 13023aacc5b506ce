// The news store: its file written from and read as hand-laid bytes, the batch rules, and the
// lobby text built from the language table.
#include <gtest/gtest.h>

#include "foundation/log.h"
#include "foundation/resources.h"
#include "foundation/string_table_entry.h"
#include "net/session/news_manager.h"
#include "platform/text.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"
#include "support/test_peer.h"

namespace qvtest {
namespace {

// One stored item is the id, then month 3, day 14, the year, hour 21 and minute 7, then the
// counted wide text.
Bytes itemBytes(int32_t id, const std::u16string& text) {
    return cat({le32(id), le32(3), le32(14), le32(2026), le32(21), le32(7), wide(text)});
}

// Files are compared as raw bytes held in a std::string.
std::string asString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The items carry consecutive ids and the text "news <id>"; their date fields keep their defaults,
// which the file test sees as zeros.
std::vector<std::unique_ptr<CMNNewsItem>> batch(int32_t firstId, int32_t count) {
    std::vector<std::unique_ptr<CMNNewsItem>> items;
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<CMNNewsItem>();
        item->itemId = firstId + i;
        item->text = u"news " + qv::utf8ToUtf16(std::to_string(firstId + i));
        items.push_back(std::move(item));
    }
    return items;
}

class NewsManagerTest : public ::testing::Test {
protected:
    // Points the store at a fresh temporary folder and loads the three language entries the text
    // needs; the date pattern takes the month, day, year, hour and minute.
    void SetUp() override {
        news.setFolder(qv::utf8ToUtf16(home.path()));
        auto table = std::make_unique<WFStringTableEntry>();
        table->setText(u"newsManager.newsHeader", u"NEWS");
        table->setText(u"newsManager.noNews", u"none");
        table->setText(u"quilvarine.date",
                       u"%*%month%*%/%*%day%*%/%*%year%*% %*%hour%*%:%*%minute%*%");
        gResourceFile.addEntry(std::move(table));
    }
    // gResourceFile is global, so the table is dropped after each test.
    void TearDown() override { gResourceFile.unload(); }

    std::vector<int32_t> ids() const {
        std::vector<int32_t> out;
        for (const auto& item : news.items()) {
            out.push_back(item->itemId);
        }
        return out;
    }

    TempHome home;
    NewsManager news;
};

TEST_F(NewsManagerTest, FileIsTheCountThenEachItem) {
    auto items = batch(7, 2);
    news.addItems(items);
    // addItems takes the items, leaving the caller's vector empty, and writes the file at once.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(news.path(), home.file("quilnews.dat"));
    const Bytes expected =
        cat({le32(2), le32(7), le32(0), le32(0), le32(0), le32(0), le32(0), wide(u"news 7"),
             le32(8), le32(0), le32(0), le32(0), le32(0), le32(0), wide(u"news 8")});
    EXPECT_EQ(readFile(news.path()), asString(expected));
}

TEST_F(NewsManagerTest, LoadReadsHandWrittenItemsAndStopsAtADamagedOne) {
    // The count says 5 but only three items follow; load keeps the three it can read, and the last
    // id becomes 3.
    const Bytes full = cat({le32(5), itemBytes(1, u"a"), itemBytes(2, u"b"), itemBytes(3, u"c")});
    writeFile(home.file("quilnews.dat"), asString(full));
    news.load();
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(news.items()[2]->minute, 7);
    EXPECT_EQ(news.lastItemId(), 3);

    NewsManager cut;
    cut.setFolder(qv::utf8ToUtf16(home.path()));
    // Cutting 3 bytes breaks the third item's text (its count and one unit take six bytes), so
    // only the first two items are kept.
    writeFile(home.file("quilnews.dat"), asString(Bytes(full.begin(), full.end() - 3)));
    cut.load();
    EXPECT_EQ(cut.items().size(), 2u);
}

TEST_F(NewsManagerTest, MissingOrHostileFileLeavesTheStoreEmpty) {
    news.load();
    EXPECT_TRUE(news.items().empty());
    EXPECT_EQ(news.lastItemId(), 0);
    // Each file holds a count and one stray field; negative, zero and huge counts all load
    // nothing.
    for (int32_t count : {-1, 0, 0x7fffffff}) {
        NewsManager other;
        other.setFolder(qv::utf8ToUtf16(home.path()));
        writeFile(home.file("quilnews.dat"), asString(cat({le32(count), le32(1)})));
        other.load();
        EXPECT_TRUE(other.items().empty()) << count;
    }
}

TEST_F(NewsManagerTest, FileThatCannotBeReadIsLoggedAndNeverReplaced) {
    for (const auto& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        // Cases with a skip reason are passed over rather than failed.
        if (!hostileSkipReason(c.kind).empty()) {
            continue;
        }
        TempHome caseHome;
        // The log opened at "Log" is read back as "Log1.txt" below.
        ASSERT_TRUE(gLog.openAt(caseHome.file("Log")));
        const std::string path = caseHome.file("quilnews.dat");
        plantHostile(c.kind, path, NewsManager::kMaxFileBytes);
        NewsManager other;
        other.setFolder(qv::utf8ToUtf16(caseHome.path()));
        other.load();
        EXPECT_TRUE(other.items().empty());
        auto items = batch(1, 2);
        other.addItems(items);  // shown for the run, not saved over the file
        EXPECT_EQ(other.lastItemId(), 2);
        // The unreadable file must stay exactly as planted, even though addItems otherwise saves.
        EXPECT_TRUE(hostileIntact(c.kind, path, NewsManager::kMaxFileBytes));
        const std::string log = readFile(caseHome.file("Log1.txt"));
        EXPECT_NE(log.find("NewsManager::load--> cannot read the news file [" + path + "] ("),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("NewsManager::save--> the news file"), std::string::npos);
    }
}

TEST_F(NewsManagerTest, BatchRulesKeepThirtyUnlessTheBatchIsLarger) {
    auto first = batch(1, 25);
    news.addItems(first);
    auto second = batch(100, 10);
    news.addItems(second);
    ASSERT_EQ(news.items().size(), 30u);
    // 25 plus 10 makes 35 items, over the cap of 30, so ids 1 to 5 are dropped.
    EXPECT_EQ(news.items().front()->itemId, 6);  // the five oldest went
    EXPECT_EQ(news.lastItemId(), 109);

    // A batch of 35 is larger than the cap, so it replaces everything and is kept whole, and the
    // file now holds those 35.
    auto large = batch(200, 35);
    news.addItems(large);
    EXPECT_EQ(news.items().size(), 35u);
    EXPECT_EQ(news.items().front()->itemId, 200);
    EXPECT_TRUE(news.newsArrived());

    NewsManager reloaded;
    reloaded.setFolder(qv::utf8ToUtf16(home.path()));
    reloaded.load();
    EXPECT_EQ(reloaded.items().size(), 35u);
}

TEST_F(NewsManagerTest, EmptyBatchClearsTheFlagAndLeavesTheFile) {
    auto items = batch(1, 2);
    news.addItems(items);
    writeFile(news.path(), "sentinel");
    std::vector<std::unique_ptr<CMNNewsItem>> none;
    news.addItems(none);
    EXPECT_FALSE(news.newsArrived());
    // An empty batch writes nothing, so the sentinel survives.
    EXPECT_EQ(readFile(news.path()), "sentinel");
}

TEST_F(NewsManagerTest, TextShowsTheNewestOfTheLargestBatch) {
    // With no items the text is the header, a blank line and the no-news entry.
    EXPECT_EQ(news.getText(), u"NEWS\n\nnone");

    Bytes file = le32(12);
    for (int32_t id = 1; id <= 12; ++id) {
        file = cat({file, itemBytes(id, u"item " + qv::utf8ToUtf16(std::to_string(id)))});
    }
    writeFile(home.file("quilnews.dat"), asString(file));
    news.load();
    const std::u16string rule(76, u'-');
    // Hour 21 is shown as 9 with pm, and minute 7 is not padded.
    const std::u16string date = u"3/14/2026 9:7 pm";
    // Of the twelve loaded items only item 12 is shown, under its date and between two rules of 76
    // dashes.
    EXPECT_EQ(news.getText(), u"NEWS\n\n" + rule + u"\n" + date + u"\n" + rule + u"\nitem 12");

    auto three = batch(20, 3);
    news.addItems(three);
    const std::u16string text = news.getText();
    EXPECT_NE(text.find(u"news 22"), std::u16string::npos);
    EXPECT_NE(text.find(u"news 20"), std::u16string::npos);
    EXPECT_EQ(text.find(u"item 12"), std::u16string::npos);
    // Once a batch of three arrives, the text shows that batch instead, newest first.
    EXPECT_LT(text.find(u"news 22"), text.find(u"news 20"));  // newest first
}

TEST_F(NewsManagerTest, UnwritableFolderKeepsTheItemsInMemory) {
    writeFile(home.file("blocker"), "x");
    // Saving cannot create the folder over a plain file, yet the items stay in memory and save
    // reports false.
    news.setFolder(qv::utf8ToUtf16(home.file("blocker")));  // a file where the folder should be
    auto items = batch(1, 2);
    news.addItems(items);
    EXPECT_EQ(news.items().size(), 2u);
    EXPECT_FALSE(news.save());
}

}  // namespace
}  // namespace qvtest
