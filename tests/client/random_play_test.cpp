// Seeded random interleavings of what a player and the table can do between and within
// frames: presses, drags (legal or not), double clicks, stock presses, undo, hints kept or
// taken back, the menu, and frames of 5 to 300 ms; in a networked game also other seats'
// moves and stock clicks, immediate moves and the server's late echoes and refusals. Every
// variant, 1 to 4 players, single-player and networked against the loopback peer. After
// every input event and every action: every card of the decks once, no card twice, no card
// both on the table and in the pool, and each card held by the pile that lists it; in a
// networked game, whenever nothing is pending, the client's piles equal the server's.
//
// CI runs a hundred short single-player runs and ten networked ones; QV_RANDOM_PLAY_RUNS,
// QV_RANDOM_PLAY_NET_RUNS and QV_RANDOM_PLAY_ACTIONS raise the numbers of runs and the
// actions of each (a failure names its seed: QV_RANDOM_PLAY_SEED runs that one alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_player.h"
#include "support/client_game_fixture.h"
#include "support/mouse_player.h"
#include "support/net_game_fixture.h"
#include "support/table_checks.h"

namespace qvtest {
namespace {

constexpr int kLoadTimeoutMs = 20000;
constexpr int kDefaultRuns = 100;    // single-player, shared among the variants
constexpr int kDefaultNetRuns = 10;  // networked, each a session of its own
constexpr int kDefaultActions = 60;
constexpr uint32_t kFirstNetSeed = 1000;
constexpr int32_t kCardsPerDeck = 52;
constexpr int32_t kVariants = 5;
constexpr int32_t kMaxPlayers = 4;

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// What a run is: its seed picks the variant and the player count; seeds from 1000 up are
// networked runs.
struct RunSetup {
    uint32_t seed;
    int32_t type;
    int32_t players;
    bool networked;
};
RunSetup setupOf(uint32_t seed) {
    return {seed, int32_t(seed % kVariants), 1 + int32_t(seed / kVariants) % kMaxPlayers,
            seed >= kFirstNetSeed};
}
std::string describe(const RunSetup& r) {
    static const char* names[] = {"Klondike", "Freecell", "Thirteen", "Golf", "RuvodAdad"};
    return "seed " + std::to_string(r.seed) + " (" + names[r.type] + ", " +
           std::to_string(r.players) + " players, " + (r.networked ? "networked" : "single") + ")";
}

// Every card of the table once, none in the pool, each held by the pile that lists it.
void expectTableSound(CLIGameInstance& game, const CLICardPool& pool, int32_t cards) {
    const std::multiset<const CMNCard*> seen = tableCardPlaces(game);
    const std::set<const CMNCard*> unique(seen.begin(), seen.end());
    EXPECT_EQ(unique.size(), seen.size()) << "a card lies in two places";
    EXPECT_EQ(int32_t(seen.size()), cards) << "a card went missing";
    for (const CLICard* card : pool.freeCards()) {
        EXPECT_EQ(unique.count(card), 0u) << "a pooled card lies on the table";
    }
    auto held = [](const CMNPile* pile) {
        if (pile == nullptr) {
            return;
        }
        for (const CMNCard* card : pile->cards) {
            EXPECT_EQ(card->holder, pile)
                << "pile " << pile->id << " lists a card it does not hold";
        }
    };
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            held(pile);
        }
    }
    for (const auto* list : {&game.foundations, &game.middlePiles}) {
        for (const auto& pile : *list) {
            held(pile.get());
        }
    }
    held(game.frogPile.get());
}

// A stack of the seat's piles and a pile that takes it: legal moves first, or any pair.
struct Pick {
    CMNPile* source = nullptr;
    int32_t index = -1;
    CMNPile* target = nullptr;
};

std::vector<CMNPile*> targetsFor(CMNGameInstance& table, CMNPlayer* player) {
    std::vector<CMNPile*> targets;
    for (const auto* list : {&table.foundations, &table.middlePiles}) {
        for (const auto& pile : *list) {
            targets.push_back(pile.get());
        }
    }
    for (CMNPile* pile : player->allPiles()) {
        if (pile != player->deck.get()) {
            targets.push_back(pile);
        }
    }
    return targets;
}

