// The loopback lobby server's copy of a networked game: dealt by the model from a seed, it
// checks every move and stock click the client sends on its own model and answers as a server
// does (the echo that confirms it, or the refusal), plays the seats it keeps for itself on the
// same model and sends their moves as another player's, and writes the result when the game
// ends or when the server ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/basic_game_instance.h"
#include "net/game_messages.h"
#include "net/lobby_game.h"

namespace qvtest {

class LoopbackTable {
public:
    // Deals a game of the type for the players with wfRand seeded first, so the same seed
    // gives the same deal. Every seat is a person: no seat thinks on its own here.
    LoopbackTable(int32_t gameType, int32_t difficulty, int32_t playerCount, uint32_t seed);

    CMNBasicGameInstance& game() { return *game_; }
    int32_t seatId(int32_t seat) const;

    // Names the seats after the started game's members and puts the game into play; false
    // (nothing written) when a seat has no member.
    bool start(const CMNLobbyGame& lobbyGame, CMNGameSetupMsg& setup);
    bool isPlaying() const { return game_->getGameState() == eGameStatePlay; }
    // A player has gone out: the game is over and `result` has the model's result.
    bool isOver() const { return game_->getGameState() == eGameStateOver; }

    // A client's move played on the model: its echo (the confirmation) or a refusal naming the
    // seat `beatenBy` when the model does not take it.
    std::unique_ptr<CMNNetMsg> answerMove(const CMNMoveMsg& move, int32_t beatenBy = -1);
    // A client's stock click dealt on the model: its echo, or nothing for an unknown player.
    std::unique_ptr<CMNNetMsg> answerStockClick(const CMNStockClickMsg& click);
    // The next move of the seat, played on the model: a top card to a foundation when one
    // goes, else a stock click; nothing when the seat can do neither.
    std::unique_ptr<CMNNetMsg> playSeat(int32_t seat);
    // Ends the game for the reason (unless it is over already) and hands out its result.
    std::unique_ptr<CMNGameResultMsg> result(int32_t reason);

    // The moves the seat could make now within its own layout (waste or column onto a
    // column), each "<source pile> <first card index> <target pile>" with piles written
    // "<type>:<index>:<seat>", so a run can drag them; moves onto shared piles are left out.
    std::vector<std::string> ownMoves(int32_t seat);

    int32_t answeredMoves() const { return answeredMoves_; }
    // A short text of the last move answered or played, for the server's lines.
    const std::string& lastMove() const { return lastMove_; }

private:
    void fillEcho(CMNMoveMsg& echo, CMNPlayer& mover, int32_t points, int32_t chain) const;
    int32_t shotClockSeconds() const;
    std::unique_ptr<CMNMoveMsg> moveToFoundation(CMNPlayer& player, CMNPile& from);

    std::unique_ptr<CMNBasicGameInstance> game_;
    int32_t answeredMoves_ = 0;
    std::string lastMove_;
};

}  // namespace qvtest
