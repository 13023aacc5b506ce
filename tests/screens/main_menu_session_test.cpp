// The main menu's requests end to end: the application object with its real worker thread and
// network session, the real screen manager, main menu and login dialog, against the loopback
// master server on 127.0.0.1: the lobby list and entering a lobby, an empty list, the
// refusals, the account and reminder results, and Cancel before the connection starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "net/session/net_session.h"
#include "platform/secret_store.h"
#include "resources/resource_manager.h"
#include "screens/message_dlg.h"
#include "screens/net_login_dlg.h"
#include "screens/screen_main_menu_impl.h"
#include "screens/screen_manager_impl.h"
#include "support/fake_screens.h"
#include "support/loopback_master_peer.h"
#include "support/temp_home.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_field.h"

namespace {

// Subclass under test with the clock fixed at 1000 ms and the double-click interval at 500 ms, so
// timing never varies between runs. It re-exposes the protected OneTimeSceneInit and
// takeWorkerResults so the fixture can initialise the app and drain the worker by hand.
class SessionApp : public GameApp {
public:
    uint32_t clockMilliseconds() override { return 1000; }
    uint32_t doubleClickInterval() override { return 500; }
    using GameApp::OneTimeSceneInit;
    using GameApp::takeWorkerResults;
};

// Looks up the localised text for a resource key, so the expectations match whatever the resource
// file holds rather than fixed wording.
std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// Builds the app with a real main menu and a FakeLobby in place of the internet menu. It opens the
// login dialog against the loopback master server, so every test starts with the dialog up and
// nothing sent.
class MainMenuSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the overwrite flag 0, a driver already set in the environment is kept; otherwise
        // the dummy audio driver means no sound device is needed.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        openResourceFile(QV_DATA_FOLDER);
        // An in-memory secret store keeps saved credentials away from the platform store; TearDown
        // removes it again.
        qv::setSecretStore(std::make_unique<qv::MemorySecretStore>());
        // An empty settings file in the temporary home makes load() start from defaults instead of
        // any settings the machine has.
        qvtest::writeFile(home.file("settings"), "");
        gConfig.setSettingsPath(home.file("settings"));
        gConfig.load();
        // The master server's address is pinned: the worker hands it out without a look-up.
        gConfig.setValue(u"masServerIP", u"127.0.0.1");
        gConfig.setValue(u"timeMSIPLastUpdated", u"-1");
        // A known start time; each frame() adds 0.02 s to it.
        gCurrentTime = 50.0;
        app = std::make_unique<SessionApp>();
        // The factory must be installed before OneTimeSceneInit, because manager is only assigned
        // inside this lambda and is used right after the init. The raw pointers are not owning;
        // the manager owns the screens.
        app->setScreenManagerFactory([this] {
            ScreenFactories factories;
            factories.mainMenu = [this] {
                auto screen = std::make_unique<WFScreenMainMenuImpl>();
                menu = screen.get();
                return screen;
            };
            factories.internetMenu = [this] {
                auto screen = std::make_unique<FakeLobby>(log);
                lobby = screen.get();
                return screen;
            };
            auto made = std::make_unique<WFScreenManagerImpl>(std::move(factories));
            manager = made.get();
            return made;
        });
        app->OneTimeSceneInit();
        // The loopback peer picks its own port, so the app is told it after init.
        app->setMasterServerPort(master.port());
        // Two frames let the manager finish switching to the main menu before the dialog is
        // opened.
        manager->showMainMenu(false);
        frame();
        frame();
        ASSERT_EQ(manager->currentScreen(), menu);
        // The menu creates the login dialog here; the fixture keeps the pointer for every test.
        menu->onInternetGame();
        dialog = menu->loginDlg;
    }
    void TearDown() override {
        // Boxes closed during the test are freed while their parents still exist. The app goes
        // next, and only then the secret store and settings path, which the app may still use
        // while it is torn down.
        MessageDlg::deleteClosedBoxes();
        app.reset();
        qv::setSecretStore(nullptr);
        gConfig.setSettingsPath({});
    }

    // One turn of the main loop. Worker results are taken first, so an address the worker has just
    // produced is seen in this same frame. Then the client is pumped, incoming messages are
    // processed, and the clock moves on 20 ms before the screens run.
    void frame() {
        app->takeWorkerResults();
        app->session()->pumpClient();
        app->session()->processIncomingMessages();
        gCurrentTime = gCurrentTime.load() + 0.02;
        manager->frameMoveTree(0.02f);
    }
    // Frames until the condition holds; bounded so that a broken road fails the test, and
    // generous, as a loaded machine is slow to connect.
    bool frameUntil(const std::function<bool()>& done) {
        // A 20 s wall-clock limit, not a frame count, because the connection runs on other
        // threads. Yielding gives those threads a chance to run between frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            frame();
            std::this_thread::yield();
        }
        // The condition is checked once more, so a result that arrives on the last frame before
        // the deadline still counts.
        return done();
    }
    bool loggingIn() { return app->session()->sessionState() == kSessionLoggingIn; }
    // Starts the dialog's log-in and waits until the server has the client's log-in frame.
    qvtest::LoopbackLogin logIn(const std::u16string& user) {
        // Switching to the login page first means the fields are the log-in ones, whichever page
        // an earlier round left open.
        dialog->showLoginPage();
        dialog->userNameField->setText(user, true);
        dialog->passwordField->setText(u"pw9", true);
        dialog->onLogin();
        // On timeout, an empty LoopbackLogin is returned so the caller's checks fail rather than
        // blocking in acceptLogin.
        if (!frameUntil([this] { return loggingIn(); })) {
            ADD_FAILURE() << "the session never logged in";
            return {};
        }
        return master.acceptLogin();
    }
    // Walks the children from last to first, so the most recently added visible box wins. The
    // progress box is skipped because it stays a child and is shown during each request.
    MessageDlg* boxUnder(WFControl* parent) {
        for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
            auto* found = dynamic_cast<MessageDlg*>(it->get());
            if (found != nullptr && found != menu->progressBox && found->visible) {
                return found;
            }
        }
        return nullptr;
    }
    // Keeps child order, so back() is the latest visible box.
    std::vector<std::u16string> boxTitles(WFControl* parent) {
        std::vector<std::u16string> titles;
        for (const auto& child : parent->children) {
            auto* box = dynamic_cast<MessageDlg*>(child.get());
            if (box != nullptr && box != menu->progressBox && box->visible) {
                titles.push_back(box->title);
            }
        }
        return titles;
    }
    // boxUnder yields one box at a time, so each parent is drained with OK until none is visible;
    // the closed boxes are then freed. Looping tests call this so each round starts with no box
    // showing.
    void closeBoxes() {
        for (WFControl* parent : {static_cast<WFControl*>(menu), static_cast<WFControl*>(dialog)}) {
            while (MessageDlg* open = boxUnder(parent)) {
                open->onOk();
            }
        }
        MessageDlg::deleteClosedBoxes();
    }

    // Declared first, so the temporary home outlives everything that reads the settings file in
    // it.
    qvtest::TempHome home;
    qvtest::LoopbackMasterPeer master;
    // A second loopback peer that plays the lobby's server when a lobby is entered.
    qvtest::LoopbackMasterPeer lobbyServer;
    // Shared with the FakeLobby factory, which records its calls into it.
    CallLog log = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<SessionApp> app;
    WFScreenManagerImpl* manager = nullptr;
    WFScreenMainMenuImpl* menu = nullptr;
    FakeLobby* lobby = nullptr;
    NetLoginDlg* dialog = nullptr;
};

