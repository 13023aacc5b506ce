// Secrets (the lobby password) never go to the settings file, the log or the screen.
// They are kept by a SecretStore: the desktop keyring when the program installs one at
// start-up (platform/keyring), otherwise in memory for the run only.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual bool store(const std::u16string& name, const std::u16string& secret) = 0;
    virtual std::optional<std::u16string> load(const std::u16string& name) const = 0;
    virtual void erase(const std::u16string& name) = 0;
};

class MemorySecretStore : public SecretStore {
public:
    bool store(const std::u16string& name, const std::u16string& secret) override;
    std::optional<std::u16string> load(const std::u16string& name) const override;
    void erase(const std::u16string& name) override;

private:
    mutable std::mutex lock_;
    std::map<std::u16string, std::u16string> secrets_;
};

// The process's secret store: the installed one, else the in-memory one.
SecretStore& secretStore();
// Installs the store secretStore() answers from now on; null goes back to the in-memory one.
// Called once at start-up, before any thread reads a secret.
void setSecretStore(std::unique_ptr<SecretStore> store);

}  // namespace qv
