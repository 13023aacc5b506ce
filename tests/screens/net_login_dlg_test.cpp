// The login dialog over the recording device and a screen host, with a settings file, a log
// and an in-memory secret store that each test reads back: the tree's order and the fields'
// limits, the three checks, where the password goes (and where it never goes), the pages and
// their links, the lobby list, the explained failures and the documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "net/lobby_game.h"
#include "platform/secret_store.h"
#include "platform/settings_file.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "screens/message_dlg.h"
#include "screens/net_login_dlg.h"
#include "screens/text_info_dlg.h"
#include "support/fake_screen_host.h"
#include "support/recording_device.h"
#include "support/recording_font.h"
#include "support/temp_home.h"
#include "ui/check_box.h"
#include "ui/colour_vertex.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"
#include "ui/text_field.h"

namespace {

// Character codes passed to host.key: 13 is carriage return (Enter) and 22 is Ctrl+V.
constexpr int32_t kEnter = 13;
constexpr int32_t kCtrlV = 22;
// The dialog's bounds as left, top, right, bottom. The layout and link tests measure from these
// edges.
const WFRect kArea{324, 200, 774, 450};

// Looks the key up in the loaded language resources, so the tests compare against the language
// file rather than fixed wording.
std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// Records every outgoing request as one line of text in call order. Tests compare whole sequences,
// and can see that a password reaches these calls and nothing else.
struct Requests : NetLoginRequests {
    void login(const std::u16string& user, const std::u16string& password) override {
        calls.push_back(u"login " + user + u" " + password);
    }
    void createAccount(const std::u16string& user, const std::u16string& password,
                       const std::u16string& email) override {
        calls.push_back(u"createAccount " + user + u" " + password + u" " + email);
    }
    void requestPasswordReminder(const std::u16string& email) override {
        calls.push_back(u"reminder " + email);
    }
    // The id is written in decimal, so -1 appears as "-1".
    void enterLobby(int32_t id) override { calls.push_back(u"enterLobby " + intToWString(id)); }
    std::vector<std::u16string> calls;
};

class NetLoginDlgTest : public RecordingDeviceTest {
protected:
    // Each test gets a fresh home folder for the log and settings, an in-memory secret store and
    // an empty config pointed at that home's settings file. A 1023 by 767 root is attached to the
    // screen host with its four fonts.
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        openResourceFile(QV_DATA_FOLDER);
        // If the log cannot open, the test stops here, because later checks read the log file
        // looking for passwords.
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        // The in-memory store keeps remembered passwords within the test run. TearDown removes it
        // again.
        qv::setSecretStore(std::make_unique<qv::MemorySecretStore>());
        gConfig.clear();
        gConfig.setSettingsPath(home.file("settings"));
        gCurrentTime = 30.0;
        root.rect = WFRect{0, 0, 1023, 767};
        host.attachRoot(&root);
        root.setDevice(device.get());
        root.setSmallBoldFont(&smallBold);
        root.setSmallFont(&small);
        root.setMediumBoldFont(&mediumBold);
        root.setLargeFont(&large);
    }
    void TearDown() override {
        // Closed boxes are deleted before the tree's device objects are released. The secret store
        // and settings path are then cleared, so the next test starts with nothing stored.
        MessageDlg::deleteClosedBoxes();
        root.deleteDeviceObjectsTree();
        qv::setSecretStore(nullptr);
        gConfig.clear();
        gConfig.setSettingsPath({});
        RecordingDeviceTest::TearDown();
    }

