// The main menu's internet connection control inside the real screen manager, with the real
// login dialog, a stand-in lobby screen and a screen host that records the requests: every
// session event and Cancel in every request state (state, box, progress box, buttons), the
// request starts, the lobby choice, the stored disconnect and the two-box account ending.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "net/lobby_messages.h"
#include "platform/secret_store.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "screens/message_dlg.h"
#include "screens/net_login_dlg.h"
#include "screens/screen_main_menu_impl.h"
#include "screens/screen_manager_impl.h"
#include "support/fake_screen_host.h"
#include "support/fake_screens.h"
#include "support/recording_device.h"
#include "support/recording_font.h"
#include "support/temp_home.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_field.h"

namespace {

using Menu = WFScreenMainMenuImpl;

// Looks up a resource string by key, so the expectations compare against the loaded resource file
// rather than fixed wording.
std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// The fixture runs the real manager with the main menu and a FakeLobby. The login reply lists two
// lobby servers, ids 4 and 9, and build leaves the login dialog open.
class MainMenuConnectionTest : public RecordingDeviceTest {
protected:
    // The order matters: resources and the log come first, then an in-memory secret store and an
    // emptied config with its settings in the temporary home, then the clock at 100 seconds and
    // the camera views.
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        openResourceFile(QV_DATA_FOLDER);
        gResourceManager.setXFilesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        qv::setSecretStore(std::make_unique<qv::MemorySecretStore>());
        gConfig.clear();
        gConfig.setSettingsPath(home.file("settings"));
        gCurrentTime = 100.0;
        camera.initViews();
        for (const auto& [id, name] : {std::pair{4, u"Lobby Four"}, std::pair{9, u"Nine"}}) {
            auto server = std::make_unique<CMNLobbyServer>();
            server->serverId = id;
            server->address = u"127.0.0.1";
            // The ports are 4000 plus the id, so server 4 listens on 4004, as the enterLobby
            // request later expects.
            server->port = 4000 + id;
            server->name = name;
            reply.lobbyServers.push_back(std::move(server));
        }
        // The host answers with reply, so tests that clear reply.lobbyServers change what the menu
        // sees.
        host.reply = &reply;
        build();
    }
    void TearDown() override {
        // Closed boxes are freed first, then the device objects and the manager. The global secret
        // store and config are reset, so the next test starts with none of this test's settings.
        MessageDlg::deleteClosedBoxes();
        if (manager) {
            manager->deleteDeviceObjectsTree();
            manager.reset();
        }
        qv::setSecretStore(nullptr);
        gConfig.clear();
        gConfig.setSettingsPath({});
        RecordingDeviceTest::TearDown();
    }

