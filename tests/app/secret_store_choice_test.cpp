// The start-up choice of the secret store and its installation: headless runs never ask for
// the keyring, a keyring that does not answer leaves the in-memory store, and an installed
// store receives the lobby password the settings save. No test touches a real keyring.
#include <gtest/gtest.h>

#include "foundation/config.h"
#include "platform/keyring/keyring_secret_store.h"
#include "platform/secret_store.h"
#include "support/temp_home.h"

namespace {

TEST(SecretStoreChoice, HeadlessOrNoKeyringKeepsSecretsInMemory) {
    int asked = 0;
    auto keyring = [&asked]() -> std::unique_ptr<qv::SecretStore> {
        ++asked;
        return std::make_unique<qv::MemorySecretStore>();
    };
    EXPECT_EQ(qv::chooseSecretStore(true, keyring), nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(qv::chooseSecretStore(false, [] { return std::unique_ptr<qv::SecretStore>(); }),
              nullptr);
    EXPECT_NE(qv::chooseSecretStore(false, keyring), nullptr);
    EXPECT_EQ(asked, 1);
}

TEST(SecretStoreChoice, TheInstalledStoreReceivesThePasswordUntilRemoved) {
    qvtest::TempHome home;
    qvtest::writeFile(home.file("settings"), "");
    gConfig.setSettingsPath(home.file("settings"));
    gConfig.load();

    auto owned = std::make_unique<qv::MemorySecretStore>();
    qv::MemorySecretStore* installed = owned.get();
    qv::setSecretStore(std::move(owned));
    EXPECT_EQ(&qv::secretStore(), installed);
    gConfig.setValue(u"netpassword", u"pw-in-keyring");
    EXPECT_EQ(gConfig.saveValue(u"netpassword"), 0);
    EXPECT_EQ(installed->load(u"netpassword"), u"pw-in-keyring");
    EXPECT_EQ(qvtest::readFile(home.file("settings")).find("pw-in-keyring"), std::string::npos);

    qv::setSecretStore(nullptr);
    EXPECT_NE(&qv::secretStore(), installed);
    gConfig.setSettingsPath({});
}

}  // namespace