// Traces the whole road: log-in, connect result, lobby list, then a second connection to the
// lobby's server. pendingRequest moves through 2, 3 and 4 on the way.
TEST_F(MainMenuSessionTest, LogsInListsTheLobbiesAndEntersOne) {
    const qvtest::LoopbackLogin login = logIn(u"ann");
    EXPECT_EQ(login.connectMode, 2);
    EXPECT_EQ(login.userName, u"ann");
    // The success first, the lobby list after it: the progress box names each step.
    ASSERT_TRUE(master.peer().sendFrame(qvtest::LoopbackMasterPeer::connectResultMessage(0)));
    ASSERT_TRUE(frameUntil([this] { return menu->pendingRequest == 2; }));
    EXPECT_EQ(menu->progressBox->messageText, text(u"mainMenu.retrievingLobbyList"));
    EXPECT_TRUE(menu->progressBox->visible);
    ASSERT_TRUE(master.peer().sendFrame(qvtest::LoopbackMasterPeer::loginReplyMessage(
        {{1, u"127.0.0.1", lobbyServer.port(), u"First", 12},
         {2, u"127.0.0.1", lobbyServer.port(), u"Second", 3}})));
    // Each list item reads as the name followed by the count in brackets, so First with 12 gives
    // "First (12)".
    ASSERT_TRUE(frameUntil([this] { return dialog->lobbyList->count() == 2; }));
    EXPECT_EQ(dialog->lobbyList->items[0].text, u"First (12)");
    EXPECT_FALSE(menu->progressBox->visible);

    // No item was picked, and the button enters the first lobby, First.
    dialog->enterLobbyButton->fireCallback();
    EXPECT_EQ(menu->pendingRequest, 3);
    EXPECT_EQ(lobby->lobbyName, u"First");
    // Entering a lobby opens a new log-in, this time to lobbyServer, with its own connect mode.
    ASSERT_TRUE(frameUntil([this] { return loggingIn(); }));
    EXPECT_EQ(lobbyServer.acceptLogin().connectMode, 4);
    ASSERT_TRUE(lobbyServer.acceptIntoLobby());
    ASSERT_TRUE(frameUntil([this] { return menu->pendingRequest == 4; }));
    EXPECT_FALSE(menu->progressBox->visible);
    // One more frame is needed before the manager has switched to the lobby screen.
    frame();
    EXPECT_EQ(manager->currentScreen(), lobby);
}

