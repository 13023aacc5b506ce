/*
 * Reads and writes the settings file as UTF-8 lines of escaped key=value pairs. escape and
 * decodeLine are inverses over UTF-16 text: escape turns backslash, line breaks, '=', NUL and
 * unpaired surrogates into backslash escapes, and decodeLine undoes them. read decodes every line
 * into a map, and later duplicates win. writeValue holds one process-wide lock while it re-reads
 * the file, replaces the key's first line, drops its later duplicates and any kDroppedKey line,
 * keeps undecodable lines byte for byte and writes the result atomically.
 */
#include "platform/settings_file.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace qv {

namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

std::string escape(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Line feeds are escaped because lines split on them, carriage returns because forEachLine
        // strips a trailing CR, and '=' so that only the separator is bare.
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\n')
            out += u"\\n";
        else if (c == u'\r')
            out += u"\\r";
        else if (c == u'=')
            out += u"\\=";
        else if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // A valid pair is kept, so utf16ToUtf8 writes it as one 4-byte sequence.
            out.push_back(c);
            out.push_back(text[++i]);
        } else if (isHighSurrogate(c) || isLowSurrogate(c) || c == 0) {
            static const char16_t* hex = u"0123456789abcdef";
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(hex[(c >> shift) & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return utf16ToUtf8(out);
}

// Serialises the read-modify-write of writeValue across threads (the window thread and the
// application's worker thread both save settings); without it one save can drop another's.
std::mutex gWriteLock;

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

std::string SettingsFile::defaultPath() {
    return configFolder() + "/settings";
}

bool SettingsFile::exists() const {
    return pathExists(path_);
}

std::string SettingsFile::encodeLine(const std::u16string& key, const std::u16string& value) {
    return escape(key) + "=" + escape(value) + "\n";
}

bool SettingsFile::decodeLine(std::string_view line, std::u16string& key, std::u16string& value) {
    // utf8ToUtf16 never fails, so invalid input is found by converting back: any U+FFFD it put in
    // makes the bytes differ.
    const std::u16string text = utf8ToUtf16(line);
    if (utf16ToUtf8(text) != line) {
        return false;  // invalid UTF-8: the line is not ours to rewrite
    }
    std::u16string* target = &key;
    key.clear();
    value.clear();
    bool sawSeparator = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Only the first unescaped '=' separates, so "a=b=c" gives key "a" and value "b=c".
        if (c == u'=' && !sawSeparator) {
            sawSeparator = true;
            target = &value;
            continue;
        }
        if (c != u'\\') {
            target->push_back(c);
            continue;
        }
        // A backslash at the end of the line is an incomplete escape.
        if (++i >= text.size()) {
            return false;
        }
        switch (text[i]) {
            case u'\\':
                target->push_back(u'\\');
                break;
            case u'n':
                target->push_back(u'\n');
                break;
            case u'r':
                target->push_back(u'\r');
                break;
            case u'=':
                target->push_back(u'=');
                break;
            case u'u': {
                // With i at the 'u', the four digits are i+1..i+4, so i + 4 must still be inside
                // the text.
                if (i + 4 >= text.size())
                    return false;
                int unit = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = hexValue(text[i + k]);
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + digit;
                }
                // Any 16-bit unit is accepted, including lone surrogates, which matches what
                // escape writes.
                target->push_back(static_cast<char16_t>(unit));
                i += 4;
                break;
            }
            default:
                return false;
        }
    }
    // A line without a separator, an empty line among them, is not a setting.
    return sawSeparator;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Calls visit(rawLine, lineWithoutCr) for every line of the bytes; the raw line keeps its
// CR, the last line may lack its line feed.
template <typename Visit>
void forEachLine(std::string_view bytes, Visit visit) {
    // A final line feed ends the loop without an extra empty line: for "a\n", start becomes 2,
    // which equals the size.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view raw = bytes.substr(start, end - start);
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        visit(raw, line);
        start = end + 1;
    }
}

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    return bytes;
}

}  // namespace

ReadResult SettingsFile::read(Values& values) const {
    std::string bytes;
    const ReadResult result = readFileBounded(path_, kMaxBytes, bytes);
    if (!result.ok()) {
        return result;
    }
    forEachLine(withoutByteOrderMark(bytes), [&](std::string_view, std::string_view line) {
        std::u16string key, value;
        if (decodeLine(line, key, value)) {
            // Later lines of the same key overwrite earlier ones.
            values[key] = value;
        }
    });
    return result;
}

bool SettingsFile::writeValue(const std::u16string& key, const std::u16string& value,
                              std::string* problem) {
    std::lock_guard guard(gWriteLock);
    auto fail = [&](std::string why) {
        if (problem != nullptr)
            *problem = std::move(why);
        return false;
    };
    std::string old;
    const ReadResult read = readFileBounded(path_, kMaxBytes, old);
    // A missing file is not an error: old stays empty, and the file is made from this one line.
    if (!read.ok() && !read.missing()) {
        // Replacing a file we could not read could destroy every other setting in it.
        return fail("cannot read [" + path_ + "] (" + describe(read, kMaxBytes) +
                    "); it is left as it is");
    }
    // body is old without the mark, so the size difference (3 or 0) is the length of the prefix
    // copied into bytes.
    const std::string_view body = withoutByteOrderMark(old);
    std::string bytes(old.data(), old.size() - body.size());  // the mark, if any, stays
    bool written = false;
    forEachLine(body, [&](std::string_view raw, std::string_view line) {
        std::u16string lineKey, lineValue;
        if (decodeLine(line, lineKey, lineValue)) {
            if (lineKey == key) {
                // Only the first line of the key is replaced and later duplicates are dropped, so
                // read then finds the new value whichever duplicate it saw last.
                if (!written)
                    bytes += encodeLine(key, value);
                written = true;
                return;
            }
            if (lineKey == kDroppedKey)
                return;
        }
        // Other keys and undecodable lines are copied raw, CR included, each followed by a line
        // feed, so a last line without one gains it.
        bytes.append(raw);
        bytes.push_back('\n');
    });
    if (!written) {
        bytes += encodeLine(key, value);
    }
    const size_t slash = path_.rfind('/');
    // slash > 0 skips a path whose only slash is the root, such as "/settings".
    if (slash != std::string::npos && slash > 0 && !makeFolders(path_.substr(0, slash))) {
        return fail("cannot create the folder of [" + path_ + "]");
    }
    if (!writeFileAtomic(path_, bytes, 0600)) {
        return fail("cannot write [" + path_ + "] (" + std::strerror(errno) + ")");
    }
    return true;
}

}  // namespace qv