    // As the main menu builds it: hidden, device objects made, placed, then shown.
    NetLoginDlg* build() {
        dialog = new NetLoginDlg(&requests);
        root.addChild(dialog);
        // Hiding before init and then showing at the end makes show() take its usual path: it
        // loads the stored user name and focuses the user name field, as the page test expects.
        dialog->hide();
        dialog->oneTimeInitTree();
        dialog->initDeviceObjectsTree();
        dialog->restoreDeviceObjectsTree();
        // The bounds are set before show, so every control is placed from kArea's edges.
        dialog->setBounds(kArea);
        dialog->show();
        return dialog;
    }
    void type(WFTextField* field, const std::u16string& typed) {
        // Focuses the field, empties it, then sends each character as a key press. The text
        // therefore goes through the field's own typing path, including its length limit.
        host.setFocus(field, false, false);
        field->setText(u"", true);
        for (char16_t c : typed) {
            host.key(c, true);
        }
    }
    // The open box the dialog raised, or null.
    MessageDlg* box() {
        // Walks the dialog's children back to front, so the most recently added visible box is
        // returned. A closed box still among the children fails the visible check and is skipped.
        for (auto it = dialog->children.rbegin(); it != dialog->children.rend(); ++it) {
            auto* found = dynamic_cast<MessageDlg*>(it->get());
            if (found != nullptr && found->visible) {
                return found;
            }
        }
        return nullptr;
    }
    void closeBox() {
        MessageDlg* open = box();
        ASSERT_NE(open, nullptr);
        // Closes the box as its OK button would, then deletes it, so a later box() cannot return
        // it.
        open->onOk();
        MessageDlg::deleteClosedBoxes();
    }
    std::u16string saved(const std::u16string& key) {
        qv::SettingsFile::Values values;
        qv::SettingsFile(home.file("settings")).read(values);
        const auto found = values.find(key);
        return found == values.end() ? u"<none>" : found->second;
    }
    std::u16string remembered() {
        return qv::secretStore().load(NetLoginDlg::kPasswordSecret).value_or(u"<none>");
    }
    // The password must be nowhere but in the secret store.
    void expectPasswordOnlyInStore(const std::string& password) {
        // Searches the raw bytes of the settings file and the log for the password, and checks
        // that the config holds no "netpassword" value.
        EXPECT_EQ(qvtest::readFile(home.file("settings")).find(password), std::string::npos);
        EXPECT_EQ(qvtest::readFile(home.file("Log")).find(password), std::string::npos);
        EXPECT_EQ(gConfig.getString(u"netpassword", u"<none>"), u"<none>");
    }

    qvtest::TempHome home;
    WFControl root;
    FakeScreenHost host;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont mediumBold{7};
    RecordingFont large{30};
    Requests requests;
    NetLoginDlg* dialog = nullptr;
};

// The dialog's children must appear in exactly the tab order listed.
TEST_F(NetLoginDlgTest, ChildrenFollowTheTabOrderWithTheirLimitsAndMasks) {
    build();
    NetLoginDlg& d = *dialog;
    const std::vector<WFControl*> order = {d.termsDoc,
                                           d.privacyDoc,
                                           d.guidelinesDoc,
                                           d.loginButton,
                                           d.enterLobbyButton,
                                           d.newAccountButton,
                                           d.forgotPasswordButton,
                                           d.lobbyCancelButton,
                                           d.userNameLabel,
                                           d.passwordLabel,
                                           d.userNameField,
                                           d.passwordField,
                                           d.rememberBox,
                                           d.rememberLabel,
                                           d.chooseLobbyLabel,
                                           d.lobbyList,
                                           d.createButton,
                                           d.accountCancelButton,
                                           d.accountUserNameLabel,
                                           d.accountPasswordLabel,
                                           d.confirmPasswordLabel,
                                           d.guidelinesLink,
                                           d.termsContractLabel,
                                           d.emailLabel,
                                           d.accountUserNameField,
                                           d.accountPasswordField,
                                           d.confirmPasswordField,
                                           d.emailField,
                                           d.reminderEmailLabel,
                                           d.reminderEmailField,
                                           d.reminderCancelButton,
                                           d.reminderOkButton,
                                           d.termsLink,
                                           d.privacyLink};
    // Checking the size first keeps the index loop within both vectors.
    ASSERT_EQ(d.children.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(d.children[i].get(), order[i]) << i;
    }
    struct Limit {
        WFTextField* field;
        int32_t limit;
        bool masked;
    };
    // User names allow 16 characters, passwords 10, e-mail addresses 100. Only the three password
    // fields are masked, and every field's mask character is '*'.
    const Limit limits[] = {
        {d.userNameField, 16, false},        {d.passwordField, 10, true},
        {d.accountUserNameField, 16, false}, {d.accountPasswordField, 10, true},
        {d.confirmPasswordField, 10, true},  {d.emailField, 100, false},
        {d.reminderEmailField, 100, false},
    };
    for (const Limit& l : limits) {
        EXPECT_EQ(l.field->maxLength, l.limit);
        EXPECT_EQ(l.field->passwordMode, l.masked);
        EXPECT_EQ(l.field->maskChar, u'*');
    }
    // Pasted text is cut to the field's limit.
    host.clipboard = u"abcdefghijklmnopqrstuvwxyz";
    host.setFocus(d.passwordField, false, false);
    host.key(kCtrlV, true);
    EXPECT_EQ(d.passwordField->text, u"abcdefghij");
    EXPECT_EQ(d.passwordField->displayText, u"**********");
    // Tab walks from the user name to the password.
    host.setFocus(d.userNameField, false, false);
    host.key(kTabKey, true);
    EXPECT_EQ(host.focusControl(), d.passwordField);
    // The labels on the login page are black. The e-mail label is white, 0xFFFFFFFF.
    EXPECT_EQ(d.userNameLabel->textColour, NetLoginDlg::kBlack);
    EXPECT_EQ(d.emailLabel->textColour, 0xFFFFFFFFu);
}

