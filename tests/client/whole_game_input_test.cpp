// A whole single-player game of every variant, played by the local seat only through the
// mouse: presses, moves and releases on the cards, double clicks and stock presses, against
// a computer player whose solver batches run between the frames. The local move is the
// solver's hint for seat 0, or else the first pile that accepts one of the seat's stacks;
// a refused drag is not tried again on the same table. After every frame each card is in
// one place, after every input event as well, and no pile stays locked once nothing flies.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_player.h"
#include "model/computer_moves.h"
#include "support/client_game_fixture.h"
#include "support/mouse_player.h"
#include "support/table_checks.h"

namespace qvtest {
namespace {

constexpr double kFrameSeconds = 0.05;
constexpr int kLoadTimeoutMs = 20000;
// Virtual time a game may take before the test gives up on it: the shot clock alone ends a
// stalled single-player game well before.
constexpr double kGameSeconds = 900.0;
// Frames the local seat waits between its actions, as a player would.
constexpr int kFramesPerAction = 4;

struct Variant {
    int32_t type;
    const char* name;
};

class WholeGameInputTest : public ClientGameFixture<>, public testing::WithParamInterface<Variant> {
protected:
    void SetUp() override {
        SetUpGame(17 + GetParam().type);
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        game->newGame(2, GetParam().type, 2, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        // As the game screen does once the table is up.
        game->setGameState(eGameStateCountDown);
        game->setGameState(eGameStatePlay);
        cardsOnTable = countTableCards(*game);
        local = static_cast<CLIPlayer*>(game->getPlayer(0));
        mouse = std::make_unique<MousePlayer>(*game, [this] { frame(); });
        // Two inputs in one frame are ordinary: the table is checked after each.
        mouse->afterInput = [this] {
            if (game->getGameState() == eGameStatePlay) {
                expectCardsKept(*game, cardsOnTable);
            }
        };
    }

    void frame() {
        for (int i = 0; i < 4 && solver.hasWork(); ++i) {
            solver.runBatch();
        }
        gCurrentTime = gCurrentTime.load() + kFrameSeconds;
        game->update();
    }

    // Drags the stack from card `index` of the source onto the target; a single card bound
    // for a foundation goes by double click every other time.
    void playMove(CMNPile* source, int32_t index, CMNPile* target) {
        // Judged at the seat's next turn: a table that did not change refused it.
        lastTry = {source->id, index, target->id};
        triedAtCount = seatFingerprint();
        const bool single = index == source->getNumCards() - 1;
        const bool played = single && target->type == ePileFoundation && (++doubleClicks % 2) == 0
                                ? mouse->sendHome(source)
                                : mouse->drag(source, index, target);
        if (!played) {
            refusedHere.insert(lastTry);
            lastTry = {-1, -1, -1};
            return;
        }
        ++actions;
    }
    // A fingerprint of the local seat's pile sizes: what any of its moves changes.
    uint32_t seatFingerprint() {
        uint32_t n = 0;
        for (CMNPile* pile : local->allPiles()) {
            n = n * 31 + pile->getNumCards();
        }
        return n;
    }

    // The solver's hint for seat 0, when it has one that fits the table.
    bool hintedMove(CMNPile*& source, int32_t& index, CMNPile*& target) {
        solver.requestHint();
        for (int i = 0; i < 8 && solver.hasWork(); ++i) {
            solver.runBatch();
        }
        const CMNPlannedMove m = solver.nextPlannedMove(0);
        solver.clearPlayerMoves(0);
        if (m.isNothingPlanned() || m.isNoMoveFound()) {
            return false;
        }
        source = game->getPile(CMNPlannedMove::pileType(m.source),
                               CMNPlannedMove::pileIndex(m.source), local);
        if (m.isStockMove() || (source != nullptr && source == local->stock.get())) {
            source = local->stock.get();
            target = nullptr;
            return true;
        }
        target = game->getPile(CMNPlannedMove::pileType(m.target),
                               CMNPlannedMove::pileIndex(m.target), local);
        if (source == nullptr || target == nullptr || source->getNumCards() < m.count) {
            return false;
        }
        index = source->getNumCards() - m.count;
        return !refusedHere.count({source->id, index, target->id});
    }
    // The first of the seat's face-up stacks that a foundation, a shared pile or another of
    // its piles accepts.
    bool firstAcceptedMove(CMNPile*& source, int32_t& index, CMNPile*& target) {
        std::vector<CMNPile*> targets;
        for (const auto* list : {&game->foundations, &game->middlePiles}) {
            for (const auto& pile : *list) {
                targets.push_back(pile.get());
            }
        }
        for (CMNPile* pile : local->allPiles()) {
            targets.push_back(pile);
        }
        for (CMNPile* from : local->allPiles()) {
            if (from == local->stock.get() || from->busy) {
                continue;
            }
            const int32_t n = from->getNumCards();
            for (int32_t i = n - 1; i >= 0 && from->getCardAt(i)->faceUp; --i) {
                std::unique_ptr<CMNPile> stack = from->takeCards(i);
                CMNPile* found = nullptr;
                for (CMNPile* to : targets) {
                    bool flag = false;
                    if (to != from && !to->busy && !(i == 0 && to->isEmpty()) &&
                        !refusedHere.count({from->id, i, to->id}) &&
                        to->canAcceptStack(stack.get(), flag)) {
                        found = to;
                        break;
                    }
                }
                from->moveAllFrom(*stack);
                if (found != nullptr) {
                    source = from;
                    index = i;
                    target = found;
                    return true;
                }
            }
        }
        return false;
    }

    void localPlays() {
        if (game->getGameState() != eGameStatePlay || game->getDraggedObject() != nullptr) {
            return;
        }
        for (const auto& f : game->flights()) {
            if (f->move.player == local || f->thinker == local) {
                return;
            }
        }
        // A drag that changed nothing was refused: never the same one on this table again.
        if (std::get<0>(lastTry) >= 0 && triedAtCount == seatFingerprint()) {
            refusedHere.insert(lastTry);
        } else if (std::get<0>(lastTry) >= 0) {
            refusedHere.clear();
            ++localMoves;
        }
        lastTry = {-1, -1, -1};
        CMNPile* source = nullptr;
        CMNPile* target = nullptr;
        int32_t index = 0;
        if (!hintedMove(source, index, target) && !firstAcceptedMove(source, index, target)) {
            source = nullptr;
            target = nullptr;
        }
        if (target != nullptr) {
            playMove(source, index, target);
        } else if (local->stock &&
                   (!local->stock->isEmpty() || (local->waste && !local->waste->isEmpty()))) {
            mouse->pressStock(local->stock.get());
            ++actions;
        }
    }

    std::unique_ptr<MousePlayer> mouse;
    CLIPlayer* local = nullptr;
    int32_t cardsOnTable = 0;
    std::set<std::tuple<int32_t, int32_t, int32_t>> refusedHere;
    std::tuple<int32_t, int32_t, int32_t> lastTry{-1, -1, -1};
    uint32_t triedAtCount = 0;
    int actions = 0;
    int localMoves = 0;  // drags and double clicks that changed the seat's piles
    int doubleClicks = 0;
};

TEST_P(WholeGameInputTest, PlaysToTheEndThroughTheMouse) {
    const double end = gCurrentTime.load() + kGameSeconds;
    int frames = 0;
    const uint32_t seatAtStart = seatFingerprint();
    while (game->getGameState() != eGameStateOver && gCurrentTime.load() < end) {
        if (++frames % kFramesPerAction == 0) {
            localPlays();
        }
        frame();
        if (game->getGameState() != eGameStatePlay) {
            continue;  // the end's count-off takes the cards off the table
        }
        expectCardsKept(*game, cardsOnTable);
        if (game->flights().empty() && !game->hasWaitingFlights() &&
            game->getDraggedObject() == nullptr) {
            expectNoPileLocked(*game);
        }
        if (HasFailure()) {
            return;
        }
    }
    ASSERT_EQ(game->getGameState(), eGameStateOver) << GetParam().name << " never ended";
    EXPECT_GT(actions, 3) << "the local seat hardly played";
    EXPECT_GT(localMoves, 0) << "no drag or double click of the local seat landed";
    EXPECT_NE(seatFingerprint(), seatAtStart);
    for (int i = 0; i < 200 && game->presentationStep != CLIGameInstance::kPresentationDone; ++i) {
        frame();
    }
    EXPECT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
}

INSTANTIATE_TEST_SUITE_P(
    EveryVariant, WholeGameInputTest,
    testing::Values(Variant{eGameKlondike, "Klondike"}, Variant{eGameFreecell, "Freecell"},
                    Variant{eGameThirteen, "Thirteen"}, Variant{eGameGolf, "Golf"},
                    Variant{eGameRuvodAdad, "RuvodAdad"}),
    [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvtest
