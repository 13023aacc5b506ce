/*
 * Keeps the settings in gConfig, a map from key to text guarded by a mutex. load reads the
 * settings file, takes the password from the secret store, corrects two keys' values and fills in
 * fallbacks for keys that are absent. The getters parse the text each time they are called.
 * saveValue writes one key back, the password to the secret store and the others to the settings
 * file. setSettingsPath must run before load for another file to be used.
 */
#include "foundation/config.h"

#include <optional>

#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/secret_store.h"
#include "platform/settings_file.h"

WFConfig gConfig;

namespace {

constexpr char16_t kPasswordKey[] = u"netpassword";
constexpr size_t kLongestValue = 1023;  // units; a longer stored value counts as absent

// An empty-string fallback still puts the key in the map with an empty value, unlike a null
// fallback.
struct Setting {
    const char16_t* key;
    const char16_t* fallback;  // null: the key stays out of the map when absent
};

// In the order of reading.
constexpr Setting kSettings[] = {
    {u"playername", nullptr},
    {u"cfgUseStencilShadow", nullptr},
    {u"cfgWindowHeight", nullptr},
    {u"cfgWindowWidth", nullptr},
    {u"cfgRestoreWindowHeight", nullptr},
    {u"cfgRestoreWindowWidth", nullptr},
    {u"cfgRestoreWindowMinX", u"X"},
    {u"cfgRestoreWindowMinY", u"X"},
    {u"cfgWindowShowCmd", u"X"},
    {u"cfgWindowFlags", u"X"},
    {u"cfgWindowMinimizedX", u"X"},
    {u"cfgWindowMinimizedY", u"X"},
    {u"cfgWindowMaximizedX", u"X"},
    {u"cfgWindowMaximizedY", u"X"},
    {u"cfgMaxDIBufferSize", nullptr},
    {u"masServerIP", nullptr},
    {u"masServerIP2", nullptr},
    {u"timeMSIPLastUpdated", nullptr},
    {u"netType", nullptr},
    {u"localCharacter", u"0"},
    {u"fullscreen", u"1"},
    {u"netusername", u""},
    {u"rememberPassword", u"1"},
    {kPasswordKey, u""},
    {u"cbtexture", u""},
    {u"musicVolumeP", u"100"},
    {u"sfxVolumeP", u"90"},
    {u"cfgCardSet", u"2"},
    {u"cfgIsFullscreen", u"0"},
    {u"cfgIsMaximized", u"0"},
};

std::u16string normalise(const std::u16string& key, const std::u16string& value) {
    if (key == u"netType") {
        // Any other transport becomes "tcp"; any rememberPassword value but "0" becomes "1".
        return value == u"dp" || value == u"tcp" ? value : u"tcp";
    }
    if (key == u"rememberPassword") {
        return value == u"0" ? value : u"1";
    }
    return value;
}

}  // namespace

std::u16string WFConfig::defaultValue(std::u16string_view key) {
    for (const Setting& setting : kSettings) {
        if (key == setting.key) {
            // An unknown key and a key with a null fallback both give an empty string, so the two
            // cannot be told apart.
            return setting.fallback != nullptr ? setting.fallback : u"";
        }
    }
    return {};
}

void WFConfig::setSettingsPath(std::string path) {
    std::lock_guard guard(lock_);
    settingsPath_ = std::move(path);
}

std::string WFConfig::path() const {
    // With no path set, the settings file's default location is used.
    return settingsPath_.empty() ? qv::SettingsFile::defaultPath() : settingsPath_;
}

void WFConfig::load() {
    qv::SettingsFile file(path());
    qv::SettingsFile::Values stored;
    const qv::ReadResult read = file.read(stored);
    // A missing file is not logged; only other read failures are.
    if (!read.ok() && !read.missing()) {
        gLog.log(1, u"WFConfig::load--> cannot read the settings [%s] (%s); using defaults",
                 file.path(), qv::describe(read, qv::SettingsFile::kMaxBytes));
    }
    // No settings yet (or none that can be read) takes the same defaults as a file that lacks
    // the keys: an option the player never touched must not change between the first start
    // and the second.
    for (const Setting& setting : kSettings) {
        std::optional<std::u16string> value;
        // When the read fails, every key with a fallback gets it and the null-fallback keys stay
        // out of the map.
        if (!read.ok()) {
            // Nothing stored: not even the keyring is asked for a password.
        } else if (setting.key == std::u16string_view(kPasswordKey)) {
            // The password always comes from the secret store, even if the file holds that key.
            value = qv::secretStore().load(kPasswordKey);
        } else if (const auto found = stored.find(setting.key);
                   found != stored.end() && found->second.size() <= kLongestValue) {
            value = normalise(setting.key, found->second);
        }
        // load never clears the map, so keys set earlier that are not listed in kSettings stay.
        if (value) {
            setValue(setting.key, *value);
        } else if (setting.fallback != nullptr) {
            setValue(setting.key, setting.fallback);
        }
    }
}

void WFConfig::clear() {
    std::lock_guard guard(lock_);
    values_.clear();
}

void WFConfig::setValue(const std::u16string& key, const std::u16string& value) {
    std::lock_guard guard(lock_);
    values_[key] = value;
}

std::u16string WFConfig::getString(const std::u16string& key,
                                   const std::u16string& fallback) const {
    std::lock_guard guard(lock_);
    const auto found = values_.find(key);
    return found == values_.end() ? fallback : found->second;
}

bool WFConfig::getBool(const std::u16string& key, bool fallback) const {
    std::lock_guard guard(lock_);
    const auto found = values_.find(key);
    return found == values_.end() ? fallback : wstringToInt(found->second) != 0;
}

int32_t WFConfig::getInt(const std::u16string& key, int32_t fallback) const {
    std::lock_guard guard(lock_);
    const auto found = values_.find(key);
    return found == values_.end() ? fallback : wstringToInt(found->second);
}

uint32_t WFConfig::getUnsigned(const std::u16string& key, uint32_t fallback) const {
    std::lock_guard guard(lock_);
    const auto found = values_.find(key);
    return found == values_.end() ? fallback : wstringToUnsigned(found->second);
}

int32_t WFConfig::saveValue(const std::u16string& key) {
    // A key missing from the map is saved as "1".
    const std::u16string value = getString(key, u"1");
    if (key == kPasswordKey) {
        // Returns 0 on success and 1 on failure, as the file branch below does.
        return qv::secretStore().store(key, value) ? 0 : 1;
    }
    std::string target;
    {
        std::lock_guard guard(lock_);
        // The path is copied under the lock so the file write itself runs without holding it.
        target = path();
    }
    qv::SettingsFile file(target);
    std::string problem;
    if (!file.writeValue(key, value, &problem)) {
        // The value stays in the map for this run.
        gLog.log(1, u"WFConfig::saveValue--> could not write [%ls]: %s", key, problem);
        return 1;
    }
    return 0;
}

void WFConfig::dumpToLog() const {
    std::map<std::u16string, std::u16string> values;
    {
        std::lock_guard guard(lock_);
        // The map is copied under the lock and logged from the copy, so the logging does not hold
        // it.
        values = values_;
    }
    const auto& values_ = values;
    gLog.log(1, u"Dumping Config Vals. num=[%d]", static_cast<int32_t>(values_.size()));
    for (const auto& [key, value] : values_) {
        // The password's value is logged only as stars.
        const bool secret = key == kPasswordKey;
        gLog.log(1, u"  name=[%ls] val=[%ls]", key, secret ? std::u16string(u"****") : value);
    }
}
