// The settings: one global map of wide-string keys and values (gConfig), read once at
// start-up from the settings file, read through typed getters with the caller's default,
// and written back one value at a time. Guarded by a lock: the window thread and the
// application's worker thread both use it. The lobby password never reaches the file: it
// goes to the secret store.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class WFConfig {
public:
    // An empty path means the default settings file, resolved when it is first needed.
    explicit WFConfig(std::string settingsPath = {}) : settingsPath_(std::move(settingsPath)) {}

    // The value load gives a key the file lacks; empty for a key without one.
    static std::u16string defaultValue(std::u16string_view key);

    void setSettingsPath(std::string path);
    // Fills the map from the settings file. The keys that have a default get it when the file
    // lacks them, and also when there is no file yet, so a first start shows what later ones do.
    void load();
    // Forgets every value held in memory; the settings file is left as it is.
    void clear();
    void setValue(const std::u16string& key, const std::u16string& value);
    std::u16string getString(const std::u16string& key, const std::u16string& fallback) const;
    bool getBool(const std::u16string& key, bool fallback) const;
    int32_t getInt(const std::u16string& key, int32_t fallback) const;
    uint32_t getUnsigned(const std::u16string& key, uint32_t fallback) const;
    // Writes the current value of one key; a key not in the map is written as "1".
    // 0 on success, non-zero when the value could not be stored.
    int32_t saveValue(const std::u16string& key);
    void dumpToLog() const;
    // The settings file's path.
    std::string path() const;

private:
    mutable std::mutex lock_;
    std::string settingsPath_;
    std::map<std::u16string, std::u16string> values_;
};

extern WFConfig gConfig;
