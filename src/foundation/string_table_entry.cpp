/*
 * Builds and serialises one language's table of texts. Text input has each CR LF turned into LF
 * and is converted to UTF-16, then a four-state reader turns each key, comma, text line into a map
 * pair. Binary input and output carry the entry name (through writeName and readName), a tag, a
 * 16-bit pair count and byte-length-prefixed UTF-16 fields. Each way of loading adds to the table
 * rather than replacing it, and a repeated key keeps the last text. Look-ups return references
 * into the map or into one shared empty string.
 */
#include "foundation/string_table_entry.h"

#include "foundation/log.h"
#include "foundation/resource_file.h"
#include "foundation/string_utils.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr uint16_t kTableTag = 1;

// Text files are read accepting CR LF; a lone CR stays as it is.
std::string withLineFeeds(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        out.push_back(bytes[i]);
    }
    return out;
}

// Measures in bytes, two per UTF-16 unit, matching the length written before each field: 4095
// units fit, 4096 do not.
bool fieldFits(const std::u16string& field) {
    return field.size() * 2 <= WFStringTableEntry::kMaxFieldBytes;
}

}  // namespace

const std::u16string& emptyResourceText() {
    static const std::u16string empty;
    return empty;
}

bool WFStringTableEntry::loadFromText() {
    const std::u16string fileName = folder_ + u"\\" + name_;
    const std::string opened = nativePath(fileName);
    std::string bytes;
    const qv::ReadResult read = qv::readFileBounded(opened, kMaxPackageBytes, bytes);
    if (!read.ok()) {
        gLog.log(1, u"WFStringTableEntry::loadFromText--> cannot read [%s] (%s)", opened,
                 qv::describe(read, kMaxPackageBytes));
        return false;
    }
    return loadFromTextBytes(bytes);
}

bool WFStringTableEntry::loadFromTextBytes(std::string_view bytes) {
    // Every character the reader acts on is ASCII, which never occurs inside a multi-byte
    // UTF-8 sequence, so running it over UTF-16 units reads the same fields as over bytes.
    const std::u16string source = qv::utf8ToUtf16(withLineFeeds(bytes));

    enum class State { kBeforeKey, kInKey, kBeforeText, kInText };
    State state = State::kBeforeKey;
    bool quoted = false;
    bool lastWasQuote = false;  // the previous character was a quotation mark added to the field
    std::u16string key;
    std::u16string text;

    // A field that opens with a quotation mark is quoted. The mark is not stored, and the field
    // ends only at a separator that directly follows a stored quotation mark, so commas and line
    // breaks inside the quotes are kept.
    auto startField = [&](std::u16string& field, char16_t c) {
        field.clear();
        quoted = c == u'"';
        if (!quoted) {
            field.push_back(c);
        }
        lastWasQuote = false;
    };

    for (const char16_t c : source) {
        switch (state) {
            case State::kBeforeKey:
                if (c != u' ') {
                    startField(key, c);
                    state = State::kInKey;
                }
                break;
            case State::kInKey:
                // Example line "greeting", "Hello, world": the key opens quoted, greeting and the
                // closing quote are stored, and the comma after that quote ends the key and pops
                // the quote. The space is skipped, and the text opens quoted, so its inner comma
                // is kept. The line feed after the closing quote ends it, giving Hello, world.
                if (c == u',' && (!quoted || lastWasQuote)) {
                    if (quoted) {
                        key.pop_back();
                    }
                    state = State::kBeforeText;
                } else {
                    key.push_back(c);
                    lastWasQuote = c == u'"';
                }
                break;
            case State::kBeforeText:
                if (c != u' ') {
                    startField(text, c);
                    state = State::kInText;
                }
                break;
            case State::kInText:
                // An unquoted text ends at the first line feed, and spaces before it stay in the
                // text; an unquoted key likewise keeps spaces before its comma.
                if (c == u'\n' && (!quoted || lastWasQuote)) {
                    if (quoted) {
                        text.pop_back();
                    }
                    texts_[key] = text;
                    state = State::kBeforeKey;
                } else {
                    text.push_back(c);
                    lastWasQuote = c == u'"';
                }
                break;
        }
    }
    // A text cut off by the end of the file is kept; a key without a text is dropped.
    if (state == State::kInText) {
        if (quoted && !text.empty() && text.back() == u'"') {
            text.pop_back();
        }
        texts_[key] = text;
    }
    return true;
}

bool WFStringTableEntry::write(WFResourceWriter& out) const {
    // The pair and field limits are checked before the name or anything else is written.
    if (texts_.size() > kMaxPairs) {
        gLog.log(1, u"WFStringTableEntry::write--> [%ls] has %d pairs, over the limit of %d", name_,
                 static_cast<int32_t>(texts_.size()), static_cast<int32_t>(kMaxPairs));
        return false;
    }
    for (const auto& [key, text] : texts_) {
        if (!fieldFits(key) || !fieldFits(text)) {
            gLog.log(1, u"WFStringTableEntry::write--> [%ls] key or text too long at [%ls]", name_,
                     key.substr(0, 64));
            return false;
        }
    }
    if (!writeName(out)) {
        return false;
    }
    out.writeUInt16(kTableTag);
    out.writeUInt16(static_cast<uint16_t>(texts_.size()));
    for (const auto& [key, text] : texts_) {
        out.writeUInt16(static_cast<uint16_t>(key.size() * 2));
        out.writeUnits(key);
        out.writeUInt16(static_cast<uint16_t>(text.size() * 2));
        out.writeUnits(text);
    }
    return true;
}

bool WFStringTableEntry::read(WFResourceReader& in) {
    if (!readName(in)) {
        return false;
    }
    uint16_t tag = 0;  // not checked: every writer puts 1 here
    int16_t count = 0;
    if (!in.readUInt16(tag) || !in.readInt16(count)) {
        gLog.log(1, u"WFStringTableEntry::read--> [%ls] table header cut short", name_);
        return false;
    }
    // A count of 32768 or more arrives negative and reads as an empty table.
    std::u16string key;
    std::u16string text;
    // A pair that fails part-way stops the read, and the pairs read before it are already in the
    // table.
    for (int32_t i = 0; i < count; ++i) {
        uint16_t keyBytes = 0;
        uint16_t textBytes = 0;
        // Each length is checked against the limit before its units are read, so a field over 8190
        // bytes fails without being read.
        if (!in.readUInt16(keyBytes) || keyBytes > kMaxFieldBytes ||
            !in.readUnitsByBytes(keyBytes, key) || !in.readUInt16(textBytes) ||
            textBytes > kMaxFieldBytes || !in.readUnitsByBytes(textBytes, text)) {
            gLog.log(1, u"WFStringTableEntry::read--> [%ls] pair %d of %d is cut short or too long",
                     name_, i, static_cast<int32_t>(count));
            return false;
        }
        texts_[key] = text;
    }
    return true;
}

const std::u16string& WFStringTableEntry::getText(std::u16string_view key) const {
    const auto found = texts_.find(key);
    return found == texts_.end() ? emptyResourceText() : found->second;
}

void WFStringTableEntry::setText(std::u16string key, std::u16string text) {
    texts_[std::move(key)] = std::move(text);
}
