// The internet lobby inside the real screen manager over the test host, the recording device
// and fonts, a logged-in network session whose sends are decoded and kept, and the real client
// game. The lobby fixture holds five players (ann, the local player, 1; bob 2; cy 3; dee 4;
// eve 5), two open games (10: bob's Klondike for three with bob; 11: cy's Freecell for two
// with cy and dee) and one running game (30: fay 6 and gus 7 playing, hal 8 gone, state 3).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "foundation/resources.h"
#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/net_msg_factory.h"
#include "net/session/net_session.h"
#include "net/session/news_manager.h"
#include "net/transport/client.h"
#include "net/wire/serializer.h"
#include "platform/text.h"
#include "screens/game_details_dlg.h"
#include "screens/message_dlg.h"
#include "screens/screen_internet_menu_impl.h"
#include "screens/screen_main_menu_impl.h"
#include "screens/screen_manager_impl.h"
#include "screens/text_info_dlg.h"
#include "support/fake_screen_host.h"
#include "support/fake_screens.h"
#include "support/recording_device.h"
#include "support/recording_font.h"
#include "support/temp_home.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/panel.h"
#include "ui/text_box.h"
#include "ui/text_field.h"

namespace lobbytest {

// A transport that connects nowhere and decodes every message the session sends.
class CapturingClient : public WFClient {
public:
    // Every lifecycle call succeeds without doing anything; only shutdown is counted.
    bool startup() override { return true; }
    bool init() override { return true; }
    bool cleanup() override { return true; }
    bool shutdown() override {
        ++shutdowns;
        return true;
    }
    bool connectToServer(int32_t, const std::u16string&, int32_t) override { return true; }
    // Decodes the bytes back into a message with the program's message factory; bytes that decode
    // to nothing are dropped, yet the send still reports success.
    bool sendMessage(const uint8_t* bytes, int32_t length) override {
        WFDeserializer in(bytes, length);
        std::unique_ptr<CMNNetMsg> message = GetNetMsgFromDeserializer(in);
        if (message) {
            sent.push_back(std::move(message));
        }
        return true;
    }
    void pump() override {}
    // Always reports failure to look up a master server address.
    bool getMasterServerIP(std::u16string&, int32_t, qv::ManualResetEvent*) override {
        return false;
    }

    std::vector<std::unique_ptr<CMNNetMsg>> sent;
    int shutdowns = 0;
};

// The state defaults to 0; the fixture gives hal state 3.
inline std::unique_ptr<CMNLobbyPlayer> player(int32_t id, const std::u16string& name,
                                              int32_t state = 0) {
    auto made = std::make_unique<CMNLobbyPlayer>();
    made->playerId = id;
    made->name = name;
    made->state = state;
    return made;
}

// Every game made here has difficulty 1 and match length 2; maxPlayers is narrowed to one byte.
inline std::unique_ptr<CMNLobbyGame> game(int32_t id, int32_t creator, int32_t type,
                                          int32_t maxPlayers,
                                          std::vector<std::unique_ptr<CMNLobbyPlayer>> members) {
    auto made = std::make_unique<CMNLobbyGame>();
    made->gameId = id;
    made->creatorId = creator;
    made->settings.gameType = type;
    made->settings.maxPlayers = static_cast<uint8_t>(maxPlayers);
    made->settings.difficulty = 1;
    made->settings.matchLength = 2;
    for (auto& member : members) {
        made->members.push_back(std::move(member));
    }
    return made;
}

// A fold expression pushes each pointer in argument order, since a braced list cannot move
// unique_ptr elements out of its const initializer list.
template <typename... T>
std::vector<std::unique_ptr<CMNLobbyPlayer>> members(T&&... each) {
    std::vector<std::unique_ptr<CMNLobbyPlayer>> out;
    (out.push_back(std::forward<T>(each)), ...);
    return out;
}

// The fixture's lobby contents.
inline std::unique_ptr<CMNLobbyContentsMsg> fixtureContents(int32_t own = 1) {
    // Names are picked as names[id - 1], so id 1 gets "ann" and id 5 gets "eve".
    auto contents = std::make_unique<CMNLobbyContentsMsg>();
    contents->ownPlayerId = own;
    const char16_t* names[] = {u"ann", u"bob", u"cy", u"dee", u"eve"};
    for (int32_t id = 1; id <= 5; ++id) {
        contents->players.add(player(id, names[id - 1]));
    }
    // Game 10 lists only its creator, bob, as member; game 11 lists both its players.
    contents->openGames.add(game(10, 2, 0, 3, members(player(2, u"bob"))));
    contents->openGames.add(game(11, 3, 1, 2, members(player(3, u"cy"), player(4, u"dee"))));
    contents->activeGames.add(
        game(30, 6, 4, 3, members(player(6, u"fay"), player(7, u"gus"), player(8, u"hal", 3))));
    return contents;
}

class LobbyTest : public RecordingDeviceTest {
protected:
    // The news folder lives in the temporary home; the session owns the transport, and client
    // keeps a raw pointer to read what was sent.
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        openResourceFile(QV_DATA_FOLDER);
        gCurrentTime = 100.0;
        news.setFolder(qv::utf8ToUtf16(home.path()));
        auto transport = std::make_unique<CapturingClient>();
        client = transport.get();
        session.setClient(std::move(transport));
        session.userName = u"ann";
        host.game = &game;
        // The table tests set the fixture up again around the same client game.
        game.setGameId(-1);
        game.lobbyGame().clearMembers();
    }
    // Releases the manager's device objects before the device test's own teardown runs.
    void TearDown() override {
        if (manager) {
            manager->deleteDeviceObjectsTree();
            manager.reset();
        }
        RecordingDeviceTest::TearDown();
    }