// Every legal move of the player's face-up stacks (with `free`, only between piles no flight
// or unanswered move holds).
std::vector<Pick> legalMoves(CMNGameInstance& table, CMNPlayer* player, bool free) {
    auto usable = [free](CMNPile* pile) {
        auto* s = dynamic_cast<CLICardStack*>(pile);
        return !free || s == nullptr || (!s->netLocked && !s->busy);
    };
    const std::vector<CMNPile*> targets = targetsFor(table, player);
    std::vector<Pick> found;
    for (CMNPile* from : player->allPiles()) {
        if (from == player->stock.get() || from == player->deck.get() || !usable(from)) {
            continue;
        }
        const int32_t n = from->getNumCards();
        for (int32_t i = n - 1; i >= 0 && from->getCardAt(i)->faceUp; --i) {
            std::unique_ptr<CMNPile> stack = from->takeCards(i);
            for (CMNPile* to : targets) {
                bool flag = false;
                if (to != from && usable(to) && !(i == 0 && to->isEmpty() && n > 0) &&
                    to->canAcceptStack(stack.get(), flag)) {
                    found.push_back({from, i, to});
                }
            }
            from->moveAllFrom(*stack);
            if (from->wholePile) {
                break;
            }
        }
    }
    return found;
}

// The game screen's side of a hint: it reports whether a move was found.
class HintHost : public FakeClientHost {
public:
    void onHintSearchFinished(bool found) override {
        answered = true;
        hintFound = found;
    }
    bool answered = false;
    bool hintFound = false;
};

// One run's player: the random choices, the actions on the client game and the checks.
class RandomPlayer {
public:
    RandomPlayer(CLIGameInstance& game, AISolverManager& solver, uint32_t seed, int32_t cards)
        : game_(game), solver_(solver), random_(seed), cards_(cards), mouse_(game, [this] {
              frame();
          }) {
        mouse_.afterInput = [this] { check(); };
    }

    std::function<void()> onFrame;      // before each frame (the server's side)
    std::function<bool()> extraAction;  // a networked run's own actions; false: none taken
    std::function<void()> afterCheck;   // further checks after every action
    HintHost* hints = nullptr;

    int chance(int n) { return int(random_() % uint32_t(n)); }

    void frame() {
        if (onFrame) {
            onFrame();
        }
        for (int i = 0; i < 4 && solver_.hasWork(); ++i) {
            solver_.runBatch();
        }
        gCurrentTime = gCurrentTime.load() + (5 + chance(296)) / 1000.0;
        game_.update();
        check();
    }
    void check() {
        if (game_.getGameState() == eGameStatePlay && game_.isBoardLoaded()) {
            expectTableSound(game_, game_.cardPool(), cards_);
        }
    }
    CMNPlayer* local() { return game_.getPlayer(0); }

