#include "app/headless_match.h"

#include <sstream>

#include "ai/headless_table.h"
#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "net/game_messages.h"
#include "platform/random.h"
#include "platform/text.h"

namespace {

constexpr double kFrameSeconds = 0.25;
// Where the virtual clock starts. The game's timings are sums of seconds on this clock, and
// a sum rounds differently from one start to the next: a start taken from the real clock made
// a seeded match end differently from run to run.
constexpr double kStartSeconds = 1000.0;
constexpr int kMaxFrames = 40000;  // 10000 s of game time; the shot clock ends a game long before
constexpr int kMaxBatchesPerFrame = 20;

const char* variantName(int32_t type) {
    switch (type) {
        case eGameKlondike:
            return "Klondike";
        case eGameFreecell:
            return "Freecell";
        case eGameThirteen:
            return "13 Do Daz Uzavud";
        case eGameGolf:
            return "Golf";
        case eGameRuvodAdad:
            return "Ruvod Adad";
        default:
            return "?";
    }
}

const char* endReasonText(int32_t reason) {
    switch (reason) {
        case 1:
            return "a player went out";
        case 2:
            return "the shot clock ran out";
        case 3:
            return "unanimous vote";
        case 4:
            return "everyone quit";
        case 5:
            return "ended on request";
        default:
            return "not ended";
    }
}

}  // namespace

std::string playHeadlessMatch(const HeadlessMatchOptions& options) {
    qv::wfSrand(options.seed);
    gCurrentTime = kStartSeconds;
    CMNBasicGameInstance game;
    if (!game.setupLocalGame(options.gameType, options.difficulty, options.players)) {
        return {};
    }
    const size_t seats = game.players.size();
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);

    AIHeadlessTable table(game, manager, kFrameSeconds, kMaxBatchesPerFrame);
    table.start();
    table.runToEnd(kMaxFrames);
    manager.stopGame();
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);

    std::ostringstream report;
    report << variantName(game.options.type) << ", " << seats
           << " computer players: " << endReasonText(game.endReason) << ".\n";
    if (game.resultMessage != nullptr) {
        for (const auto& result : game.resultMessage->playerResults) {
            const CMNPlayer* player = game.getPlayerById(result->playerId);
            report << "  " << (player ? qv::utf16ToUtf8(player->name) : std::string("?")) << ": "
                   << result->points << " points\n";
        }
    }
    return report.str();
}