// Each case must trip exactly one check. An empty user name is reported even when a password is
// typed, and an empty password only after a user name is present.
TEST_F(NetLoginDlgTest, LoginChecksRefuseInOrderAndStoreNothing) {
    build();
    struct Case {
        std::u16string user, password;
        const char16_t* message;
        WFTextField* NetLoginDlg::*focus;
    };
    const Case cases[] = {
        {u"", u"", u"netLoginDlg.enterUsername", &NetLoginDlg::userNameField},
        {u"", u"pw", u"netLoginDlg.enterUsername", &NetLoginDlg::userNameField},
        {u"ann", u"", u"netLoginDlg.enterPassword", &NetLoginDlg::passwordField},
    };
    for (const Case& c : cases) {
        type(dialog->userNameField, c.user);
        type(dialog->passwordField, c.password);
        // After type() the focus is in the password field, so Enter is sent there.
        host.key(kEnter, false);  // Enter in the password field
        host.key(kEnter, true);
        MessageDlg* refusal = box();
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->title, text(u"netLoginDlg.loginError"));
        EXPECT_EQ(refusal->messageText, text(c.message));
        EXPECT_EQ(refusal->kind, MessageDlg::kExclamation);
        closeBox();
        // Closing the refusal puts the focus on the field that needs input, chosen through the
        // member pointer in the case.
        EXPECT_EQ(host.focusControl(), dialog->*c.focus);
    }
    // A refused log-in sends nothing, saves no user name and stores no password.
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_EQ(saved(u"netusername"), u"<none>");
    EXPECT_EQ(remembered(), u"<none>");
}

TEST_F(NetLoginDlgTest, PasswordLivesOnlyInTheSecretStoreAndOnlyWhileRemembered) {
    build();
    // With the config cleared there is no setting saying otherwise, so the remember box starts
    // checked.
    ASSERT_TRUE(dialog->rememberBox->checked);  // remembered unless the setting says no
    type(dialog->userNameField, u"ann");
    type(dialog->passwordField, u"Hunter42x");
    // A log-in sends the typed pair, writes the user name to the settings file and puts the
    // password only in the secret store.
    dialog->loginButton->fireCallback();
    EXPECT_EQ(requests.calls, (std::vector<std::u16string>{u"login ann Hunter42x"}));
    EXPECT_EQ(saved(u"netusername"), u"ann");
    EXPECT_EQ(remembered(), u"Hunter42x");
    expectPasswordOnlyInStore("Hunter42x");

    // Shown again: both fields come back, the password from the store.
    dialog->hide();
    // Showing the dialog again refills the user name from the settings and the password from the
    // secret store.
    dialog->show();
    EXPECT_EQ(dialog->userNameField->text, u"ann");
    EXPECT_EQ(dialog->passwordField->text, u"Hunter42x");

    // Unchecking forgets it at once; the next show leaves the field empty.
    dialog->rememberBox->setChecked(false, false);
    EXPECT_EQ(saved(u"rememberPassword"), u"0");
    EXPECT_EQ(remembered(), u"<none>");
    dialog->hide();
    dialog->show();
    EXPECT_EQ(dialog->passwordField->text, u"");

    // A log-in while unchecked stores nothing; checking again brings nothing back.
    type(dialog->passwordField, u"Other77y");
    // A log-in while the box is unchecked leaves the store empty. Re-checking writes "1" but has
    // no password to restore, so the field stays empty after the next show.
    dialog->onLogin();
    EXPECT_EQ(remembered(), u"<none>");
    dialog->rememberBox->setChecked(true, false);
    EXPECT_EQ(saved(u"rememberPassword"), u"1");
    dialog->hide();
    dialog->show();
    EXPECT_EQ(dialog->passwordField->text, u"");
    expectPasswordOnlyInStore("Other77y");
    // Dumping the whole config into the log must still leave the first password out of the log.
    gConfig.dumpToLog();
    expectPasswordOnlyInStore("Hunter42x");
}