    // The manager built with the fake main menu and the real lobby, on the main menu.
    void buildManager() {
        ScreenFactories factories;
        // realMainMenu is read when the manager creates its main menu, so it must be set before
        // buildManager; exactly one of menu and realMenu is then set.
        factories.mainMenu = [this]() -> std::unique_ptr<WFScreenMainMenu> {
            if (realMainMenu) {
                auto screen = std::make_unique<WFScreenMainMenuImpl>();
                realMenu = screen.get();
                return screen;
            }
            auto screen = std::make_unique<FakeMainMenu>(log);
            menu = screen.get();
            return screen;
        };
        factories.internetMenu = [this] {
            auto screen = std::make_unique<WFScreenInternetMenuImpl>();
            lobby = screen.get();
            // Each lobby the manager creates gets the fixture's news manager.
            lobby->news = &news;
            return screen;
        };
        manager = std::make_unique<WFScreenManagerImpl>(std::move(factories));
        host.attachRoot(manager.get());
        manager->setDevice(device.get());
        manager->setSmallBoldFont(&smallBold);
        manager->setSmallFont(&small);
        // The medium bold font is the small font here.
        manager->setMediumBoldFont(&small);
        manager->setLargeFont(&large);
        manager->setSession(&session);
        manager->setClientGame(&game);
        manager->oneTimeInitTree();
        // An inclusive rectangle, a 1024 by 768 area.
        manager->setBounds(WFRect{0, 0, 1023, 767});
        manager->initDeviceObjectsTree();
        manager->restoreDeviceObjectsTree();
        frame();
        settle();
        // The details dialog is taken from the lobby after the build, so tests can reach it
        // directly.
        dialog = lobby->detailsDlg;
    }
    // Logged in as player 1 (or not), the manager built and the lobby entered.
    void enter(bool loggedIn = true) {
        // The connection goes through the capturing transport, and the result 0 is fed in by hand
        // as if the server had accepted it.
        if (loggedIn) {
            session.initClient();
            session.connectToServer(4, u"127.0.0.1", 1);
            session.onConnectResult(0);
        }
        // The own id is set to 1 whether or not the session logged in.
        setOwnId(1);
        buildManager();
        manager->showInternetMenu(true);
        settle();
        // Clears the log so tests see only the calls made after the lobby is entered.
        log->clear();
    }
    void setOwnId(int32_t id) {
        // Feeds a player id message into the session as if it came from the server; the keep flag
        // is ignored afterwards.
        CMNPlayerIdMsg message;
        message.value = id;
        bool keep = false;
        session.onMessage(&message, keep);
    }
    // Entered, with the fixture's contents received.
    void enterWithContents() {
        enter();
        // The manager must answer false for the fixture's contents.
        ASSERT_FALSE(manager->onLobbyState(fixtureContents().release()));
    }
    void frame(double seconds = 0.02) {
        gCurrentTime = gCurrentTime.load() + seconds;
        manager->frameMoveTree(static_cast<float>(seconds));
    }
    void settle() {
        for (int i = 0; i < 100 && manager->transitionState() != WFScreenManagerImpl::kIdle; ++i) {
            frame();
        }
    }

