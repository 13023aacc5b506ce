#include "platform/secret_store.h"

namespace qv {

bool MemorySecretStore::store(const std::u16string& name, const std::u16string& secret) {
    std::lock_guard guard(lock_);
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

SecretStore& secretStore() {
    static MemorySecretStore store;
    return store;
}

}  // namespace qv