    // The factories record raw pointers to the screens they make, so tests reach the menu and the
    // lobby directly while the manager owns them.
    void build() {
        ScreenFactories factories;
        factories.mainMenu = [this] {
            auto screen = std::make_unique<Menu>();
            menu = screen.get();
            return screen;
        };
        factories.internetMenu = [this] {
            auto screen = std::make_unique<FakeLobby>(log);
            lobby = screen.get();
            return screen;
        };
        manager = std::make_unique<WFScreenManagerImpl>(std::move(factories));
        const WFRect bounds{0, 0, 1023, 767};
        manager->rect = bounds;
        host.attachRoot(manager.get());
        manager->setDevice(device.get());
        manager->setCamera(&camera);
        manager->setSmallBoldFont(&smallBold);
        manager->setSmallFont(&small);
        manager->setMediumBoldFont(&mediumBold);
        manager->setLargeFont(&large);
        manager->oneTimeInitTree();
        manager->setBounds(bounds);
        manager->initDeviceObjectsTree();
        manager->restoreDeviceObjectsTree();
        // Up to 100 frames of 0.02 seconds each are run until the menu is current and no
        // transition is running; the assertion fails if that never happens.
        for (int i = 0; i < 100 && (manager->currentScreen() != menu ||
                                    manager->transitionState() != WFScreenManagerImpl::kIdle);
             ++i) {
            frame();
        }
        ASSERT_EQ(manager->currentScreen(), menu);
        // Opening the internet game shows the login dialog, which is kept as dialog.
        menu->onInternetGame();
        dialog = menu->loginDlg;
        ASSERT_TRUE(dialog->visible);
    }
    void frame() {
        // Each frame moves the global clock and the tree forward by 0.02 seconds, so any timed
        // behaviour sees time pass.
        gCurrentTime = gCurrentTime.load() + 0.02;
        manager->frameMoveTree(0.02f);
    }
    // The open box made by messageBox under the parent, or null.
    MessageDlg* boxUnder(WFControl* parent) {
        // The search runs from the last child, so the newest box is found first. The progress box
        // and hidden boxes are skipped.
        for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
            auto* found = dynamic_cast<MessageDlg*>(it->get());
            if (found != nullptr && found != menu->progressBox && found->visible) {
                return found;
            }
        }
        return nullptr;
    }
    void closeBoxes() {
        for (WFControl* parent : {static_cast<WFControl*>(menu), static_cast<WFControl*>(dialog)}) {
            // Each parent is drained by repeating OK until no visible box is left under it; then
            // the closed boxes are freed.
            while (MessageDlg* open = boxUnder(parent)) {
                open->onOk();
            }
        }
        MessageDlg::deleteClosedBoxes();
    }
    // A request under way in the given state, its progress box up where one would be.
    void enterState(int32_t state) {
        // The request flags are reset and the dialog is put on the login page with its buttons on.
        // From the request tests, login gives state 1, entering a lobby 3, account creation 5 and
        // a reminder 6.
        closeBoxes();
        menu->progressBox->hide();
        menu->pendingRequest = state;
        menu->requestCancelled = false;
        menu->serverAnswered = false;
        dialog->showLoginPage();
        dialog->enableButtons();
        // States 0 and 4 show no progress box; every other state shows it modally, as a running
        // request would.
        if (state != 0 && state != 4) {
            menu->progressBox->doModal();
        }
    }
    // True only when all three dialog buttons are on.
    bool buttonsEnabled() {
        return dialog->loginButton->enabled && dialog->newAccountButton->enabled &&
               dialog->forgotPasswordButton->enabled;
    }

    qvtest::TempHome home;
    FakeScreenHost host;
    CameraController camera;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont mediumBold{7};
    RecordingFont large{30};
    // The call log is shared with FakeLobby, which records its calls into it.
    CallLog log = std::make_shared<std::vector<std::string>>();
    CMNLoginReplyMsg reply;
    std::unique_ptr<WFScreenManagerImpl> manager;
    Menu* menu = nullptr;
    FakeLobby* lobby = nullptr;
    NetLoginDlg* dialog = nullptr;
};

enum Event { kProgress, kConnected, kFailed, kLost, kLobbyList, kAccount, kReminder, kCancel };

void fire(Menu& menu, Event event) {
    switch (event) {
        case kProgress:
            menu.onConnectProgress(u"10.0.0.2");
            break;
        case kConnected:
            menu.onConnected();
            break;
        case kFailed:
            menu.onConnectFailed(7);
            break;
        case kLost:
            menu.onDisconnected(9);
            break;
        case kLobbyList:
            menu.onLobbyList();
            break;
        case kAccount:
            menu.onAccountCreationResult(1);
            break;
        case kReminder:
            menu.onPasswordReminderResult(2);
            break;
        case kCancel:
            menu.progressBox->onCancel();
            break;
    }
}

