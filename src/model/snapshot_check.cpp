// Checking a snapshot whole before anything of the game changes.
#include "model/snapshot_check.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

#include "foundation/string_utils.h"
#include "model/game_instance.h"
#include "model/game_types.h"

namespace {

constexpr int32_t kMaxPlayers = 4;
constexpr size_t kCardsPerDeck = 52;
// Clock times a sound game can carry, in seconds. Pile ages are not bounded: a pile untouched
// since the deal is as old as the writer's clock, which may have run for months.
constexpr double kMaxSeconds = 1.0e7;
// Far beyond what a game reaches (a whole deck played with the best bonuses brings a few
// hundred thousand points), and small enough that no score or count built on them leaves
// 32 bits.
constexpr int32_t kMaxPoints = 10'000'000;
constexpr int32_t kMaxLateMoves = 1'000'000;
// A chain grows by one card played from a column, and no table holds more than four decks.
constexpr int32_t kMaxChainCount = int32_t(kCardsPerDeck) * kMaxPlayers;
constexpr int32_t kCardsPerSuit = 13;
constexpr int32_t kSuits = 4;

// Where a pile of the snapshot lies: its kind and its player (-1: a shared pile).
struct PileInfo {
    CMNPileType type;
    int32_t player;
};
using PileMap = std::map<int32_t, PileInfo>;

PileMap pilesOf(const CMNGameSnapshot& s, bool discards) {
    PileMap out;
    const CMNPileType columnType = s.options.type == eGameRuvodAdad ? ePileFrogColumn
                                   : s.options.type == eGameGolf    ? ePileGolfColumn
                                                                    : ePileColumn;
    for (size_t i = 0; i < s.players.size(); ++i) {
        const CMNPlayerRecord& p = *s.players[i];
        const int32_t owner = int32_t(i);
        const std::pair<const CMNPileRecord*, CMNPileType> single[] = {
            {&p.deck, ePileDeck},
            {&p.stock, ePileStock},
            {&p.waste, discards ? ePileDiscard : ePileWaste},
            {&p.thirteenPile, ePileThirteen},
        };
        for (const auto& [record, type] : single) {
            if (record->pileId != -1) {
                out[record->pileId] = {type, owner};
            }
        }
        for (const auto& c : p.columns) {
            out[c->pileId] = {columnType, owner};
        }
        for (const auto& c : p.freeCells) {
            out[c->pileId] = {ePileFreeCell, owner};
        }
    }
    for (const auto& f : s.foundations) {
        out[f->pileId] = {ePileFoundation, -1};
    }
    for (const auto& m : s.middlePiles) {
        out[m->pileId] = {ePileFrogMiddle, -1};
    }
    if (s.frogPile.pileId != -1) {
        out[s.frogPile.pileId] = {ePileFrog, -1};
    }
    return out;
}

// The chain pile is the pile the player's last move landed on. Ruvod Adad reads it only to
// continue a chain on a middle pile; the player's own stock clicks and whole-column moves
// leave it on the player's discard or a frog column. Elsewhere a move may land on any pile
// that takes cards, another player's included; decks, thirteen piles, golf columns and the
// frog pile take none.
bool chainPileAllowed(const PileInfo& pile, int32_t player, bool ruvod) {
    if (ruvod) {
        return pile.type == ePileFrogMiddle ||
               (pile.player == player &&
                (pile.type == ePileDiscard || pile.type == ePileFrogColumn));
    }
    switch (pile.type) {
        case ePileStock:
        case ePileColumn:
        case ePileFoundation:
        case ePileWaste:
        case ePileFreeCell:
        case ePileDiscard:
            return true;
        default:
            return false;
    }
}

// A foundation is built up by suit from its ace, face up; once full it is turned over as one
// stack, king at the bottom and the ace on top, all face down, and (in Freecell) its top
// cards may then go to free cells one by one.
bool foundationInOrder(const CMNPileRecord& p) {
    if (p.cards.empty()) {
        return true;
    }
    if (p.cards.size() > size_t(kCardsPerSuit)) {
        return false;
    }
    const bool open = p.cards.front()->faceUp;
    const int32_t suit = p.cards.front()->suit;
    for (size_t i = 0; i < p.cards.size(); ++i) {
        const CMNCardRecord& c = *p.cards[i];
        const int32_t rank = open ? int32_t(i) + 1 : kCardsPerSuit - int32_t(i);
        if (c.faceUp != open || c.suit != suit || c.rank != rank) {
            return false;
        }
    }
    return true;
}

class SnapshotChecker {
public:
    explicit SnapshotChecker(std::u16string& fault) : fault_(fault) {}

    bool fail(const std::u16string& what) {
        if (fault_.empty()) {
            fault_ = what;
        }
        return false;
    }

    bool time(double seconds, const char16_t* what) {
        return (std::isfinite(seconds) && std::fabs(seconds) <= kMaxSeconds) ||
               fail(std::u16string(what) + u" is not a sound time");
    }