    // A chat line as the server relays it; returns its index.
    int32_t chat(int32_t sender, const std::u16string& text, int32_t channel) {
        CMNChatMsg message;
        message.playerId = sender;
        message.text = text;
        message.channel = channel;
        bool keep = false;
        session.onMessage(&message, keep);
        const auto& lines = channel == 0 ? session.lobbyChat() : session.gameChat();
        return static_cast<int32_t>(lines.size()) - 1;
    }

    // The messages the session sent since the last call, as "type" or "type:value" texts.
    std::vector<std::string> takeSent() {
        std::vector<std::string> out;
        for (const auto& message : client->sent) {
            out.push_back(describe(*message));
        }
        client->sent.clear();
        return out;
    }
    // Gives the numeric type, plus a value for the five listed types: a chat "hi" on channel 0
    // reads "<type>:0:hi", a published game "<type>:gameType,maxPlayers,difficulty,matchLength".
    static std::string describe(const CMNNetMsg& message) {
        const std::string type = std::to_string(message.type);
        switch (message.type) {
            case kMsgStartGame:
                return type + ":" + std::to_string(static_cast<const CMNIntMsg&>(message).value);
            case kMsgJoinGame:
                return type + ":" +
                       std::to_string(static_cast<const CMNJoinGameMsg&>(message).gameId);
            case kMsgLeaveGame:
                return type + ":" + std::to_string(static_cast<const CMNCodeMsg&>(message).code);
            case kMsgChat: {
                const auto& chat = static_cast<const CMNChatMsg&>(message);
                return type + ":" + std::to_string(chat.channel) + ":" + qv::utf16ToUtf8(chat.text);
            }
            case kMsgPublishGame: {
                const auto& settings = static_cast<const CMNPublishGameMsg&>(message).settings;
                return type + ":" + std::to_string(settings.gameType) + "," +
                       std::to_string(settings.maxPlayers) + "," +
                       std::to_string(settings.difficulty) + "," +
                       std::to_string(settings.matchLength);
            }
            default:
                return type;
        }
    }

    // One "key text" string per list item, in list order.
    static std::vector<std::string> rows(const WFListBox* list) {
        std::vector<std::string> out;
        for (const auto& item : list->items) {
            out.push_back(std::to_string(item.key) + " " + qv::utf16ToUtf8(item.text));
        }
        return out;
    }
    static std::vector<int32_t> keys(const WFListBox* list) {
        std::vector<int32_t> out;
        for (const auto& item : list->items) {
            out.push_back(item.key);
        }
        return out;
    }
    static std::string text(const WFTextBox* box) { return qv::utf16ToUtf8(box->text); }
    std::vector<int32_t> rosterIds() {
        std::vector<int32_t> out;
        for (const auto& member : game.lobbyGame().members) {
            out.push_back(member->playerId);
        }
        return out;
    }
    // The topmost throw-away message box under the control, or null.
    static MessageDlg* lastBox(WFControl* parent) {
        // Searches from the last child backwards, so the most recently added visible throw-away
        // box wins.
        for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
            auto* box = dynamic_cast<MessageDlg*>(it->get());
            if (box != nullptr && box->deleteWhenClosed && box->visible) {
                return box;
            }
        }
        return nullptr;
    }
    // The throw-away message boxes the control holds, shown or not.
    static int throwAwayBoxes(WFControl* parent) {
        int n = 0;
        for (const auto& child : parent->children) {
            auto* box = dynamic_cast<MessageDlg*>(child.get());
            n += box != nullptr && box->deleteWhenClosed ? 1 : 0;
        }
        return n;
    }
    static std::string boxTitle(WFControl* parent) {
        MessageDlg* box = lastBox(parent);
        // An empty string when no visible throw-away box exists.
        return box != nullptr ? qv::utf16ToUtf8(box->title) : std::string();
    }

    // Declared first, so the temporary home outlives the news manager that uses its folder.
    qvtest::TempHome home;
    FakeScreenHost host;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont large{30};
    CLINetSession session;
    CapturingClient* client = nullptr;
    NewsManager news;
    // Outlives the manager, which is reset in TearDown, and is pointed to by host.game.
    CLIGameInstance game;
    CallLog log = std::make_shared<std::vector<std::string>>();
    // Stays null when realMainMenu is set.
    FakeMainMenu* menu = nullptr;
    // Set before building: the program's own main menu in place of the fake.
    bool realMainMenu = false;
    WFScreenMainMenuImpl* realMenu = nullptr;
    WFScreenInternetMenuImpl* lobby = nullptr;
    GameDetailsDlg* dialog = nullptr;
    std::unique_ptr<WFScreenManagerImpl> manager;
};

}  // namespace lobbytest