TEST_F(MainMenuConnectionTest, EveryEventInEveryStateGivesItsStateBoxAndProgress) {
    // Per state 0 to 6: the state after the event and the title key of the box it raises.
    struct Row {
        Event event;
        int32_t next[7];
        const char16_t* box[7];
    };
    const char16_t* none = nullptr;
    const char16_t* error = u"netLoginDlg.errorNum";
    const char16_t* failed = u"mainMenu.couldNotConnect";
    const char16_t* lost = u"mainMenu.netError";
    // For example, kConnected moves state 1 to 2 and state 3 to 4. kFailed returns every state to
    // 0, kLost in state 4 returns to 2 with the lost box, and kCancel returns states 1 to 3 to 0.
    const Row rows[] = {
        {kProgress, {0, 1, 2, 3, 4, 5, 6}, {none, none, none, none, none, none, none}},
        {kConnected, {0, 2, 2, 4, 4, 5, 6}, {none, none, none, none, none, none, none}},
        {kFailed,
         {0, 0, 0, 0, 0, 0, 0},
         {none, error, none, failed, none, u"mainmenu.couldNotConnect", failed}},
        {kLost,
         {0, 0, 0, 3, 2, 5, 6},
         {none, lost, none, none, lost, u"mainMenu.accountCreation", none}},
        {kLobbyList, {0, 1, 2, 3, 4, 5, 6}, {none, none, none, none, none, none, none}},
        {kAccount,
         {0, 1, 2, 3, 4, 5, 6},
         {u"mainMenu.usernameTaken", u"mainMenu.usernameTaken", u"mainMenu.usernameTaken",
          u"mainMenu.usernameTaken", u"mainMenu.usernameTaken", u"mainMenu.usernameTaken",
          u"mainMenu.usernameTaken"}},
        {kReminder,
         {0, 1, 2, 3, 4, 5, 6},
         {u"mainMenu.unknownEmail", u"mainMenu.unknownEmail", u"mainMenu.unknownEmail",
          u"mainMenu.unknownEmail", u"mainMenu.unknownEmail", u"mainMenu.unknownEmail",
          u"mainMenu.unknownEmail"}},
        {kCancel, {0, 0, 0, 0, 4, 5, 6}, {none, none, none, none, none, none, none}},
    };
    for (const Row& row : rows) {
        for (int32_t state = 0; state < 7; ++state) {
            SCOPED_TRACE(testing::Message() << "event " << row.event << " in state " << state);
            // Every cell starts from enterState, so no cell depends on the one before it.
            enterState(state);
            // The progress box is visible beforehand in every state except 0 and 4.
            const bool progressBefore = menu->progressBox->visible;
            fire(*menu, row.event);
            EXPECT_EQ(menu->pendingRequest, row.next[state]);
            const char16_t* key = row.box[state];
            // The log-in's failure and the losses of connection are shown over the dialog.
            const bool overDialog = key == error || key == lost;
            // Boxes shown over the dialog are searched under it, and all others under the menu.
            MessageDlg* shown = boxUnder(overDialog ? static_cast<WFControl*>(dialog) : menu);
            if (key == nullptr) {
                EXPECT_EQ(boxUnder(menu), nullptr);
                EXPECT_EQ(boxUnder(dialog), nullptr);
            } else if (key == error) {
                ASSERT_NE(shown, nullptr);
                // The log-in error box's title is the error text followed by the failure code 7
                // that fire passes.
                EXPECT_EQ(shown->title, text(error) + u"7");
                EXPECT_EQ(host.modalTop(), shown);
            } else {
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->title, text(key));
                // Every other box is the exclamation kind, and each box is the host's top modal.
                EXPECT_EQ(shown->kind, MessageDlg::kExclamation);
                EXPECT_EQ(host.modalTop(), shown);
            }
            if (key == lost) {
                // The lost box's message ends with the loss code 9.
                EXPECT_EQ(shown->messageText, text(u"mainMenu.connectionLostCode") + u"9");
            }
            // The progress box stays only through progress and connection steps of a request.
            const bool progressAfter = progressBefore && ((row.event == kProgress) ||
                                                          (row.event == kConnected && state != 3));
            EXPECT_EQ(menu->progressBox->visible, progressAfter);
            if (row.event == kCancel) {
                EXPECT_TRUE(buttonsEnabled());
                // Cancel turns the buttons back on in every state, and marks the request cancelled
                // in all states except 2 and 4.
                EXPECT_EQ(menu->requestCancelled, state != 2 && state != 4);
            }
            // Connecting in state 3 switches to the lobby. The test switches back and runs frames,
            // so the next cell starts on the menu.
            if (row.event == kConnected && state == 3) {
                EXPECT_EQ(manager->effectiveScreen(), lobby);
                frame();
                manager->showMainMenu(false);
                frame();
                ASSERT_EQ(manager->currentScreen(), menu);
            }
        }
    }
}

