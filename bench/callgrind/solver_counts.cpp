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
#include <string>

#include "../solver_bench_fixtures.h"
#include "ai/ai_trace.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "foundation/trace.h"

using qvbench::Deals;

namespace {

constexpr int kCountedRounds = 4;

}  // namespace

// Kept out of line and by name, for callgrind's --toggle-collect. The searches are repeated as
// the benchmark repeats them, so the pools and the piles kept for the game are as warm.
template <typename Position>
[[gnu::noinline]] uint64_t qvCountedSearches(Deals<Position>& deals) {
    uint64_t expansions = 0;
    for (int round = 0; round < kCountedRounds; ++round) {
        expansions += qvbench::searchEveryDeal(deals);
    }
    return expansions;
}

[[gnu::noinline]] void qvCountedMatch(int32_t type) {
    const qvbench::MatchOutcome outcome = qvbench::playHeadlessMatch(type);
    std::printf("frames %d moves %lld points", outcome.frames,
                static_cast<long long>(outcome.moves));
    for (int32_t points : outcome.points) {
        std::printf(" %d", points);
    }
    std::printf("\n");
}

namespace {

template <typename Position>
int search() {
    Deals<Position> deals;
    if (!qvbench::dealSearchGames(deals)) {
        std::fprintf(stderr, "the game could not be set up\n");
        return 1;
    }
    qvbench::searchEveryDeal(deals);  // the warm-up, not counted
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
