/*
 * Keeps a server-side copy of a networked game in one CMNBasicGameInstance and answers client
 * messages by replaying them on it. The constructor seeds the random generator and deals. start
 * must then put the game into play, because answerMove, answerStockClick and playSeat do nothing
 * while the game is not in its play state. Moves are made by cutting a temporary stack off the
 * source pile with takeCards, handing it to the model's moveStack and deleting the stack. ownMoves
 * uses the same cut to probe moves and then puts the cards back. lastMove_ and answeredMoves_
 * record what was played, and result hands out the model's result message.
 */
#include "support/loopback_table.h"

#include <algorithm>

#include "platform/random.h"

namespace qvtest {

namespace {

constexpr int32_t kByteMax = 255;

// Writes "type:index:seat": a pile of type 2, index 1, owned by the player with index 3 gives
// "2:1:3". A shared pile with no player gets seat 0.
std::string pileText(const CMNPile* pile) {
    return std::to_string(static_cast<int32_t>(pile->type)) + ":" +
           std::to_string(static_cast<int32_t>(pile->pileIndex)) + ":" +
           std::to_string(pile->player != nullptr ? pile->player->index : 0);
}

// "rank:suit", or "-" for no card.
std::string cardText(const CMNCard* card) {
    return card != nullptr ? std::to_string(card->rank) + ":" + std::to_string(card->suit) : "-";
}

// An empty pile is played onto its base card, a non-empty one onto its top card. The result is -1
// when there is neither.
int32_t ontoCardId(CMNPile* pile) {
    CMNCard* onto = pile->isEmpty() ? pile->getBaseCard() : pile->topCard();
    return onto != nullptr ? onto->cardId : -1;
}

}  // namespace

LoopbackTable::LoopbackTable(int32_t gameType, int32_t difficulty, int32_t playerCount,
                             uint32_t seed)
    : game_(std::make_unique<CMNBasicGameInstance>()) {
    // Seeding before the deal makes the deal depend only on the seed and the arguments.
    qv::wfSrand(seed);
    game_->setupLocalGame(gameType, difficulty, playerCount, 2);
    // Clearing isComputer on every seat means the model plays none of them by itself; the server's
    // own seats move only through playSeat.
    for (int32_t seat = 0; seat < game_->getPlayerCount(); ++seat) {
        game_->getPlayer(seat)->isComputer = false;
    }
}

int32_t LoopbackTable::seatId(int32_t seat) const {
    const CMNPlayer* player = game_->getPlayer(seat);
    return player != nullptr ? player->id : -1;
}

bool LoopbackTable::start(const CMNLobbyGame& lobbyGame, CMNGameSetupMsg& setup) {
    // Every seat is checked before any name is written, so a missing member leaves the game
    // unchanged.
    for (int32_t seat = 0; seat < game_->getPlayerCount(); ++seat) {
        if (lobbyGame.findMember(seatId(seat)) == nullptr) {
            return false;
        }
    }
    for (int32_t seat = 0; seat < game_->getPlayerCount(); ++seat) {
        CMNPlayer* player = game_->getPlayer(seat);
        player->name = lobbyGame.findMember(player->id)->name;
    }
    // The series began with the deal's own names: it is begun again with the members'.
    game_->startSeries(game_->series.seriesMode, game_->getPlayerCount());
    game_->setGameId(lobbyGame.gameId);
    // The state goes through the count-down to play in this order, as a started game does.
    game_->setGameState(eGameStateCountDown);
    game_->setGameState(eGameStatePlay);
    // The snapshot is written only after the names, game id and state are set, so the client's
    // setup carries them.
    game_->writeSnapshot(setup.snapshot, false);
    return true;
}

int32_t LoopbackTable::shotClockSeconds() const {
    int32_t seconds = 0;
    game_->getShotClockSecondsLeft(seconds);
    // The result is clamped into one byte's range: 300 seconds gives 255, and -2 gives 0.
    return std::clamp(seconds, 0, kByteMax);
}

void LoopbackTable::fillEcho(CMNMoveMsg& echo, CMNPlayer& mover, int32_t points,
                             int32_t chain) const {
    echo.playerId = mover.id;
    echo.movePoints = points;
    echo.chainFactor = chain;
    echo.moverPoints = mover.points;
    echo.moverProgress = mover.progress;
    echo.duration = shotClockSeconds();
    // The late-move count is clamped to 0 to 255 in the same way.
    echo.lateMoveCount = std::clamp(game_->getLateMoveCount(), 0, kByteMax);
}

// The move is replayed only when it names a known mover and two distinct known piles, and the
// start index lies inside the source. Any failed check, or a refusal by moveStack, yields a
// CMNMoveRejectedMsg carrying the client's sequence number and beatenBy. An accepted move yields
// an echo whose value is that sequence number.
std::unique_ptr<CMNNetMsg> LoopbackTable::answerMove(const CMNMoveMsg& move, int32_t beatenBy) {
    CMNPlayer* mover = game_->getPlayerById(move.playerId);
    CMNPile* from = game_->findPileById(move.sourcePileId);
    CMNPile* to = game_->findPileById(move.targetPileId);
    const int32_t start = move.stackStartIndex;
    bool played = false;
    int32_t points = 0;
    int32_t chain = 0;
    // stackSize 0 means from the start index to the end. Otherwise it must equal that count: with
    // 5 cards and start 2, only 0 or 3 pass.
    if (isPlaying() && mover != nullptr && from != nullptr && to != nullptr && from != to &&
        start >= 0 && start < from->getNumCards() &&
        (move.stackSize == 0 || move.stackSize == from->getNumCards() - start)) {
        // The text is taken before takeCards, while the start card is still on the source.
        lastMove_ =
            cardText(from->getCardAt(start)) + " from " + pileText(from) + " to " + pileText(to);
        std::unique_ptr<CMNPile> stack = from->takeCards(start);
        std::u16string text;
        played =
            game_->moveStack(mover, from, to, stack.get(), 1.0, points, chain, text, false, true);
        game_->deletePile(std::move(stack));
    } else {
        lastMove_ = "a move of unknown piles";
    }
    if (!played) {
        auto refusal = std::make_unique<CMNMoveRejectedMsg>();
        refusal->first = move.sequenceNumber;
        refusal->second = beatenBy;
        return refusal;
    }
    // Only accepted moves are counted.
    ++answeredMoves_;
    auto echo = std::make_unique<CMNMoveMsg>();
    echo->value = move.sequenceNumber;
    echo->sourcePileId = from->id;
    echo->targetPileId = to->id;
    echo->targetCardId = move.targetCardId;
    echo->stackStartIndex = start;
    echo->stackSize = move.stackSize;
    fillEcho(*echo, *mover, points, chain);
    // The game is ended after the echo is filled, so the echo carries the mover's points from
    // before the end.
    if (mover->hasGoneOut()) {
        game_->endGame(eEndWentOut);
    }
    return echo;
}

std::unique_ptr<CMNNetMsg> LoopbackTable::answerStockClick(const CMNStockClickMsg& click) {
    CMNPlayer* player = game_->getPlayerById(click.value);
    // Besides an unknown player, a game that is not in play also gets no echo.
    if (player == nullptr || !isPlaying()) {
        return nullptr;
    }
    game_->dealFromStock(player, false);
    lastMove_ = "stock click";
    auto echo = std::make_unique<CMNStockClickMsg>();
    echo->value = player->id;
    return echo;
}

// Tries the face-up top card of the source on each foundation in order, and the first one whose
// canAcceptCard accepts it and whose moveStack plays it wins. The result is the move message a
// client would have sent, filled as an echo.
std::unique_ptr<CMNMoveMsg> LoopbackTable::moveToFoundation(CMNPlayer& player, CMNPile& from) {
    CMNCard* top = from.topCard();
    if (top == nullptr || !top->faceUp) {
        return nullptr;
    }
    bool flag = false;
    for (const auto& foundation : game_->foundations) {
        CMNPile* to = foundation.get();
        if (!to->canAcceptCard(top, flag)) {
            continue;
        }
        // The message is filled before the card is taken off, while the source's card count and
        // the target's top card are still those the move is made from.
        auto move = std::make_unique<CMNMoveMsg>();
        move->sourcePileId = from.id;
        move->targetPileId = to->id;
        move->targetCardId = ontoCardId(to);
        move->stackStartIndex = from.getNumCards() - 1;
        move->stackSize = 1;
        lastMove_ = cardText(top) + " from " + pileText(&from) + " to " + pileText(to);
        std::unique_ptr<CMNPile> stack = from.takeCards(from.getNumCards() - 1);
        int32_t points = 0;
        int32_t chain = 0;
        std::u16string text;
        const bool played = game_->moveStack(&player, &from, to, stack.get(), 1.0, points, chain,
                                             text, false, true);
        game_->deletePile(std::move(stack));
        if (!played) {
            // When moveStack refuses, the next foundation is tried.
            continue;
        }
        fillEcho(*move, player, points, chain);
        return move;
    }
    return nullptr;
}

std::unique_ptr<CMNNetMsg> LoopbackTable::playSeat(int32_t seat) {
    CMNPlayer* player = game_->getPlayer(seat);
    if (player == nullptr || !isPlaying()) {
        return nullptr;
    }
    // The waste comes before the columns, so its top card goes to a foundation first when both
    // could.
    std::vector<CMNPile*> sources;
    if (player->waste) {
        sources.push_back(player->waste.get());
    }
    for (const auto& column : player->columns) {
        sources.push_back(column.get());
    }
    for (CMNPile* from : sources) {
        if (std::unique_ptr<CMNMoveMsg> move = moveToFoundation(*player, *from)) {
            if (player->hasGoneOut()) {
                game_->endGame(eEndWentOut);
            }
            return move;
        }
    }
    // A stock click is made while either the stock or the waste still has cards, and only when the
    // seat has both piles.
    const bool canDeal =
        player->stock && player->waste && (!player->stock->isEmpty() || !player->waste->isEmpty());
    if (!canDeal) {
        return nullptr;
    }
    game_->dealFromStock(player, false);
    lastMove_ = "stock click";
    auto click = std::make_unique<CMNStockClickMsg>();
    click->value = player->id;
    return click;
}

// For the waste, only its top card is tried. For each column, every face-up card is tried as the
// first card of a stack: a column with two face-down cards under two face-up ones gives starts 2
// and 3. Each stack is tried onto every other column of the same player.
std::vector<std::string> LoopbackTable::ownMoves(int32_t seat) {
    std::vector<std::string> moves;
    CMNPlayer* player = game_->getPlayer(seat);
    if (player == nullptr) {
        return moves;
    }
    std::vector<std::pair<CMNPile*, int32_t>> stacks;  // a source and its first moving card
    if (player->waste && !player->waste->isEmpty()) {
        stacks.emplace_back(player->waste.get(), player->waste->getNumCards() - 1);
    }
    for (const auto& column : player->columns) {
        for (int32_t i = 0; i < column->getNumCards(); ++i) {
            if (column->getCardAt(i)->faceUp) {
                stacks.emplace_back(column.get(), i);
            }
        }
    }
    for (const auto& [from, start] : stacks) {
        // Taken off and put back at once: the model's own rule decides.
        std::unique_ptr<CMNPile> stack = from->takeCards(start);
        for (const auto& column : player->columns) {
            bool flag = false;
            // A stack starting at index 0 is never offered to an empty column; for a column, that
            // would move the whole column across.
            const bool wholeKingMove = start == 0 && column->isEmpty();
            if (column.get() != from && !wholeKingMove &&
                column->canAcceptStack(stack.get(), flag)) {
                moves.push_back(pileText(from) + " " + std::to_string(start) + " " +
                                pileText(column.get()));
            }
        }
        // Putting the cards back before the next source keeps the model as it was, so later tests
        // see the real piles.
        from->moveAllFrom(*stack);
        game_->deletePile(std::move(stack));
    }
    return moves;
}

// The model's result message is moved out, leaving that member empty.
std::unique_ptr<CMNGameResultMsg> LoopbackTable::result(int32_t reason) {
    if (!isOver()) {
        game_->endGame(reason);
    }
    return std::move(game_->resultMessage);
}

}  // namespace qvtest
