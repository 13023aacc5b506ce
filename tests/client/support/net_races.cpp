#include "support/net_races.h"

#include <algorithm>
#include <utility>

#include "client/card_stack.h"
#include "model/player.h"

namespace qvtest {

namespace {

// The server answers a race's held moves: it refuses few of them, or the race would be for
// nothing.
constexpr int kRaceRefuseOneIn = 6;

bool recorded(const std::vector<std::unique_ptr<CLIPendingNetMove>>& list, int32_t sequence) {
    return std::any_of(list.begin(), list.end(), [sequence](const auto& r) {
        return r->message->sequenceNumber == sequence;
    });
}

bool isEqualCard(const CMNCard* card, const RacingServer::SeenCard& seen) {
    return card != nullptr && card->getId() != seen.id && card->rank == seen.rank &&
           card->suit == seen.suit;
}

// The seat has a card equal to the seen one (not that card) face up on top of one of its piles.
bool equalCardUp(CMNPlayer* seat, const RacingServer::SeenCard& seen) {
    for (CMNPile* pile : seat->allPiles()) {
        if (pile != seat->deck.get() && pile != seat->stock.get() && !pile->isEmpty() &&
            pile->topCard()->faceUp && isEqualCard(pile->topCard(), seen)) {
            return true;
        }
    }
    return false;
}

// The seat's stock or waste holds a card equal to the seen one: its stock clicks bring it up.
bool equalCardDealt(CMNPlayer* seat, const RacingServer::SeenCard& seen) {
    for (CMNPile* pile : {seat->stock.get(), seat->waste.get()}) {
        if (pile != nullptr &&
            std::any_of(pile->cards.begin(), pile->cards.end(),
                        [&seen](const CMNCard* c) { return isEqualCard(c, seen); })) {
            return true;
        }
    }
    return false;
}

bool owned(const std::vector<std::unique_ptr<CMNPile>>& list, const CMNPile* pile) {
    return std::any_of(list.begin(), list.end(), [pile](const auto& p) { return p.get() == pile; });
}

}  // namespace

NetRaces::NetRaces(CLIGameInstance& client, CMNGameInstance& server, int32_t ownId,
                   RacingServer& stand, std::function<int(int)> chance, bool runRaces,
                   bool takeOffRaces)
    : client_(client),
      server_(server),
      ownId_(ownId),
      stand_(stand),
      chance_(std::move(chance)),
      runRaces_(runRaces),
      takeOffRaces_(takeOffRaces) {}

bool NetRaces::underWay() {
    return (runRaces_ && runRaceNow() != RunRace::kNone) ||
           (takeOffRaces_ && takeOffRaceNow().phase != TakeOff::kNone);
}

std::optional<Pick> NetRaces::chooseDrag(const std::vector<Pick>& moves) {
    const RunRace run = runRaces_ ? runRaceNow() : RunRace::kNone;
    if (takeOffRaces_ && run == RunRace::kNone) {
        if (takeOffRaceNow().phase != TakeOff::kNone) {
            return std::nullopt;  // the player plays on as it likes meanwhile
        }
        // Now and then a foundation's top card onto the player's own pile, which the server
        // mostly reads only after other seats have played on that foundation; more often one
        // that another seat could race.
        const std::vector<Pick> offs = takeOffMoves(client_, client_.getPlayer(0), true);
        const std::vector<Pick> promising =
            offs.empty() ? std::vector<Pick>{} : promisingTakeOffs(offs);
        if (!promising.empty() && chance_(2) == 0) {
            stand_.hold();
            return any(promising);
        }
        if (!offs.empty() && chance_(4) == 0) {
            if (chance_(4) != 0) {
                stand_.hold();
            }
            return any(offs);
        }
    }
    return runRaces_ ? runLean(moves) : std::nullopt;
}

bool NetRaces::step(const std::function<bool()>& playerDrags) {
    if (const RunRace run = runRaces_ ? runRaceNow() : RunRace::kNone; run != RunRace::kNone) {
        return runStep(run, playerDrags);
    }
    if (takeOffRaces_) {
        if (const TakeOffRace race = takeOffRaceNow(); race.phase != TakeOff::kNone) {
            return takeOffStep(race);
        }
    }
    if (!runRaces_) {
        return false;
    }
    // No race under way: a hold that led to none ends soon, or the player leans towards one.
    if (stand_.isHolding() && chance_(3) == 0) {
        stand_.release(kRaceRefuseOneIn);
        return true;
    }
    return chance_(2) == 0 && playerDrags();
}

// Races of runs.

NetRaces::RunRace NetRaces::runRaceNow() {
    RunRace furthest = RunRace::kNone;
    std::vector<Pick> replayed;  // the own moves taken back before, played again first
    for (const RacingServer::HeldMove& h : stand_.heldMoves()) {
        const CMNMoveMsg& m = *h.move;
        const bool takenBack = recorded(client_.takenBackMoves(), m.sequenceNumber);
        CMNPile* from = client_.findPileById(m.sourcePileId);
        CMNPile* to = client_.findPileById(m.targetPileId);
        const Pick move{from, m.stackStartIndex, to};
        if (isOwnRun(from, to, m.stackSize, ownId_)) {
            RunRace now = RunRace::kNone;
            if (recorded(client_.sentMoves(), m.sequenceNumber)) {
                now = RunRace::kOnTable;
            } else if (takenBack) {
                if (clientTakesAfter(replayed, move)) {
                    now = RunRace::kTakenBack;
                } else if (clientTakesAfter(replayed, move, true)) {
                    now = RunRace::kShutOut;
                }
            }
            furthest = std::max(furthest, now);
        }
        if (takenBack && from != nullptr && to != nullptr) {
            replayed.push_back(move);
        }
    }
    return furthest;
}

bool NetRaces::clientTakesAfter(const std::vector<Pick>& before, const Pick& run, bool asAccepted) {
    auto startsOn = [](const Pick& p) {
        return p.source != nullptr && p.target != nullptr && p.index >= 0 &&
               p.index < p.source->getNumCards();
    };
    struct Played {
        CMNPile* source;
        CMNPile* target;
        int32_t cards;
    };
    std::vector<Played> played;
    for (const Pick& p : before) {
        if (!startsOn(p)) {
            continue;
        }
        std::unique_ptr<CMNPile> stack = p.source->takeCards(p.index);
        played.push_back({p.source, p.target, stack->getNumCards()});
        p.target->moveAllFrom(*stack);
    }
    const bool takes = startsOn(run) && pileTakes(run.target, run.source, run.index, asAccepted);
    for (auto it = played.rbegin(); it != played.rend(); ++it) {
        std::unique_ptr<CMNPile> stack =
            it->target->takeCards(it->target->getNumCards() - it->cards);
        it->source->moveAllFrom(*stack);
    }
    return takes;
}

bool NetRaces::runStep(RunRace race, const std::function<bool()>& playerDrags) {
    switch (race) {
        case RunRace::kNone:
            return false;
        case RunRace::kOnTable: {
            // Another seat's immediate move takes the run back on the client.
            if (chance_(4) == 0) {
                return false;
            }
            std::shared_ptr<CMNNetMsg> m = stand_.anotherSeatActs();
            if (!m) {
                return false;
            }
            if (m->type == kMsgMove) {
                stand_.note("races the held run");
            }
            stand_.sendMade(m, true);
            return true;
        }
        case RunRace::kTakenBack:
            if (raceMoves(legalMoves(client_, client_.getPlayer(0), true)).fills.empty() &&
                chance_(3) == 0) {
                stand_.release(kRaceRefuseOneIn);  // no free cell left to fill: this race is lost
                return true;
            }
            return playerDrags();
        case RunRace::kShutOut:
            if (chance_(3) != 0) {
                return false;
            }
            stand_.release(kRaceRefuseOneIn);  // the run's echo, then the cells'
            stand_.sendOwed();
            answered_ = true;
            return true;
    }
    return false;
}

NetRaces::RaceMoves NetRaces::raceMoves(const std::vector<Pick>& moves) {
    CMNPlayer* me = client_.getPlayer(0);
    RaceMoves sorted;
    sorted.emptyCells = int32_t(std::count_if(me->freeCells.begin(), me->freeCells.end(),
                                              [](const auto& p) { return p->isEmpty(); }));
    for (const Pick& m : moves) {
        const int32_t count = m.cards();
        const bool fromColumn = owned(me->columns, m.source);
        const bool toColumn = owned(me->columns, m.target);
        const bool toCell = owned(me->freeCells, m.target);
        if (!toCell) {
            sorted.others.push_back(m);
        }
        if (isOwnRun(m.source, m.target, count, me->id)) {
            sorted.runs.push_back(m);
        } else if (toColumn && count == 1 && !m.target->isEmpty()) {
            sorted.builds.push_back(m);
            const CMNCard* base = m.target->topCard();
            if (std::any_of(me->columns.begin(), me->columns.end(), [&](const auto& c) {
                    bool flag = false;
                    const auto* s = dynamic_cast<const CLICardStack*>(c.get());
                    return s != nullptr && s != m.source && s != m.target && !s->isEmpty() &&
                           !s->netLocked && !s->busy && s->canAcceptCard(base, flag);
                })) {
                sorted.promising.push_back(m);
            }
        } else if (fromColumn && toCell && m.index > 0) {
            sorted.fills.push_back(m);
        }
    }
    // A run needs every free space the player has when the player's next fill of a free cell
    // (from a column the run does not use) would leave its target refusing it.
    for (const Pick& run : sorted.runs) {
        auto fill = std::find_if(sorted.fills.begin(), sorted.fills.end(), [&run](const Pick& f) {
            return f.source != run.source && f.source != run.target;
        });
        if (fill != sorted.fills.end() && !clientTakesAfter({*fill}, run)) {
            sorted.fullRuns.push_back(run);
        }
    }
    return sorted;
}

// The player's lean in a race of runs: once a held run was taken back, cards from its columns
// into free cells; while the server holds, a run between its columns, at best one that needs
// every free space it has; now and then a card onto a column that makes a run there, at best
// one that another column would take; and the free cells kept neither nearly empty nor full.
std::optional<Pick> NetRaces::runLean(const std::vector<Pick>& moves) {
    const RaceMoves r = raceMoves(moves);
    const RunRace race = runRaceNow();
    // While a run is held, every pile the player's moves name stays closed to it until the
    // server answers: the moves it makes meanwhile are few.
    const Pick wait;
    if (race == RunRace::kTakenBack) {
        return chance_(4) != 0 ? std::optional(any(r.fills).value_or(wait)) : std::nullopt;
    }
    if (race == RunRace::kOnTable) {
        return chance_(4) != 0 ? std::optional(wait) : std::nullopt;
    }
    if (!r.runs.empty() && (stand_.isHolding() ? chance_(4) != 0 : chance_(2) == 0)) {
        stand_.hold();  // the server reads the run only after another seat's move
        return any(!r.fullRuns.empty() ? r.fullRuns : r.runs);
    }
    if (chance_(3) == 0 && !r.builds.empty()) {
        return any(!r.promising.empty() ? r.promising : r.builds);
    }
    if (r.emptyCells >= 3 && chance_(2) == 0) {
        return any(r.fills);
    }
    if (r.emptyCells <= 1 && chance_(3) != 0) {
        return any(r.others);
    }
    return std::nullopt;
}

// Races of cards taken off a foundation.

NetRaces::TakeOffRace NetRaces::takeOffRaceNow() {
    for (const RacingServer::HeldMove& h : stand_.heldMoves()) {
        const CMNMoveMsg& m = *h.move;
        CMNPile* from = server_.findPileById(m.sourcePileId);
        if (h.first.id < 0 || !isTakeOff(from, server_.findPileById(m.targetPileId), ownId_)) {
            continue;  // no card at its index when the server read it: no race
        }
        const int32_t at = m.stackStartIndex;
        if (from->getNumCards() == at) {
            return {TakeOff::kTakenOff, from, h.first};
        }
        if (from->getNumCards() == at + 1) {
            const CMNCard* now = from->getCardAt(at);
            if (now->getId() == h.first.id) {
                return {TakeOff::kOnFoundation, from, h.first};
            }
            if (now->rank == h.first.rank && now->suit == h.first.suit) {
                return {TakeOff::kReplaced, from, h.first};
            }
        }
    }
    return {};
}

bool NetRaces::takeOffStep(const TakeOffRace& race) {
    CMNPile* foundation = race.foundation;
    const RacingServer::SeenCard taken = race.card;
    switch (race.phase) {
        case TakeOff::kNone:
            return false;
        case TakeOff::kOnFoundation:
            if (chance_(4) == 0) {
                return false;
            }
            if (seatPlaysOneOf(
                    [this, foundation](CMNPlayer* seat) {
                        std::vector<Pick> offs = takeOffMoves(server_, seat, false);
                        std::erase_if(
                            offs, [foundation](const Pick& p) { return p.source != foundation; });
                        return offs;
                    },
                    "takes the held card off its foundation first")) {
                return true;
            }
            if (chance_(3) == 0) {
                stand_.release(kRaceRefuseOneIn);  // no seat takes the card: this race is lost
                return true;
            }
            return false;
        case TakeOff::kTakenOff:
            if (chance_(4) == 0) {
                return false;
            }
            if (seatPlaysOneOf(
                    [this, foundation, taken](CMNPlayer* seat) {
                        std::vector<Pick> onto = legalMoves(server_, seat, false);
                        std::erase_if(onto, [foundation, taken](const Pick& p) {
                            return p.target != foundation ||
                                   !isEqualCard(p.source->getCardAt(p.index), taken);
                        });
                        // Or the equal card from the top of another foundation.
                        for (const auto& other : server_.foundations) {
                            const int32_t top = other->getNumCards() - 1;
                            if (other.get() != foundation && top >= 0 && other->topCard()->faceUp &&
                                isEqualCard(other->topCard(), taken) &&
                                pileTakes(foundation, other.get(), top)) {
                                onto.push_back({other.get(), top, foundation});
                            }
                        }
                        return onto;
                    },
                    "lays an equal card on the foundation")) {
                return true;
            }
            // No seat has an equal card up yet: a seat that has one in its stock or waste deals
            // on towards it. Now and then the server gives up and reads the move.
            if (chance_(12) == 0) {
                stand_.release(kRaceRefuseOneIn);
                return true;
            }
            for (CMNPlayer* seat : otherSeats()) {
                if (!equalCardDealt(seat, taken)) {
                    continue;
                }
                // Once round its stock and waste at most; with several cards to a click the
                // card may stay covered.
                const int32_t clicks = seat->stock->getNumCards() + seat->waste->getNumCards();
                bool dealt = false;
                for (int32_t k = 0; k <= clicks && !equalCardUp(seat, taken); ++k) {
                    std::shared_ptr<CMNNetMsg> click = stand_.seatClicks(seat);
                    if (!click) {
                        break;
                    }
                    stand_.sendMade(click, false);
                    dealt = true;
                }
                if (dealt) {
                    return true;
                }
            }
            return false;
        case TakeOff::kReplaced:
            if (chance_(2) == 0) {
                return false;
            }
            stand_.note("reads the held move taken off a foundation");
            stand_.release(kRaceRefuseOneIn);
            stand_.sendOwed();
            answered_ = true;
            return true;
    }
    return false;
}

std::vector<Pick> NetRaces::promisingTakeOffs(const std::vector<Pick>& offs) {
    std::vector<Pick> promising;
    for (const Pick& off : offs) {
        CMNPile* foundation = server_.findPileById(off.source->id);
        const CMNCard* card = off.source->topCard();
        if (foundation == nullptr || foundation->getNumCards() != off.source->getNumCards() ||
            foundation->topCard()->getId() != card->getId()) {
            continue;  // the server's foundation is not as the client's
        }
        const RacingServer::SeenCard seen{card->getId(), card->rank, card->suit};
        bool takes = false;
        bool equal = false;
        for (CMNPlayer* seat : otherSeats()) {
            const std::vector<Pick> t = takeOffMoves(server_, seat, false);
            takes = takes || std::any_of(t.begin(), t.end(), [foundation](const Pick& p) {
                        return p.source == foundation;
                    });
            equal = equal || equalCardUp(seat, seen) || equalCardDealt(seat, seen);
        }
        equal = equal || std::any_of(server_.foundations.begin(), server_.foundations.end(),
                                     [&](const auto& other) {
                                         return other.get() != foundation && !other->isEmpty() &&
                                                other->topCard()->faceUp &&
                                                isEqualCard(other->topCard(), seen);
                                     });
        if (takes && equal) {
            promising.push_back(off);
        }
    }
    return promising;
}

std::vector<CMNPlayer*> NetRaces::otherSeats() {
    std::vector<CMNPlayer*> seats;
    for (const auto& p : server_.players) {
        if (p->id != ownId_) {
            seats.push_back(p.get());
        }
    }
    return seats;
}

bool NetRaces::seatPlaysOneOf(const std::function<std::vector<Pick>(CMNPlayer*)>& moves,
                              const char* what) {
    std::vector<CMNPlayer*> seats = otherSeats();
    for (size_t left = seats.size(); left > 0; --left) {
        std::swap(seats[left - 1], seats[size_t(chance_(int(left)))]);
        CMNPlayer* seat = seats[left - 1];
        const std::optional<Pick> move = any(moves(seat));
        if (!move) {
            continue;
        }
        std::shared_ptr<CMNNetMsg> m = stand_.seatMoves(seat, *move);
        if (!m) {
            continue;
        }
        stand_.note(std::string("seat ") + std::to_string(seat->id) + " " + what);
        stand_.sendMade(m, chance_(2) == 0);
        return true;
    }
    return false;
}

}  // namespace qvtest
