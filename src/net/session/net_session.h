// The program's one network session: turns every incoming message into one call on the client
// game, the application or the news store, keeps the lobby and game chats, reports connection
// events to the application, and offers one send operation per request of the client. Runs on
// the window thread, except onResolvingHost (the application's worker thread).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "net/session/client_session.h"
#include "net/session/session_app.h"
#include "net/session/session_game.h"

class NewsManager;
class CMNPublishGameMsg;

struct CLIChatLine {
    std::u16string text;       // already filtered
    double receiveTime = 0.0;  // program clock, seconds
    int32_t senderId = -1;
};

class CLINetSession : public WFClientSession {
public:
    static constexpr int32_t kClientKind = 1;
    static constexpr char16_t kVersion[] = u"1.42";
    // Lines kept per chat; the oldest goes first.
    static constexpr size_t kMaxChatLines = 200;

    CLINetSession();
    ~CLINetSession() override;

    void setApp(WFSessionApp* app) { app_ = app; }
    void setGame(WFSessionGame* game) { game_ = game; }
    // The global news store unless a test gives its own.
    void setNewsManager(NewsManager* news) { news_ = news; }

    bool onResolvingHost(const std::u16string& host) override;
    bool onConnecting(const std::u16string& address) override;
    bool onConnectResult(int32_t code) override;
    bool onConnectionLost() override;
    bool isReadyForMessages() override;
    int32_t getLastNewsId() override;
    bool onMessage(CMNNetMsg* message, bool& keep) override;

    // Each numbers its message and returns whether it was sent.
    bool sendGameReceived();
    bool sendGameLoaded();
    // The character comes from the setting "localCharacter" when it names one.
    bool sendPublishGame(CMNPublishGameMsg& message);
    bool sendStartGame(int32_t gameId);
    bool sendJoinGame(int32_t gameId);
    // On success the client game receives the pending move (with its message) and locks the
    // piles until the server answers; a move that was not sent leaves nothing pending.
    bool sendMove(int32_t playerId, int32_t sourcePileId, int32_t stackStartIndex,
                  int32_t targetPileId, int32_t targetCardId, int32_t moverPoints,
                  int32_t moverProgress, int32_t movePoints, int32_t chainFactor, int32_t stackSize,
                  const uint8_t (&bytes)[3], CMNPlayer* player, CMNPile* pile, int32_t value);
    bool sendStockClick(int32_t playerId);
    bool sendLeaveGame(int32_t reason);
    // Only while logged in.
    bool sendLobbyChat(const std::u16string& text);
    bool sendGameChat(const std::u16string& text);
    bool sendNewGameRequest();
    bool sendEndGameRequest();

    const std::deque<CLIChatLine>& lobbyChat() const { return lobbyChat_; }
    const std::deque<CLIChatLine>& gameChat() const { return gameChat_; }
    void clearGameChat() { gameChat_.clear(); }
    void clearLobbyChat() { lobbyChat_.clear(); }

private:
    bool sendChat(const std::u16string& text, int32_t channel);
    void onChat(CMNNetMsg* message);
    bool onMove(CMNNetMsg* message, bool& keep);
    void onGameSetup(CMNNetMsg* message);
    bool dispatchToGame(CMNNetMsg* message, bool& keep);
    bool dispatchToApp(CMNNetMsg* message, bool& keep);

    WFSessionGame* game_ = nullptr;  // the client game; none until the scene is set up
    WFSessionApp* app_ = nullptr;    // the application
    NewsManager* news_;
    std::deque<CLIChatLine> gameChat_;   // channel 1, oldest first
    std::deque<CLIChatLine> lobbyChat_;  // channel 0, oldest first
};