TEST_F(MainMenuConnectionTest, ProgressTextsFollowTheRequest) {
    struct Case {
        int32_t state;
        Event event;
        std::u16string message;
    };
    // Each connecting text is the resource string with its address placeholder replaced by the
    // address that fire passes.
    const auto connecting = [] {
        std::u16string t = text(u"mainMenu.connectingTo");
        replaceAll(t, u"%*%ipaddress%*%", u"10.0.0.2");
        return t;
    };
    std::u16string sending = text(u"mainMenu.sendingReminderRequest");
    replaceAll(sending, u"%*%ipaddress%*%", u"10.0.0.2");
    const Case cases[] = {
        {1, kProgress, connecting()},
        {3, kProgress, connecting()},
        {5, kProgress, connecting()},
        {6, kProgress, sending},
        {1, kConnected, text(u"mainMenu.retrievingLobbyList")},
        {5, kConnected, text(u"mainMenu.creatingAccount")},
        {6, kConnected, text(u"mainMenu.requestingEmailSend")},
    };
    for (const Case& c : cases) {
        enterState(c.state);
        fire(*menu, c.event);
        // The progress box's title is the net key in every case; only the message follows the
        // state and the event.
        EXPECT_EQ(menu->progressBox->title, text(u"mainMenu.net"));
        EXPECT_EQ(menu->progressBox->messageText, c.message) << c.state;
        // A progress event also turns the login button off.
        if (c.event == kProgress) {
            EXPECT_FALSE(dialog->loginButton->enabled);
        }
    }
    // The look-up's notice, unless the request was cancelled.
    enterState(1);
    // The host-name look-up notice replaces the host alias placeholder with the given name.
    menu->onConnectStarted(u"master.example");
    std::u16string resolving = text(u"mainMenu.resolvingHostName");
    replaceAll(resolving, u"%*%hostAlias%*%", u"master.example");
    EXPECT_EQ(menu->progressBox->messageText, resolving);
    menu->requestCancelled = true;
    // Once the request is cancelled, a later look-up notice leaves the message as it was.
    menu->onConnectStarted(u"other.example");
    EXPECT_EQ(menu->progressBox->messageText, resolving);
}

TEST_F(MainMenuConnectionTest, RequestsStartWithTheProgressBoxOverEveryPanel) {
    // Going through the options first and then reopening the dialog checks that the request's box
    // comes up over whichever panel came before.
    menu->onOptions();
    menu->onInternetGame();
    dialog->userNameField->setText(u"ann", true);
    dialog->passwordField->setText(u"pw", true);
    dialog->onLogin();
    EXPECT_EQ(host.requests, (std::vector<std::u16string>{u"login ann"}));
    EXPECT_EQ(menu->pendingRequest, 1);
    EXPECT_FALSE(menu->requestCancelled);
    EXPECT_TRUE(menu->progressBox->visible);
    EXPECT_EQ(host.modalTop(), menu->progressBox);
    EXPECT_EQ(menu->children.back().get(), menu->progressBox);  // drawn last
    EXPECT_EQ(menu->progressBox->title, text(u"mainMenu.net"));
    EXPECT_EQ(menu->progressBox->messageText, u"");
    // The progress box is 250 wide, with Cancel but no OK.
    EXPECT_EQ(menu->progressBox->rect.right - menu->progressBox->rect.left, 250);
    EXPECT_FALSE(menu->progressBox->hasOk);
    EXPECT_TRUE(menu->progressBox->hasCancel);

    // Boxes are closed and the progress box hidden between requests, so each request starts fresh.
    closeBoxes();
    menu->progressBox->hide();
    menu->createAccount(u"bo", u"pw", u"bo@x");
    EXPECT_EQ(menu->pendingRequest, 5);
    menu->progressBox->hide();
    menu->requestPasswordReminder(u"cy@x");
    EXPECT_EQ(menu->pendingRequest, 6);
    EXPECT_EQ(host.requests.back(), u"reminder cy@x");
}

