// Fuzz target for the client game's side of network play: the input is a sequence of
// operations, each picked by one byte and filled from the next ones, that hand the client
// game what the session's dispatcher would (other players' moves and stock clicks, own echoes,
// refusals, immediate moves and results, with fields out of every range) between local moves
// and frames on a virtual clock. Nothing may crash, and every card of the table stays in
// exactly one place.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "client/card_stack.h"
#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "net/game_messages.h"
#include "platform/random.h"
#include "support/fake_client_host.h"

namespace {

// Limit for the table's first load. A load that does not finish in time aborts the run.
constexpr int kLoadTimeoutMs = 20000;
// Caps the operations taken from one input, so long inputs do not slow the run.
constexpr size_t kMaxOperations = 64;

// Seeds the random source with 5 so the deal is identical every run, and moves the server through
// countdown into play before snapshotting. Every input restores the client from start.
struct Table {
    Table() {
        gCurrentTime = 100.0;
        qv::wfSrand(5);
        server.setupLocalGame(eGameKlondike, 2, 3);
        server.setGameState(eGameStateCountDown);
        server.setGameState(eGameStatePlay);
        server.writeSnapshot(start, false);
        host.loggedIn = true;
        host.ownPlayerId = server.getPlayer(0)->id;
        game.setHost(&host);
        game.setSolver(nullptr);
    }
    qvtest::FakeClientHost host;
    CMNBasicGameInstance server;
    CMNGameSnapshot start;
    CLIGameInstance game;
};

// Collects every player's piles, then the foundations. The order is fixed for a given table, so
// one input byte always picks the same pile.
std::vector<CMNPile*> tablePiles(CLIGameInstance& game) {
    std::vector<CMNPile*> piles;
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            piles.push_back(pile);
        }
    }
    for (const auto& f : game.foundations) {
        piles.push_back(f.get());
    }
    return piles;
}

// Counts each card found in piles, in the stacks of in-flight moves and in a dragged pile. A card
// seen twice aborts. The total must equal expected only while no flights are waiting.
void checkCards(CLIGameInstance& game, size_t expected) {
    std::multiset<const CMNCard*> seen;
    for (CMNPile* pile : tablePiles(game)) {
        seen.insert(pile->cards.begin(), pile->cards.end());
    }
    for (const auto& f : game.flights()) {
        seen.insert(f->move.stack->cards.begin(), f->move.stack->cards.end());
    }
    if (auto* dragged = dynamic_cast<CMNPile*>(game.getDraggedObject())) {
        seen.insert(dragged->cards.begin(), dragged->cards.end());
    }
    const std::set<const CMNCard*> unique(seen.begin(), seen.end());
    if (unique.size() != seen.size() || (!game.hasWaitingFlights() && seen.size() != expected)) {
        std::abort();
    }
}