// refusedPort gives a port that refuses the connection. The failure clears the request to 0 and
// puts the dialog back on its internet login page.
TEST_F(MainMenuSessionTest, ALobbyThatRefusesTheConnectionLeadsBackToTheLoginPage) {
    logIn(u"ann");
    ASSERT_TRUE(master.sendLobbyList({{5, u"127.0.0.1", qvtest::refusedPort(), u"Gone", 0}}));
    ASSERT_TRUE(frameUntil([this] { return dialog->lobbyList->count() == 1; }));
    dialog->enterLobbyButton->fireCallback();
    ASSERT_TRUE(frameUntil([this] { return boxUnder(menu) != nullptr; }));
    EXPECT_EQ(boxUnder(menu)->title, text(u"mainMenu.couldNotConnect"));
    EXPECT_EQ(menu->pendingRequest, 0);
    EXPECT_EQ(dialog->title, text(u"netLoginDlg.internetLogin"));
    EXPECT_FALSE(menu->progressBox->visible);
}

// A reply with no lobbies shows a box over the menu instead of filling the list.
TEST_F(MainMenuSessionTest, AnEmptyLobbyListGivesTheNoLobbiesBox) {
    logIn(u"nolobby");
    ASSERT_TRUE(master.sendLobbyList({}));
    ASSERT_TRUE(frameUntil([this] { return boxUnder(menu) != nullptr; }));
    EXPECT_EQ(boxUnder(menu)->title, text(u"mainMenu.noLobbiesFound"));
    EXPECT_FALSE(menu->progressBox->visible);
}