TEST_F(MainMenuConnectionTest, EnteringALobbyNamesItOrIgnoresAnUnlistedId) {
    enterState(2);
    // The enter button takes the first listed server, id 4: its address and port go to the host,
    // and its name goes to the lobby screen.
    dialog->showLobbyList(reply.lobbyServers);
    manager->setDisconnectReason(1);
    dialog->enterLobbyButton->fireCallback();
    // Entering a lobby clears the disconnect reason stored by the manager.
    EXPECT_EQ(manager->disconnectReason(), 0);
    EXPECT_EQ(host.requests, (std::vector<std::u16string>{u"enterLobby 127.0.0.1:4004"}));
    EXPECT_EQ(lobby->lobbyName, u"Lobby Four");
    EXPECT_EQ(menu->pendingRequest, 3);
    EXPECT_FALSE(dialog->loginButton->enabled);
    EXPECT_TRUE(menu->progressBox->visible);

    // Refused by the application (a cancelled request stands): back to no request.
    enterState(2);
    // When the host refuses the entry, the request falls back to state 0.
    host.enterLobbyAnswer = false;
    menu->enterLobby(9);
    EXPECT_EQ(menu->pendingRequest, 0);

    // An id the reply does not list, or no selection: nothing but the buttons back.
    for (int32_t id : {5, -1}) {
        enterState(2);
        // The buttons are turned off first, so the check below shows that enterLobby turns them
        // back on.
        dialog->disableButtons();
        host.requests.clear();
        menu->enterLobby(id);
        EXPECT_TRUE(host.requests.empty());
        EXPECT_EQ(menu->pendingRequest, 2);
        EXPECT_FALSE(menu->progressBox->visible);
        EXPECT_TRUE(buttonsEnabled());
    }
}

TEST_F(MainMenuConnectionTest, LobbyListOrNoLobbiesBox) {
    enterState(2);
    // The lobby list marks the server as answered and fills the dialog with the two servers.
    menu->onLobbyList();
    EXPECT_TRUE(menu->serverAnswered);
    EXPECT_EQ(dialog->lobbyList->count(), 2);
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.chooseLobby"));

    // With no servers listed, the no-lobbies box appears. Its message joins the no-lobbies text
    // and the contact text with two spaces, and the progress box is hidden.
    reply.lobbyServers.clear();
    enterState(2);
    menu->onLobbyList();
    MessageDlg* shown = boxUnder(menu);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, text(u"mainMenu.noLobbiesFound"));
    EXPECT_EQ(shown->messageText, text(u"mainMenu.noLobbiesFound") + u"  " +
                                      text(u"netLoginDlg.generalFailureContact"));
    EXPECT_FALSE(menu->progressBox->visible);
    // The box alone is modal: closing it leaves nothing holding the input.
    closeBoxes();
    EXPECT_EQ(host.modalTop(), nullptr);
}

