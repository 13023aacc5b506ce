// The screen manager and other threads: switches and forwarding rows called from another
// thread wait for the window thread's next update and are made there, in order; rows whose
// answer the caller needs at once are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/app_clock.h"
#include "net/lobby_messages.h"
#include "net/session/net_session.h"
#include "screens/screen_manager_impl.h"
#include "support/fake_screen_host.h"
#include "support/fake_screens.h"
#include "support/recording_device.h"
#include "support/recording_font.h"

namespace {

// Builds a manager with three fake screens that write to one shared log, then runs frames until
// the main menu is current and no switch is under way, so each test starts on a quiet menu with an
// empty log.
class ScreenManagerHandOffTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        gCurrentTime = 100.0;
        ScreenFactories factories;
        // Each factory hands its screen to the manager by unique_ptr and keeps only a raw pointer,
        // which the tests compare against currentScreen() and use to set results.
        factories.mainMenu = [this] {
            auto screen = std::make_unique<FakeMainMenu>(log);
            menu = screen.get();
            return screen;
        };
        factories.internetMenu = [this] {
            auto screen = std::make_unique<FakeLobby>(log);
            lobby = screen.get();
            return screen;
        };
        factories.game = [this] {
            auto screen = std::make_unique<FakeGameScreen>(log);
            gameScreen = screen.get();
            return screen;
        };
        manager = std::make_unique<WFScreenManagerImpl>(std::move(factories));
        host.attachRoot(manager.get());
        manager->setDevice(device.get());
        manager->setSmallBoldFont(&font);
        manager->setSmallFont(&font);
        manager->setMediumBoldFont(&font);
        manager->setLargeFont(&font);
        manager->setSession(&session);
        manager->oneTimeInitTree();
        manager->setBounds(WFRect{0, 0, 1023, 767});
        manager->initDeviceObjectsTree();
        manager->restoreDeviceObjectsTree();
        // Capped at 100 frames, two seconds of clock, so a manager that never reaches the menu
        // fails the assertion below instead of hanging the test.
        for (int i = 0; i < 100 && (manager->currentScreen() != menu ||
                                    manager->transitionState() != WFScreenManagerImpl::kIdle);
             ++i) {
            frame();
        }
        ASSERT_EQ(manager->currentScreen(), menu);
        // Cleared so the calls made while the menu came up are not counted by any test.
        log->clear();
    }
    void TearDown() override {
        // Device objects are deleted while the manager still exists and before the base fixture
        // takes the device down.
        manager->deleteDeviceObjectsTree();
        manager.reset();
        RecordingDeviceTest::TearDown();
    }
    void frame() {
        // The clock moves before frameMoveTree, so time-driven steps see 20 ms pass; this update
        // on the test's thread is where calls handed over by other threads are made.
        gCurrentTime = gCurrentTime.load() + 0.02;
        manager->frameMoveTree(0.02f);
    }
    // Runs the calls on a thread of their own and waits for it.
    template <typename Calls>
    void fromOtherThread(Calls calls) {
        // Joining before returning means every call has been handed over by the time the test
        // looks, while no frame has yet run any of them.
        std::thread other(calls);
        other.join();
    }

    FakeScreenHost host;
    RecordingFont font;
    CLINetSession session;
    CallLog log = std::make_shared<std::vector<std::string>>();
    FakeMainMenu* menu = nullptr;
    FakeLobby* lobby = nullptr;
    FakeGameScreen* gameScreen = nullptr;
    std::unique_ptr<WFScreenManagerImpl> manager;
};

