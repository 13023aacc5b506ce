// Stand-ins for the application and the client game that record what the network session
// calls on them, in order, as short texts ("onConnectionFailed 11"), and keep the messages
// they are told to keep.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/game_snapshot.h"
#include "net/lobby_game.h"
#include "net/lobby_messages.h"
#include "net/session/session_app.h"
#include "net/session/session_game.h"

namespace qvtest {

// Stands in for the application. Each callback is recorded as a short text in events, in call
// order, with its numbers appended. Callbacks that are handed a message return false when the fake
// has taken that message and true when it has not. A test can therefore check both the order of
// calls and who owns each message afterwards.
struct FakeApp : WFSessionApp {
    std::vector<std::string> events;
    bool keepMessages = false;  // answer "taken" for every message offered
    std::vector<std::unique_ptr<CMNNetMsg>> kept;

    void note(const std::string& event) { events.push_back(event); }
    // Records the event. When keepMessages is set, the fake adopts the message into kept, where
    // the unique_ptr will delete it, and answers false to say it was taken. Otherwise it answers
    // true and leaves the message alone.
    bool offer(const std::string& event, CMNNetMsg* message) {
        note(event);
        if (keepMessages) {
            kept.emplace_back(message);
            return false;
        }
        return true;
    }

    void onConnectStarted(const std::u16string&) override { note("onConnectStarted"); }
    void onConnectProgress(const std::u16string&) override { note("onConnectProgress"); }
    void onConnected() override { note("onConnected"); }
    void onConnectionFailed(int32_t code) override {
        note("onConnectionFailed " + std::to_string(code));
    }
    void onDisconnected(int32_t code) override { note("onDisconnected " + std::to_string(code)); }
    // Edits the text in place, turning every '!' code unit into '*' (for example "hi!" becomes
    // "hi*"). It records no event, so filtering never shows up in events.
    void filterChatText(std::u16string& text) override {
        for (char16_t& unit : text) {
            if (unit == u'!') {
                unit = u'*';
            }
        }
    }
    void onChatLine(int32_t index, int32_t channel) override {
        note("onChatLine " + std::to_string(index) + " " + std::to_string(channel));
    }
    bool onGameRemoved(CMNGameRemovedMsg* m) override { return offer("onGameRemoved", m); }
    bool onGameAnnounced(CMNGameAnnouncedMsg* m) override { return offer("onGameAnnounced", m); }
    bool onGameJoinedBroadcast(CMNGameJoinedMsg* m) override {
        return offer("onGameJoinedBroadcast", m);
    }
    void onNetGameStarting() override { note("onNetGameStarting"); }
    void onActiveGameInfo(CMNGameStartedMsg*) override { note("onActiveGameInfo"); }
    // Takes the reply whatever keepMessages says. The reset deletes any earlier reply, so a second
    // log-in reply replaces the first one.
    bool onLobbyList(CMNLoginReplyMsg* m) override {
        note("onLobbyList");
        lobbyList.reset(m);  // the application keeps the reply, replacing the one before
        return false;
    }
    bool onLobbyState(CMNLobbyContentsMsg* m) override { return offer("onLobbyState", m); }
    bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* m) override {
        return offer("onPlayerEnteredLobby", m);
    }
    bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* m) override {
        return offer("onPlayerLeftLobby", m);
    }
    void onAccountCreationResult(int32_t code) override {
        note("onAccountCreationResult " + std::to_string(code));
    }
    bool onGamePlayerStateChanged(CMNPlayerStateMsg* m) override {
        return offer("onGamePlayerStateChanged", m);
    }
    void onAccountCreationDone() override { note("onAccountCreationDone"); }
    void onStartGameResult() override { note("onStartGameResult"); }
    void onJoinGameResult() override { note("onJoinGameResult"); }
    void onPasswordReminderResult(int32_t code) override {
        note("onPasswordReminderResult " + std::to_string(code));
    }
    void onPlayerWantsRestart(int32_t id) override {
        note("onPlayerWantsRestart " + std::to_string(id));
    }
    void onPlayerRestartLoading(int32_t id) override {
        note("onPlayerRestartLoading " + std::to_string(id));
    }
    void onPlayerRestartReady(int32_t id) override {
        note("onPlayerRestartReady " + std::to_string(id));
    }
    void showGameScreen() override { note("showGameScreen"); }
    void setDisconnectReason(int32_t reason) override {
        note("setDisconnectReason " + std::to_string(reason));
    }

    // Owns the latest log-in reply handed to onLobbyList. It is null until the first one arrives.
    std::unique_ptr<CMNLoginReplyMsg> lobbyList;
};

