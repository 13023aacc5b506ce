// CMNPlayer, computer players: the think step and the playing of planned moves. A computer
// player takes its moves from the game's computer move source (the solver manager), one per
// think step, and plays them through the game's playMove like a person's. Window thread.
#include <memory>
#include <string_view>

#include "foundation/app_clock.h"
#include "foundation/trace.h"
#include "model/computer_moves.h"
#include "model/game_instance.h"
#include "model/played_pile.h"
#include "model/player.h"

namespace {

constexpr int32_t kSampleWarmUp = 20;

// Brackets one step of the think step with a profiler sample.
class ThinkSample {
public:
    explicit ThinkSample(std::u16string_view name) : name_(name) {
        gTrace.startSample(name_, kSampleWarmUp);
    }
    ~ThinkSample() { gTrace.endSample(name_); }
    ThinkSample(const ThinkSample&) = delete;
    ThinkSample& operator=(const ThinkSample&) = delete;

private:
    std::u16string_view name_;
};

bool golfColumnsCleared(const CMNPlayer& player) {
    if (player.game->options.type != eGameGolf || !player.stock || player.stock->isEmpty()) {
        return false;
    }
    for (const auto& column : player.columns) {
        if (!column->isEmpty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CMNPlayer::think() {
    if (game == nullptr || game->getGameState() != eGameStatePlay || game->isPaused() ||
        thinkBusy || !game->isIdle() || thinkGate) {
        return;
    }
    const double now = gCurrentTime.load();
    if (!(now > nextThinkTime)) {
        return;
    }
    bool made = false;
    bool noPlan = false;
    bool stockClick = false;
    {
        ThinkSample sample(u"CMNPlayer::think buildMovesList");
        made = buildMovesList(noPlan, stockClick);
    }
    // The move may have ended the game and so the clock may have been read anew; the delay
    // counts from the step's own time.
    nextThinkTime = made ? now + game->getComputerThinkDelay(this, stockClick) : now;
}

bool CMNPlayer::buildMovesList(bool& noPlan, bool& stockClick) {
    noPlan = false;
    stockClick = false;
    if (game == nullptr) {
        return false;
    }
    CMNPile* from = nullptr;
    CMNPile* to = nullptr;
    int32_t count = 0;
    CMNPlannedMove move;
    if (retainedFrom != nullptr) {
        from = retainedFrom;
        to = retainedTo;
        count = retainedCount;
        retainedFrom = retainedTo = nullptr;
        retainedCount = 0;
    } else {
        {
            ThinkSample sample(u"CMNPlayer::buildMovesList--> getNextMove");
            if (game->computerMoves == nullptr) {
                return false;  // nobody plans for this game
            }
            move = game->computerMoves->nextPlannedMove(index);
        }
        count = move.count;
        if (move.isNothingPlanned() || move.isNoMoveFound()) {
            ThinkSample sample(
                u"CMNPlayer::buildMovesList--> num cards to move is 0 or invalidated move");
            if (move.isNothingPlanned()) {
                return false;
            }
            if (hintMode) {
                noPlan = true;
                return false;
            }
            // A Golf player whose columns are cleared goes out by dealing the rest of its
            // stock; its solver has nothing left to plan there.
            if (game->options.type == eGameKlondike || game->options.type == eGameThirteen ||
                golfColumnsCleared(*this)) {
                ThinkSample click(
                    u"CMNPlayer::buildMovesList--> making click stock move due to no valid moves");
                game->clickStock(this);
                return true;
            }
            return false;
        }
    }

    ThinkSample sample(u"CMNPlayer::buildMovesList--> actually making move");
    auto replan = [this] {
        if (game->computerMoves != nullptr) {
            game->computerMoves->replanForPlayer(index);
        }
    };
    if (from == nullptr) {
        if (move.isStockMove()) {
            stockClick = true;
            ThinkSample click(u"CMNPlayer::buildMovesList--> making valid click stock move");
            game->clickStock(this);
            return true;
        }
        from = game->getPile(CMNPlannedMove::pileType(move.source),
                             CMNPlannedMove::pileIndex(move.source), this);
        to = game->getPile(CMNPlannedMove::pileType(move.target),
                           CMNPlannedMove::pileIndex(move.target), this);
    }
    // A plan naming a pile the table does not have is as stale as one whose source is short.
    if (from == nullptr || to == nullptr || from->getNumCards() < count) {
        ThinkSample stale(u"CMNPlayer::buildMovesList--> source size too small");
        replan();
        return false;
    }
    std::unique_ptr<CMNPile> stack = from->takeCards(from->getNumCards() - count);
    if (stack == nullptr) {
        replan();
        return false;
    }
    if (to->type == ePileFoundation || to->type == ePileFrogMiddle) {
        // Another player may have taken the planned place on the shared piles.
        to = game->findAcceptingPile(stack.get(), to);
    }
    // The target as the game has it: a card the person holds off it still lies there.
    bool flag = false;
    if (to != nullptr && CMNPlayedPile(to).canAcceptStack(stack.get(), flag)) {
        ThinkSample play(u"CMNPlayer::buildMovesList--> making valid non click stock move");
        const bool reverse = from->type == ePileStock;
        const bool played = game->playMove(this, from, to, std::move(stack), reverse);
        if (!played) {
            // Refused for now (the piles have not settled): try the same move next time.
            retainedFrom = from;
            retainedTo = to;
            retainedCount = count;
        }
        return played;
    }
    ThinkSample invalid(u"CMNPlayer::buildMovesList--> invalid move");
    from->moveAllFrom(*stack);
    game->deletePile(std::move(stack));
    replan();
    return false;
}
