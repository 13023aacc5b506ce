// The races a server stand-in runs against a networked client in random play. The server holds
// the client's messages unread while other seats play against the moves the client made
// meanwhile, so that the client takes its moves back, keeps them, and then hears that the
// server accepted them on a table that has moved on:
// - a run of cards between the player's own columns (Freecell): another seat's immediate move
//   takes the run back, the player fills free cells until its own table no longer takes the
//   run, then the server accepts the run (its free cells are still empty there) and the cells;
// - a card the player takes off a shared foundation (Klondike, Freecell, 13 Do Daz Uzavud):
//   another seat takes the same card off first, a seat lays an equal card there (from its own
//   piles or another foundation), then the server reads the player's move and plays it from
//   its index, with that card.
// The stand-in keeps the messages and the tables; this layer only decides the steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/client_game.h"
#include "model/game_instance.h"
#include "net/game_messages.h"
#include "support/random_moves.h"

namespace qvtest {

// What a race asks of the server stand-in.
class RacingServer {
public:
    virtual ~RacingServer() = default;
    // A card as the server saw it; id -1: none.
    struct SeenCard {
        int32_t id = -1;
        int32_t rank = 0;
        int32_t suit = 0;
    };
    // A move of the client the server holds unread, and the card at its index on the server's
    // table when it came.
    struct HeldMove {
        const CMNMoveMsg* move = nullptr;
        SeenCard first;
    };
    // The held moves, oldest first, without those sent before the client's present table.
    virtual std::vector<HeldMove> heldMoves() = 0;
    virtual bool isHolding() const = 0;
    // From now on the client's messages are held unread.
    virtual void hold() = 0;
    // Reads what it held, in order, and answers each (refusing one in `refuseOneIn`).
    virtual void release(int refuseOneIn) = 0;
    // Sends everything it owes, each message read on its own.
    virtual void sendOwed() = 0;
    // Another seat's move or stock click of its choice, made on its model; null when none.
    virtual std::shared_ptr<CMNNetMsg> anotherSeatActs() = 0;
    // The seat's stock click made on its model; null when it dealt nothing.
    virtual std::shared_ptr<CMNNetMsg> seatClicks(CMNPlayer* seat) = 0;
    // The seat's move made on its model; null when the model refused it.
    virtual std::shared_ptr<CMNNetMsg> seatMoves(CMNPlayer* seat, const Pick& move) = 0;
    // Sends a move or click made on its model, queued or as an immediate move; a race's move
    // never drops what the server holds.
    virtual void sendMade(std::shared_ptr<CMNNetMsg> message, bool immediate) = 0;
    // A line of the story a failing run shows.
    virtual void note(const std::string& line) = 0;
};

class NetRaces {
public:
    // `runRaces`: races of runs between columns (Freecell with other seats); `takeOffRaces`:
    // races of cards taken off the shared foundations (with other seats, where there are any).
    NetRaces(CLIGameInstance& client, CMNGameInstance& server, int32_t ownId, RacingServer& stand,
             std::function<int(int)> chance, bool runRaces, bool takeOffRaces);

    bool any() const { return runRaces_ || takeOffRaces_; }
    // The player's lean among its legal moves between free piles; none: no preference; a pick
    // without a source: no drag now.
    std::optional<Pick> chooseDrag(const std::vector<Pick>& moves);
    // The server's or the player's next step in a race; false when it took none. `playerDrags`
    // lets the player drag as it leans (false when it has no preference).
    bool step(const std::function<bool()>& playerDrags);
    // A race is under way: what the server holds is part of it.
    bool underWay();
    // The server answered a race whose tables have not been compared since; `compared` clears
    // it. Until then the stand-in sends no table anew, which would hide the outcome.
    bool answered() const { return answered_; }
    void compared() { answered_ = false; }

private:
    // How far a race of runs has come, among the client's runs the server holds: a run still
    // on the client's table; one the client took back, which its table would still take when
    // the echo comes; and one its table would no longer take then but for the run limit, the
    // player having filled free cells since (the own moves taken back before it, played again
    // first, count too).
    enum class RunRace { kNone, kOnTable, kTakenBack, kShutOut };
    // How far a race of a card taken off a foundation has come on the server's table: the
    // card still lies at the held move's index, another seat has taken it off, an equal card
    // of another seat lies there now.
    enum class TakeOff { kNone, kOnFoundation, kTakenOff, kReplaced };
    struct TakeOffRace {
        TakeOff phase = TakeOff::kNone;
        CMNPile* foundation = nullptr;  // on the server's table
        RacingServer::SeenCard card;    // the card the player took
    };
    RunRace runRaceNow();
    TakeOffRace takeOffRaceNow();
    bool runStep(RunRace race, const std::function<bool()>& playerDrags);
    bool takeOffStep(const TakeOffRace& race);
    // The local player's legal moves, sorted for a race of runs.
    struct RaceMoves {
        std::vector<Pick> runs;       // two or more cards between its columns
        std::vector<Pick> fullRuns;   // the runs that any fill of a free cell would shut out
        std::vector<Pick> builds;     // a card onto one of its columns, making a run there
        std::vector<Pick> promising;  // the builds whose run another column would take
        std::vector<Pick> fills;      // a card into a free cell from a column it does not empty
        std::vector<Pick> others;     // anything but into a free cell
        int32_t emptyCells = 0;
    };
    RaceMoves raceMoves(const std::vector<Pick>& moves);
    std::optional<Pick> runLean(const std::vector<Pick>& moves);
    // Whether the client's table would take the run once the moves before it are played, each
    // from its index as the server plays it (`asAccepted`: judged as the server's accepted move
    // is, the run limit left to the server); the table is as it was when this returns.
    bool clientTakesAfter(const std::vector<Pick>& before, const Pick& run,
                          bool asAccepted = false);
    // The player's take-offs that another seat could race on the server's table: a seat there
    // would take the card off, and an equal card is up on a seat's piles or another
    // foundation, or in a seat's stock or waste.
    std::vector<Pick> promisingTakeOffs(const std::vector<Pick>& offs);
    // The seats but the player.
    std::vector<CMNPlayer*> otherSeats();
    // A seat other than the player (tried in a random order) plays one of the moves it is given.
    bool seatPlaysOneOf(const std::function<std::vector<Pick>(CMNPlayer*)>& moves,
                        const char* what);
    template <class T>
    std::optional<T> any(const std::vector<T>& from) {
        if (from.empty()) {
            return std::nullopt;
        }
        return from[size_t(chance_(int(from.size())))];
    }

    CLIGameInstance& client_;
    CMNGameInstance& server_;
    int32_t ownId_;
    RacingServer& stand_;
    std::function<int(int)> chance_;
    bool runRaces_;
    bool takeOffRaces_;
    bool answered_ = false;
};

}  // namespace qvtest