    // One random action; false once the game is over.
    bool act() {
        if (game_.getGameState() != eGameStatePlay) {
            return false;
        }
        resolveHint();
        const int kind = chance(12);
        if (kind >= 10) {
            if (!extraAction || !extraAction()) {
                frame();
            }
        } else if (kind <= 1) {
            frame();
        } else if (kind == 2 || kind == 3) {
            legalDrag();
        } else if (kind == 4) {
            anyDrag();
        } else if (kind == 5) {
            doubleClick();
        } else if (kind == 6) {
            pressStock();
        } else if (kind == 7) {
            undo();
        } else if (kind == 8) {
            hint();
        } else {
            menu();
        }
        check();
        if (afterCheck) {
            afterCheck();
        }
        return true;
    }

private:
    void legalDrag() {
        const std::vector<Pick> moves = legalMoves(game_, local(), false);
        if (moves.empty()) {
            pressStock();
            return;
        }
        const Pick& m = moves[size_t(chance(int(moves.size())))];
        mouse_.drag(m.source, m.index, m.target);
    }
    void anyDrag() {
        std::vector<CMNPile*> sources;
        for (CMNPile* pile : local()->allPiles()) {
            if (!pile->isEmpty() && pile != local()->deck.get()) {
                sources.push_back(pile);
            }
        }
        const std::vector<CMNPile*> targets = targetsFor(game_, local());
        if (sources.empty() || targets.empty()) {
            return;
        }
        CMNPile* source = sources[size_t(chance(int(sources.size())))];
        CMNPile* target = targets[size_t(chance(int(targets.size())))];
        mouse_.drag(source, chance(source->getNumCards()), target);
    }
    void doubleClick() {
        std::vector<CMNPile*> sources;
        for (CMNPile* pile : local()->allPiles()) {
            if (!pile->isEmpty() && pile != local()->deck.get() && pile != local()->stock.get()) {
                sources.push_back(pile);
            }
        }
        if (!sources.empty()) {
            mouse_.sendHome(sources[size_t(chance(int(sources.size())))]);
        }
    }
    void pressStock() {
        if (local()->stock) {
            mouse_.pressStock(local()->stock.get());
        }
    }
    void undo() {
        if (!game_.canUndo()) {
            return;
        }
        game_.openUndoPrompt();
        check();
        const bool accepted = chance(4) != 0;
        if (accepted) {
            game_.undoMove();
            ASSERT_TRUE(game_.waitForLoad(kLoadTimeoutMs));
        }
        game_.closeUndoPrompt(accepted);
    }
    void hint() {
        if (hints == nullptr || !game_.canHint()) {
            return;
        }
        hints->answered = false;
        game_.requestHint();
        check();
        game_.setHintWaiting();
    }
    // Once the search has answered, the player keeps the move or takes it back.
    void resolveHint() {
        if (hints == nullptr || !game_.hintModeOn || !hints->answered) {
            return;
        }
        hints->answered = false;
        if (hints->hintFound && chance(2) == 0) {
            game_.takeBackHintMove();
            ASSERT_TRUE(game_.waitForLoad(kLoadTimeoutMs));
        } else {
            game_.keepHintMove();
        }
    }
    void menu() {
        if (game_.isMenuOpen()) {
            game_.closeGameMenu();
        } else if (!game_.hintModeOn && !game_.undoPromptOpen) {
            game_.openGameMenu();
        }
    }

    CLIGameInstance& game_;
    AISolverManager& solver_;
    std::mt19937 random_;
    int32_t cards_;
    MousePlayer mouse_;
};

// The seeds of the runs: the variant's share of `QV_RANDOM_PLAY_RUNS` single-player runs, or
// `QV_RANDOM_PLAY_NET_RUNS` networked ones; `QV_RANDOM_PLAY_SEED` runs that seed alone.
std::vector<uint32_t> seedsToRun(bool networked, int32_t type) {
    std::vector<uint32_t> seeds;
    if (const int one = envInt("QV_RANDOM_PLAY_SEED", -1); one >= 0) {
        const RunSetup r = setupOf(uint32_t(one));
        if (r.networked == networked && (networked || r.type == type)) {
            seeds.push_back(uint32_t(one));
        }
        return seeds;
    }
    if (networked) {
        for (int i = 0; i < envInt("QV_RANDOM_PLAY_NET_RUNS", kDefaultNetRuns); ++i) {
            seeds.push_back(kFirstNetSeed + uint32_t(i));
        }
        return seeds;
    }
    const int runs = envInt("QV_RANDOM_PLAY_RUNS", kDefaultRuns);
    for (int k = 0; k * kVariants + type < runs; ++k) {
        seeds.push_back(uint32_t(k * kVariants + type));
    }
    return seeds;
}

int actionsPerRun() {
    return envInt("QV_RANDOM_PLAY_ACTIONS", kDefaultActions);
}

