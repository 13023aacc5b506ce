// Seeded random interleavings of what a player and the table can do between and within
// frames: presses, drags (legal or not), double clicks, stock presses, presses on bonus balls,
// undo, hints kept or taken back, the menu, and frames of 5 to 300 ms; in a networked game also
// waves of bonus balls in every variant, other seats'
// moves and stock clicks, the dealer's feeds, immediate moves while the server holds the
// client's messages, the server's late echoes and refusals, moves it never answers, its
// table sent anew, and its result at any moment, now and then with the series' next game in the
// same receive; with other seats also cards taken off the
// shared foundations, by them and by the player, and races of the client's moves against them:
// in Freecell its runs of cards against the free cells it fills meanwhile, and a card it takes
// off a foundation against another seat that takes it first and lays an equal one there (the
// stand-in's races: support/net_races.h). Every variant, 1 to 4
// players, single-player on easy and on hard (no hint, no undo), and networked against the
// loopback peer. After every input event and every action: every card of the decks once, no card
// twice, no card both on the table and in the pool, and each card held by the pile that lists
// it; in a networked game, whenever nothing is pending and once the end of every run has
// settled, the client's piles equal the server's, every seat's points, progress and chain are
// the server's (the player's with the bonus balls it hit on top, each until the server's echo of
// an own move sent after it), and no pile is locked that no unanswered move names; in Ruvod
// Adad, whose frogs have their models and hop and drop, whenever every frog has landed, each
// square's frogs stand one to a level on their points. Half the
// runs' servers count the player's totals by their own table, the others take the totals its
// moves carry (the balls it hit among them).
//
// CI runs a hundred short single-player runs and 24 networked ones (every variant with 1 to
// 4 players, and 4-player Ruvod Adad, the busiest table, every sixth run);
// QV_RANDOM_PLAY_RUNS, QV_RANDOM_PLAY_NET_RUNS and QV_RANDOM_PLAY_ACTIONS raise the numbers of
// runs and the actions of each (a failure names its seed: QV_RANDOM_PLAY_SEED runs that one
// alone); QV_RANDOM_PLAY_NET_VARIANT (a variant's name) and QV_RANDOM_PLAY_NET_PLAYERS keep the
// networked runs to the seeds of that variant or number of players, and
// QV_RANDOM_PLAY_NET_FIRST_SEED starts them at a seed of its own (seeds no run has used yet).
#include <gtest/gtest.h>

#include <strings.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_player.h"
#include "scene/bonus_ball.h"
#include "support/client_game_fixture.h"
#include "support/frog_table_fixture.h"
#include "support/mouse_player.h"
#include "support/net_game_fixture.h"
#include "support/net_races.h"
#include "support/random_moves.h"
#include "support/table_checks.h"