// Five calls go over: two main-menu rows, a game-screen row, a switch to the lobby and a lobby
// row; the last reaches the lobby only because the switch ahead of it in the queue has made the
// lobby effective.
TEST_F(ScreenManagerHandOffTest, CallsFromAnotherThreadAreMadeInOrderAtTheNextUpdate) {
    fromOtherThread([this] {
        manager->onConnectStarted(u"master.example");
        manager->onConnected();
        manager->setUndoEnabled(true);
        manager->showInternetMenu(true);
        manager->onStartGameResult();  // the lobby is effective by the time this is made
    });
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);

    frame();
    EXPECT_EQ(*log, (std::vector<std::string>{"menu onConnectStarted", "menu onConnected",
                                              "game setUndoEnabled 1", "lobby onStartGameResult"}));
    // The switch was requested before this update's transition step, so it is already made.
    EXPECT_EQ(manager->currentScreen(), lobby);
    EXPECT_EQ(host.focusControl(), lobby);

    log->clear();
    frame();
    EXPECT_TRUE(log->empty()) << "a handed-over call is made once";
}

// The notice made before onDisconnected replaces the reason passed, 5 here, with 2, as it does on
// the window thread.
TEST_F(ScreenManagerHandOffTest, DisconnectFromAnotherThreadUsesTheNoticeInOrder) {
    manager->showInternetMenu(true);
    frame();
    ASSERT_EQ(manager->currentScreen(), lobby);
    log->clear();
    fromOtherThread([this] {
        manager->onDisconnectNotice();
        manager->setDisconnectReason(1);
        manager->onDisconnected(5);
    });
    // setDisconnectReason waits in the queue like the other rows, so the reason stays 0 until the
    // next frame makes it.
    EXPECT_EQ(manager->disconnectReason(), 0);
    frame();
    EXPECT_EQ(manager->disconnectReason(), 1);
    EXPECT_EQ(*log, (std::vector<std::string>{"menu setPendingDisconnect 2"}));
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_EQ(menu->backLink, manager->startScreen()) << "a disconnect sets no back link";
}

// These rows must answer their caller at once, so off the window thread they are not queued: the
// message counts as dropped, the request as cancelled and the server as not having answered, and
// nothing reaches the lobby on the next frame.
TEST_F(ScreenManagerHandOffTest, RowsWithAnAnswerAreDroppedOffTheWindowThread) {
    manager->showInternetMenu(true);
    frame();
    ASSERT_EQ(manager->currentScreen(), lobby);
    log->clear();
    lobby->result = false;  // on the window thread the lobby would keep the message
    CMNGameAnnouncedMsg announced;
    bool dropped = false;
    bool cancelled = false;
    bool answered = true;
    fromOtherThread([&] {
        dropped = manager->onGameAnnounced(&announced);
        cancelled = manager->isNetRequestCancelled();
        answered = manager->hasServerAnswered();
    });
    EXPECT_TRUE(dropped) << "the caller keeps and deletes its message";
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(answered);
    frame();
    EXPECT_TRUE(log->empty());
}

// Three threads each make 40 pairs of calls, 240 log entries in all, while the test thread keeps
// updating; the counts show no call is lost or made twice while queueing and draining overlap.
TEST_F(ScreenManagerHandOffTest, ConcurrentCallersWhileTheWindowThreadUpdates) {
    constexpr int kThreads = 3;
    constexpr int kCallsEach = 40;
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
        callers.emplace_back([this, t] {
            for (int i = 0; i < kCallsEach; ++i) {
                manager->setHintEnabled(t % 2 == 0);
                manager->onGameLoadFinished();
            }
        });
    }
    // Frames until all 240 entries are logged, yielding so the callers get time, capped at 1000
    // frames.
    for (int i = 0; i < 1000 && log->size() < size_t(2 * kThreads * kCallsEach); ++i) {
        frame();
        std::this_thread::yield();
    }
    for (auto& caller : callers) {
        caller.join();
    }
    // One more frame picks up any calls queued after the loop's last update.
    frame();
    EXPECT_EQ(log->size(), size_t(2 * kThreads * kCallsEach));
    EXPECT_EQ(std::count(log->begin(), log->end(), "game onGameLoadFinished"),
              kThreads * kCallsEach);
}

}  // namespace
