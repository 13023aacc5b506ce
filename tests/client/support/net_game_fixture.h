// A networked client game: the client game and a real client session logged in to the
// loopback peer on 127.0.0.1, a game (three seats unless asked) set up by the peer from its
// own model and sent whole, the clock settable. Helpers send the game's messages, step frames, and
// check that every card is in exactly one place.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_player.h"
#include "model/basic_game_instance.h"
#include "net/game_messages.h"
#include "net/session/net_session.h"
#include "support/client_game_fixture.h"
#include "support/loopback_lobby_peer.h"
#include "support/table_checks.h"

namespace qvtest {

// How a single server message comes: queued as any move, as an immediate move (a move only),
// or with the result.
enum class Delivery { Queued, Immediate, WithTheResult };

inline std::string deliveryName(Delivery delivery) {
    switch (delivery) {
        case Delivery::Queued:
            return "Queued";
        case Delivery::Immediate:
            return "Immediate";
        case Delivery::WithTheResult:
            return "WithTheResult";
    }
    return "Unknown";
}

// A variant's name for a parameterised test's name.
inline std::string variantName(int32_t type) {
    static const char* const kNames[] = {"Klondike", "Freecell", "Thirteen", "Golf", "Ruvod"};
    return type >= 0 && type < 5 ? kNames[type] : "Unknown";
}

class NetGameTest : public ClientGameFixture<> {
protected:
    static constexpr int kLoadTimeoutMs = 20000;