// Each case trips one check, and the mismatch check is case-sensitive ("Secret" against "secret").
// The last case shows that "@" alone passes the address check, which only looks for an at sign.
TEST_F(NetLoginDlgTest, AccountChecksRefuseInOrderAndPassWithAnyAtSign) {
    build();
    dialog->newAccountButton->fireCallback();
    struct Case {
        std::u16string user, password, confirm, email;
        const char16_t* message;  // null: the request goes out
        WFTextField* NetLoginDlg::*focus;
    };
    const Case cases[] = {
        {u"", u"", u"", u"", u"netLoginDlg.enterUsername", &NetLoginDlg::accountUserNameField},
        {u"bo", u"", u"", u"a@b", u"netLoginDlg.enterPassword", &NetLoginDlg::accountPasswordField},
        {u"bo", u"pw", u"pw", u"", u"netLoginDlg.enterEmail", &NetLoginDlg::emailField},
        {u"bo", u"pw", u"pw", u"bo.example", u"netLoginDlg.enterValidEmail",
         &NetLoginDlg::emailField},
        {u"bo", u"Secret", u"secret", u"bo@x", u"netLoginDlg.passwordsDontMatch",
         &NetLoginDlg::accountPasswordField},
        {u"bo", u"Secret", u"Secret", u"@", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        type(dialog->accountUserNameField, c.user);
        type(dialog->accountPasswordField, c.password);
        type(dialog->confirmPasswordField, c.confirm);
        type(dialog->emailField, c.email);
        // The request log is cleared before each press, so each case is judged on its own.
        requests.calls.clear();
        dialog->createButton->fireCallback();
        if (c.message == nullptr) {
            EXPECT_EQ(box(), nullptr);
            EXPECT_EQ(requests.calls, (std::vector<std::u16string>{u"createAccount bo Secret @"}));
            continue;
        }
        MessageDlg* refusal = box();
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->title, text(u"netLoginDlg.createAccountError"));
        EXPECT_EQ(refusal->messageText, text(c.message));
        closeBox();
        EXPECT_EQ(host.focusControl(), dialog->*c.focus);
        EXPECT_TRUE(requests.calls.empty());
        // Both typed passwords stay.
        EXPECT_EQ(dialog->accountPasswordField->text, c.password);
        EXPECT_EQ(dialog->confirmPasswordField->text, c.confirm);
    }
    // Creating an account saves no user name and stores no password.
    EXPECT_EQ(saved(u"netusername"), u"<none>");
    EXPECT_EQ(remembered(), u"<none>");
}

