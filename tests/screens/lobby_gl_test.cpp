// The internet lobby drawn for real under Xvfb on a 1024 x 768 back buffer: its lists, chat and
// labels over the background picture, then the game details dialog of a joined game over it.
// Both are kept as pictures for a look by eye (QV_LOBBY_PNG and QV_LOBBY_DIALOG_PNG name
// them); the probes check that the dialog's title bar and body are where its frame says.
#include <cstdlib>
#include <memory>

#include "foundation/config.h"
#include "foundation/log.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "support/lobby_fixture.h"
#include "support/screen_pixel_test.h"

namespace qv::gfx::testing {
namespace {

class LobbyPixels : public ScreenPixelTest {
protected:
    void SetUp() override {
        // The log and the resource file are opened before the base setup runs.
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        ASSERT_TRUE(openResourceFile(QV_DATA_FOLDER));
        gConfig.clear();
        gConfig.setSettingsPath(home.file("settings"));
        ScreenPixelTest::SetUp();
        // Stops when the base setup failed, so no session or screens are built.
        if (HasFatalFailure()) {
            return;
        }
        gCurrentTime = 40.0;
        news.setFolder(qv::utf8ToUtf16(home.path()));
        auto transport = std::make_unique<lobbytest::CapturingClient>();
        session.setClient(std::move(transport));
        session.userName = u"ann";
        session.initClient();
        // Connects, then reports success at once. The player id message with value 1 makes this
        // client player 1.
        session.connectToServer(4, u"127.0.0.1", 1);
        session.onConnectResult(0);
        CMNPlayerIdMsg own;
        own.value = 1;
        bool keep = false;
        session.onMessage(&own, keep);
        host.game = &game;
        host.width = kWidth;
        host.height = kHeight;

        ScreenFactories factories;
        // Keeps a pointer to the lobby screen that the manager creates, and gives that screen the
        // news manager.
        factories.internetMenu = [this] {
            auto screen = std::make_unique<WFScreenInternetMenuImpl>();
            lobby = screen.get();
            lobby->news = &news;
            return screen;
        };
        manager = std::make_unique<WFScreenManagerImpl>(std::move(factories));
        host.attachRoot(manager.get());
        manager->setDevice(device_.get());
        giveFonts(*manager);
        manager->setSession(&session);
        manager->setClientGame(&game);
        manager->oneTimeInitTree();
        // The bounds are inclusive: 0 to 1023 by 0 to 767.
        manager->setBounds(WFRect{0, 0, int32_t(kWidth) - 1, int32_t(kHeight) - 1});
        manager->initDeviceObjectsTree();
        manager->restoreDeviceObjectsTree();
        manager->showInternetMenu(false);
        // Five 0.3 s frames let the internet menu finish appearing before a test starts.
        for (int i = 0; i < 5; ++i) {
            advance(0.3);
        }
    }
    void TearDown() override {
        if (manager) {
            // The manager's device objects are deleted before the base teardown runs.
            manager->deleteDeviceObjectsTree();
            manager.reset();
        }
        ScreenPixelTest::TearDown();
        gConfig.clear();
        gConfig.setSettingsPath({});
    }
    void advance(double seconds) {
        gCurrentTime = gCurrentTime.load() + seconds;
        manager->frameMoveTree(static_cast<float>(seconds));
    }
    std::vector<uint32_t> draw() {
        // Clears to opaque white, so any probe that is not white is something drawn.
        device_->clear(clearflag::kTarget | clearflag::kDepth, 0xffffffffu, 1, 0);
        manager->renderTree();
        readBack();
        return pixels_;
    }
    static uint32_t at(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) {
        // The pixels are read row by row, and the alpha byte is masked off.
        return pixels[size_t(y) * kWidth + size_t(x)] & 0xffffffu;
    }

    qvtest::TempHome home;
    FakeScreenHost host;
    NewsManager news;
    CLINetSession session;
    CLIGameInstance game;
    WFScreenInternetMenuImpl* lobby = nullptr;
    std::unique_ptr<WFScreenManagerImpl> manager;
};

TEST_F(LobbyPixels, LobbyAndAJoinedGame) {
    ASSERT_EQ(manager->currentScreen(), lobby);
    lobby->setLobbyName(u"Riverside");
    ASSERT_FALSE(manager->onLobbyState(lobbytest::fixtureContents().release()));
    for (const char16_t* line : {u"anyone for Freecell?", u"after this one"}) {
        CMNChatMsg chat;
        chat.playerId = 3;
        chat.text = line;
        bool keep = false;
        session.onMessage(&chat, keep);
        // Passes the index of the chat line just added.
        lobby->onChatLine(int32_t(session.lobbyChat().size()) - 1, 0);
    }
    lobby->chatEntry->setText(u"hello all", true);
    lobby->sendChat();
    advance(0.02);
    const std::vector<uint32_t> shown = draw();
    if (const char* path = std::getenv("QV_LOBBY_PNG")) {
        writePng(path, shown, kWidth, kHeight);
    }
    const WFRect log = lobby->chatLog->rect;
    // A point 20 right and 10 down inside the chat log must be drawn over, not left as the white
    // clear.
    EXPECT_NE(at(shown, log.left + 20, log.top + 10), 0xffffffu);

    CMNGameJoinedMsg joined;
    // Player 1 (this client) joins game 10, which opens the details dialog.
    joined.first = 10;
    joined.second = 1;
    ASSERT_TRUE(lobby->onGameJoinedBroadcast(&joined));
    advance(0.02);
    const std::vector<uint32_t> dialog = draw();
    if (const char* path = std::getenv("QV_LOBBY_DIALOG_PNG")) {
        writePng(path, dialog, kWidth, kHeight);
    }
    const WFRect r = lobby->detailsDlg->rect;
    // The title bar lies above the dialog's rectangle, so the probe is 3 above its top. The body
    // is probed 5 inside its bottom-left corner.
    EXPECT_EQ(at(dialog, r.right - 40, r.top - 3), GameDetailsDlg::kFrameColour & 0xffffffu);
    EXPECT_EQ(at(dialog, r.left + 5, r.bottom - 5), GameDetailsDlg::kBodyColour & 0xffffffu);
}

}  // namespace
}  // namespace qv::gfx::testing