    bool id(int32_t value, const char16_t* what) {
        if (value < 0 || value >= kMaxRestoredObjectId) {
            return fail(std::u16string(what) + u" id " + intToWString(value) + u" out of range");
        }
        return ids_.insert(value).second ||
               fail(std::u16string(what) + u" id " + intToWString(value) + u" used twice");
    }

    bool card(const CMNCardRecord& c) {
        // Suits 1 to 4, or the wild suit the rules know (a server may deal one).
        const bool normal =
            c.rank >= kRankAce && c.rank <= kRankKing && c.suit >= 1 && c.suit <= kSuitWild;
        const bool joker = c.rank == kRankJoker && c.suit == kSuitJoker;
        if (!normal && !joker) {
            return fail(u"card " + intToWString(c.rank) + u"/" + intToWString(c.suit));
        }
        ++cards_;
        if (c.suit >= 1 && c.suit <= kSuits && c.rank >= kRankAce && c.rank <= kRankKing) {
            ++held_[size_t((c.suit - 1) * kCardsPerSuit + (c.rank - kRankAce))];
        }
        return id(c.cardId, u"card");
    }

    // No card of the decks held more often than `decks` of them hold it. With the total right
    // too, every card of the decks is there once, or a wild card or a joker in its place.
    bool heldAtMost(size_t decks) {
        for (size_t i = 0; i < held_.size(); ++i) {
            if (held_[i] > decks) {
                const int32_t suit = int32_t(i) / kCardsPerSuit + 1;
                const int32_t rank = int32_t(i) % kCardsPerSuit + kRankAce;
                return fail(u"card " + intToWString(rank) + u"/" + intToWString(suit) +
                            u" more often than the decks hold it");
            }
        }
        return true;
    }

    // A pile that must exist (wanted) or must not (its record at the defaults, id -1).
    bool pile(const CMNPileRecord& p, bool wanted, const char16_t* what) {
        if (!wanted) {
            return (p.pileId == -1 && p.cards.empty()) ||
                   fail(std::u16string(what) + u" present where the variant has none");
        }
        if (!id(p.pileId, what)) {
            return false;
        }
        if (!std::isfinite(p.age)) {
            return fail(u"pile age is not a number");
        }
        if (p.baseCardId != -1 && !id(p.baseCardId, u"base card")) {
            return false;
        }
        for (const auto& c : p.cards) {
            if (!card(*c)) {
                return false;
            }
        }
        return true;
    }

    template <typename List>
    bool piles(const List& list, size_t count, const char16_t* what) {
        if (list.size() != count) {
            return fail(std::u16string(what) + u": " + intToWString(int32_t(list.size())) +
                        u" where the variant has " + intToWString(int32_t(count)));
        }
        for (const auto& p : list) {
            if (!pile(*p, true, what)) {
                return false;
            }
        }
        return true;
    }

    size_t cards() const { return cards_; }

private:
    std::u16string& fault_;
    std::set<int32_t> ids_;
    size_t cards_ = 0;
    // How often each card of a deck (suits 1 to 4, ace to king) is held.
    std::array<size_t, kCardsPerDeck> held_{};
};

// The pile kinds and fixed counts of the variant; the free-cell count follows the difficulty
// and is checked against the layout instead.
bool sameLayout(const CMNGameOptions& a, const CMNGameOptions& b) {
    return a.hasWaste == b.hasWaste && a.hasStock == b.hasStock && a.hasColumns == b.hasColumns &&
           a.hasFreeCells == b.hasFreeCells && a.hasThirteenPile == b.hasThirteenPile &&
           a.hasDiscard == b.hasDiscard && a.hasGolfColumns == b.hasGolfColumns &&
           a.hasFrogColumns == b.hasFrogColumns && a.hasFrogPiles == b.hasFrogPiles &&
           a.foundationCount == b.foundationCount && a.columnCount == b.columnCount &&
           a.golfColumnCount == b.golfColumnCount && a.frogColumnCount == b.frogColumnCount &&
           a.middlePileCount == b.middlePileCount;
}

}  // namespace