namespace qvtest {
namespace {

constexpr int kLoadTimeoutMs = 20000;
constexpr int kDefaultRuns = 100;    // single-player, shared among the variants
constexpr int kDefaultNetRuns = 24;  // networked, each a session of its own
constexpr int kDefaultActions = 60;
constexpr uint32_t kFirstNetSeed = 1000;
constexpr int32_t kCardsPerDeck = 52;
constexpr int32_t kVariants = 5;
constexpr int32_t kMaxPlayers = 4;
constexpr uint32_t kBusiestEvery = 6;  // networked: every sixth run is 4-player Ruvod Adad

// A table just laid out in Ruvod Adad has every frog on its player's square (checked before a
// frame lets any of them move).
void expectFrogsLaidOut(CLIGameInstance& game) {
    if (game.options.type == eGameRuvodAdad) {
        expectFrogsOnTheirSquares(game);
    }
}

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// What a run is: its seed picks the variant, the player count and the difficulty; seeds
// from 1000 up are networked runs, numbered from there.
struct RunSetup {
    uint32_t seed;
    int32_t type;
    int32_t players;
    bool networked;
    int32_t difficulty;
};
RunSetup setupOf(uint32_t seed) {
    if (seed < kFirstNetSeed) {
        const int32_t difficulty =
            (seed / (kVariants * kMaxPlayers)) % 2 == 0 ? eDifficultyEasy : eDifficultyHard;
        return {seed, int32_t(seed % kVariants), 1 + int32_t(seed / kVariants) % kMaxPlayers, false,
                difficulty};
    }
    const uint32_t run = seed - kFirstNetSeed;
    if (run % kBusiestEvery == kBusiestEvery - 1) {
        return {seed, eGameRuvodAdad, kMaxPlayers, true, eDifficultyNormal};
    }
    const uint32_t other = run - run / kBusiestEvery;
    return {seed, int32_t(other % kVariants), 1 + int32_t(other / kVariants) % kMaxPlayers, true,
            eDifficultyNormal};
}
constexpr const char* kVariantNames[kVariants] = {"Klondike", "Freecell", "Thirteen", "Golf",
                                                  "RuvodAdad"};
// The variant of that name (any case), or -1.
int32_t variantNamed(const char* name) {
    for (int32_t type = 0; type < kVariants; ++type) {
        if (strcasecmp(name, kVariantNames[type]) == 0) {
            return type;
        }
    }
    return -1;
}
std::string describe(const RunSetup& r) {
    return "seed " + std::to_string(r.seed) + " (" + kVariantNames[r.type] + ", " +
           std::to_string(r.players) + " players, " +
           (r.networked                       ? "networked"
            : r.difficulty == eDifficultyHard ? "single, hard"
                                              : "single") +
           ")";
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
    // A bonus ball hit: the points it gave and the squares it counts.
    std::function<void(int32_t points, int32_t progress)> onBallHit;
    // A networked run's choice among the legal moves between free piles; none: no preference;
    // a pick without a source: no drag now.
    std::function<std::optional<Pick>(const std::vector<Pick>&)> chooseDrag;
    HintHost* hints = nullptr;
    bool gameButtons = true;  // hard games show no hint and no undo button

    int chance(int n) { return int(random_() % uint32_t(n)); }
    // Drags take the card asked for, also one a later card covers but for a strip.
    void pickExactly() { mouse_.exactPicks = true; }

    void frame() {
        if (onFrame) {
            onFrame();
        }
        // With a thread of its own the solver plans beside the game, as in the program.
        for (int i = 0; i < 4 && !solver_.isThreadRunning() && solver_.hasWork(); ++i) {
            solver_.runBatch();
        }
        gCurrentTime = gCurrentTime.load() + (5 + chance(296)) / 1000.0;
        game_.update();
        check();
    }
    void check() {
        if (game_.getGameState() == eGameStatePlay && game_.isBoardLoaded()) {
            expectTableSound(game_, game_.cardPool(), cards_);
            // Ruvod Adad's frogs (with their models) once every one has landed: each square's
            // frogs one to a level, each on its level's point.
            if (game_.options.type == eGameRuvodAdad && frogsAtRest(game_)) {
                expectFrogPilesAtRest(game_);
            }
        }
        lookForHits();
    }
    CMNPlayer* local() { return game_.getPlayer(0); }
    void pressStock() {
        if (local()->stock) {
            mouse_.pressStock(local()->stock.get());
        }
    }

    // One random action; false once the game is over.
    bool act() {
        if (game_.getGameState() != eGameStatePlay) {
            return false;
        }
        resolveHint();
        // A ball in the air is pressed one time in two.
        if (CLIBonusBall* ball = liveBall(); ball != nullptr && chance(2) == 0) {
            const qv::Vec3 at = ball->position;
            mouse_.press(at);
            mouse_.release(at);
            check();
            if (afterCheck) {
                afterCheck();
            }
            return true;
        }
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

    // The drag of the run's choice, the menu closed for it first, or a frame when it chooses
    // none; false when it has no preference.
    bool preferredDrag() {
        const std::optional<Pick> m =
            chooseDrag ? chooseDrag(legalMoves(game_, local(), true)) : std::nullopt;
        if (!m) {
            return false;
        }
        if (m->source == nullptr) {
            frame();
            return true;
        }
        if (game_.isMenuOpen()) {
            game_.closeGameMenu();
        }
        mouse_.drag(m->source, m->index, m->target);
        return true;
    }

private:
    CLIBonusBall* liveBall() {
        for (CLIObject3D* o : game_.renderList()) {
            if (auto* ball = dynamic_cast<CLIBonusBall*>(o); ball != nullptr && !ball->dead) {
                return ball;
            }
        }
        return nullptr;
    }
    // A ball in the air at the last look and dead now was hit, if the bonus counter rose with it
    // (a ball that expires leaves it): by a press on it, or by one meant for a card beneath it.
    // One input event hits one ball at most.
    void lookForHits() {
        std::map<const CLIBonusBall*, bool> now;
        for (CLIObject3D* o : game_.renderList()) {
            if (const auto* ball = dynamic_cast<const CLIBonusBall*>(o)) {
                now[ball] = !ball->dead;
            }
        }
        const int32_t counter = local() != nullptr ? local()->bonusCount : 0;
        for (const auto& [ball, live] : now) {
            auto was = balls_.find(ball);
            if (!live && was != balls_.end() && was->second && counter > counterSeen_ &&
                onBallHit) {
                onBallHit(bonusBallPoints(counterSeen_, ball->extraBall),
                          ball->extraBall ? CLIBonusBall::kExtraProgress : 1);
            }
        }
        balls_ = std::move(now);
        counterSeen_ = counter;
    }
    void legalDrag() {
        if (preferredDrag()) {
            return;
        }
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
    void undo() {
        if (!gameButtons || !game_.canUndo()) {
            return;
        }
        game_.openUndoPrompt();
        check();
        const bool accepted = chance(4) != 0;
        if (accepted) {
            game_.undoMove();
            ASSERT_TRUE(game_.waitForLoad(kLoadTimeoutMs));
            expectFrogsLaidOut(game_);
        }
        game_.closeUndoPrompt(accepted);
    }
    void hint() {
        if (hints == nullptr || !gameButtons || !game_.canHint()) {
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
            expectFrogsLaidOut(game_);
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
    // The balls at the last look, each with whether it was in the air, and the local player's
    // bonus counter then.
    std::map<const CLIBonusBall*, bool> balls_;
    int32_t counterSeen_ = 0;
};

// The seeds of the runs: the variant's share of `QV_RANDOM_PLAY_RUNS` single-player runs, or
// `QV_RANDOM_PLAY_NET_RUNS` networked ones from `QV_RANDOM_PLAY_NET_FIRST_SEED` (1000 unless
// set higher); `QV_RANDOM_PLAY_SEED` runs that seed alone.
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
        // A hunt may keep to one variant or one number of seats; the seeds stay the same.
        const char* variant = std::getenv("QV_RANDOM_PLAY_NET_VARIANT");
        const bool anyVariant = variant == nullptr || *variant == '\0';
        const int32_t type = anyVariant ? -1 : variantNamed(variant);
        const int players = envInt("QV_RANDOM_PLAY_NET_PLAYERS", 0);
        if ((!anyVariant && type < 0) || players < 0 || players > kMaxPlayers) {
            std::fprintf(stderr, "no networked runs: no variant \"%s\" with %d players\n",
                         anyVariant ? "" : variant, players);
            return seeds;
        }
        const int runs = envInt("QV_RANDOM_PLAY_NET_RUNS", kDefaultNetRuns);
        const uint32_t first =
            uint32_t(std::max(envInt("QV_RANDOM_PLAY_NET_FIRST_SEED", 0), int(kFirstNetSeed)));
        for (uint32_t seed = first; int(seeds.size()) < runs; ++seed) {
            const RunSetup r = setupOf(seed);
            if ((anyVariant || type == r.type) && (players == 0 || players == r.players)) {
                seeds.push_back(seed);
            }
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
        game->newGame(run.players, run.type, run.difficulty, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        game->setGameState(eGameStateCountDown);
        game->setGameState(eGameStatePlay);
        const int32_t cards = countTableCards(*game);
        const int32_t decks = run.players + (run.type == eGameRuvodAdad ? 1 : 0);
        ASSERT_EQ(cards, kCardsPerDeck * decks);
        RandomPlayer player(*game, solver, run.seed, cards);
        player.hints = &host;
        player.gameButtons = run.difficulty != eDifficultyHard;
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
    void playSeeds(const std::vector<uint32_t>& seeds, bool solverThread = false) {
        if (GetParam() == eGameRuvodAdad) {
            useFrogModels();  // the frogs hop and drop as in the program
        }
        SetUpGame(uint32_t(GetParam()));
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        struct ThreadStop {
            AISolverManager& solver;
            bool started;
            ~ThreadStop() {
                if (started) {
                    solver.stopThread();
                }
            }
        } stop{solver, solverThread && solver.startThread()};
        ASSERT_EQ(stop.started, solverThread) << "the solver's thread did not start";
        if (solverThread) {
            game->setComputerMoveSource(&plans_);
        }
        for (uint32_t seed : seeds) {
            const RunSetup run = setupOf(seed);
            SCOPED_TRACE(describe(run));
            playRun(run);
            if (HasFailure()) {
                return;
            }
        }
        if (solverThread) {
            // The thread planned beside the game: a computer seat took its answer. A slow
            // machine gets a few more frames for one.
            for (int i = 0;
                 i < kPlanFrames && plans_.answers == 0 && game->getGameState() == eGameStatePlay;
                 ++i) {
                solver.waitUntilCaughtUp(std::chrono::milliseconds(kPlanWaitMs));
                gCurrentTime = gCurrentTime.load() + 0.1;
                game->update();
            }
            EXPECT_GT(plans_.answers, 0)
                << "no computer seat took a move the solver's thread planned";
        }
    }

    // The solver's answers to the computer seats (a move, or that it found none), counted on
    // their way to the table; each is the work of a batch.
    class PlansTaken : public CMNComputerMoveSource {
    public:
        explicit PlansTaken(CMNComputerMoveSource& solver) : solver_(solver) {}
        CMNPlannedMove nextPlannedMove(int32_t playerIndex) override {
            const CMNPlannedMove m = solver_.nextPlannedMove(playerIndex);
            if (playerIndex != 0 && !m.isNothingPlanned()) {
                ++answers;
            }
            return m;
        }
        void replanForPlayer(int32_t playerIndex) override { solver_.replanForPlayer(playerIndex); }
        int answers = 0;

    private:
        CMNComputerMoveSource& solver_;
    };
    void TearDown() override {
        ClientGameFixture<HintHost>::TearDown();
        dropFrogModels();
    }

    static constexpr int kPlanFrames = 200;
    static constexpr int kPlanWaitMs = 50;
    PlansTaken plans_{solver};
};

TEST_P(RandomSinglePlayTest, EveryCardStaysOnTheTable) {
    playSeeds(seedsToRun(false, GetParam()));
}

// One run of the variant against computer players (2 to 4 seats, easy or hard by turns) with
// the solver on its own thread, as the program starts it, so that the solver, the table-loading
// thread and the game run together, for the threading checks; the runs above play this seed
// too, with the solver's batches on the test's thread. A computer seat must have taken an
// answer the thread planned.
TEST_P(RandomSinglePlayTest, OneRunUnderThreadChecks) {
#ifndef __SANITIZE_THREAD__
    GTEST_SKIP() << "a ThreadSanitizer run; EveryCardStaysOnTheTable plays its seed";
#endif
    const uint32_t type = uint32_t(GetParam());
    const uint32_t seats = 2 + type % 3;
    const uint32_t seed =
        type + (seats - 1) * uint32_t(kVariants) + (type % 2) * uint32_t(kVariants * kMaxPlayers);
    ASSERT_EQ(setupOf(seed).players, int32_t(seats));
    playSeeds({seed}, true);
}

std::string variantName(const testing::TestParamInfo<int32_t>& info) {
    return kVariantNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, RandomSinglePlayTest,
                         testing::Values(eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf,
                                         eGameRuvodAdad),
                         variantName);

// The server stand-in: its own model decides every move. It answers the client's messages in
// the order they came, with everything else it sends in between, refuses one move in five, and
// echoes only what its model did, with the points and progress its model counted (every move of
// a seat carries the seat's totals after it). Now and then it holds the client's messages unread
// while it sends immediate moves, then answers what it held; at an immediate move it may instead
// never answer the moves it held, as a server may whose clients undo and forget their unanswered
// moves when they settle (it still deals their stock clicks: a click has no refusal). In Ruvod
// Adad it deals the dealer's card onto a middle pile, queued or immediate. Now and then it sends
// its whole table anew (a game set-up), after everything it sent before, while it holds
// messages: the moves the client sent before that are refused or never answered, its stock
// clicks dealt and echoed afterwards. It ends the game at a random moment in a third of the runs,
// once a seat has gone out, and after the last action of every other run: a burst of moves, what
// it held answered (or its moves, or all of it, dropped) and the result, all in one receive. At
// one end in four the series' next game (the same game id, a new deal) comes in that receive
// too, after a last stock click of the player's that the server never reads and with its last
// move of another seat immediate: the client must end the game before its table goes (the
// result's points on every seat), then stand on the server's new table with no own click
// awaited, click its stock and play a few actions there while the server answers.
// With other seats it races the client (support/net_races.h): in Freecell its runs between
// columns against the free cells the player fills after a take-back; in Klondike, Freecell and
// 13 Do Daz Uzavud the cards the player takes off the shared foundations against another seat
// that takes the same card off first and lays an equal card there. Its seats, and the player,
// also take a foundation's top card onto their own piles now and then outside a race.
class RandomNetPlayTest : public NetGameTest,
                          public RacingServer,
                          public testing::WithParamInterface<uint32_t> {
protected:
    void play(const RunSetup& run, int actions) {
        if (run.type == eGameRuvodAdad) {
            useFrogModels();  // the frogs hop and drop as in the program
        }
        startNetGame(run.seed, run.type, run.players);
        if (HasFatalFailure()) {
            return;
        }
        peer.on(kMsgMove, [this](CMNNetMsg& m) { onClient(m); });
        peer.on(kMsgStockClick, [this](CMNNetMsg& m) { onClient(m); });
        RandomPlayer player(*game, solver, run.seed, cardsOnTable);
        random_.seed(run.seed * 7919u + 1);
        const int endAt =
            random_() % 3 == 0 ? int(random_() % uint32_t(std::max(actions, 1))) : actions;
        player_ = &player;
        run_ = run;
        player.onFrame = [this] { peer.pump(0); };
        player.extraAction = [this] { return aWaveComesUp() || serverActs(); };
        takesSentTotals_ = takesSentTotals(run.seed);
        note(takesSentTotals_ ? "takes the player's totals from its moves"
                              : "counts the player's totals by its own table");
        openHits_.clear();
        player.onBallHit = [this](int32_t points, int32_t progress) {
            openHits_.push_back({game->lastSentSequence(), points, progress});
            note("the player hits a ball for " + std::to_string(points) + " after its move " +
                 std::to_string(game->lastSentSequence()));
        };
        const bool others = run.players > 1;
        runRaces_ = others && run.type == eGameFreecell;
        takeOffs_ = others && !server.foundations.empty();
        races_.emplace(
            *game, server, ownId, *this, [&player](int n) { return player.chance(n); }, runRaces_,
            takeOffs_);
        if (runRaces_) {
            player.pickExactly();  // the runs of a column
        }
        if (races_->any()) {
            player.chooseDrag = [this](const std::vector<Pick>& moves) {
                return races_->chooseDrag(moves);
            };
        }
        player.afterCheck = [this] {
            expectRecordsClosePiles(*game);
            peer.pump(0);
            if (settled()) {
                expectSettledTable();
                races_->compared();
            }
        };
        int i = 0;
        for (; i < endAt && !HasFailure(); ++i) {
            SCOPED_TRACE("action " + std::to_string(i));
            if (aSeatWentOut()) {
                endGame(player, run, eEndWentOut);
                return;
            }
            if (!player.act()) {
                break;
            }
        }
        if (HasFailure()) {
            return;
        }
        ASSERT_EQ(game->getGameState(), eGameStatePlay)
            << "the game left play without the server's result after " << i << " actions";
        if (i < actions) {
            endGame(player, run, player.chance(2) == 0 ? eEndShotClock : eEndVote);
            return;
        }
        // The end of the run: the server answers everything, the client lets go of the table,
        // and the two tables must agree. The wait lasts while anything still moves on.
        if (game->isMenuOpen()) {
            game->closeGameMenu();
        }
        if (game->undoPromptOpen) {
            game->closeUndoPrompt(false);
        }
        SCOPED_TRACE("the wait after the last action");
        waitUntilSettled(player);
        ASSERT_TRUE(settled()) << "still pending after " << i << " actions: " << whatIsPending();
        expectSettledTable();
        if (!HasFailure()) {
            endGame(player, run, player.chance(2) == 0 ? eEndShotClock : eEndVote);
        }
    }

    // The server answers everything and the client lets go of the table; the wait lasts while
    // anything still moves on.
    void waitUntilSettled(RandomPlayer& player) {
        size_t least = pending();
        for (int idle = 0; !settled() && idle < kIdleRounds && !HasFailure();) {
            peer.pump(idle == 0 ? 0 : 1);
            release(refusalOdds());
            deliverSome(outbox.size());
            player.frame();
            const size_t now = pending();
            if (now < least) {
                least = now;
                idle = 0;
            } else {
                ++idle;
            }
        }
    }

    // A client message the server has not read yet: its place in the client's order, whether
    // the client sent it before the table it has now, and for a move the card at its index on
    // the server's table when it came.
    struct Held {
        std::unique_ptr<CMNNetMsg> message;
        int64_t order = 0;
        bool stale = false;
        SeenCard first;
    };
    // A message the server will send; an answer names the client message it answers.
    struct Out {
        std::shared_ptr<CMNNetMsg> message;
        int64_t answers = 0;
    };

    // A message of the client, answered now or held.
    void onClient(CMNNetMsg& m) {
        const int64_t order = ++clientOrder_;
        note("reads " + said(m) + (holding ? ", holds it" : ""));
        if (!holding) {
            answer(m, order, random_() % 5 != 0);
            return;
        }
        if (m.type == kMsgMove) {
            auto move = copyMove(static_cast<CMNMoveMsg&>(m));
            move->sequenceNumber = m.sequenceNumber;
            const CMNPile* from = server.findPileById(move->sourcePileId);
            const CMNCard* first =
                from != nullptr ? from->getCardAt(move->stackStartIndex) : nullptr;
            SeenCard seen;
            if (first != nullptr) {
                seen = {first->getId(), first->rank, first->suit};
            }
            held.push_back({std::move(move), order, false, seen});
        } else {
            auto click = std::make_unique<CMNStockClickMsg>();
            click->value = static_cast<CMNStockClickMsg&>(m).value;
            held.push_back({std::move(click), order, false, {}});
        }
    }
    void answer(const CMNNetMsg& message, int64_t order, bool accept) {
        if (message.type == kMsgStockClick) {
            // A click has no refusal: the client waits for its echo.
            const auto& click = static_cast<const CMNStockClickMsg&>(message);
            server.dealFromStock(server.getPlayerById(click.value), true);
            auto copy = std::make_shared<CMNStockClickMsg>();
            copy->value = click.value;
            outbox.push_back({copy, order});
            return;
        }
        const auto& m = static_cast<const CMNMoveMsg&>(message);
        CMNPile* from = server.findPileById(m.sourcePileId);
        CMNPile* to = server.findPileById(m.targetPileId);
        CMNPlayer* p = server.getPlayerById(m.playerId);
        bool ok = accept && from != nullptr && to != nullptr && p != nullptr &&
                  m.stackStartIndex < from->getNumCards() &&
                  from->getNumCards() - m.stackStartIndex == m.stackSize;
        // The echo carries the move's points and progress as the server counted them, and the
        // mover's totals after it.
        int32_t points = 0, chain = 0;
        if (ok) {
            std::unique_ptr<CMNPile> stack = from->takeCards(m.stackStartIndex);
            std::u16string text;
            ok = stack &&
                 server.moveStack(p, from, to, stack.get(), 30, points, chain, text, false, false);
        }
        if (!ok) {
            refuse(m.sequenceNumber, order);
            return;
        }
        note("plays the client's move " + std::to_string(m.sequenceNumber));
        if (takesSentTotals_ && p->id == ownId) {
            p->setPoints(m.moverPoints);
            p->setProgress(m.moverProgress);
        }
        auto echoMsg = copyMove(m);
        echoMsg->value = m.sequenceNumber;
        echoMsg->movePoints = points;
        echoMsg->chainFactor = chain;
        echoMsg->moverPoints = p->points;
        echoMsg->moverProgress = p->progress;
        echoMsg->duration = 30;
        outbox.push_back({std::shared_ptr<CMNNetMsg>(echoMsg.release()), order});
    }
    void refuse(int32_t sequence, int64_t order) {
        auto no = std::make_shared<CMNMoveRejectedMsg>();
        no->first = sequence;
        no->second = -1;
        outbox.push_back({no, order});
    }
    // The held messages are answered in the order they came; the client's own sequence
    // numbers go with them. A move sent before the table the client has now is refused or
    // never answered; a stock click is dealt on the server's table. Of the others it refuses
    // one in `oneIn`.
    void release(int oneIn) override {
        holding = false;
        std::vector<Held> due;
        due.swap(held);
        for (Held& h : due) {
            if (h.stale && h.message->type == kMsgMove) {
                if (random_() % 2 == 0) {
                    refuse(h.message->sequenceNumber, h.order);
                } else {
                    note("drops the old move " + std::to_string(h.message->sequenceNumber));
                }
                continue;
            }
            answer(*h.message, h.order, random_() % uint32_t(oneIn) != 0);
        }
    }
    // The held moves are never answered; the held clicks still will be, unless the game ends
    // before.
    void dropHeld(bool clicksToo) {
        std::erase_if(held, [this, clicksToo](const Held& h) {
            if (h.message->type != kMsgMove && !clicksToo) {
                return false;
            }
            if (!h.stale) {
                neverAnswered_[h.message->sequenceNumber] = h.order;
            }
            note("will never answer " + said(*h.message));
            return true;
        });
    }
    // Sends one message without letting the client read it yet.
    void post(const Out& o) {
        ASSERT_TRUE(peer.send(*o.message));
        note("sends " + said(*o.message));
        answeredUpTo_ = std::max(answeredUpTo_, o.answers);
        // The echo of an own move sent after a hit carries totals that count it, or, from a
        // server that counts its own table, never will: the hit is on top no longer.
        if (o.message->type == kMsgMove) {
            const auto& m = static_cast<const CMNMoveMsg&>(*o.message);
            if (m.playerId == ownId) {
                std::erase_if(openHits_, [&m](const Hit& hit) { return hit.after < m.value; });
            }
        }
    }
    // The client reads and dispatches everything sent so far, as many frames' worth as it takes.
    void deliverAll() {
        peer.deliver(session);
        dispatchQueued();
    }
    void dispatchQueued() {
        for (int k = 0;
             k < kDeliverRounds && session.queuedMessageCount() > 0 && game->readyForMessages();
             ++k) {
            session.processIncomingMessages();
        }
    }
    // Sends the oldest `count` answers and moves of the server, each read on its own.
    void deliverSome(size_t count) {
        for (size_t i = 0; i < count && !outbox.empty(); ++i) {
            const Out o = outbox.front();
            outbox.pop_front();
            post(o);
            deliverAll();
        }
    }
    // Sent after everything the server sent before it, and applied at once by the client; a
    // race's move never drops what the server holds, nor does any move while a race is on.
    void sendNow(CMNMoveMsg& m, bool race = false) {
        if (holding && !race && random_() % 3 == 0 && !races_->underWay()) {
            dropHeld(false);
        }
        deliverSome(outbox.size());
        m.immediate = true;
        serve(m);
        note("sent " + said(m));
    }
    bool serverActs() {
        RandomPlayer& player = *player_;
        peer.pump(0);
        if (races_->step([&player] { return player.preferredDrag(); })) {
            return true;
        }
        const bool racing = races_->underWay();
        const int kind = player.chance(8);
        const bool immediate = player.chance(3) == 0;
        if (kind == 0 && !outbox.empty()) {
            deliverSome(1 + size_t(player.chance(int(outbox.size()))));
            return true;
        }
        if (kind == 1) {
            if (racing && player.chance(4) != 0) {
                return true;  // the race has steps to go
            }
            if (holding) {
                release(refusalOdds());
            } else {
                holding = true;
            }
            return true;
        }
        if (kind == 7 && !racing && !races_->answered() && random_() % (holding ? 3 : 12) == 0) {
            sendTable();
            return true;
        }
        const bool feed = kind == 2 && run_.type == eGameRuvodAdad;
        std::shared_ptr<CMNNetMsg> m = feed ? dealerFeeds(player) : seatPlays(kind);
        if (!m) {
            return false;
        }
        if (m->type == kMsgMove && immediate && (feed || kind >= kImmediateKind)) {
            sendNow(static_cast<CMNMoveMsg&>(*m));
        } else {
            outbox.push_back({m});
        }
        return true;
    }
    // Of the moves the server reads, it refuses one in five as they come and one in three of
    // those it held, or one in six where it races runs, which it must accept to race them.
    int refusalOdds() const { return runRaces_ ? 6 : 3; }

    // What the races ask of the stand-in.
    std::vector<HeldMove> heldMoves() override {
        std::vector<HeldMove> moves;
        for (const Held& h : held) {
            if (!h.stale && h.message->type == kMsgMove) {
                moves.push_back({static_cast<const CMNMoveMsg*>(h.message.get()), h.first});
            }
        }
        return moves;
    }
    bool isHolding() const override { return holding; }
    void hold() override { holding = true; }
    void sendOwed() override { deliverSome(outbox.size()); }
    std::shared_ptr<CMNNetMsg> anotherSeatActs() override { return seatPlays(kImmediateKind); }
    std::shared_ptr<CMNNetMsg> seatClicks(CMNPlayer* seat) override { return otherClicks(seat); }
    std::shared_ptr<CMNNetMsg> seatMoves(CMNPlayer* seat, const Pick& f) override {
        auto m = std::make_shared<CMNMoveMsg>();
        m->playerId = seat->id;
        m->sourcePileId = f.source->id;
        m->targetPileId = f.target->id;
        m->stackStartIndex = f.index;
        m->stackSize = f.cards();
        std::unique_ptr<CMNPile> stack = f.source->takeCards(f.index);
        int32_t points = 0, chain = 0;
        std::u16string text;
        if (!stack || !server.moveStack(seat, f.source, f.target, stack.get(), 30, points, chain,
                                        text, false, false)) {
            return nullptr;  // the model put the cards back
        }
        m->movePoints = points;
        m->chainFactor = chain;
        m->moverPoints = seat->points;
        m->moverProgress = seat->progress;
        m->duration = 30;
        return m;
    }
    void sendMade(std::shared_ptr<CMNNetMsg> m, bool immediate) override {
        if (m->type == kMsgMove && immediate) {
            sendNow(static_cast<CMNMoveMsg&>(*m), true);
        } else {
            outbox.push_back({m});
        }
    }
    // Another seat's move or stock click, made on the server's model; null when none was. Now
    // and then the move takes a foundation's top card onto the seat's own piles.
    std::shared_ptr<CMNNetMsg> seatPlays(int kind) {
        RandomPlayer& player = *player_;
        if (run_.players < 2) {
            return nullptr;
        }
        CMNPlayer* p = server.getPlayer(1 + player.chance(run_.players - 1));
        std::vector<Pick> moves = legalMoves(server, p, false);
        std::erase_if(moves, [](const Pick& m) { return !playerCanMake(m); });
        if (takeOffs_ && player.chance(kTakeOffOneIn) == 0) {
            if (std::vector<Pick> offs = takeOffMoves(server, p, false); !offs.empty()) {
                moves = std::move(offs);
            }
        }
        if (moves.empty() || kind == 3) {
            return otherClicks(p);
        }
        return seatMoves(p, moves[size_t(player.chance(int(moves.size())))]);
    }
    // Another seat's stock click, made only when the server's model dealt something.
    std::shared_ptr<CMNNetMsg> otherClicks(CMNPlayer* p) {
        if (!p->stock || !p->waste) {
            return nullptr;
        }
        const int32_t before = p->stock->getNumCards();
        const int32_t wasteBefore = p->waste->getNumCards();
        server.dealFromStock(p, true);
        if (p->stock->getNumCards() == before && p->waste->getNumCards() == wasteBefore) {
            return nullptr;
        }
        auto click = std::make_shared<CMNStockClickMsg>();
        click->value = p->id;
        return click;
    }
    // The dealer turns its top card up onto a middle pile.
    std::shared_ptr<CMNNetMsg> dealerFeeds(RandomPlayer& player) {
        if (!server.frogPile || server.frogPile->isEmpty() || server.middlePiles.empty()) {
            return nullptr;
        }
        CMNPile* middle =
            server.middlePiles[size_t(player.chance(int(server.middlePiles.size())))].get();
        return dealerFeed(server, middle);
    }
    // The server sends its table whole, after everything it sent before (some of that read
    // on its own, the rest in the same receive). What it holds the client sent before this
    // table.
    void sendTable() {
        peer.pump(0);
        for (Held& h : held) {
            h.stale = true;
        }
        neverAnswered_.clear();  // the client forgets what it sent with its old table
        deliverSome(size_t(random_() % (outbox.size() + 1)));
        for (const Out& o : outbox) {
            post(o);
        }
        outbox.clear();
        CMNGameSetupMsg setup;
        server.writeSnapshot(setup.snapshot, false);
        ASSERT_TRUE(peer.send(setup));
        note("sends its table");
        deliverAll();
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        expectFrogsLaidOut(*game);
        game->update();
        dispatchQueued();
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
    }
    bool aSeatWentOut() {
        return std::any_of(server.players.begin(), server.players.end(),
                           [](const auto& p) { return p->hasGoneOut(); });
    }
    // The server ends the game: other seats' moves, what it held answered, or its moves or
    // all of it dropped, more moves, and the result, all read in one receive, immediate moves
    // among them. Once the end has settled, the client's table is the server's.
    void endGame(RandomPlayer& player, const RunSetup& run, int32_t reason) {
        SCOPED_TRACE("the server's result (reason " + std::to_string(reason) + ")");
        peer.pump(0);
        const uint32_t drop = random_() % 3;  // nothing, the moves, everything held
        for (int part = 0; part < 2; ++part) {
            for (int k = int(random_() % 4); k > 0; --k) {
                const int kind = player.chance(8);
                const bool feed = kind == 2 && run.type == eGameRuvodAdad;
                std::shared_ptr<CMNNetMsg> m = feed ? dealerFeeds(player) : seatPlays(kind);
                if (m && m->type == kMsgMove && random_() % 4 == 0) {
                    static_cast<CMNMoveMsg&>(*m).immediate = true;
                }
                if (m) {
                    outbox.push_back({m});
                }
            }
            if (part == 0) {
                if (drop > 0) {
                    dropHeld(drop == 2);
                }
                release(refusalOdds());
            }
        }
        // Drawn once every other choice of the end is made: an end without it goes as before.
        const bool nextGame = random_() % kNextGameOneIn == 0;
        if (nextGame) {
            ASSERT_NO_FATAL_FAILURE(clickNeverRead(player));
            lastSeatsMoveImmediate();
        }
        server.endGame(reason);
        for (const Out& o : outbox) {
            post(o);
        }
        outbox.clear();
        ASSERT_NE(server.resultMessage, nullptr);
        ASSERT_TRUE(peer.send(*server.resultMessage));
        note("sends the result");
        openHits_.clear();  // the result is the server's last word
        if (nextGame) {
            nextGameWithTheResult(player, run);
            return;
        }
        deliverAll();
        // A result that came while an immediate move flies ends the game when it lands.
        for (int f = 0; f < kEndFrames && game->getGameState() != eGameStateOver; ++f) {
            gCurrentTime = gCurrentTime.load() + kEndStep;
            game->update();
            peer.pump(0);
        }
        ASSERT_EQ(game->getGameState(), eGameStateOver) << "the result did not end the game";
        // Own moves the server never took fly home; the count-off begins on the table they
        // leave.
        while ((!game->flights().empty() || game->hasWaitingFlights()) &&
               gCurrentTime.load() + kEndStep < game->endTime + kCountOffStart) {
            gCurrentTime = gCurrentTime.load() + kEndStep;
            game->update();
        }
        expectSameTable(*game, server);
        expectSameScores();
        expectTableSound(*game, game->cardPool(), cardsOnTable);
        // The count-off and the results play out from that table.
        for (int f = 0;
             f < kEndFrames && game->presentationStep != CLIGameInstance::kPresentationDone; ++f) {
            gCurrentTime = gCurrentTime.load() + 0.05;
            game->update();
        }
    }

    // The player presses the stock once more, and the server's game ends before it reads the
    // click: it is never answered.
    void clickNeverRead(RandomPlayer& player) {
        if (game->isMenuOpen()) {
            game->closeGameMenu();
        }
        if (game->undoPromptOpen) {
            game->closeUndoPrompt(false);
        }
        hold();
        const size_t clicks = game->ownStockClicks().size();
        player.pressStock();
        peer.pump(game->ownStockClicks().size() > clicks ? ScriptedPeer::kWaitMs : 0);
        dropHeld(true);
        holding = false;
    }
    // The last move of another seat (or the dealer) the server sends before its result comes
    // as an immediate move: one that flies holds the end back.
    void lastSeatsMoveImmediate() {
        for (auto it = outbox.rbegin(); it != outbox.rend(); ++it) {
            if (it->message->type != kMsgMove) {
                continue;
            }
            auto& m = static_cast<CMNMoveMsg&>(*it->message);
            if (m.playerId != ownId) {
                m.immediate = true;
                return;
            }
        }
    }

    // The series' next game, a new deal of the same game, comes in the result's receive: the
    // client ends the game before its table goes (every seat with the result's points and the
    // server's progress, no bonus hit on top; the piles the server's, unless cards still fly), then
    // loads the server's new table with no own click awaited, and the player plays on it while the
    // server answers.
    void nextGameWithTheResult(RandomPlayer& player, const RunSetup& run) {
        SCOPED_TRACE("the series' next game with the result");
        CMNBasicGameInstance next;
        ASSERT_TRUE(next.setupLocalGame(run.type, 2, run.players));
        next.setGameState(eGameStateCountDown);
        next.setGameState(eGameStatePlay);
        next.setGameId(server.getGameId());
        CMNGameSetupMsg setup;
        next.writeSnapshot(setup.snapshot, false);
        ASSERT_TRUE(peer.send(setup));
        note("sends the series' next game");
        std::map<int32_t, int32_t> resultPoints;
        for (const auto& r : server.resultMessage->playerResults) {
            resultPoints[r->playerId] = r->points;
        }
        // The table's clear stops the music first (the undo prompt is closed).
        bool cleared = false;
        host.onMusicStopped = [&] {
            if (cleared) {
                return;
            }
            cleared = true;
            EXPECT_EQ(game->getGameState(), eGameStateOver) << "the table went before its end";
            for (const auto& [id, points] : resultPoints) {
                const CMNPlayer* p = game->getPlayerById(id);
                ASSERT_NE(p, nullptr) << "player " << id;
                EXPECT_EQ(p->points, points) << "the result's points of player " << id;
            }
            // The result is the server's last word: no bonus hit stays on top of it.
            EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
            for (const auto& theirs : server.players) {
                const CMNPlayer* p = game->getPlayerById(theirs->id);
                ASSERT_NE(p, nullptr) << "player " << theirs->id;
                EXPECT_EQ(p->progress, theirs->progress) << "the progress of player " << p->id;
            }
            if (game->flights().empty() && !game->hasWaitingFlights()) {
                expectSameTable(*game, server);
            }
        };
        deliverAll();
        const bool loaded = game->waitForLoad(kLoadTimeoutMs);
        host.onMusicStopped = nullptr;
        ASSERT_TRUE(loaded);
        expectFrogsLaidOut(*game);
        EXPECT_TRUE(cleared) << "the next game's table never came";
        game->update();
        // The server's table is the one it sent; what the client sent before it is forgotten.
        ASSERT_TRUE(server.readSnapshot(setup.snapshot));
        neverAnswered_.clear();
        dispatchQueued();
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
        EXPECT_TRUE(game->ownStockClicks().empty());
        EXPECT_EQ(countCards(), cardsOnTable);
        expectSettledTable();
        if (HasFailure()) {
            return;
        }
        // The player clicks the stock first: its echo must answer this click, not one the
        // game before left unanswered. No races on this table: the server answers, the player
        // plays.
        player.pressStock();
        player.chooseDrag = nullptr;
        player.extraAction = [this, &player] {
            if (outbox.empty()) {
                return false;
            }
            deliverSome(1 + size_t(player.chance(int(outbox.size()))));
            return true;
        };
        player.afterCheck = [this] {
            expectRecordsClosePiles(*game);
            peer.pump(0);
            if (settled()) {
                expectSettledTable();
            }
        };
        for (int k = 0; k < kNextGameActions && !HasFailure(); ++k) {
            SCOPED_TRACE("the next game's action " + std::to_string(k));
            if (!player.act()) {
                break;
            }
        }
        if (HasFailure()) {
            return;
        }
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
        if (game->isMenuOpen()) {
            game->closeGameMenu();
        }
        if (game->undoPromptOpen) {
            game->closeUndoPrompt(false);
        }
        waitUntilSettled(player);
        ASSERT_TRUE(settled()) << "still pending on the next game: " << whatIsPending();
        expectSettledTable();
    }

    // Nothing is pending: no flight, no answer either side still owes, nothing queued. A move
    // the server never answers is pending until the server has answered a later message.
    bool settled() { return pending() == 0 && game->getDraggedObject() == nullptr; }
    size_t pending() {
        return game->flights().size() + game->waitingCascades().size() +
               game->waitingTurns().size() + openRecords() + game->netQueue().size() +
               game->ownStockClicks().size() + outbox.size() + held.size() + (holding ? 1 : 0);
    }
    size_t openRecords() {
        size_t open = 0;
        for (const auto* list : {&game->sentMoves(), &game->takenBackMoves()}) {
            for (const auto& r : *list) {
                auto it = neverAnswered_.find(r->message->sequenceNumber);
                if (it == neverAnswered_.end() || it->second < answeredUpTo_) {
                    ++open;
                }
            }
        }
        return open;
    }
    std::string whatIsPending() {
        return std::to_string(game->flights().size()) + " flights, " +
               std::to_string(game->waitingCascades().size() + game->waitingTurns().size()) +
               " waiting, " + std::to_string(game->sentMoves().size()) + " sent, " +
               std::to_string(game->takenBackMoves().size()) + " taken back (" +
               std::to_string(openRecords()) + " open), " +
               std::to_string(game->netQueue().size()) + " queued, " +
               std::to_string(game->ownStockClicks().size()) + " own clicks, " +
               std::to_string(outbox.size()) + " unsent, " + std::to_string(held.size()) + " held";
    }
    // Every seat's points, progress and chain are the server's; the player's with the hits still
    // open on top.
    void expectSameScores() {
        std::pair<int32_t, int32_t> onTop{0, 0};
        for (const Hit& hit : openHits_) {
            onTop.first += hit.points;
            onTop.second += hit.progress;
        }
        qvtest::expectSameScores(*game, server, ownId, onTop);
    }
    // Now and then a wave of bonus balls comes up, in every variant (networked play brings them
    // only with Golf's chains, and seldom): the player's hits count the same in every variant.
    bool aWaveComesUp() {
        if (player_->chance(kWaveOneIn) != 0) {
            return false;
        }
        game->spawnBonusBalls(kBallsPerWave);
        note("a wave of balls comes up");
        return true;
    }
    // Half the runs' servers take the player's totals from its moves (the bonus balls it hit
    // among them), the others count them by their own table.
    static bool takesSentTotals(uint32_t seed) { return ((seed * 2654435761u) >> 31) != 0; }

    // Settled: the tables agree, every seat's points, progress and chain with them, and no pile
    // is locked that no unanswered move names.
    void expectSettledTable() {
        expectSameTable(*game, server);
        expectSameScores();
        std::set<int32_t> named;
        for (const auto* list : {&game->sentMoves(), &game->takenBackMoves()}) {
            for (const auto& r : *list) {
                named.insert(r->message->sourcePileId);
                named.insert(r->message->targetPileId);
            }
        }
        for (CMNPile* pile : tablePiles(*game, false)) {
            const auto* s = dynamic_cast<const CLICardStack*>(pile);
            if (s != nullptr && (s->netLocked || s->getMoveLockId() != -1) &&
                named.count(pile->id) == 0) {
                ADD_FAILURE() << "pile " << pile->id << " is locked for no unanswered move"
                              << (s->netLocked ? " (closed to the player)" : "") << " (lock id "
                              << s->getMoveLockId() << ")";
            }
        }
    }

    // The server's last steps, shown when a run fails.
    void note(const std::string& line) override {
        story_.push_back(line);
        if (story_.size() > kStoryLines) {
            story_.pop_front();
        }
    }
    static std::string said(const CMNNetMsg& m) {
        const std::string n = std::to_string(m.sequenceNumber);
        switch (m.type) {
            case kMsgMove: {
                const auto& move = static_cast<const CMNMoveMsg&>(m);
                return std::string(move.immediate ? "immediate " : "") + "move " + n + " of " +
                       std::to_string(move.playerId) + " (" + std::to_string(move.value) +
                       "), pile " + std::to_string(move.sourcePileId) + " to " +
                       std::to_string(move.targetPileId) + " from card " +
                       std::to_string(move.stackStartIndex);
            }
            case kMsgStockClick:
                return "stock click " + n + " of " +
                       std::to_string(static_cast<const CMNStockClickMsg&>(m).value);
            case kMsgMoveRejected:
                return "refusal of " +
                       std::to_string(static_cast<const CMNMoveRejectedMsg&>(m).first);
            default:
                return "message " + n + " of type " + std::to_string(int(m.type));
        }
    }
    void TearDown() override {
        if (HasFailure()) {
            std::string lines;
            for (const std::string& line : story_) {
                lines += "  " + line + "\n";
            }
            std::fprintf(stderr, "The server's last steps:\n%s", lines.c_str());
        }
        NetGameTest::TearDown();
        dropFrogModels();
    }

    static constexpr int kImmediateKind = 6;  // the server's actions from here may be immediate
    static constexpr size_t kStoryLines = 80;
    // Rounds of the end's wait in which nothing more settled.
    static constexpr int kIdleRounds = 300;
    static constexpr int kDeliverRounds = 100;
    static constexpr int kEndFrames = 400;
    static constexpr double kEndStep = 0.02;
    static constexpr double kCountOffStart = 0.5;  // the first count-off, after the end
    static constexpr uint32_t kNextGameOneIn = 4;  // ends that bring the series' next game
    static constexpr int kNextGameActions = 12;    // the player's actions on its table
    std::deque<Out> outbox;
    std::vector<Held> held;
    bool holding = false;
    static constexpr int kTakeOffOneIn = 8;  // of another seat's moves, where it has one
    RandomPlayer* player_ = nullptr;         // the run's player, whose choices are the run's
    RunSetup run_{};
    bool runRaces_ = false;  // Freecell with other seats: the server races held runs
    bool takeOffs_ = false;  // shared foundations and other seats: cards are taken off them
    std::optional<NetRaces> races_;
    int64_t clientOrder_ = 0;
    int64_t answeredUpTo_ = 0;  // the latest client message whose answer the client has read
    std::map<int32_t, int64_t> neverAnswered_;  // the client's moves dropped, by sequence
    // A bonus ball the player hit, open until the server echoes an own move sent after it:
    // `after` is the newest own move the client had sent then.
    struct Hit {
        int32_t after = 0;
        int32_t points = 0;
        int32_t progress = 0;
    };
    std::vector<Hit> openHits_;
    bool takesSentTotals_ = false;         // the server takes the totals the player's moves carry
    static constexpr int kWaveOneIn = 16;  // of the player's extra actions
    static constexpr int32_t kBallsPerWave = 5;
    std::deque<std::string> story_;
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