// An empty address and an address without an at sign are refused, and each refusal returns focus
// to the address field. Only the valid address is sent, as a single request.
TEST_F(NetLoginDlgTest, ReminderChecksRefuseAnEmptyOrAtLessAddress) {
    build();
    dialog->forgotPasswordButton->fireCallback();
    struct Case {
        std::u16string email;
        const char16_t* message;
    };
    const Case cases[] = {{u"", u"netLoginDlg.enterEmail"},
                          {u"cy.example.org", u"netLoginDlg.enterValidEmail"},
                          {u"cy@example.org", nullptr}};
    for (const Case& c : cases) {
        type(dialog->reminderEmailField, c.email);
        dialog->reminderOkButton->fireCallback();
        if (c.message == nullptr) {
            EXPECT_EQ(box(), nullptr);
            continue;
        }
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->title, text(u"netLoginDlg.passwordReminderError"));
        EXPECT_EQ(box()->messageText, text(c.message));
        closeBox();
        EXPECT_EQ(host.focusControl(), dialog->reminderEmailField);
    }
    EXPECT_EQ(requests.calls, (std::vector<std::u16string>{u"reminder cy@example.org"}));
}

// Text typed on the login page survives moving to the account and reminder pages and back. Hiding
// and showing reloads the stored name. With kArea, the links sit at y 387, x 328 on the login and
// account pages, and at y 423, x 332 on the reminder page.
TEST_F(NetLoginDlgTest, PagesKeepTypedFieldsShowingReloadsAndLinksMovePerPage) {
    gConfig.setValue(u"netusername", u"stored");
    build();
    const int32_t l = kArea.left, b = kArea.bottom;
    // Both links share one top edge and are 23 pixels tall. The privacy link starts 10 pixels
    // right of the terms link.
    const auto linksAt = [this](int32_t top, int32_t left) {
        EXPECT_EQ(dialog->termsLink->rect.top, top);
        EXPECT_EQ(dialog->termsLink->rect.bottom, top + 23);
        EXPECT_EQ(dialog->termsLink->rect.left, left);
        EXPECT_EQ(dialog->privacyLink->rect.top, top);
        EXPECT_EQ(dialog->privacyLink->rect.left, dialog->termsLink->rect.right + 10);
    };
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.internetLogin"));
    EXPECT_EQ(dialog->userNameField->text, u"stored");
    EXPECT_EQ(host.focusControl(), dialog->userNameField);
    linksAt(b - 63, l + 4);

    type(dialog->userNameField, u"typed");
    dialog->newAccountButton->fireCallback();
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.createNewAccount"));
    EXPECT_FALSE(dialog->userNameField->visible);
    EXPECT_TRUE(dialog->emailField->visible);
    EXPECT_TRUE(dialog->termsContractLabel->visible);
    EXPECT_EQ(host.focusControl(), dialog->accountUserNameField);
    linksAt(b - 63, l + 4);
    dialog->accountCancelButton->fireCallback();
    EXPECT_EQ(dialog->userNameField->text, u"typed");
    EXPECT_FALSE(dialog->emailField->visible);

    dialog->forgotPasswordButton->fireCallback();
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.passwordReminder"));
    EXPECT_TRUE(dialog->reminderEmailField->visible);
    linksAt(b - 27, l + 8);
    dialog->reminderCancelButton->fireCallback();
    EXPECT_FALSE(dialog->reminderEmailField->visible);
    EXPECT_EQ(dialog->userNameField->text, u"typed");
    linksAt(b - 63, l + 4);

    dialog->hide();
    dialog->show();
    EXPECT_EQ(dialog->userNameField->text, u"stored");
}

