#include "platform/settings_file.h"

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
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\n')
            out += u"\\n";
        else if (c == u'\r')
            out += u"\\r";
        else if (c == u'=')
            out += u"\\=";
        else if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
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
    const std::u16string text = utf8ToUtf16(line);
    std::u16string* target = &key;
    key.clear();
    value.clear();
    bool sawSeparator = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'=' && !sawSeparator) {
            sawSeparator = true;
            target = &value;
            continue;
        }
        if (c != u'\\') {
            target->push_back(c);
            continue;
        }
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
                if (i + 4 >= text.size())
                    return false;
                int unit = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = hexValue(text[i + k]);
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + digit;
                }
                target->push_back(static_cast<char16_t>(unit));
                i += 4;
                break;
            }
            default:
                return false;
        }
    }
    return sawSeparator;
}

bool SettingsFile::read(Values& values) const {
    std::string bytes;
    if (!readWholeFile(path_, bytes)) {
        return false;
    }
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::u16string key, value;
        if (decodeLine(line, key, value)) {
            values[key] = value;
        }
        start = end + 1;
    }
    return true;
}

bool SettingsFile::writeValue(const std::u16string& key, const std::u16string& value) {
    std::lock_guard guard(gWriteLock);
    Values values;
    read(values);  // a missing file starts empty
    values[key] = value;
    std::string bytes;
    for (const auto& [k, v] : values) {
        bytes += encodeLine(k, v);
    }
    const size_t slash = path_.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path_.substr(0, slash))) {
        return false;
    }
    return writeFileAtomic(path_, bytes, 0600);
}

}  // namespace qv
