// The language tables as the screens, dialogs and lessons use them: every text carries exactly
// the tokens its code fills in, no key is written twice in a source table, and the hint texts
// the tutorial tells apart by their wording stay distinct.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/resource_file.h"
#include "foundation/string_table_entry.h"
#include "platform/text.h"
#include "support/temp_home.h"

namespace {

using Tokens = std::set<std::string>;

// Every key whose text has tokens, with the tokens the code replaces. Any other text must hold
// none: a token nobody fills would reach the player as it is.
const std::map<std::string, Tokens>& tokensByKey() {
    static const std::map<std::string, Tokens> table = {
        {"quilvarine.date", {"month", "day", "year", "hour", "minute"}},
        {"quilvarine.rankOfSuit", {"rank", "suit"}},
        {"mainMenu.resolvingHostName", {"hostAlias"}},
        {"mainMenu.connectingTo", {"ipaddress"}},
        {"mainMenu.sendingReminderRequest", {"ipaddress"}},
        {"netMenu.openGameInfo", {"nameOfGame", "playerName", "numPlayersJoined", "maxPlayers"}},
        {"gameDetailsDlg.joinedGame", {"playerName"}},
        {"gameDetailsDlg.hasEnteredGame", {"playerName"}},
        {"gameDetailsDlg.hasLeftGame", {"playerName"}},
        {"gameScreen.canUndoMoveTwoOrMoreTimes", {"numTwoOrGreater"}},
        {"gameScreen.payToUndo", {"numTwoOrGreater"}},
        {"gameScreen.canGetHintTwoOrMoreTimes", {"numTwoOrGreater"}},
        {"gameScreen.payForHint", {"numTwoOrGreater"}},
        {"tutorial.gettingStartedPlaying", {"nameOfGame"}},
        {"tutorial.lessonIndexOfTotal", {"currentLessonIndex", "totalNumLessons", "nameOfLesson"}},
        {"tutorial.playersFrog", {"playerName"}},
        {"cliGame.winnerIs", {"playerName"}},
        {"cliGame.playerBeatYou", {"playerName"}},
        {"lesson.doubleClickOnAce", {"aceOfSuit"}},
        {"lesson.doubleClickOnCard", {"firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.doubleClickAndWin", {"firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.clickOnStockMultipleTimes", {"numTwoOrGreater"}},
        {"lesson.clickOnCardToOther", {"firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.clickOnCardToOtherForWin", {"firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.dragCardToFreeCell", {"rankOfSuit"}},
        {"lesson.dragCardToEmptyTab", {"rankOfSuit"}},
        {"lesson.dragThreeCardsToEmptyTab",
         {"firstRankOfSuit", "secondRankOfSuit", "thirdRankOfSuit"}},
        {"lesson.dragCardToEmptyTabAndWin", {"rankOfSuit"}},
        {"lesson.dragOneCardToOther", {"firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.dragCardFor1Square", {"firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.dragCardFor2OrMoreSquares",
         {"numTwoOrGreater", "firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.dragCardForFinishLine", {"firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.dragCardToInterruptSeries", {"firstRankOfSuit", "secondRankOfSuit", "playerName"}},
        {"lesson.waitForPlayer", {"playerName", "firstRankOfSuit", "secondRankOfSuit"}},
        {"lesson.clickOverPlayer", {"playerName"}},
        {"lesson.holdForTwoOrMoreSeconds", {"numTwoOrGreater"}},
        {"lesson.dragTwoCardsToOther", {"firstRankOfSuit", "secondRankOfSuit", "thirdRankOfSuit"}},
        {"lesson.dragThreeCardsToOther",
         {"firstRankOfSuit", "secondRankOfSuit", "thirdRankOfSuit", "fourthRankOfSuit"}},
        {"lesson.dragFourCardsToOther",
         {"firstRankOfSuit", "secondRankOfSuit", "thirdRankOfSuit", "fourthRankOfSuit",
          "fifthRankOfSuit"}},
        {"dragOverFourCardsToOther",
         {"firstRankOfSuit", "secondRankOfSuit", "thirdRankOfSuit", "fourthRankOfSuit"}},
    };
    return table;
}

// The words between "%*%" pairs; a lone "%*%" shows up as an unclosed token.
Tokens tokensIn(const std::string& text) {
    Tokens tokens;
    const std::string mark = "%*%";
    for (size_t at = text.find(mark); at != std::string::npos;) {
        const size_t end = text.find(mark, at + mark.size());
        if (end == std::string::npos) {
            tokens.insert("<unclosed>");
            break;
        }
        tokens.insert(text.substr(at + mark.size(), end - at - mark.size()));
        at = text.find(mark, end + mark.size());
    }
    return tokens;
}

std::vector<const WFStringTableEntry*> tablesOf(const WFResourceFile& package) {
    std::vector<const WFStringTableEntry*> tables;
    for (size_t slot = 0; slot < package.slotCount(); ++slot) {
        if (auto* table = dynamic_cast<const WFStringTableEntry*>(
                package.entryAt(static_cast<int32_t>(slot)))) {
            tables.push_back(table);
        }
    }
    return tables;
}

std::string sourceFolder() {
    std::string folder = QV_REQUIRED_TEXT_KEYS;
    return folder.erase(folder.rfind('/'));
}

// The keys of a source table in file order. A quoted text that does not end on its own line
// runs on until a line that ends with a quotation mark, as the reader takes it; any other line
// must open an entry with a quoted key, since the reader would fold a stray line into the next
// key. Faults are reported as "line N: ...".
std::vector<std::string> sourceKeys(const std::string& source, std::vector<std::string>& faults) {
    std::vector<std::string> keys;
    std::istringstream lines(source);
    bool continuing = false;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (continuing) {
            continuing = line.empty() || line.back() != '"';
            continue;
        }
        const size_t keyEnd = line.find("\",");
        if (line.size() < 2 || line[0] != '"' || keyEnd == std::string::npos || keyEnd < 2) {
            faults.push_back("line " + std::to_string(number) + ": not an entry [" + line + "]");
            continue;
        }
        keys.push_back(line.substr(1, keyEnd - 1));
        std::string rest = line.substr(keyEnd + 2);
        rest.erase(0, rest.find_first_not_of(' '));
        continuing = !rest.empty() && rest[0] == '"' && (rest.size() == 1 || rest.back() != '"');
    }
    if (continuing) {
        faults.push_back("the last text is never closed");
    }
    return keys;
}

class LanguageTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(package_.load(qv::utf8ToUtf16(QV_RESOURCE_PACKAGE)));
        tables_ = tablesOf(package_);
        ASSERT_FALSE(tables_.empty());
    }

    WFResourceFile package_;
    std::vector<const WFStringTableEntry*> tables_;
};

TEST_F(LanguageTableTest, EveryTextCarriesExactlyTheTokensItsCodeFills) {
    for (const WFStringTableEntry* table : tables_) {
        const std::string name = qv::utf16ToUtf8(table->name());
        for (const auto& [key, expected] : tokensByKey()) {
            const std::string text = qv::utf16ToUtf8(table->getText(qv::utf8ToUtf16(key)));
            EXPECT_FALSE(text.empty()) << name << ": missing " << key;
        }
        for (const auto& [key16, text16] : table->texts()) {
            const std::string key = qv::utf16ToUtf8(key16);
            const auto wanted = tokensByKey().find(key);
            const Tokens expected = wanted == tokensByKey().end() ? Tokens{} : wanted->second;
            EXPECT_EQ(tokensIn(qv::utf16ToUtf8(text16)), expected) << name << ": " << key;
        }
    }
}

TEST_F(LanguageTableTest, SourceTablesWriteEveryKeyOnceAndEveryLineAsAnEntry) {
    for (const WFStringTableEntry* table : tables_) {
        const std::string name = qv::utf16ToUtf8(table->name());
        const std::string source = qvtest::readFile(sourceFolder() + "/" + name);
        ASSERT_FALSE(source.empty()) << name;
        std::vector<std::string> faults;
        const std::vector<std::string> keys = sourceKeys(source, faults);
        EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
        std::set<std::string> seen;
        for (const std::string& key : keys) {
            EXPECT_TRUE(seen.insert(key).second) << name << ": " << key << " written twice";
        }
        // The scan and the reader agree on what the table holds.
        EXPECT_EQ(seen.size(), table->texts().size()) << name;
    }
}

TEST(LanguageTableScan, FindsRepeatedKeysStrayLinesAndMultiLineTexts) {
    std::vector<std::string> faults;
    const auto keys = sourceKeys(
        "\"a.one\",\"One\"\n"
        "\"a.doc\",\"First line\n\nstill the doc, \"quoted\" inside\nend\"\n"
        "\n"
        "\"a.one\",\"Again\"\r\n"
        "bare text\n",
        faults);
    EXPECT_EQ(keys, (std::vector<std::string>{"a.one", "a.doc", "a.one"}));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].rfind("line 6:", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1].rfind("line 8:", 0), 0u) << faults[1];
}

TEST_F(LanguageTableTest, HintTextsTheTutorialRecognisesAreDistinct) {
    // The tutorial places and colours a hint by comparing its finished text with these texts,
    // so two equal texts would put a red target hint where a green one belongs.
    const char* hintKeys[] = {"tutorial.doubleClick",        "tutorial.clickCard",
                              "tutorial.toHereForWin",       "tutorial.clickCardAndWin",
                              "tutorial.doubleClickAndWin",  "tutorial.clickStock",
                              "tutorial.clickStockToReload", "tutorial.toHere",
                              "tutorial.waitForPlayer",      "tutorial.clickAndDrag",
                              "tutorial.clickAreaAndHold"};
    for (const WFStringTableEntry* table : tables_) {
        std::set<std::u16string> texts{u"Shot Clock"};
        for (const char* key : hintKeys) {
            const std::u16string& text = table->getText(qv::utf8ToUtf16(key));
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_TRUE(texts.insert(text).second) << key << " repeats another hint's text";
        }
    }
}

}  // namespace
