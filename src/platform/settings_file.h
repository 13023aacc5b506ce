// The settings file that stands in for the game's registry key: one "key=value" line per
// setting, UTF-8, with "\" escapes so that any text (including "=", line breaks and lone
// UTF-16 surrogates) round-trips exactly. The file's existence stands for the key's.
#pragma once

#include <map>
#include <string>

namespace qv {

class SettingsFile {
public:
    using Values = std::map<std::u16string, std::u16string>;

    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // configFolder()/settings
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    bool exists() const;
    // False when the file is missing or unreadable; lines that do not parse are skipped.
    bool read(Values& values) const;
    // Sets one value and rewrites the file atomically with mode 0600, creating its folder.
    // Callable from any thread: concurrent writes in this process each keep the others.
    bool writeValue(const std::u16string& key, const std::u16string& value);

    static std::string encodeLine(const std::u16string& key, const std::u16string& value);
    static bool decodeLine(std::string_view line, std::u16string& key, std::u16string& value);

private:
    std::string path_;
};

}  // namespace qv