// The runs of one variant share one client game: each starts a new game on it.
class RandomSinglePlayTest : public ClientGameFixture<HintHost>,
                             public testing::WithParamInterface<int32_t> {
protected:
    void playRun(const RunSetup& run) {
        qv::wfSrand(run.seed);
        host.answered = false;
        game->clear();  // a new series: nothing of the last run's seats carries over
        game->newGame(run.players, run.type, eDifficultyEasy, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        game->setGameState(eGameStateCountDown);
        game->setGameState(eGameStatePlay);
        const int32_t cards = countTableCards(*game);
        const int32_t decks = run.players + (run.type == eGameRuvodAdad ? 1 : 0);
        ASSERT_EQ(cards, kCardsPerDeck * decks);
        RandomPlayer player(*game, solver, run.seed, cards);
        player.hints = &host;
        const int actions = actionsPerRun();
        for (int i = 0; i < actions && !HasFailure(); ++i) {
            if (!player.act()) {
                break;
            }
        }
        // The next run starts from a table the player has let go of.
        if (game->isMenuOpen()) {
            game->closeGameMenu();
        }
        if (game->undoPromptOpen) {
            game->closeUndoPrompt(false);
        }
        if (game->hintModeOn) {
            game->keepHintMove();
        }
    }
};

TEST_P(RandomSinglePlayTest, EveryCardStaysOnTheTable) {
    SetUpGame(uint32_t(GetParam()));
    game->initDeviceObjects();
    game->restoreDeviceObjects();
    for (uint32_t seed : seedsToRun(false, GetParam())) {
        const RunSetup run = setupOf(seed);
        SCOPED_TRACE(describe(run));
        playRun(run);
        if (HasFailure()) {
            return;
        }
    }
}

std::string variantName(const testing::TestParamInfo<int32_t>& info) {
    static const char* names[] = {"Klondike", "Freecell", "Thirteen", "Golf", "RuvodAdad"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, RandomSinglePlayTest,
                         testing::Values(eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf,
                                         eGameRuvodAdad),
                         variantName);

class RandomNetPlayTest : public NetGameTest, public testing::WithParamInterface<uint32_t> {
protected:
    void play(const RunSetup& run, int actions) {
        startNetGame(run.seed, run.type, run.players);
        if (HasFatalFailure()) {
            return;
        }
        peer.on(kMsgMove, [this](CMNNetMsg& m) { onClientMove(static_cast<CMNMoveMsg&>(m)); });
        peer.on(kMsgStockClick,
                [this](CMNNetMsg& m) { onClientClick(static_cast<CMNStockClickMsg&>(m)); });
        RandomPlayer player(*game, solver, run.seed, cardsOnTable);
        random_.seed(run.seed * 7919u + 1);
        player.onFrame = [this] { peer.pump(0); };
        player.extraAction = [this, &player, &run] { return serverActs(player, run); };
        player.afterCheck = [this] {
            peer.pump(0);
            if (settled()) {
                expectSameTable();
            }
        };
        for (int i = 0; i < actions && !HasFailure(); ++i) {
            if (!player.act()) {
                break;
            }
        }
    }

    // The server applies a client's move in its own model and answers it later, in order
    // with everything else it sends; now and then it refuses one.
    void onClientMove(const CMNMoveMsg& m) {
        CMNPile* from = server.findPileById(m.sourcePileId);
        CMNPile* to = server.findPileById(m.targetPileId);
        CMNPlayer* p = server.getPlayerById(m.playerId);
        bool ok = from != nullptr && to != nullptr && p != nullptr &&
                  m.stackStartIndex < from->getNumCards() && random_() % 5 != 0;
        if (ok) {
            std::unique_ptr<CMNPile> stack = from->takeCards(m.stackStartIndex);
            int32_t points = 0, chain = 0;
            std::u16string text;
            ok = stack &&
                 server.moveStack(p, from, to, stack.get(), 30, points, chain, text, false, false);
        }
        if (!ok) {
            auto no = std::make_shared<CMNMoveRejectedMsg>();
            no->first = m.sequenceNumber;
            no->second = -1;
            outbox.push_back(no);
            return;
        }
        auto echoMsg = copyMove(m);
        echoMsg->value = m.sequenceNumber;
        echoMsg->moverPoints = p->points;
        echoMsg->moverProgress = p->progress;
        echoMsg->duration = 30;
        outbox.push_back(std::shared_ptr<CMNNetMsg>(echoMsg.release()));
    }
    void onClientClick(const CMNStockClickMsg& click) {
        server.dealFromStock(server.getPlayerById(click.value), true);
        auto copy = std::make_shared<CMNStockClickMsg>();
        copy->value = click.value;
        outbox.push_back(copy);
    }
    // Sends the oldest `count` answers and moves of the server.
    void deliverSome(size_t count) {
        for (size_t i = 0; i < count && !outbox.empty(); ++i) {
            std::shared_ptr<CMNNetMsg> m = outbox.front();
            outbox.pop_front();
            serve(*m);
        }
    }
    bool serverActs(RandomPlayer& player, const RunSetup& run) {
        peer.pump(0);
        const int kind = player.chance(4);
        if (kind == 0 && !outbox.empty()) {
            deliverSome(1 + size_t(player.chance(int(outbox.size()))));
            return true;
        }
        if (run.players < 2) {
            return false;
        }
        CMNPlayer* p = server.getPlayer(1 + player.chance(run.players - 1));
        const std::vector<Pick> moves = legalMoves(server, p, false);
        if (moves.empty() || kind == 1) {
            if (!p->stock || (p->stock->isEmpty() && (!p->waste || p->waste->isEmpty()))) {
                return false;
            }
            server.dealFromStock(p, true);
            auto click = std::make_shared<CMNStockClickMsg>();
            click->value = p->id;
            outbox.push_back(click);
            return true;
        }
        const Pick& f = moves[size_t(player.chance(int(moves.size())))];
        auto m = std::make_shared<CMNMoveMsg>();
        m->playerId = p->id;
        m->sourcePileId = f.source->id;
        m->targetPileId = f.target->id;
        m->stackStartIndex = f.index;
        m->stackSize = f.source->getNumCards() - f.index;
        std::unique_ptr<CMNPile> stack = f.source->takeCards(f.index);
        int32_t points = 0, chain = 0;
        std::u16string text;
        if (!server.moveStack(p, f.source, f.target, stack.get(), 30, points, chain, text, false,
                              false)) {
            f.source->moveAllFrom(*stack);
            return false;
        }
        m->movePoints = points;
        m->chainFactor = chain;
        m->duration = 30;
        // An immediate move settles the client: it comes at once, and only when everything
        // the client sent has been answered, so that the server and the client agree on what
        // stands.
        if (kind == 3 && outbox.empty() && game->sentMoves().empty() &&
            game->takenBackMoves().empty() && game->ownStockClicks().empty()) {
            m->immediate = true;
            serve(*m);
            return true;
        }
        outbox.push_back(m);
        return true;
    }
    bool settled() {
        return game->flights().empty() && !game->hasWaitingFlights() && game->sentMoves().empty() &&
               game->takenBackMoves().empty() && game->netQueue().empty() &&
               game->ownStockClicks().empty() && outbox.empty() &&
               game->getDraggedObject() == nullptr;
    }
    void expectSameTable() {
        std::vector<CMNPile*> piles;
        for (const auto& p : server.players) {
            for (CMNPile* pile : p->allPiles()) {
                piles.push_back(pile);
            }
        }
        for (const auto& f : server.foundations) {
            piles.push_back(f.get());
        }
        for (CMNPile* pile : piles) {
            CMNPile* mine = game->findPileById(pile->id);
            ASSERT_NE(mine, nullptr);
            ASSERT_EQ(mine->getNumCards(), pile->getNumCards()) << "pile " << pile->id;
            for (int32_t i = 0; i < pile->getNumCards(); ++i) {
                ASSERT_EQ(mine->getCardAt(i)->getId(), pile->getCardAt(i)->getId())
                    << "pile " << pile->id << " card " << i;
                ASSERT_EQ(mine->getCardAt(i)->faceUp, pile->getCardAt(i)->faceUp)
                    << "pile " << pile->id << " card " << i;
            }
        }
    }

    std::deque<std::shared_ptr<CMNNetMsg>> outbox;
    std::mt19937 random_;
};

TEST_P(RandomNetPlayTest, EveryCardStaysOnTheTable) {
    const RunSetup run = setupOf(GetParam());
    SCOPED_TRACE(describe(run));
    play(run, actionsPerRun());
}

std::string seedName(const testing::TestParamInfo<uint32_t>& info) {
    return "seed" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomNetPlayTest, testing::ValuesIn(seedsToRun(true, 0)),
                         seedName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RandomNetPlayTest);

}  // namespace
}  // namespace qvtest