// Each refusal code gets its own round. closeBoxes clears the previous round's box, so boxUnder
// finds this one.
TEST_F(MainMenuSessionTest, RefusalsAreExplainedOverTheLoginDialog) {
    for (int32_t code : {4, 10, 11, 15, 16}) {
        SCOPED_TRACE(code);
        closeBoxes();
        logIn(u"ann");
        ASSERT_TRUE(master.refuse(code));
        ASSERT_TRUE(frameUntil([this] { return boxUnder(dialog) != nullptr; }));
        // The title is the errorNum text followed by the code's digits; code 10 gives the errorNum
        // text plus "10".
        EXPECT_EQ(boxUnder(dialog)->title, text(u"netLoginDlg.errorNum") + intToWString(code));
        EXPECT_EQ(menu->pendingRequest, 0);
        EXPECT_FALSE(menu->progressBox->visible);
        // The login button must be enabled again, or the next round's logIn could not start.
        EXPECT_TRUE(dialog->loginButton->enabled);
    }
}

// Results 0 to 5 all end the same way: two visible boxes over the menu, the later one the
// account-creation box, and pendingRequest left at 5.
TEST_F(MainMenuSessionTest, AccountResultsEndWithTheAccountDoneBox) {
    for (int32_t result = 0; result <= 5; ++result) {
        SCOPED_TRACE(result);
        closeBoxes();
        // showLoginPage first resets the dialog before switching to the create-account page.
        dialog->showLoginPage();
        dialog->showCreateAccountPage();
        dialog->accountUserNameField->setText(u"bo", true);
        dialog->accountPasswordField->setText(u"pw", true);
        dialog->confirmPasswordField->setText(u"pw", true);
        dialog->emailField->setText(u"bo@example.org", true);
        dialog->createButton->fireCallback();
        ASSERT_TRUE(frameUntil([this] { return loggingIn(); }));
        const qvtest::LoopbackLogin login = master.acceptLogin();
        EXPECT_EQ(login.connectMode, 3);
        EXPECT_EQ(login.email, u"bo@example.org");
        ASSERT_TRUE(master.sendAccountResult(result));
        ASSERT_TRUE(frameUntil([this] { return boxTitles(menu).size() == 2; }));
        EXPECT_EQ(boxTitles(menu).back(), text(u"mainMenu.accountCreation"));
        EXPECT_EQ(menu->pendingRequest, 5);
    }
}

// Result n shows titles[n - 1]; result 2 gives the unknownEmail box.
TEST_F(MainMenuSessionTest, ReminderResultsAreShown) {
    const char16_t* titles[] = {u"netLoginDlg.passwordReminder", u"mainMenu.unknownEmail",
                                u"mainMenu.unableToSend"};
    for (int32_t result = 1; result <= 3; ++result) {
        SCOPED_TRACE(result);
        closeBoxes();
        dialog->showLoginPage();
        dialog->showPasswordReminderPage();
        dialog->reminderEmailField->setText(u"cy@example.org", true);
        dialog->reminderOkButton->fireCallback();
        ASSERT_TRUE(frameUntil([this] { return loggingIn(); }));
        EXPECT_EQ(master.acceptLogin().connectMode, 6);
        ASSERT_TRUE(master.sendReminderResult(result));
        ASSERT_TRUE(frameUntil([this] { return boxUnder(menu) != nullptr; }));
        EXPECT_EQ(boxUnder(menu)->title, text(titles[result - 1]));
    }
}

// Cancels while the worker is still producing the address, before any connection exists.
TEST_F(MainMenuSessionTest, CancelBeforeTheAddressArrivesStartsNoConnection) {
    dialog->userNameField->setText(u"ann", true);
    dialog->passwordField->setText(u"pw9", true);
    dialog->onLogin();
    menu->progressBox->onCancel();
    EXPECT_TRUE(menu->isNetRequestCancelled());
    // The worker hands the address over; the frame that takes it must not connect.
    ASSERT_TRUE(frameUntil([this] { return app->masterServerWorker().address() == u"127.0.0.1"; }));
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    EXPECT_EQ(app->session()->sessionState(), kSessionIdle);
    EXPECT_TRUE(dialog->loginButton->enabled);
    EXPECT_FALSE(menu->progressBox->visible);
    EXPECT_EQ(boxUnder(menu), nullptr);
    EXPECT_EQ(boxUnder(dialog), nullptr);
}

}  // namespace
