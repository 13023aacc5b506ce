// WFScreenInternetMenuImpl: the internet lobby. It shows the lobby chat, the open games, the
// players in the lobby and in running games, keeps the last lobby contents the server sent and
// applies every later lobby message to them (screen_internet_menu_lobby.cpp), and is where
// games are created, published, joined, started and left through the game details dialog and
// the network session. Disconnecting returns to the main menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/lobby_messages.h"
#include "screens/screen_internet_menu.h"

class CLIGameInstance;
class GameDetailsDlg;
class MessageDlg;
class NewsManager;
class ScreenHost;
class TextInfoDlg;
class WFLabel;
class WFListBox;
class WFMenuButton;
class WFTextBox;
class WFTextField;
class WFTextLink;

class WFScreenInternetMenuImpl : public WFScreenInternetMenu {
public:
    static constexpr int32_t kMenuMusic = 37;
    static constexpr int32_t kChatMaxLength = 110;
    static constexpr int32_t kDisconnectCodeUser = 3;
    static constexpr int32_t kLeaveOpenGame = 2;
    static constexpr int32_t kListRows = 10;
    // The most players and games (open and running) the lobby keeps: far beyond any real lobby,
    // whose contents, sent in one frame of at most 10 KB, cannot list even a thousand players.
    // A server that announces more is refused the rest, so that its flood can neither grow the
    // lists without end nor slow each message down.
    static constexpr size_t kMaxLobbyPlayers = 2000;
    static constexpr size_t kMaxLobbyGames = 2000;
    // Of the entries a cap refuses, the first and then every this many are logged.
    static constexpr int32_t kCapLogEvery = 1000;

    WFScreenInternetMenuImpl();
    ~WFScreenInternetMenuImpl() override;

    void onAppActivate() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;
    void onEnter() override;
    void onLeave() override;

    // The lobby messages (screen_internet_menu_lobby.cpp). True: the caller deletes the
    // message; onLobbyState keeps its message and answers false.
    bool onLobbyState(CMNLobbyContentsMsg* message) override;
    bool onGameAnnounced(CMNGameAnnouncedMsg* message) override;
    bool onGameJoinedBroadcast(CMNGameJoinedMsg* message) override;
    bool onActiveGameInfo(CMNGameStartedMsg* message) override;
    bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) override;
    bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) override;
    bool onGameRemoved(CMNGameRemovedMsg* message) override;
    bool onGamePlayerStateChanged(CMNPlayerStateMsg* message) override;
    std::u16string getOpenGameInfo(const CMNLobbyGame& game) const;

    void onStartGameResult() override;
    void onJoinGameResult() override;
    void onChatLine(int32_t lineIndex, int32_t channel) override;
    void setLobbyName(const std::u16string& name) override;

    // Controls and requests.
    void showControls();
    void hideControls();
    void resetControls();
    void onOpenGameSelected();
    void onCreateGameButtonPress();
    void publishGame(int32_t maxPlayers, int32_t gameType, int32_t difficulty, int32_t duration);
    void joinGame();
    void onStartGameButtonPress();
    void leaveGame();
    void onGameDetailsClosed();
    void sendChat();
    void showNews();
    void onDisconnectButtonPress();
    void closeDisconnectPrompt();
    void disconnect();
    // Nothing: the status box closes only when the server answers.
    void onStatusBoxCancel() {}

    // What the dialog reads.
    const CMNLobbyContentsMsg* getLobbyState() const { return lobbyState.get(); }
    int32_t ownPlayerId() const;
    std::u16string userName() const;
    // The name of a lobby player, shown as the lobby shows names; empty when not listed.
    std::u16string playerName(int32_t playerId) const;
    ScreenHost* host() const;

    WFLabel* chatLabel = nullptr;  // children: the tree owns them
    WFTextBox* chatLog = nullptr;
    WFTextField* chatEntry = nullptr;
    WFListBox* openGamesList = nullptr;
    WFMenuButton* joinButton = nullptr;
    WFMenuButton* createButton = nullptr;
    WFMenuButton* sendButton = nullptr;
    WFMenuButton* disconnectButton = nullptr;
    WFListBox* lobbyPlayersList = nullptr;
    WFLabel* openGamesLabel = nullptr;
    WFLabel* lobbyPlayersLabel = nullptr;
    WFLabel* lobbyNameLabel = nullptr;
    WFListBox* gamePlayersList = nullptr;
    WFLabel* gamePlayersLabel = nullptr;
    CMNPublishGameMsg publishRequest;
    std::unique_ptr<CMNLobbyContentsMsg> lobbyState;
    GameDetailsDlg* detailsDlg = nullptr;
    CMNLobbyGame* ownGame = nullptr;  // points into lobbyState
    std::u16string lobbyName;
    MessageDlg* statusBox = nullptr;
    MessageDlg* disconnectPrompt = nullptr;
    TextInfoDlg* newsDlg = nullptr;
    WFTextLink* newsLink = nullptr;
    // The global news store unless a test gives its own.
    NewsManager* news;

private:
    CLIGameInstance* client() const;
    // The client game's copy of the game the local player is in; null without a client game.
    CMNLobbyGame* roster() const;
    void clearRoster();
    void updateJoinButton();
    void hideStatusBox();
    // A message that names something the lobby state does not hold is dropped with this line.
    bool dropped(const char16_t* operation, const char16_t* what, int32_t id) const;
    // An entry refused because its list is full; `count` counts the refusals since the lobby
    // contents came.
    bool droppedOverCap(const char16_t* operation, const char16_t* what, int32_t id, size_t cap,
                        int32_t& count) const;
    // Logs a game whose limit of players was read as four.
    void noteSeatLimit(const char16_t* operation, const CMNLobbyGame& game) const;
    // At the cap of games: drops a game that is neither the own game nor the client game's,
    // the newest open game first, else a running one. False when there is none.
    bool makeRoomForOwnGame(int32_t ownGameId);
    // A join answer for the local player that is dropped: the join failed.
    bool droppedOwnJoin(const CMNGameJoinedMsg& message, const char16_t* what, int32_t id);
    void addLobbyPlayerRow(const CMNLobbyPlayer& player);
    void addGamePlayerRow(const CMNLobbyPlayer& member);
    void refreshGameRow(const CMNLobbyGame& game);
    void showChatLine(int32_t senderId, const std::u16string& text);
    void placeLobbyNameLabel(int32_t margin);

    int32_t playersOverCap = 0;  // players refused by kMaxLobbyPlayers
    int32_t gamesOverCap = 0;    // games refused by kMaxLobbyGames
};
