// The secret store over the desktop keyring (the Secret Service, through libsecret), and the
// start-up choice between it and the in-memory store: memory for headless runs, so that no
// test or scripted run ever touches or waits on a real keyring, the keyring when one answers,
// memory otherwise.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/secret_store.h"

namespace qv {

class KeyringSecretStore : public SecretStore {
public:
    // A store when a keyring service answers on the session bus; null, with a log line,
    // otherwise.
    static std::unique_ptr<SecretStore> connect();

    bool store(const std::u16string& name, const std::u16string& secret) override;
    std::optional<std::u16string> load(const std::u16string& name) const override;
    void erase(const std::u16string& name) override;

private:
    KeyringSecretStore() = default;
    mutable std::mutex lock_;  // one keyring call at a time
};

// Null means the in-memory store. `connectKeyring` is asked only when not headless.
std::unique_ptr<SecretStore> chooseSecretStore(
    bool headless, const std::function<std::unique_ptr<SecretStore>()>& connectKeyring);

// Where the keyring store writes what it could not do (never a secret); stderr until set.
void setKeyringLogSink(std::function<void(const std::string&)> sink);

}  // namespace qv
