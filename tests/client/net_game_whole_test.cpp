// A whole networked game of three seats: the peer plays two seats from its own model, applies
// the client's moves and stock clicks there and echoes them, refuses every fifth move, and
// sends the result when a seat goes out or the time is up. After every frame each card is in
// one place; whenever nothing is pending the client's piles equal the peer's. The client's
// seat plays through the mouse.
#include <gtest/gtest.h>

#include "support/mouse_player.h"
#include "support/net_game_fixture.h"

namespace qvtest {
namespace {

constexpr int kFrames = 400;
constexpr int kPeerMoveEvery = 6;
constexpr int kRefuseEvery = 5;

// A legal move of the player's cards on a table: the first face-up run of one of its piles
// (columns, waste, free cells) that a foundation or another of its piles takes.
struct Found {
    CMNPile* source = nullptr;
    CMNPile* target = nullptr;
    int32_t index = -1;
};

Found findMove(CMNGameInstance& table, CMNPlayer* player, bool freeOnly) {
    auto usable = [freeOnly](CMNPile* pile) {
        auto* s = dynamic_cast<CLICardStack*>(pile);
        return !freeOnly || (s != nullptr && !s->netLocked && !s->busy);
    };
    std::vector<CMNPile*> sources;
    for (const auto& c : player->columns) {
        sources.push_back(c.get());
    }
    if (player->waste) {
        sources.push_back(player->waste.get());
    }
    std::vector<CMNPile*> targets;
    for (const auto& f : table.foundations) {
        targets.push_back(f.get());
    }
    for (const auto& c : player->columns) {
        targets.push_back(c.get());
    }
    for (CMNPile* source : sources) {
        if (!usable(source)) {
            continue;
        }
        const int32_t n = source->getNumCards();
        const int32_t first = source->type == ePileWaste ? n - 1 : 0;
        for (int32_t i = std::max(first, 0); i < n; ++i) {
            if (!source->getCardAt(i)->faceUp) {
                continue;
            }
            std::unique_ptr<CMNPile> stack = source->takeCards(i);
            Found found;
            for (CMNPile* target : targets) {
                bool flag = false;
                if (target != source && usable(target) &&
                    target->canAcceptStack(stack.get(), flag)) {
                    // A king moving from one empty space to another gets nowhere.
                    if (!(i == 0 && target->isEmpty())) {
                        found = {source, target, i};
                        break;
                    }
                }
            }
            source->moveAllFrom(*stack);
            if (found.source != nullptr) {
                return found;
            }
            break;  // only the bottom face-up card of a run is tried
        }
    }
    return {};
}

class NetWholeGameTest : public NetGameTest {
protected:
    void SetUp() override {
        startNetGame(21, eGameKlondike);
        peer.on(kMsgMove, [this](CMNNetMsg& m) { onClientMove(static_cast<CMNMoveMsg&>(m)); });
        peer.on(kMsgStockClick, [this](CMNNetMsg& m) { onClientClick(m); });
    }