TEST_F(NetLoginDlgTest, LobbyPageListsServersSelectsTheFirstAndEntersTheChoice) {
    build();
    // Two servers: id 7 named "North <b>" with value 12, and id 3 named "South" with value -1.
    std::vector<std::unique_ptr<CMNLobbyServer>> servers;
    for (const auto& [id, name, value] :
         {std::tuple{7, u"North <b>", 12}, std::tuple{3, u"South", -1}}) {
        auto server = std::make_unique<CMNLobbyServer>();
        server->serverId = id;
        server->name = name;
        server->furtherValue = value;
        servers.push_back(std::move(server));
    }
    dialog->showLobbyList(servers);
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.chooseLobby"));
    ASSERT_EQ(dialog->lobbyList->count(), 2);
    // Each item reads "name (value)". The name's text, including "<b>", is shown unchanged.
    EXPECT_EQ(dialog->lobbyList->items[0].text, u"North <b> (12)");
    EXPECT_EQ(dialog->lobbyList->items[1].text, u"South (-1)");
    // The first server's id is selected, so Enter Lobby is enabled and sends 7.
    EXPECT_EQ(dialog->lobbyList->currentChoice(), 7);
    EXPECT_TRUE(dialog->enterLobbyButton->enabled);
    EXPECT_FALSE(dialog->loginButton->visible);
    // On the lobby page the links drop to b - 27 = 423.
    EXPECT_EQ(dialog->termsLink->rect.top, kArea.bottom - 27);
    dialog->enterLobbyButton->fireCallback();
    dialog->lobbyList->clear();
    // With the list cleared, onEnterLobby still sends a request, and the id it sends is -1.
    dialog->onEnterLobby();
    EXPECT_EQ(requests.calls, (std::vector<std::u16string>{u"enterLobby 7", u"enterLobby -1"}));

    servers.clear();
    // An empty server list leaves nothing to choose and disables Enter Lobby. Its cancel button
    // then hides the whole dialog.
    dialog->showLobbyList(servers);
    EXPECT_EQ(dialog->lobbyList->count(), 0);
    EXPECT_FALSE(dialog->enterLobbyButton->enabled);
    dialog->lobbyCancelButton->fireCallback();
    EXPECT_FALSE(dialog->visible);
}

TEST_F(NetLoginDlgTest, ConnectErrorsAreExplainedByCode) {
    build();
    // Two spaces followed by the general contact text are appended to the failures that this test
    // expects to carry it.
    const std::u16string contact = u"  " + text(u"netLoginDlg.generalFailureContact");
    struct Case {
        int32_t code;
        std::u16string message;
        bool link;
    };
    // Codes 1, 2 and 16 and the unlisted -3 add the contact text. Codes 4, 11 and 15 carry only
    // their own message. Code 10 alone adds the update link.
    const Case cases[] = {
        {1, text(u"netLoginDlg.serversNotAvailable") + contact, false},
        {2, text(u"netLoginDlg.serversTimedOut") + contact, false},
        {4, text(u"netLoginDlg.errorInvalidUNorPW"), false},
        {10, text(u"netLoginDlg.versionOutOfDate"), true},
        {11, text(u"netLoginDlg.sorryInvalidUNorPW"), false},
        {15, text(u"netLoginDlg.sorryClientBanned"), false},
        {16, text(u"netLoginDlg.couldNotConnect") + contact, false},
        {-3, text(u"netLoginDlg.couldNotConnect") + contact, false},
    };
    for (const Case& c : cases) {
        // The focus starts in the password field each time, so code 4's move of focus to the user
        // name is visible.
        host.setFocus(dialog->passwordField, false, false);
        dialog->showConnectError(c.code);
        MessageDlg* shown = box();
        ASSERT_NE(shown, nullptr) << c.code;
        // The title is the error-number text followed by the code in decimal, for example "…-3"
        // for the last case.
        EXPECT_EQ(shown->title, text(u"netLoginDlg.errorNum") + intToWString(c.code));
        EXPECT_EQ(shown->messageText, c.message);
        EXPECT_EQ(shown->kind, MessageDlg::kExclamation);
        EXPECT_EQ(shown->hasLink, c.link) << c.code;
        if (c.link) {
            EXPECT_EQ(shown->linkText, text(u"netLoginDlg.clickHereForUpdate"));
            shown->onLink();
            // Only code 10 has a link, so the host's request list holds exactly one entry.
            EXPECT_EQ(host.requests, (std::vector<std::u16string>{u"openUpdatePage"}));
        }
        closeBox();
        if (c.code == 4) {
            EXPECT_EQ(host.focusControl(), dialog->userNameField);
        }
    }
    EXPECT_EQ(dialog->userNameField->visible, true);  // the page stays
}

