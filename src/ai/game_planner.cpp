/*
 * Picks the solver for the started game's variant and puts it behind the planner interface.
 * aiMakeSolverPlanner switches on the game type, and makePlanner builds an AISolverPlanner over
 * that variant's position class, initialises its solver for the game and returns it as the
 * interface. Each interface call then forwards straight to the wrapped solver, which the planner
 * owns by value. A game type with no position class is logged and yields null.
 */
#include "ai/game_planner.h"

#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "ai/solver.h"
#include "foundation/log.h"
#include "model/game_instance.h"

namespace {

// One variant's solver behind the planner interface.
template <typename Position>
class AISolverPlanner final : public AIGamePlanner {
public:
    explicit AISolverPlanner(AISolverHost& host) : solver_(host) {}

    void buildSnapShots(const CMNGameInstance& game) override { solver_.buildSnapShots(game); }
    void applyPendingMoves() override { solver_.applyPendingMoves(); }
    void getNextMovesForPlayer(uint8_t player) override { solver_.getNextMovesForPlayer(player); }
    void reset() override { solver_.reset(); }

    // Lets makePlanner reach the concrete solver, which the interface does not expose, so
    // initForGame runs before the planner is handed out as the interface.
    AISolver<Position>& solver() { return solver_; }

private:
    AISolver<Position> solver_;
};

template <typename Position>
std::unique_ptr<AIGamePlanner> makePlanner(AISolverHost& host, const CMNGameInstance& game) {
    auto planner = std::make_unique<AISolverPlanner<Position>>(host);
    planner->solver().initForGame(game);
    return planner;
}

}  // namespace

std::unique_ptr<AIGamePlanner> aiMakeSolverPlanner(AISolverHost& host,
                                                   const CMNGameInstance& game) {
    switch (game.options.type) {
        case eGameKlondike:
            return makePlanner<AIGameSnapShotKlondike>(host, game);
        case eGameFreecell:
            return makePlanner<AIGameSnapShotFreecell>(host, game);
        case eGameThirteen:
            return makePlanner<AIGameSnapShot13InMiddle>(host, game);
        case eGameGolf:
            return makePlanner<AIGameSnapShotGolf>(host, game);
        case eGameRuvodAdad:
            return makePlanner<AIGameSnapShotSpeedFrog>(host, game);
        // Any other game type has no position class here: the caller receives null after the log
        // line.
        default:
            gLog.log(1, u"AISolverManager::startGame--> no solver for game type %d",
                     game.options.type);
            return nullptr;
    }
}