TEST_F(MainMenuConnectionTest, LossesInTheLobbyAreSilentTimedOutOrLost) {
    struct Case {
        int32_t code;
        int32_t reason;
        const char16_t* title;  // null: no box
    };
    // In the lobby (state 4), every loss returns to state 2 and the login page. Codes 1 and 3 are
    // silent, code 0 with stored reason 1 shows the timed-out box, and code 2 shows the lost box.
    const Case cases[] = {
        {1, 0, nullptr},
        {3, 0, nullptr},
        {0, 1, u"cliGame.playerStateTimedOut"},
        {2, 0, u"mainMenu.netError"},
    };
    for (const Case& c : cases) {
        enterState(4);
        dialog->showLobbyList(reply.lobbyServers);
        manager->setDisconnectReason(c.reason);
        menu->onDisconnected(c.code);
        EXPECT_EQ(menu->pendingRequest, 2);
        EXPECT_EQ(dialog->title, text(u"netLoginDlg.internetLogin"));
        MessageDlg* shown = boxUnder(dialog);
        if (c.title == nullptr) {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title, text(c.title));
        // Showing a box clears the stored reason, so it explains only one loss.
        EXPECT_EQ(manager->disconnectReason(), 0);
    }
    // Cancel is silent in the log-in state too.
    enterState(1);
    // Loss code 1 in state 1 raises no box over the dialog.
    menu->onDisconnected(1);
    EXPECT_EQ(boxUnder(dialog), nullptr);
}

// A master server that took a request but timed the connection out before answering it (the
// session's own log-in deadline says so too): the timed-out box over the login dialog, so the
// progress box does not just vanish. Once the server has answered, the loss stays silent.
TEST_F(MainMenuConnectionTest, TimeOutBeforeTheMasterServersAnswerShowsTheTimedOutBox) {
    struct Case {
        int32_t state;
        bool answered;
        const char16_t* title;  // null: no box
    };
    // Without an answer, states 2, 5 and 6 show the timed-out box over the dialog. Once answered,
    // state 5 shows the account-creation box over the menu, and states 2 and 6 show nothing.
    const Case cases[] = {
        {2, false, u"cliGame.playerStateTimedOut"}, {5, false, u"cliGame.playerStateTimedOut"},
        {6, false, u"cliGame.playerStateTimedOut"}, {2, true, nullptr},
        {5, true, u"mainMenu.accountCreation"},     {6, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " answered " << c.answered);
        enterState(c.state);
        menu->serverAnswered = c.answered;
        manager->setDisconnectReason(1);
        menu->onDisconnected(0);
        // In every case the progress box goes and the buttons come back.
        EXPECT_FALSE(menu->progressBox->visible);
        EXPECT_TRUE(buttonsEnabled());
        // Answered losses are searched under the menu, and unanswered ones under the dialog.
        MessageDlg* shown = boxUnder(c.answered ? static_cast<WFControl*>(menu) : dialog);
        if (c.title == nullptr) {
            EXPECT_EQ(boxUnder(menu), nullptr);
            EXPECT_EQ(boxUnder(dialog), nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title, text(c.title));
        if (!c.answered) {
            EXPECT_EQ(shown->messageText, text(u"mainMenu.sessionTimedOut"));
            EXPECT_EQ(manager->disconnectReason(), 0);
        }
    }
    // A reason left from an earlier connection does not explain the next request's loss.
    enterState(0);
    manager->setDisconnectReason(1);
    // Starting a log-in resets the stored reason to 0.
    menu->login(u"ann", u"pw");
    EXPECT_EQ(manager->disconnectReason(), 0);
}

TEST_F(MainMenuConnectionTest, StoredDisconnectIsShownWhenTheMenuIsEnteredAgain) {
    enterState(4);
    // The switch to the lobby takes a few frames; the loss then goes through the manager, not the
    // menu.
    manager->showInternetMenu(true);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    ASSERT_EQ(manager->currentScreen(), lobby);
    manager->onDisconnected(6);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    ASSERT_EQ(manager->currentScreen(), menu);
    // On the way back the menu shows the stored loss, clears its pending flag, returns to state 2
    // and keeps the dialog open, with loss code 6 in the message.
    EXPECT_FALSE(menu->disconnectPending);
    EXPECT_EQ(menu->pendingRequest, 2);
    MessageDlg* shown = boxUnder(dialog);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->messageText, text(u"mainMenu.connectionLostCode") + u"6");
    EXPECT_TRUE(dialog->visible);
}

