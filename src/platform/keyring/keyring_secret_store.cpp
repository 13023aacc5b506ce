// The keyring secret store.
#include "platform/keyring/keyring_secret_store.h"

#include <libsecret/secret.h>

#include <cstdio>
#include <cstdlib>

#include "platform/text.h"

namespace qv {

namespace {

// One sink for the whole process, created on first use and empty until setKeyringLogSink installs
// one; report sends lines to stderr while it is empty.
std::function<void(const std::string&)>& logSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

void report(const std::string& line) {
    if (logSink()) {
        logSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Secrets are filed under the program's own schema, one item per name.
const SecretSchema* schema() {
    // Built once on the first call; s{} zeroes every attribute slot, and the zeroed entries after
    // the first end the attribute list libsecret reads, so name is the only key.
    static const SecretSchema made = [] {
        SecretSchema s{};
        s.name = "org.quilvarine.Secret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "name";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &made;
}

// Logs and frees the error; true when there was one.
bool failed(GError* error, const char* what) {
    // Takes ownership of the GError and frees it here, so a caller must not use it after a true
    // return.
    if (error == nullptr) {
        return false;
    }
    report(std::string("Keyring: ") + what + " failed: " + error->message);
    g_error_free(error);
    return true;
}

}  // namespace

void setKeyringLogSink(std::function<void(const std::string&)> sink) {
    logSink() = std::move(sink);
}

std::unique_ptr<SecretStore> KeyringSecretStore::connect() {
    // Without a session bus libsecret would try to start one; there is no keyring then.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An unset and an empty address both count as no bus; null makes the caller fall back to the
    // in-memory store.
    if (bus == nullptr || *bus == '\0') {
        report("Keyring: no session bus; secrets are kept in memory for this run");
        return nullptr;
    }
    GError* error = nullptr;
    // The service is fetched only to prove that a keyring answers; it is released at once, and the
    // store's calls go through libsecret's password functions by schema.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    // An error and a null service without an error both count as failure; a service returned
    // together with an error is still released.
    if (failed(error, "connecting to the secret service") || service == nullptr) {
        if (service != nullptr) {
            g_object_unref(service);
        }
        return nullptr;
    }
    g_object_unref(service);
    return std::unique_ptr<SecretStore>(new KeyringSecretStore());
}

bool KeyringSecretStore::store(const std::u16string& name, const std::u16string& secret) {
    std::lock_guard guard(lock_);
    GError* error = nullptr;
    const std::string key = utf16ToUtf8(name);
    const std::string label = "Quilvarine " + key;
    // The null pointer ends the variadic name/value attribute list; it is cast because a plain 0
    // passed through varargs need not be a pointer.
    const gboolean stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), utf16ToUtf8(secret).c_str(), nullptr,
        &error, "name", key.c_str(), static_cast<const char*>(nullptr));
    // True only when libsecret reported no error and also returned success.
    return !failed(error, "storing a secret") && stored;
}

std::optional<std::u16string> KeyringSecretStore::load(const std::u16string& name) const {
    std::lock_guard guard(lock_);
    GError* error = nullptr;
    const std::string key = utf16ToUtf8(name);
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "name", key.c_str(),
                                               static_cast<const char*>(nullptr));
    // A lookup error and a missing item both give nullopt, so callers cannot tell them apart; only
    // the error is logged.
    if (failed(error, "reading a secret") || found == nullptr) {
        return std::nullopt;
    }
    std::u16string secret = utf8ToUtf16(found);
    // Freed with libsecret's own function once the text has been copied into UTF-16.
    secret_password_free(found);
    return secret;
}

void KeyringSecretStore::erase(const std::u16string& name) {
    std::lock_guard guard(lock_);
    GError* error = nullptr;
    const std::string key = utf16ToUtf8(name);
    secret_password_clear_sync(schema(), nullptr, &error, "name", key.c_str(),
                               static_cast<const char*>(nullptr));
    // Only errors are logged and the result is ignored, so erasing a name with no item is silent.
    failed(error, "removing a secret");
}

std::unique_ptr<SecretStore> chooseSecretStore(
    bool headless, const std::function<std::unique_ptr<SecretStore>()>& connectKeyring) {
    // Headless runs never call connectKeyring, and an empty function also means the in-memory
    // store.
    if (headless || !connectKeyring) {
        return nullptr;
    }
    return connectKeyring();
}

}  // namespace qv
