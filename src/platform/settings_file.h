// The settings file that stands in for the game's registry key: one "key=value" line per
// setting, UTF-8, with "\" escapes so that any text (including "=", line breaks and lone
// UTF-16 surrogates) round-trips exactly. The file's existence stands for the key's.
// Saving one value edits only its own line: lines the reader cannot decode (hand edits) are
// kept byte for byte, and a file that exists but cannot be read is never replaced.
#pragma once

#include <map>
#include <string>

#include "platform/files.h"

namespace qv {

class SettingsFile {
public:
    using Values = std::map<std::u16string, std::u16string>;

    // Far above 30 settings of 1023 units each, even fully escaped.
    static constexpr size_t kMaxBytes = 1024 * 1024;
    // A line of this key found in the file is dropped at the next save: the password lives in
    // the secret store, never in the clear here.
    static constexpr std::u16string_view kDroppedKey = u"netpassword";

    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // configFolder()/settings
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    bool exists() const;
    // Not ok when the file is missing, not a regular file, too large or unreadable; lines that
    // do not decode are skipped. A leading UTF-8 byte-order mark is accepted.
    ReadResult read(Values& values) const;
    // Sets one value and rewrites the file atomically with mode 0600, creating its folder.
    // False, with the reason in problem, when the file exists but cannot be read (it is then
    // left as it is) or cannot be written. Callable from any thread: concurrent writes in
    // this process each keep the others.
    bool writeValue(const std::u16string& key, const std::u16string& value,
                    std::string* problem = nullptr);

    static std::string encodeLine(const std::u16string& key, const std::u16string& value);
    // False for a line without "=", with a bad escape or with invalid UTF-8.
    static bool decodeLine(std::string_view line, std::u16string& key, std::u16string& value);

private:
    std::string path_;
};

}  // namespace qv