// Hands out input bytes in order. Past the end it returns 0, so an operation cut short by the
// input still completes.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Reads the byte as signed, giving -128..127; for example 0xF9 gives -7. Ids and points can
    // thereby go out of range.
    int32_t small() { return static_cast<int8_t>(byte()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Hands a message over as the dispatcher does: a true answer lets it go, false means the game
// keeps it.
template <class M>
void hand(std::unique_ptr<M> message, bool kept) {
    // The game keeps the raw pointer, so ownership is released without deleting. Otherwise the
    // message is destroyed here.
    if (kept) {
        message.release();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Table* table = new Table;  // one table for the run: its load thread stays up
    CLIGameInstance& game = table->game;
    // Every input restarts from the same snapshot, then waits for the load and runs one frame, so
    // that runs do not depend on one another.
    game.clear();
    if (!game.readSnapshot(table->start)) {
        std::abort();
    }
    game.requestLoad();
    if (!game.waitForLoad(kLoadTimeoutMs)) {
        std::abort();
    }
    game.update();
    // The card count right after loading. checkCards compares against it after every operation.
    const size_t cards = [&game] {
        size_t n = 0;
        for (CMNPile* pile : tablePiles(game)) {
            n += static_cast<size_t>(pile->getNumCards());
        }
        return n;
    }();
    std::vector<CMNPile*> piles = tablePiles(game);
    CMNPlayer* local = game.getPlayer(0);
    int32_t sequence = 1000;
    Reader in(data, size);
    for (size_t op = 0; op < kMaxOperations && in.more(); ++op) {
        // A byte of 200 or more gives no player, and the caller then takes an arbitrary id from
        // small() instead.
        auto pile = [&]() { return piles[in.byte() % piles.size()]; };
        auto player = [&]() -> CMNPlayer* {
            const uint8_t b = in.byte();
            return b < 200 ? game.getPlayer(b % 3) : nullptr;
        };
        // Eight kinds of operation, picked by one byte; 7 falls through to the game result.
        switch (in.byte() % 8) {
            case 0: {  // another player's move, queued
                auto m = std::make_unique<CMNMoveMsg>();
                m->sequenceNumber = ++sequence;
                CMNPlayer* p = player();
                m->playerId = p != nullptr ? p->id : in.small();
                CMNPile* source = pile();
                // A byte of 250 or more replaces the source id with an arbitrary one. The start
                // index is the source's card count minus 1 to 4, so an empty source gives -1 to
                // -4.
                m->sourcePileId = in.byte() < 250 ? source->id : in.small();
                m->targetPileId = pile()->id;
                m->stackStartIndex = source->getNumCards() - 1 - in.byte() % 4;
                m->movePoints = in.small();
                m->chainFactor = in.small() % 3;
                m->duration = in.byte();
                m->lateMoveCount = in.byte();
                game.queueNetMessage(std::move(m));
                break;
            }
            case 1: {  // the echo of a sent move, as the server changed it
                // An even byte echoes a sent move and an odd one, or any byte when none are sent,
                // echoes a taken-back move. The index is byte/2 modulo the list size.
                const auto& sent = game.sentMoves();
                const auto& back = game.takenBackMoves();
                const uint8_t which = in.byte();
                const CMNMoveMsg* of = nullptr;
                if (!sent.empty() && which % 2 == 0) {
                    of = sent[which / 2 % sent.size()]->message.get();
                } else if (!back.empty()) {
                    of = back[which / 2 % back.size()]->message.get();
                }
                if (of == nullptr) {
                    break;
                }
                auto m = std::make_unique<CMNMoveMsg>();
                m->sequenceNumber = ++sequence;
                m->value = of->sequenceNumber;
                m->playerId = local->id;
                m->sourcePileId = of->sourcePileId;
                // Bytes from 240 up redirect the echo to another pile. The points may be shifted
                // by -128..127.
                m->targetPileId = in.byte() < 240 ? of->targetPileId : pile()->id;
                m->stackStartIndex = of->stackStartIndex;
                m->stackSize = of->stackSize;
                m->moverPoints = of->moverPoints + in.small();
                m->moverProgress = of->moverProgress;
                m->duration = in.byte();
                // An echo whose original is no longer pending is applied at once. Otherwise it
                // waits in the queue behind the pending move.
                if (game.findPendingMove(m->value) == nullptr) {
                    CMNMoveMsg* raw = m.get();
                    hand(std::move(m), !game.applyNetMove(raw, false, false));
                } else {
                    game.queueNetMessage(std::move(m));
                }
                break;
            }
            case 2: {  // a refusal
                auto m = std::make_unique<CMNMoveRejectedMsg>();
                const auto& sent = game.sentMoves();
                const uint8_t which = in.byte();
                // With sent moves and a byte below 200, the refusal names a real sent sequence
                // number; otherwise it names the raw byte.
                m->first = !sent.empty() && which < 200
                               ? sent[which % sent.size()]->message->sequenceNumber
                               : which;
                m->second = in.small();
                CMNMoveRejectedMsg* raw = m.get();
                hand(std::move(m), !game.onMoveResult(raw, false));
                break;
            }
            case 3: {  // a stock click
                auto m = std::make_unique<CMNStockClickMsg>();
                m->sequenceNumber = ++sequence;
                CMNPlayer* p = player();
                m->value = p != nullptr ? p->id : in.small();
                // Only the local player's stock click is applied directly. Other players' clicks
                // are queued.
                if (p == local) {
                    CMNStockClickMsg* raw = m.get();
                    hand(std::move(m), !game.applyNetStockClick(raw, false));
                } else {
                    game.queueNetMessage(std::move(m));
                }
                break;
            }
            case 4: {  // a local move, sent as the session would
                CMNPile* source = pile();
                CMNPile* target = pile();
                auto* from = dynamic_cast<CLICardStack*>(source);
                auto* to = dynamic_cast<CLICardStack*>(target);
                const int32_t n = source->getNumCards();
                // The n == 0 test also keeps the modulo below from dividing by zero.
                if (n == 0 || from == to || from->netLocked || to->netLocked || from->busy ||
                    to->busy) {
                    break;
                }
                // Start is counted from the top; for example, n = 5 and byte 7 give 7 % 5 = 2, so
                // start = 2 and three cards move.
                const int32_t start = n - 1 - in.byte() % n;
                const int32_t points = local->points;
                CLICardStack* moving = game.adoptStack(source->takeCards(start));
                game.requestMove(local, from, to, moving, true);
                // When requestMove has network-locked the target and it is not busy, the move is
                // recorded as pending, as the session would do. movePoints is the change in the
                // local player's points that requestMove caused.
                if (to->netLocked && !to->busy) {
                    auto pending = std::make_unique<CLIPendingNetMove>();
                    pending->message = std::make_unique<CMNMoveMsg>();
                    CMNMoveMsg& m = *pending->message;
                    m.sequenceNumber = ++sequence;
                    m.playerId = local->id;
                    m.sourcePileId = source->id;
                    m.targetPileId = target->id;
                    m.stackStartIndex = start;
                    m.stackSize = n - start;
                    m.movePoints = local->points - points;
                    m.moverPoints = local->points;
                    game.addPendingMove(std::move(pending));
                }
                break;
            }
            case 5: {  // an immediate move
                auto m = std::make_unique<CMNMoveMsg>();
                m->sequenceNumber = ++sequence;
                CMNPlayer* p = player();
                m->playerId = p != nullptr ? p->id : -7;
                CMNPile* source = pile();
                m->sourcePileId = source->id;
                m->targetPileId = pile()->id;
                m->stackStartIndex = source->getNumCards() - 1;
                m->immediate = true;
                // Both pile ids are queued under the move's sequence number before it is applied
                // now.
                game.queueNetMoveId(m->sourcePileId, m->sequenceNumber);
                game.queueNetMoveId(m->targetPileId, m->sequenceNumber);
                CMNMoveMsg* raw = m.get();
                hand(std::move(m), !game.applyNetMoveNow(raw));
                break;
            }
            case 6:  // a frame
                // Advances the virtual clock by 0 to 2.55 seconds, then runs one frame.
                gCurrentTime = gCurrentTime.load() + in.byte() / 100.0;
                game.update();
                break;
            default: {  // a result
                auto m = std::make_unique<CMNGameResultMsg>();
                // Zero to three player records, each with a real or arbitrary id.
                const int results = in.byte() % 4;
                for (int i = 0; i < results; ++i) {
                    auto r = std::make_unique<CMNPlayerResultRecord>();
                    CMNPlayer* p = player();
                    r->playerId = p != nullptr ? p->id : in.small();
                    r->points = in.small();
                    m->playerResults.push_back(std::move(r));
                }
                CMNGameResultMsg* raw = m.get();
                hand(std::move(m), !game.onGameResult(raw));
                break;
            }
        }
        checkCards(game, cards);
    }
    // Forty 0.1 s frames move the clock on 4 seconds before the final check, which also compares
    // the card count when no flights are waiting.
    for (int i = 0; i < 40; ++i) {
        gCurrentTime = gCurrentTime.load() + 0.1;
        game.update();
    }
    checkCards(game, cards);
    return 0;
}
