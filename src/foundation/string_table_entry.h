// One language's table of texts by dotted key (type 4 in the resource package), and the
// reader that builds it from a source text file of key, comma, text lines.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "foundation/resource_entry.h"

class WFStringTableEntry : public WFResourceEntry {
public:
    // A key or a text is at most 4095 units; a table holds at most 32767 pairs, since its
    // count is read as a signed 16-bit number.
    static constexpr size_t kMaxFieldBytes = 8190;
    static constexpr size_t kMaxPairs = 32767;

    // Keys are ordered by ordinal comparison of their UTF-16 units.
    using TextMap = std::map<std::u16string, std::u16string, std::less<>>;

    WFStringTableEntry() : WFResourceEntry(kTypeStringTable) {}

    // Reads folder + "\" + name as UTF-8 text (CR LF taken as LF). False when the file cannot
    // be read; pairs already in the table stay.
    bool loadFromText() override;
    // The same reader over text already in memory; always true.
    bool loadFromTextBytes(std::string_view text);
    // Fails, writing a partial body, when the name, a key, a text or the pair count is over
    // its limit: such a table would not read back as written.
    bool write(WFResourceWriter& out) const override;
    bool read(WFResourceReader& in) override;
    void unload() override {}

    // The text of the key, or the shared empty text. Valid until the table changes.
    const std::u16string& getText(std::u16string_view key) const;
    void setText(std::u16string key, std::u16string text);
    const TextMap& texts() const { return texts_; }

private:
    TextMap texts_;
};

// The one empty text that every look-up of a missing key returns.
const std::u16string& emptyResourceText();