// Stands in for the client game. It records calls as texts in the same way as FakeApp. Its public
// fields set what the queries answer (idle, gameState, snapshotGood, applyAnswer) and hold what
// the session hands over (queued, kept, pending).
struct FakeGame : WFSessionGame {
    std::vector<std::string> events;
    // What readyForMessages answers. requestLoad clears it, and it stays false until a test sets
    // it back.
    bool idle = true;
    bool applyAnswer = true;  // what the apply operations answer
    bool snapshotGood = true;
    int32_t gameState = 0;
    // Stays -1 until setLocalPlayerState is called.
    int32_t localPlayerState = -1;
    bool sendLoaded = false;
    // queued holds messages passed on through queueNetMessage. kept holds messages the handlers
    // below took.
    std::vector<std::unique_ptr<CMNNetMsg>> queued;
    std::vector<std::unique_ptr<CMNNetMsg>> kept;
    // Pending moves keyed by their sequence number. It owns them, and findPendingMove hands out
    // pointers into it.
    std::map<int32_t, std::unique_ptr<CLIPendingNetMove>> pending;
    CMNLobbyGame lobby;

    void note(const std::string& event) { events.push_back(event); }
    // When applyAnswer is false, the message is taken into kept and false is returned. When it is
    // true, the message is not touched and true is returned.
    bool answer(const std::string& event, CMNNetMsg* message) {
        note(event);
        if (!applyAnswer) {
            kept.emplace_back(message);
        }
        return applyAnswer;
    }

    bool readyForMessages() const override { return idle; }
    // The type is read and noted before the move, because the unique_ptr is empty afterwards.
    void queueNetMessage(std::unique_ptr<CMNNetMsg> message) override {
        note("queueNetMessage " + std::to_string(message->type));
        queued.push_back(std::move(message));
    }
    bool applyNetMove(CMNMoveMsg* m, bool, bool) override { return answer("applyNetMove", m); }
    bool applyNetMoveNow(CMNMoveMsg* m) override { return answer("applyNetMoveNow", m); }
    bool applyNetStockClick(CMNStockClickMsg* m, bool) override {
        return answer("applyNetStockClick", m);
    }
    bool onMoveResult(CMNMoveRejectedMsg* m, bool) override { return answer("onMoveResult", m); }
    // Always takes the result, whatever applyAnswer says.
    bool onGameResult(CMNGameResultMsg* m) override {
        note("onGameResult");
        kept.emplace_back(m);
        return false;
    }
    // Returns a pointer that does not own the move, or nullptr for an unknown number. The pointer
    // stays valid only while that entry remains in pending.
    CLIPendingNetMove* findPendingMove(int32_t sequenceNumber) override {
        auto it = pending.find(sequenceNumber);
        return it == pending.end() ? nullptr : it->second.get();
    }
    // The key is read before the move empties the unique_ptr. A second move with the same number
    // replaces the first one and destroys it.
    void addPendingMove(std::unique_ptr<CLIPendingNetMove> move) override {
        note("addPendingMove " + std::to_string(move->message->sequenceNumber));
        const int32_t key = move->message->sequenceNumber;
        pending[key] = std::move(move);
    }
    void queueNetMoveId(int32_t pileId, int32_t sequenceNumber) override {
        note("queueNetMoveId " + std::to_string(pileId) + " " + std::to_string(sequenceNumber));
    }
    bool readSnapshot(const CMNGameSnapshot&) override {
        note("readSnapshot");
        return snapshotGood;
    }
    // Clearing idle makes readyForMessages answer false from now on, as a loading table would.
    void requestLoad() override {
        note("requestLoad");
        idle = false;
    }
    void setLocalPlayerState(int32_t state) override {
        note("setLocalPlayerState " + std::to_string(state));
        localPlayerState = state;
    }
    int32_t getGameState() const override { return gameState; }
    // The value is stored in sendLoaded but is not part of the event text.
    void setSendLoadedWhenIdle(bool send) override {
        note("setSendLoadedWhenIdle");
        sendLoaded = send;
    }
    CMNLobbyGame& lobbyGame() override { return lobby; }
};

}  // namespace qvtest