    void onClientMove(const CMNMoveMsg& m) {
        ++clientMoves;
        CMNPile* from = server.findPileById(m.sourcePileId);
        CMNPile* to = server.findPileById(m.targetPileId);
        CMNPlayer* p = server.getPlayerById(m.playerId);
        bool ok =
            from != nullptr && to != nullptr && p != nullptr && clientMoves % kRefuseEvery != 0;
        if (ok) {
            std::unique_ptr<CMNPile> stack = from->takeCards(m.stackStartIndex);
            int32_t points = 0, chain = 0;
            std::u16string text;
            ok = stack &&
                 server.moveStack(p, from, to, stack.get(), 30, points, chain, text, false, false);
        }
        if (!ok) {
            ++refused;
            CMNMoveRejectedMsg no;
            no.first = m.sequenceNumber;
            no.second = server.getPlayer(1)->id;
            outbox.push_back([this, seq = m.sequenceNumber, by = no.second] { refuse(seq, by); });
            return;
        }
        auto echoMsg = copyMove(m);
        echoMsg->value = m.sequenceNumber;
        echoMsg->moverPoints = p->points;
        echoMsg->moverProgress = p->progress;
        echoMsg->duration = 30;
        std::shared_ptr<CMNMoveMsg> shared(echoMsg.release());
        outbox.push_back([this, shared] { serve(*shared); });
        ++echoed;
    }
    void onClientClick(CMNNetMsg& m) {
        auto& click = static_cast<CMNStockClickMsg&>(m);
        server.dealFromStock(server.getPlayerById(click.value), true);
        auto copy = std::make_shared<CMNStockClickMsg>();
        copy->value = click.value;
        outbox.push_back([this, copy] { serve(*copy); });
    }
    // One of the peer's seats plays a move of its own model, or clicks its stock.
    void peerPlays(int32_t seatIndex) {
        CMNPlayer* p = server.getPlayer(seatIndex);
        Found f = findMove(server, p, false);
        if (f.source == nullptr) {
            if (p->stock->isEmpty() && p->waste->isEmpty()) {
                return;
            }
            server.dealFromStock(p, true);
            CMNStockClickMsg click;
            click.value = p->id;
            serve(click);
            return;
        }
        auto m = std::make_unique<CMNMoveMsg>();
        m->playerId = p->id;
        m->sourcePileId = f.source->id;
        m->targetPileId = f.target->id;
        m->stackStartIndex = f.index;
        m->stackSize = f.source->getNumCards() - f.index;
        std::unique_ptr<CMNPile> stack = f.source->takeCards(f.index);
        int32_t points = 0, chain = 0;
        std::u16string text;
        ASSERT_TRUE(server.moveStack(p, f.source, f.target, stack.get(), 30, points, chain, text,
                                     false, false));
        m->movePoints = points;
        m->chainFactor = chain;
        m->duration = 30;
        serve(*m);
        ++peerMoves;
    }
    // The client's seat plays the first legal move of its table through the mouse (a single
    // card bound for a foundation by double click every other time), or presses its stock.
    void clientPlays() {
        if (!game->sentMoves().empty() || !game->flights().empty() ||
            !game->ownStockClicks().empty() || game->getDraggedObject() != nullptr) {
            return;
        }
        if (!mouse) {
            mouse = std::make_unique<MousePlayer>(*game, [this] { frame(); });
            mouse->afterInput = [this] { expectCardsKept(); };
        }
        Found f = findMove(*game, local, true);
        if (f.source != nullptr) {
            const bool single = f.index == f.source->getNumCards() - 1;
            if (single && f.target->type == ePileFoundation && (++homeMoves % 2) == 0) {
                mouse->sendHome(f.source);
            } else {
                mouse->drag(f.source, f.index, f.target);
            }
        } else if (!local->stock->isEmpty() || !local->waste->isEmpty()) {
            mouse->pressStock(local->stock.get());
        }
    }
    bool settled() {
        return game->flights().empty() && !game->hasWaitingFlights() && game->sentMoves().empty() &&
               game->takenBackMoves().empty() && game->netQueue().empty() &&
               game->ownStockClicks().empty() && outbox.empty();
    }

    std::vector<std::function<void()>> outbox;
    int clientMoves = 0;
    int refused = 0;
    int echoed = 0;
    int peerMoves = 0;
    int homeMoves = 0;
    std::unique_ptr<MousePlayer> mouse;
};

TEST_F(NetWholeGameTest, ThreeSeatsPlayToTheResult) {
    bool out = false;
    for (int f = 0; f < kFrames && !out; ++f) {
        clientPlays();
        peer.pump(1);
        std::vector<std::function<void()>> due;
        due.swap(outbox);
        for (auto& send : due) {
            send();
        }
        if (f % kPeerMoveEvery == 0) {
            peerPlays(1 + (f / kPeerMoveEvery) % 2);
        }
        frame();
        expectCardsKept();
        if (HasFailure()) {
            return;
        }
        if (settled()) {
            expectSameTable(*game, server);
            expectNoPileLocked();
            EXPECT_EQ(local->points, server.getPlayer(0)->points) << "frame " << f;
            if (HasFailure()) {
                return;
            }
        }
        for (const auto& p : server.players) {
            out = out || p->hasGoneOut();
        }
    }
    EXPECT_GT(echoed, 2);
    EXPECT_GT(refused, 0);
    EXPECT_GT(peerMoves, 5);
    runFor(1.0);

    CMNGameResultMsg result;
    for (const auto& p : server.players) {
        auto r = std::make_unique<CMNPlayerResultRecord>();
        r->playerId = p->id;
        r->points = p->points;
        result.addPlayerResult(std::move(r));
    }
    serve(result);
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(local->points, server.getPlayer(0)->points);
    runFor(3.0);
    EXPECT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    expectCardsKept();
}

}  // namespace
}  // namespace qvtest