bool checkGameSnapshot(const CMNGameSnapshot& s, std::u16string& fault) {
    fault.clear();
    SnapshotChecker check(fault);
    const CMNGameOptions& o = s.options;
    CMNGameOptions variant;
    if (o.type < eGameKlondike || o.type > eGameRuvodAdad || !initGameOptions(o.type, variant)) {
        return check.fail(u"game type " + intToWString(o.type));
    }
    if (!sameLayout(o, variant)) {
        return check.fail(u"options do not match the variant's layout");
    }
    if (o.hasFreeCells ? (o.freeCellCount < 1 || o.freeCellCount > CMNPlayerRecord::kMaxFreeCells)
                       : o.freeCellCount != 0) {
        return check.fail(u"free-cell count " + intToWString(o.freeCellCount));
    }
    if (o.difficulty < eDifficultyEasy || o.difficulty > eDifficultyHard) {
        return check.fail(u"difficulty " + intToWString(o.difficulty));
    }
    const int32_t state = s.gameState;
    if (state != eGameStateNone && state != eGameStateCountDown && state != eGameStatePlay &&
        state != eGameStateOver) {
        return check.fail(u"game state " + intToWString(state));
    }
    if (!check.time(s.countDownLeft, u"count-down") ||
        !check.time(s.shotClockLeft, u"shot clock")) {
        return false;
    }
    if (s.lateMoveCount < 0 || s.lateMoveCount > kMaxLateMoves) {
        return check.fail(u"late-move count " + intToWString(s.lateMoveCount));
    }
    // A stock click moves at least one card; without a stock the count is never read.
    if (o.drawCount < (o.hasStock ? 1 : 0) || o.drawCount > int32_t(kCardsPerDeck)) {
        return check.fail(u"draw count " + intToWString(o.drawCount));
    }
    // A middle pile left unplayed this long is dealt a card; Ruvod Adad needs a real pause.
    const double feed = o.middlePileDealSeconds;
    if (!std::isfinite(feed) || feed < 0.0 || feed > kMaxSeconds ||
        (o.type == eGameRuvodAdad && feed <= 0.0)) {
        return check.fail(u"middle-pile deal interval is not a sound time");
    }
    const size_t players = s.players.size();
    if (players > kMaxPlayers || (players == 0 && state != eGameStateNone)) {
        return check.fail(u"player count " + intToWString(int32_t(players)));
    }

    const size_t columns = o.hasColumns       ? size_t(o.columnCount)
                           : o.hasGolfColumns ? size_t(o.golfColumnCount)
                           : o.hasFrogColumns ? size_t(o.frogColumnCount)
                                              : 0;
    const size_t freeCells = o.hasFreeCells ? size_t(o.freeCellCount) : 0;
    std::set<int32_t> playerIds;
    for (const auto& p : s.players) {
        if (!playerIds.insert(p->playerId).second) {
            return check.fail(u"player id " + intToWString(p->playerId) + u" used twice");
        }
        if (p->progress < 0 || p->progress > CMNPlayer::kMaxProgress) {
            return check.fail(u"progress " + intToWString(p->progress));
        }
        if (p->points < -kMaxPoints || p->points > kMaxPoints) {
            return check.fail(u"points " + intToWString(p->points));
        }
        if (p->chainCount < 0 || p->chainCount > kMaxChainCount) {
            return check.fail(u"chain count " + intToWString(p->chainCount));
        }
        // Every layout has a deck, though a snapshot may leave it out. A layout may hold more
        // than its own deck (cards taken back from shared foundations); only the game's total
        // is bounded below.
        if ((p->deck.pileId != -1 && !check.pile(p->deck, true, u"deck")) ||
            !check.pile(p->stock, o.hasStock, u"stock") ||
            !check.pile(p->waste, o.hasWaste || o.hasDiscard, u"waste") ||
            !check.pile(p->thirteenPile, o.hasThirteenPile, u"thirteen pile") ||
            !check.piles(p->columns, columns, u"columns") ||
            !check.piles(p->freeCells, freeCells, u"free cells")) {
            return false;
        }
    }

    const bool ruvod = o.type == eGameRuvodAdad;
    const size_t foundations = ruvod || o.type == eGameGolf ? 0 : size_t(o.foundationCount);
    if (s.foundations.size() > foundations * kMaxPlayers) {
        return check.fail(u"foundation count " + intToWString(int32_t(s.foundations.size())));
    }
    for (const auto& f : s.foundations) {
        if (!check.pile(*f, true, u"foundation")) {
            return false;
        }
        if (!foundationInOrder(*f)) {
            return check.fail(u"foundation " + intToWString(f->pileId) + u" out of order");
        }
    }
    if (!check.piles(s.middlePiles, ruvod ? size_t(o.middlePileCount) : 0, u"middle piles") ||
        !check.pile(s.frogPile, ruvod, u"frog pile")) {
        return false;
    }
    // Each player brings one deck; Ruvod Adad adds the shared one. Every card of them is
    // somewhere, once: a game rebuilt without one could never be finished, and one held twice
    // stands where another is missing.
    const size_t deckCount = players + (ruvod ? 1 : 0);
    const size_t decks = kCardsPerDeck * deckCount;
    if (check.cards() > decks) {
        return check.fail(u"more cards than the decks of the game hold");
    }
    if (players > 0 && check.cards() < decks) {
        return check.fail(u"fewer cards than the decks of the game hold");
    }
    if (!check.heldAtMost(deckCount)) {
        return false;
    }
    // Every id is known to be unique by now, so each names one pile or card.
    const PileMap piles = pilesOf(s, o.hasDiscard);
    for (size_t i = 0; i < players; ++i) {
        const int32_t chainPileId = s.players[i]->chainPileId;
        if (chainPileId == -1) {
            continue;
        }
        const auto found = piles.find(chainPileId);
        if (found == piles.end() || !chainPileAllowed(found->second, int32_t(i), ruvod)) {
            return check.fail(u"chain pile " + intToWString(chainPileId));
        }
    }
    return true;
}