// All buttons span b - 28 to b - 5, that is 422 to 445 within kArea. Enter Lobby and Create both
// end at r - 72, 10 pixels left of the log-in button's left edge at r - 62.
TEST_F(NetLoginDlgTest, LayoutFrameAndDocuments) {
    build();
    const int32_t l = kArea.left, t = kArea.top, r = kArea.right, b = kArea.bottom;
    EXPECT_EQ(dialog->loginButton->rect, (WFRect{r - 62, b - 28, r - 4, b - 5}));
    EXPECT_EQ(dialog->newAccountButton->rect, (WFRect{l + 4, b - 28, l + 134, b - 5}));
    EXPECT_EQ(dialog->forgotPasswordButton->rect, (WFRect{l + 144, b - 28, l + 264, b - 5}));
    EXPECT_EQ(dialog->enterLobbyButton->rect, (WFRect{r - 154, b - 28, r - 72, b - 5}));
    EXPECT_EQ(dialog->createButton->rect, (WFRect{r - 134, b - 28, r - 72, b - 5}));
    const WFRect user = dialog->userNameLabel->rect;
    const WFRect password = dialog->passwordLabel->rect;
    EXPECT_EQ(user.left, l + 10);
    EXPECT_EQ(user.top, t + 15);
    // The password label sits 15 pixels below the user name label. The fields start 10 pixels
    // right of the wider of the two labels and are 200 wide and 23 tall.
    EXPECT_EQ(password.top, user.bottom + 15);
    const int32_t x = std::max(user.right, password.right);
    EXPECT_EQ(dialog->passwordField->rect,
              (WFRect{x + 10, password.top, x + 210, password.top + 23}));
    EXPECT_EQ(dialog->rememberBox->rect,
              (WFRect{l + 10, password.bottom + 20, l + 29, password.bottom + 40}));
    // The lobby list ends at b - 38, 10 pixels above the buttons' top edge. The terms line ends 15
    // pixels above the links at b - 63.
    EXPECT_EQ(dialog->lobbyList->rect.bottom, b - 38);
    EXPECT_EQ(dialog->termsContractLabel->rect.bottom, b - 63 - 15);

    // Frame: the band and the body, from the rectangle.
    ColourVertex v[8];
    // Copies the first eight frame vertices from the device's buffer. Vertex 1 at (l, t - 25) in
    // the band colour, and vertex 5 at y = t, mark a band 25 pixels above the body. Vertex 6 at
    // (r, b) is in the body colour.
    std::memcpy(v, device->bufferData(dialog->frameVertices), sizeof(v));
    EXPECT_EQ(v[1].x, l);
    EXPECT_EQ(v[1].y, t - 25);
    EXPECT_EQ(v[1].colour, NetLoginDlg::kBandColour);
    EXPECT_EQ(v[5].y, t);
    EXPECT_EQ(v[6].x, r);
    EXPECT_EQ(v[6].y, b);
    EXPECT_EQ(v[6].colour, NetLoginDlg::kBodyColour);

    // Each document: the language text, modal over the dialog, larger than it.
    struct Doc {
        WFTextLink* NetLoginDlg::*link;
        TextInfoDlg* NetLoginDlg::*document;
        const char16_t* key;
    };
    // Switches to the account page before opening the documents. The final check shows the page is
    // unchanged after all three documents close.
    dialog->newAccountButton->fireCallback();
    const Doc docs[] = {
        {&NetLoginDlg::termsLink, &NetLoginDlg::termsDoc, u"netLoginDlg.termsOfServiceDoc"},
        {&NetLoginDlg::privacyLink, &NetLoginDlg::privacyDoc, u"netLoginDlg.privacyPolicyDoc"},
        {&NetLoginDlg::guidelinesLink, &NetLoginDlg::guidelinesDoc, u"netLoginDlg.guidelinesDoc"},
    };
    for (const Doc& doc : docs) {
        (dialog->*doc.link)->fireCallback();
        TextInfoDlg* shown = dialog->*doc.document;
        EXPECT_TRUE(shown->visible);
        EXPECT_EQ(host.modalTop(), shown);
        EXPECT_EQ(shown->textArea->text, text(doc.key));
        // Each document reaches 50 pixels past the dialog on each side and 90 pixels above and
        // below it: 274, 110, 824, 540.
        EXPECT_EQ(shown->rect, (WFRect{l - 50, t - 90, r + 50, b + 90}));
        // Closing a document removes it from the modal stack, leaving no modal control above the
        // dialog.
        shown->close();
        EXPECT_EQ(host.modalTop(), nullptr);
    }
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.createNewAccount"));  // the page stays
}

}  // namespace
