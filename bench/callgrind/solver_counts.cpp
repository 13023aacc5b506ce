// The solver's work for valgrind's callgrind, whose instruction counts do not scatter with the
// machine's load as times do: the hint searches of the benchmark Search/<variant> (four dealt
// two-player games, one search each, pacing off), or the headless match of BM_HeadlessMatch
// (one seeded game of four computer players at normal difficulty, played to its end on the
// virtual clock), run once. The work to count runs in the functions named qvCounted*, so
//     valgrind --tool=callgrind --toggle-collect='qvCounted*' qv_solver_counts search klondike 0
// counts a search without the deals. Prints the expansions (a search) or the frames and moves
// (a match), by which two builds are seen to do the same work. The searches are counted over
// four rounds after one round of warm-up.
//
//     qv_solver_counts search|match klondike|freecell|thirteen|golf|ruvod [samples 0|1]
//
// `samples` switches the hot-path profiler samples at run time (default 1, as shipped); a
// build without them (QV_HOT_PATH_SAMPLES=OFF) has nothing to switch.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_trace.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "ai/headless_table.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "foundation/trace.h"
#include "model/basic_game_instance.h"
#include "model/player.h"
#include "platform/random.h"

namespace {

constexpr uint32_t kSeeds[] = {12345, 2, 31, 404};
constexpr int kSearchPlayers = 2;
constexpr int kCountedRounds = 4;
constexpr double kFrameSeconds = 0.25;
constexpr int kMaxFrames = 40000;

template <typename Position>
struct Deal {
    CMNBasicGameInstance game;
    AISolverHost host;  // no sleep function: pacing off
    std::unique_ptr<AISolver<Position>> solver;

    bool setUp(uint32_t seed) {
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        if (!game.setupLocalGame(Position::kGameType, eDifficultyNormal, kSearchPlayers)) {
            return false;
        }
        game.setGameState(eGameStatePlay);
        host.startGame(game);
        solver = std::make_unique<AISolver<Position>>(host);
        solver->initForGame(game);
        solver->buildSnapShots(game);
        host.requestLocalPlayerMoves(true);
        return true;
    }
    ~Deal() {
        if (solver) {
            host.requestLocalPlayerMoves(false);
            solver->reset();
            host.stopGame();
        }
    }
};

}  // namespace

template <typename Position>
uint64_t searchEveryDeal(std::vector<std::unique_ptr<Deal<Position>>>& deals) {
    uint64_t expansions = 0;
    for (auto& deal : deals) {
        deal->solver->getNextMovesForPlayer(0);
        expansions += deal->solver->lastSearchExpansions();
        deal->host.queues.clearPlayerMoves(0);
    }
    return expansions;
}

// Kept out of line and by name, for callgrind's --toggle-collect. The searches are repeated as
// the benchmark repeats them, so the pools and the piles kept for the game are as warm.
template <typename Position>
[[gnu::noinline]] uint64_t qvCountedSearches(std::vector<std::unique_ptr<Deal<Position>>>& deals) {
    uint64_t expansions = 0;
    for (int round = 0; round < kCountedRounds; ++round) {
        expansions += searchEveryDeal(deals);
    }
    return expansions;
}

[[gnu::noinline]] void qvCountedMatch(int32_t type) {
    qv::wfSrand(42);
    gCurrentTime = 1000.0;
    CMNBasicGameInstance game;
    game.setupLocalGame(type, eDifficultyNormal, 4);
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);
    AIHeadlessTable table(game, manager, kFrameSeconds, 20);
    table.start();
    table.runToEnd(kMaxFrames);
    std::printf("frames %d moves %lld points", table.framesRun(),
                static_cast<long long>(table.movesApplied()));
    for (const auto& player : game.players) {
        std::printf(" %d", player->points);
    }
    std::printf("\n");
    manager.stopGame();
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);
}

namespace {

template <typename Position>
int search() {
    std::vector<std::unique_ptr<Deal<Position>>> deals;
    for (uint32_t seed : kSeeds) {
        deals.push_back(std::make_unique<Deal<Position>>());
        if (!deals.back()->setUp(seed)) {
            std::fprintf(stderr, "the game could not be set up\n");
            return 1;
        }
    }
    searchEveryDeal(deals);  // the warm-up, not counted
    std::printf("expansions %llu\n",
                static_cast<unsigned long long>(qvCountedSearches<Position>(deals)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s search|match VARIANT [samples 0|1]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string variant = argv[2];
    gTrace.init();
    gAIHotPathSamples = argc < 4 || std::strcmp(argv[3], "0") != 0;
    struct Variant {
        const char* name;
        int32_t type;
        int (*search)();
    };
    const Variant variants[] = {
        {"klondike", eGameKlondike, &search<AIGameSnapShotKlondike>},
        {"freecell", eGameFreecell, &search<AIGameSnapShotFreecell>},
        {"thirteen", eGameThirteen, &search<AIGameSnapShot13InMiddle>},
        {"golf", eGameGolf, &search<AIGameSnapShotGolf>},
        {"ruvod", eGameRuvodAdad, &search<AIGameSnapShotSpeedFrog>},
    };
    for (const Variant& v : variants) {
        if (variant != v.name) {
            continue;
        }
        int result = 0;
        if (mode == "search") {
            result = v.search();
        } else if (mode == "match") {
            qvCountedMatch(v.type);
        } else {
            std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
            result = 2;
        }
        gTrace.clear();
        return result;
    }
    std::fprintf(stderr, "unknown variant %s\n", variant.c_str());
    return 2;
}