TEST_F(MainMenuConnectionTest, ALossInTheSameReceiveAsTheLobbysAnswerIsShownOnTheMenu) {
    enterState(3);
    // The lobby's connect result asks for the switch, and the loss comes before it is made.
    menu->onConnected();
    // The effective screen is already the lobby, though frames have not yet made the switch.
    ASSERT_EQ(manager->effectiveScreen(), lobby);
    // The loss comes before any frame, so the menu stays both current and effective under its
    // name.
    manager->onDisconnected(6);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_EQ(manager->effectiveScreen(), menu);
    EXPECT_STREQ(manager->screenName(), "main-menu");
    EXPECT_FALSE(menu->disconnectPending);
    EXPECT_EQ(menu->pendingRequest, 2);
    MessageDlg* shown = boxUnder(dialog);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->messageText, text(u"mainMenu.connectionLostCode") + u"6");
    // The menu still switches when asked later.
    manager->showInternetMenu(true);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(manager->currentScreen(), lobby);
}

TEST_F(MainMenuConnectionTest, AccountCreatedThenClosedShowsTwoBoxesAndReturnsToLogin) {
    enterState(5);
    dialog->showCreateAccountPage();
    // Account result 5 followed by loss code 2 keeps state 5 and leaves two boxes under the menu:
    // first the account-created box, then the account-creation box.
    menu->onAccountCreationResult(5);
    menu->onDisconnected(2);
    EXPECT_EQ(menu->pendingRequest, 5);
    std::vector<std::u16string> titles;
    for (const auto& child : menu->children) {
        auto* box = dynamic_cast<MessageDlg*>(child.get());
        if (box != nullptr && box != menu->progressBox && box->visible) {
            titles.push_back(box->title);
        }
    }
    EXPECT_EQ(titles, (std::vector<std::u16string>{text(u"mainMenu.accountCreated"),
                                                   text(u"mainMenu.accountCreation")}));
    // Closing both boxes brings the dialog back to the login page with its user name field.
    closeBoxes();
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.internetLogin"));
    EXPECT_TRUE(dialog->userNameField->visible);

    // A reminder sent: its box has no icon, and OK goes back to the log-in page.
    enterState(6);
    dialog->showPasswordReminderPage();
    // Reminder result 1 raises a box without an icon.
    menu->onPasswordReminderResult(1);
    MessageDlg* sent = boxUnder(menu);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->kind, MessageDlg::kPlain);
    closeBoxes();
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.internetLogin"));
    // Codes outside the table show nothing; a cancelled request's answer neither.
    enterState(5);
    // Account result 6 and reminder result 0 raise no box, and neither does result 1 once the
    // request is cancelled.
    menu->onAccountCreationResult(6);
    menu->onPasswordReminderResult(0);
    menu->requestCancelled = true;
    menu->onAccountCreationResult(1);
    EXPECT_EQ(boxUnder(menu), nullptr);
}

TEST_F(MainMenuConnectionTest, ConnectionThatStandsAfterCancelIsClosedQuietly) {
    // In states 1 and 3, a connection that arrives after Cancel is closed without a box or a lobby
    // switch: the flag is cleared, the state goes to 0 and the buttons come back.
    for (int32_t state : {1, 3}) {
        enterState(state);
        menu->progressBox->onCancel();
        ASSERT_TRUE(menu->requestCancelled);
        menu->onConnected();
        EXPECT_FALSE(menu->requestCancelled);
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_EQ(menu->pendingRequest, 0);
        EXPECT_FALSE(menu->progressBox->visible);
        EXPECT_EQ(boxUnder(menu), nullptr);
        EXPECT_NE(manager->effectiveScreen(), lobby);
    }
    // A failure after Cancel is swallowed too.
    enterState(1);
    menu->progressBox->onCancel();
    // The failure clears the cancelled flag and raises no box over the dialog.
    menu->onConnectFailed(2);
    EXPECT_FALSE(menu->requestCancelled);
    EXPECT_EQ(boxUnder(dialog), nullptr);
}

}  // namespace
