/*
 * Implements the in-memory store as a map guarded by a mutex, together with the process-wide
 * choice between it and an installed store. Both stores live in function-local statics, so they
 * are built on first use.
 */
#include "platform/secret_store.h"

namespace qv {

bool MemorySecretStore::store(const std::u16string& name, const std::u16string& secret) {
    std::lock_guard guard(lock_);
    // A second store under the same name replaces the first; in memory this cannot fail, so it
    // returns true.
    secrets_[name] = secret;
    return true;
}

std::optional<std::u16string> MemorySecretStore::load(const std::u16string& name) const {
    std::lock_guard guard(lock_);
    const auto found = secrets_.find(name);
    if (found == secrets_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemorySecretStore::erase(const std::u16string& name) {
    std::lock_guard guard(lock_);
    secrets_.erase(name);
}

namespace {

MemorySecretStore& memoryStore() {
    static MemorySecretStore store;
    return store;
}

std::unique_ptr<SecretStore>& installedStore() {
    static std::unique_ptr<SecretStore> store;
    return store;
}

}  // namespace

SecretStore& secretStore() {
    const std::unique_ptr<SecretStore>& installed = installedStore();
    if (installed) {
        return *installed;
    }
    // The in-memory store is the fallback whenever nothing is installed or null was installed.
    return memoryStore();
}

void setSecretStore(std::unique_ptr<SecretStore> store) {
    installedStore() = std::move(store);
}

}  // namespace qv
