// The language tables the build puts into data/quilvarine.wfr: every key the code looks up
// is there with a text, and the package holds each source table exactly as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/resource_file.h"
#include "foundation/string_table_entry.h"
#include "platform/text.h"
#include "support/temp_home.h"

namespace {

// Reads the key list one key per line. Trailing spaces and CR are trimmed, so CR LF files work,
// and blank lines and lines starting with # are skipped.
std::vector<std::string> requiredKeys() {
    std::vector<std::string> keys;
    std::istringstream lines(qvtest::readFile(QV_REQUIRED_TEXT_KEYS));
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            keys.push_back(line);
        }
    }
    return keys;
}

// Collects the table entries in slot order. Freed slots give null and pair entries fail the cast,
// so neither is kept.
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

// Every wide literal of the code shaped like a text key ("family.word"), file names aside. A key
// missing from the tables would only show as an empty text when the program reaches it.
std::set<std::string> keysWrittenInCode() {
    // Group 1 takes the literal's text when it is exactly two identifiers joined by one dot, such
    // as u"button.ok". A literal with any other text does not match.
    static const std::regex literal(R"re(u"([A-Za-z][A-Za-z0-9_]*\.[A-Za-z][A-Za-z0-9_]*)")re");
    static const std::set<std::string> fileExtensions = {
        "png", "jpg", "bmp", "x", "wav", "sgt", "aud", "txt", "dat", "wfr", "xml", "dll", "ttf"};
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QV_CODE_FOLDER)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        const std::string code = qvtest::readFile(entry.path().string());
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal);
             it != std::sregex_iterator(); ++it) {
            const std::string key = (*it)[1].str();
            // The part after the dot is checked against file extensions, so u"title.png" is
            // dropped while u"title.pngx" is kept.
            if (fileExtensions.count(key.substr(key.find('.') + 1)) == 0) {
                keys.insert(key);
            }
        }
    }
    return keys;
}

TEST(LanguageTables, EveryKeyWrittenInTheCodeHasAText) {
    WFResourceFile package;
    ASSERT_TRUE(package.load(qv::utf8ToUtf16(QV_RESOURCE_PACKAGE)));
    const auto keys = keysWrittenInCode();
    // The scan reads the code at all: a key every screen uses is among its finds.
    ASSERT_EQ(keys.count("button.ok"), 1u);
    const auto tables = tablesOf(package);
    ASSERT_FALSE(tables.empty());
    // Every table must have every key, not only the current one.
    for (const WFStringTableEntry* table : tables) {
        for (const std::string& key : keys) {
            EXPECT_FALSE(table->getText(qv::utf8ToUtf16(key)).empty())
                << "key " << key << " is written in the code but missing in "
                << qv::utf16ToUtf8(table->name());
        }
    }
}

TEST(LanguageTables, EveryKeyTheCodeLooksUpHasAText) {
    WFResourceFile package;
    ASSERT_TRUE(package.load(qv::utf8ToUtf16(QV_RESOURCE_PACKAGE)));
    const auto keys = requiredKeys();
    ASSERT_FALSE(keys.empty());
    const auto tables = tablesOf(package);
    ASSERT_FALSE(tables.empty());
    for (const WFStringTableEntry* table : tables) {
        for (const std::string& key : keys) {
            EXPECT_FALSE(table->getText(qv::utf8ToUtf16(key)).empty())
                << "missing key " << key << " in " << qv::utf16ToUtf8(table->name());
        }
    }
    // The package-level look-up reads the current table, which must carry the date pattern.
    EXPECT_FALSE(package.getText(u"quilvarine.date").empty());
}

TEST(LanguageTables, PackageHoldsEachSourceTableExactly) {
    WFResourceFile package;
    ASSERT_TRUE(package.load(qv::utf8ToUtf16(QV_RESOURCE_PACKAGE)));
    // The source tables sit in the folder of the key list file. Everything from the last slash on
    // is cut away.
    std::string folder = QV_REQUIRED_TEXT_KEYS;
    folder.erase(folder.rfind('/'));
    for (const WFStringTableEntry* table : tablesOf(package)) {
        WFStringTableEntry source;
        source.setFolder(qv::utf8ToUtf16(folder));
        source.setName(table->name());
        ASSERT_TRUE(source.loadFromText()) << qv::utf16ToUtf8(table->name());
        EXPECT_EQ(table->texts(), source.texts());
        // Only the current table is reached by package.getText, so only it gets the per-key check
        // through the package.
        if (package.entryAt(package.currentTable()) != table) {
            continue;
        }
        for (const auto& [key, text] : source.texts()) {
            EXPECT_EQ(package.getText(key), text);
        }
    }
}

}  // namespace