    // Sets up the peer's game of `type` for the seats, logs the session in as the first
    // seat and lets the client load the table sent to it.
    void startNetGame(uint32_t seed, int32_t type, int32_t seats = 3) {
        SetUpGame(seed);
        server.setupLocalGame(type, 2, seats);
        server.setGameState(eGameStateCountDown);
        server.setGameState(eGameStatePlay);
        ownId = server.getPlayer(0)->id;
        // The session hands the game nothing until a table has loaded: a single-player one
        // stands on it first, as when the program starts.
        game->newGame(seats, type, 2, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        solver.stopGame();
        game->setNetSession(&session);
        session.setGame(game.get());
        session.createClient();
        ASSERT_TRUE(peer.logIn(session, ownId));
        host.loggedIn = true;
        host.ownPlayerId = ownId;
        loadServerTable();
    }
    void TearDown() override {
        session.setGame(nullptr);
        session.destroyClient();
        ClientGameFixture<>::TearDown();
    }

    CLIPlayer* seat(int32_t index) { return static_cast<CLIPlayer*>(game->getPlayer(index)); }
    // The local player's seat on the server's table.
    CMNPlayer* mine() { return server.getPlayerById(ownId); }
    // The player presses the stock: the cards fly, and the click is sent when they land.
    std::unique_ptr<CMNStockClickMsg> ownClick() {
        game->dealFromStock(local, false);
        runFor(0.5);
        return readSent<CMNStockClickMsg>(kMsgStockClick);
    }
    // The server reads an own click: it deals it on its table; the echo to send.
    std::unique_ptr<CMNStockClickMsg> serverDeals() {
        server.dealFromStock(mine(), true);
        auto echo = std::make_unique<CMNStockClickMsg>();
        echo->value = ownId;
        return echo;
    }
    // The server's game `id` starts afresh, a new deal of two seats, its table not sent yet.
    void serverDealsNextGame(int32_t type, int32_t id) {
        server.clear();
        ASSERT_TRUE(server.setupLocalGame(type, 2, 2));
        server.setGameState(eGameStateCountDown);
        server.setGameState(eGameStatePlay);
        server.setGameId(id);
        ASSERT_EQ(server.getPlayer(0)->id, ownId);
    }
    // The result, in one receive with what was sent before it and no frame between them.
    void resultNow() {
        const CMNGameResultMsg* before = game->resultMessage.get();
        sendServerResult(eEndShotClock);
        deliverWithoutFrames(8, [&] { return game->resultMessage.get() != before; });
        ASSERT_NE(game->resultMessage.get(), before);
        runFor(0.5);
    }
    // The server reads the player's click, deals it on its table and echoes it.
    void echoClick() {
        auto echo = serverDeals();
        serve(*echo);
        runFor(0.5);
    }
    static CLICardStack* stack(CMNPile* pile) { return dynamic_cast<CLICardStack*>(pile); }
    // Gives the pile's top card a rank and suit, face up.
    static void setTop(CMNPile* pile, int32_t rank, int32_t suit) {
        CMNCard* card = pile->topCard();
        ASSERT_NE(card, nullptr);
        card->rank = rank;
        card->suit = suit;
        card->setFaceUp(true);
    }
    // One frame a little later on the clock.
    void frame(double step = 0.05) {
        gCurrentTime = gCurrentTime.load() + step;
        game->update();
    }
    void runFor(double seconds, double step = 0.05) {
        for (double t = 0; t < seconds; t += step) {
            frame(step);
        }
    }
    // The local player moves the cards from `index` up from `source` to `target`, sent to the
    // server; returns the move as the peer read it.
    std::unique_ptr<CMNMoveMsg> localMove(CMNPile* source, int32_t index, CMNPile* target) {
        CLICardStack* moving = game->adoptStack(source->takeCards(index));
        EXPECT_NE(moving, nullptr);
        game->requestMove(local, stack(source), stack(target), moving, true);
        return readSent<CMNMoveMsg>(kMsgMove);
    }
    template <class M>
    std::unique_ptr<M> readSent(uint8_t type) {
        peer.pump(ScriptedPeer::kWaitMs);
        for (auto it = peer.received.begin(); it != peer.received.end(); ++it) {
            if ((*it)->type == type) {
                std::unique_ptr<M> m(static_cast<M*>(it->release()));
                peer.received.erase(it);
                return m;
            }
        }
        ADD_FAILURE() << "the client sent no message of type " << int(type);
        return nullptr;
    }
    // True when the client sent no message of the type since the last read.
    bool readSentNone(uint8_t type) {
        peer.pump(0);
        return std::none_of(peer.received.begin(), peer.received.end(),
                            [type](const auto& m) { return m->type == type; });
    }
    // The server's echo of a local move, with the mover's totals as the server counts them.
    void echo(const CMNMoveMsg& sent, int32_t serverPoints, int32_t serverProgress,
              int32_t seconds = 30, int32_t lateMoves = 0) {
        auto m = copyMove(sent);
        m->value = sent.sequenceNumber;
        m->moverPoints = serverPoints;
        m->moverProgress = serverProgress;
        m->duration = seconds;
        m->lateMoveCount = lateMoves;
        serve(*m);
    }
    static std::unique_ptr<CMNMoveMsg> copyMove(const CMNMoveMsg& from) {
        auto made = std::make_unique<CMNMoveMsg>();
        CMNMoveMsg& m = *made;
        m.value = from.value;
        m.playerId = from.playerId;
        m.sourcePileId = from.sourcePileId;
        m.targetPileId = from.targetPileId;
        m.targetCardId = from.targetCardId;
        m.stackStartIndex = from.stackStartIndex;
        m.movePoints = from.movePoints;
        m.chainFactor = from.chainFactor;
        m.moverPoints = from.moverPoints;
        m.moverProgress = from.moverProgress;
        m.stackSize = from.stackSize;
        m.duration = from.duration;
        m.lateMoveCount = from.lateMoveCount;
        m.immediate = from.immediate;
        return made;
    }
    // Another player's move of the cards from `index` up.
    std::unique_ptr<CMNMoveMsg> remoteMove(CMNPlayer* player, CMNPile* source, int32_t index,
                                           CMNPile* target, int32_t points = 0) {
        auto made = std::make_unique<CMNMoveMsg>();
        CMNMoveMsg& m = *made;
        m.value = 900 + index;
        m.playerId = player->id;
        m.sourcePileId = source->id;
        m.targetPileId = target->id;
        m.stackStartIndex = index;
        m.stackSize = source->getNumCards() - index;
        m.movePoints = points;
        m.duration = 30;
        return made;
    }
    void serve(CMNNetMsg& message) {
        ASSERT_TRUE(peer.send(message));
        peer.deliver(session);
    }
    // Lets the session read and dispatch what was sent, with no frame of the game between the
    // messages (as when they come in one receive), until `done` holds; at most `messages`
    // reads, one for each message sent.
    template <class Done>
    void deliverWithoutFrames(int messages, Done done) {
        for (int i = 0; i < messages && !done(); ++i) {
            peer.deliver(session);
        }
    }
    void refuse(int32_t sequence, int32_t beatenBy) {
        CMNMoveRejectedMsg m;
        m.first = sequence;
        m.second = beatenBy;
        serve(m);
    }

    // The peer sends its model's table as a set-up (a new deal, or the same game again) and
    // the client loads it.
    void resendSetup() {
        loadServerTable();
        expectSameTable(*game, server);
    }
    // The peer sends its model's table as a set-up; the client loads it and takes it over in
    // one frame.
    void sendServerTable() {
        CMNGameSetupMsg setup;
        server.writeSnapshot(setup.snapshot, false);
        ASSERT_TRUE(peer.send(setup));
        peer.deliver(session);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
    }
    // The peer sends its model's table as a set-up and the client loads it and plays.
    void loadServerTable() {
        ASSERT_NO_FATAL_FAILURE(sendServerTable());
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
        local = static_cast<CLIPlayer*>(game->getPlayer(0));
        ASSERT_EQ(local->id, ownId);
        cardsOnTable = countCards();
    }
    // The peer's table and the client's, to stage both alike.
    std::array<CMNGameInstance*, 2> bothTables() { return {&server, game.get()}; }
    // As stageCard, and a card that had that rank and suit elsewhere on the tables takes the
    // staged card's old ones: every card stays as often on the table as the decks hold it, so
    // that the table can still be sent whole.
    void stageCardSwapped(int32_t pileId, int32_t index, int32_t rank, int32_t suit) {
        const CMNCard* staged = server.findPileById(pileId)->getCardAt(index);
        ASSERT_NE(staged, nullptr);
        const int32_t oldRank = staged->rank;
        const int32_t oldSuit = staged->suit;
        for (CMNPile* pile : tablePiles(server)) {
            for (int32_t i = 0; i < pile->getNumCards(); ++i) {
                const CMNCard* card = pile->getCardAt(i);
                if (card != staged && card->rank == rank && card->suit == suit) {
                    stageCard(pile->id, i, oldRank, oldSuit);
                    stageCard(pileId, index, rank, suit);
                    return;
                }
            }
        }
        stageCard(pileId, index, rank, suit);
    }
    // Gives the card at `index` of the pile with that id the same rank and suit on the
    // peer's table and on the client's; its face stays as it lies.
    void stageCard(int32_t pileId, int32_t index, int32_t rank, int32_t suit) {
        for (CMNGameInstance* table : bothTables()) {
            CMNPile* pile = table->findPileById(pileId);
            ASSERT_NE(pile, nullptr);
            CMNCard* card = pile->getCardAt(index);
            ASSERT_NE(card, nullptr);
            card->rank = rank;
            card->suit = suit;
        }
    }
    // A move of the peer's seat on its own model, as the message it sends, with the move's
    // points and progress and the seat's totals after it; null when its model refuses it.
    std::unique_ptr<CMNMoveMsg> peerMove(CMNPlayer* p, CMNPile* source, int32_t index,
                                         CMNPile* target) {
        auto m = std::make_unique<CMNMoveMsg>();
        m->playerId = p->id;
        m->sourcePileId = source->id;
        m->targetPileId = target->id;
        m->stackStartIndex = index;
        m->stackSize = source->getNumCards() - index;
        std::unique_ptr<CMNPile> cards = source->takeCards(index);
        int32_t points = 0, chain = 0;
        std::u16string text;
        if (!cards || !server.moveStack(p, source, target, cards.get(), 30, points, chain, text,
                                        false, false)) {
            ADD_FAILURE() << "the peer's model refused the move";
            return nullptr;
        }
        m->movePoints = points;
        m->chainFactor = chain;
        m->moverPoints = p->points;
        m->moverProgress = p->progress;
        m->duration = 30;
        return m;
    }
    // The result of the peer's game: every seat with the points its model counts.
    void sendServerResult(int32_t endReason) {
        CMNGameResultMsg result;
        result.endReason = endReason;
        for (const auto& p : server.players) {
            auto r = std::make_unique<CMNPlayerResultRecord>();
            r->playerId = p->id;
            r->points = p->points;
            result.addPlayerResult(std::move(r));
        }
        ASSERT_TRUE(peer.send(result));
    }

    // Moves the top card of `from` into `to` on both tables, face up.
    void moveTopOnBoth(CMNPile* from, CMNPile* to) {
        for (CMNGameInstance* table : bothTables()) {
            CMNPile* source = table->findPileById(from->id);
            CMNPile* target = table->findPileById(to->id);
            std::unique_ptr<CMNPile> card = source->takeCards(source->getNumCards() - 1);
            card->bottomCard()->setFaceUp(true);
            target->moveAllFrom(*card);
            table->deletePile(std::move(card));
        }
        stack(from)->layoutCards(false);
        stack(to)->layoutCards(false);
    }
    void stageTop(CMNPile* pile, int32_t below, int32_t rank, int32_t suit) {
        stageCard(pile->id, pile->getNumCards() - 1 - below, rank, suit);
    }
    // Lays the top `count` cards of the local player's stock (or last column) on `pile` on
    // both tables, face up: the ace to `count` of `suit`.
    void buildFoundation(CMNPile* pile, int32_t count, int32_t suit) {
        CMNPile* from = local->stock && local->stock->getNumCards() >= count
                            ? local->stock.get()
                            : local->columns.back().get();
        for (int32_t rank = 1; rank <= count; ++rank) {
            moveTopOnBoth(from, pile);
            stageTop(pile, 0, rank, suit);
        }
        if (from->type == ePileColumn) {
            for (CMNGameInstance* table : bothTables()) {
                table->findPileById(from->id)->setTopCardFaceUp(true);
            }
        }
    }

    // The server applies the local player's move on its table and echoes it.
    std::unique_ptr<CMNMoveMsg> acceptOnServer(const CMNMoveMsg& sent) {
        CMNPlayer* me = server.getPlayerById(ownId);
        CMNPile* source = server.findPileById(sent.sourcePileId);
        CMNPile* target = server.findPileById(sent.targetPileId);
        auto played = peerMove(me, source, sent.stackStartIndex, target);
        if (played == nullptr) {
            return nullptr;
        }
        auto m = copyMove(sent);
        m->value = sent.sequenceNumber;
        m->movePoints = played->movePoints;
        m->chainFactor = played->chainFactor;
        m->moverPoints = me->points;
        m->moverProgress = me->progress;
        return m;
    }
    // Serves one server message as `delivery` says, then `seconds` of frames; with the result,
    // in one receive with it and no frame between them.
    void serveBy(Delivery delivery, CMNNetMsg& m, double seconds) {
        switch (delivery) {
            case Delivery::Queued:
            case Delivery::Immediate:
                if (delivery == Delivery::Immediate && m.type == kMsgMove) {
                    static_cast<CMNMoveMsg&>(m).immediate = true;
                }
                serve(m);
                runFor(seconds);
                break;
            case Delivery::WithTheResult: {
                // A result of a game before stays with the client until the next one comes.
                const CMNGameResultMsg* before = game->resultMessage.get();
                ASSERT_TRUE(peer.send(m));
                sendServerResult(eEndShotClock);
                deliverWithoutFrames(2, [&] { return game->resultMessage.get() != before; });
                ASSERT_NE(game->resultMessage.get(), before);
                ASSERT_NE(game->resultMessage, nullptr);
                break;
            }
        }
    }
    // Every message answered, every card once on the table, each pile as the server has it.
    void expectServersTable(bool unlocked = true) {
        EXPECT_TRUE(game->sentMoves().empty());
        EXPECT_TRUE(game->takenBackMoves().empty());
        EXPECT_TRUE(game->netQueue().empty());
        expectSameTable(*game, server);
        expectCardsKept();
        if (unlocked) {
            expectNoPileLocked();
        }
    }

    void expectCardsKept() { qvtest::expectCardsKept(*game, cardsOnTable); }
    int32_t countCards() { return countTableCards(*game); }
    void expectNoPileLocked() { qvtest::expectNoPileLocked(*game); }
    void expectSameScores() {
        qvtest::expectSameScores(*game, server, ownId, game->bonusHitsOnTop());
    }

    CMNBasicGameInstance server;
    LoopbackLobbyPeer peer;
    CLINetSession session;
    int32_t ownId = -1;
    int32_t cardsOnTable = 0;
    CLIPlayer* local = nullptr;
};

}  // namespace qvtest
