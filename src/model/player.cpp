// Players: the layout of piles, the questions the rules ask of it, and the deal-time helpers
// that mark dealt runs and move low cards of computer players within reach.
#include "model/player.h"

#include <algorithm>
#include <cmath>

#include "foundation/app_clock.h"
#include "model/game_instance.h"
#include "model/played_pile.h"
#include "model/score_math.h"
#include "platform/random.h"

namespace {

// A random value in 0..1 from the game's generator, in single precision as every deal-time
// formula expects.
float drawUnit() {
    // Dividing by the generator's maximum gives a value from 0 to 1 inclusive; every call advances
    // the shared sequence, so the number and order of calls fix the deal.
    return static_cast<float>(qv::wfRand()) / static_cast<float>(qv::kWfRandMax);
}

// Truncates toward zero: for u below 1 the result is 0..n-1, and u exactly 1 gives n; for example,
// u = 0.6 and n = 3 give 1.
int32_t truncScaled(float u, int32_t n) {
    return static_cast<int32_t>(u * static_cast<float>(n));
}

// Guards the redraw loops of scatterLowCards against a layout with no eligible target.
constexpr int32_t kMaxTargetDraws = 10000;

}  // namespace

// Going through clearPiles hands each pile to the game's discardPile instead of letting the
// unique_ptrs destroy them directly.
CMNPlayer::~CMNPlayer() {
    clearPiles();
}

void CMNPlayer::update(double) {
    if (isComputer) {
        think();
    }
}

// Returns whatever the game creates, tagged with kind, owner and position; the position is
// narrowed to 8 bits.
std::unique_ptr<CMNPile> CMNPlayer::makePile(CMNPileType type, int32_t pileIndex) {
    std::unique_ptr<CMNPile> pile = game->createPile();
    if (pile) {
        pile->type = type;
        pile->player = this;
        pile->pileIndex = static_cast<uint8_t>(pileIndex);
    }
    return pile;
}

void CMNPlayer::createPiles() {
    // Points and the winner mark are reset and any previous layout is released before the new
    // piles are built; without a game the player is left with no piles.
    points = 0;
    winnerMark = false;
    clearPiles();
    if (game == nullptr) {
        return;
    }
    const CMNGameOptions& o = game->options;
    deck = makePile(ePileDeck, 0);
    if (o.hasStock) {
        stock = makePile(ePileStock, 0);
    }
    if (o.hasWaste) {
        waste = makePile(ePileWaste, 0);
    }
    if (o.hasThirteenPile) {
        thirteenPile = makePile(ePileThirteen, 0);
    }
    if (o.hasDiscard) {
        // The discard is kept in the waste slot, where Golf and Ruvod Adad read it.
        waste = makePile(ePileDiscard, 0);
    }
    if (o.hasColumns) {
        for (int32_t i = 0; i < CMNGameOptions::boundedPileCount(o.columnCount); ++i) {
            auto pile = makePile(ePileColumn, i);
            // Freecell and Thirteen clear kingsOnly on their columns; the other column games keep
            // the pile's default.
            if (o.type == eGameFreecell || o.type == eGameThirteen) {
                pile->kingsOnly = false;
            }
            columns.push_back(std::move(pile));
        }
    }
    if (o.hasGolfColumns) {
        for (int32_t i = 0; i < CMNGameOptions::boundedPileCount(o.golfColumnCount); ++i) {
            columns.push_back(makePile(ePileGolfColumn, i));
        }
    }
    if (o.hasFrogColumns) {
        for (int32_t i = 0; i < CMNGameOptions::boundedPileCount(o.frogColumnCount); ++i) {
            auto pile = makePile(ePileFrogColumn, i);
            // Frog columns carry both their pile type and the frogColumn flag.
            pile->frogColumn = true;
            columns.push_back(std::move(pile));
        }
    }
    if (o.hasFreeCells) {
        for (int32_t i = 0; i < CMNGameOptions::boundedPileCount(o.freeCellCount); ++i) {
            freeCells.push_back(makePile(ePileFreeCell, i));
        }
    }
}

void CMNPlayer::clearPiles() {
    // Every player's links to these piles (this one's included) are dropped as each pile goes;
    // the chain pile may be another player's pile, already gone, so it is never read here.
    if (game != nullptr) {
        // Each pile is moved into the game's discardPile; the resets below cover the no-game case,
        // where the piles are destroyed here.
        game->discardPile(std::move(deck));
        game->discardPile(std::move(waste));
        game->discardPile(std::move(stock));
        game->discardPile(std::move(thirteenPile));
    }
    deck.reset();
    waste.reset();
    stock.reset();
    thirteenPile.reset();
    clearFreeCells();
    clearColumns();
}

// Matches by rank and suit, not by identity, and touches the first matching top card; columns come
// first, then by variant the waste, the free cells and the thirteen pile.
bool CMNPlayer::touchTopCard(const CMNCard* card) {
    if (card == nullptr || game == nullptr) {
        return false;
    }
    const int32_t type = game->options.type;
    auto tryTop = [card](const CMNPile* pile) {
        CMNCard* top = pile != nullptr ? pile->topCard() : nullptr;
        if (top != nullptr && top->rank == card->rank && top->suit == card->suit) {
            top->touch();
            return true;
        }
        return false;
    };
    for (const auto& c : columns) {
        if (tryTop(c.get())) {
            return true;
        }
    }
    if ((type == eGameKlondike || type == eGameThirteen || type == eGameRuvodAdad) &&
        tryTop(waste.get())) {
        return true;
    }
    if (type == eGameFreecell) {
        for (const auto& f : freeCells) {
            if (tryTop(f.get())) {
                return true;
            }
        }
    }
    return type == eGameThirteen && tryTop(thirteenPile.get());
}

// Each pile leaves the list before the game discards it, so the list never holds a pile being
// discarded; without a game it is destroyed when the local goes out of scope.
void CMNPlayer::clearColumns() {
    while (!columns.empty()) {
        std::unique_ptr<CMNPile> pile = std::move(columns.front());
        columns.erase(columns.begin());
        if (game != nullptr) {
            game->discardPile(std::move(pile));
        }
    }
}

void CMNPlayer::clearFreeCells() {
    while (!freeCells.empty()) {
        std::unique_ptr<CMNPile> pile = std::move(freeCells.front());
        freeCells.erase(freeCells.begin());
        if (game != nullptr) {
            game->discardPile(std::move(pile));
        }
    }
}

void CMNPlayer::setProgress(int32_t value, int32_t) {
    // Capped at kMaxProgress (45) but not bounded below; the second argument is ignored.
    progress = value > kMaxProgress ? kMaxProgress : value;
}

void CMNPlayer::setPoints(int32_t value) {
    points = value;
    // pointsTime stamps the change on the shared clock.
    pointsTime = gCurrentTime.load();
}

void CMNPlayer::setNextThinkDelay(double seconds) {
    // Stored as an absolute time on the shared clock, not as a delay.
    nextThinkTime = gCurrentTime.load() + seconds;
}

CMNPile* CMNPlayer::getChainPile() {
    // A restored player keeps only the id; the first successful lookup caches the pointer, and a
    // miss leaves it null so the next call tries again.
    if (chainPile == nullptr && chainPileId != -1 && game != nullptr) {
        chainPile = game->findPileById(chainPileId);
    }
    return chainPile;
}

void CMNPlayer::setChainPile(CMNPile* pile) {
    chainPile = pile;
    // -1 stands for no chain pile, both here and for a restored id.
    chainPileId = pile != nullptr ? pile->id : -1;
}

void CMNPlayer::forgetPile(const CMNPile* pile) {
    if (pile == nullptr) {
        return;
    }
    // A restored player may know its chain pile only by id until it is first asked for.
    if (chainPile == pile || (chainPile == nullptr && chainPileId == pile->id)) {
        setChainPile(nullptr);
    }
    // A retained move touching the pile is dropped whole: both ends and the count.
    if (retainedFrom == pile || retainedTo == pile) {
        retainedFrom = retainedTo = nullptr;
        retainedCount = 0;
    }
}

CMNPile* CMNPlayer::getColumn(int32_t i) const {
    // Out-of-range indexes, negative ones included, give null instead of touching the vector.
    return i >= 0 && i < getColumnCount() ? columns[static_cast<size_t>(i)].get() : nullptr;
}

CMNPile* CMNPlayer::getFreeCell(int32_t i) const {
    return i >= 0 && i < getFreeCellCount() ? freeCells[static_cast<size_t>(i)].get() : nullptr;
}

// The order is deck, stock, waste and thirteen pile (absent ones skipped), then columns, then free
// cells; findPileById and findCard return the first hit in this order.
std::vector<CMNPile*> CMNPlayer::allPiles() const {
    std::vector<CMNPile*> out;
    for (CMNPile* p : {deck.get(), stock.get(), waste.get(), thirteenPile.get()}) {
        if (p != nullptr) {
            out.push_back(p);
        }
    }
    for (const auto& c : columns) {
        out.push_back(c.get());
    }
    for (const auto& f : freeCells) {
        out.push_back(f.get());
    }
    return out;
}

CMNPile* CMNPlayer::findPileById(int32_t pileId) const {
    for (CMNPile* p : allPiles()) {
        if (p->id == pileId) {
            return p;
        }
    }
    return nullptr;
}

CMNPile* CMNPlayer::findPileOfCard(int32_t cardId) const {
    // Single piles are scanned bottom up and columns and free cells top down; the first pile
    // containing the id is returned.
    for (CMNPile* p : {deck.get(), stock.get(), waste.get(), thirteenPile.get()}) {
        if (p == nullptr) {
            continue;
        }
        for (CMNCard* c : p->cards) {
            if (c->cardId == cardId) {
                return p;
            }
        }
    }
    auto searchTopDown = [cardId](const std::vector<std::unique_ptr<CMNPile>>& list) {
        for (const auto& p : list) {
            for (auto it = p->cards.rbegin(); it != p->cards.rend(); ++it) {
                if ((*it)->cardId == cardId) {
                    return p.get();
                }
            }
        }
        return static_cast<CMNPile*>(nullptr);
    };
    if (CMNPile* p = searchTopDown(columns)) {
        return p;
    }
    return searchTopDown(freeCells);
}

CMNCard* CMNPlayer::findCard(int32_t rank, int32_t suit) const {
    for (CMNPile* p : allPiles()) {
        if (CMNCard* c = p->findCard(rank, suit)) {
            return c;
        }
    }
    return nullptr;
}

// Gathers stock, waste, thirteen pile, columns and free cells into the deck, then turns every card
// face up and sets each owner id to -1; foundations are not collected, and nothing happens without
// a deck.
void CMNPlayer::collectCards() {
    if (!deck) {
        return;
    }
    for (CMNPile* p : {stock.get(), waste.get(), thirteenPile.get()}) {
        if (p != nullptr) {
            deck->moveAllFrom(*p);
        }
    }
    for (const auto& c : columns) {
        deck->moveAllFrom(*c);
    }
    for (const auto& f : freeCells) {
        deck->moveAllFrom(*f);
    }
    deck->setAllFaceUp(true);
    deck->setCardsOwnerId(-1);
}

int32_t CMNPlayer::countFreeSpaces(const CMNPile* target, const CMNPile* stack) const {
    // A card held off a cell or column (in the hand, flying back from a refused move) still
    // fills it; the stack being moved has left its pile.
    auto empty = [stack](const std::unique_ptr<CMNPile>& pile) {
        return CMNPlayedPile(pile.get(), stack).isEmpty();
    };
    // The target column is left out even when empty, since it is the destination; the +1 counts
    // the move itself. For example, two empty cells and one other empty column give 3 + 1 = 4, or
    // 3 when the stack leaves an empty space behind.
    int32_t spaces = 0;
    for (const auto& f : freeCells) {
        if (empty(f)) {
            ++spaces;
        }
    }
    for (const auto& c : columns) {
        if (c.get() != target && empty(c)) {
            ++spaces;
        }
    }
    spaces += 1;
    if (stack != nullptr && stack->leavesEmptySpace()) {
        spaces -= 1;
    }
    return spaces;
}

bool CMNPlayer::hasGoneOut() const {
    if (game == nullptr) {
        return false;
    }
    // A card held off a pile for a while (in the hand, turning over) is still the player's.
    auto empty = [](const std::unique_ptr<CMNPile>& pile) {
        return CMNPlayedPile(pile.get()).isEmpty();
    };
    // Ruvod Adad: out at full progress, or when every frog column is empty with held cards
    // counted.
    if (game->options.type == eGameRuvodAdad) {
        if (progress >= kMaxProgress) {
            return true;
        }
        return std::all_of(columns.begin(), columns.end(), empty);
    }
    // With a thirteen pile, that pile alone decides.
    if (thirteenPile) {
        return empty(thirteenPile);
    }
    if (stock && !empty(stock)) {
        return false;
    }
    // The Golf discard always keeps the card last played onto it: emptying the stock and the
    // golf columns is all a Golf player can do.
    if (waste && !empty(waste) && game->options.type != eGameGolf) {
        return false;
    }
    // What remains is that every free cell and every column is empty as played.
    return std::all_of(freeCells.begin(), freeCells.end(), empty) &&
           std::all_of(columns.begin(), columns.end(), empty);
}

bool CMNPlayer::isGoingOutMove(const CMNPile* from, const CMNPile* to, int32_t) {
    if (game == nullptr || to == nullptr) {
        return false;
    }
    switch (game->options.type) {
        case eGameKlondike:
        case eGameFreecell:
            // Klondike and Freecell: the layout is already empty and the move lands on a
            // foundation.
            return hasGoneOut() && to->type == ePileFoundation;
        case eGameThirteen:
            return hasGoneOut() && to->type != ePileThirteen;
        case eGameGolf:
            return hasGoneOut();
        case eGameRuvodAdad: {
            if (hasGoneOut()) {
                return to->type == ePileFrogMiddle;
            }
            if (to->type != ePileFrogMiddle || from == nullptr) {
                return false;
            }
            // Ruvod Adad: a frog-column move onto the player's own chain pile extends the chain,
            // and any other middle-pile move restarts it. The move adds min(chain + 1, cap) to
            // progress. For example, chainCount 1 on hard, extended, gives count 2 and factor
            // min(3, 3) = 3, so progress 43 reaches 46 ≥ 45 and the move goes out.
            int32_t count = chainCount;
            CMNPile* target = const_cast<CMNPile*>(to);
            // getChainPile may resolve and cache the pile from its id, which is why this method is
            // not const.
            if (from->type == ePileFrogColumn && target == getChainPile() &&
                target->getOwner() == this) {
                count = addClamped(count, 1);
            } else if (count > 0) {
                count = 0;
            }
            const int32_t cap = game->options.difficulty == eDifficultyHard ? 3 : 2;
            const int32_t factor = std::min(addClamped(count, 1), cap);
            return addClamped(progress, factor) >= kMaxProgress;
        }
        default:
            return false;
    }
}

float CMNPlayer::getCompletion() const {
    if (game == nullptr) {
        return 0.0f;
    }
    // The cards held off the layout (in the hand, in a flight not yet applied, turning over)
    // are still to play.
    auto n = [](const CMNPile* p) { return CMNPlayedPile(p).getNumCards(); };
    int32_t columnCards = 0;
    for (const auto& c : columns) {
        columnCards += n(c.get());
    }
    int32_t cellCards = 0;
    for (const auto& f : freeCells) {
        cellCards += n(f.get());
    }
    // The result is the layout's remaining cards over 52. For example, Klondike with 10 stock, 3
    // waste and 13 column cards gives 26 / 52 = 0.5; Ruvod Adad always gives 1 and unknown
    // variants 0.
    switch (game->options.type) {
        case eGameKlondike:
            return static_cast<float>(n(stock.get()) + n(waste.get()) + columnCards) / 52.0f;
        case eGameFreecell:
            return static_cast<float>(columnCards + cellCards) / 52.0f;
        case eGameThirteen:
            return static_cast<float>(n(stock.get()) + n(waste.get()) + n(thirteenPile.get()) +
                                      columnCards) /
                   52.0f;
        case eGameRuvodAdad:
            return 1.0f;
        default:
            return 0.0f;
    }
}

void CMNPlayer::evaluateFinalPlays(std::vector<CMNFinalPlayRecord>& plays, int32_t& deduction) {
    deduction = 0;
    if (game == nullptr || game->options.type != eGameKlondike) {
        return;
    }
    std::vector<CMNCard*> taken;
    bool playedAny = true;
    // Passes repeat until one plays nothing, since a card played can uncover another that fits.
    while (playedAny) {
        playedAny = false;
        std::vector<CMNPile*> sources;
        if (waste) {
            sources.push_back(waste.get());
        }
        for (const auto& c : columns) {
            sources.push_back(c.get());
        }
        for (CMNPile* source : sources) {
            CMNCard* card = source->topCard();
            if (card == nullptr) {
                continue;
            }
            // The face state is saved so that a card that finds no foundation, and later every
            // card taken back, is restored.
            card->savedFaceUp = card->faceUp;
            card->setFaceUp(true);
            bool flag = false;
            CMNPile* target = nullptr;
            for (const auto& f : game->foundations) {
                if (f->canAcceptCard(card, flag)) {
                    target = f.get();
                    break;
                }
            }
            if (target == nullptr) {
                card->setFaceUp(card->savedFaceUp);
                continue;
            }
            source->popCard(true);
            target->pushCard(card);
            // returnPile remembers the source for the take-back below.
            card->returnPile = source;
            taken.push_back(card);
            // plays is appended to, never cleared, while deduction restarts at 0 and grows by 500
            // per card.
            plays.push_back({card->cardId, kFinalPlayPoints});
            deduction += kFinalPlayPoints;
            playedAny = true;
        }
    }
    // Cards come back in reverse order of play, so each is popped from the top of the pile holding
    // it and lands on its source in the order it left.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        CMNCard* card = *it;
        card->setFaceUp(card->savedFaceUp);
        if (CMNPile* holder = card->holder) {
            holder->popCard(true);
        }
        if (card->returnPile != nullptr) {
            card->returnPile->pushCard(card);
        }
    }
}

void CMNPlayer::markRunCards() {
    if (game == nullptr || game->options.type != eGameFreecell) {
        return;
    }
    for (const auto& column : columns) {
        bool flag = false;
        // Starts at 1 because the bottom card has nothing beneath it; each card the column would
        // accept on its lower neighbour is marked, plus the top card of every column.
        for (int32_t i = 1; i < column->getNumCards(); ++i) {
            CMNCard* card = column->getCardAt(i);
            if (column->acceptsCardOn(column->getCardAt(i - 1), card, flag)) {
                card->columnScored = true;
            }
        }
        if (CMNCard* top = column->topCard()) {
            top->uncoveredScored = true;
        }
    }
}

void CMNPlayer::scatterLowCards(int32_t playerIndex) {
    // Player index 0 and variants other than Klondike and Freecell are left as dealt.
    if (playerIndex == 0 || game == nullptr) {
        return;
    }
    const int32_t type = game->options.type;
    if (type != eGameKlondike && type != eGameFreecell) {
        return;
    }
    const bool freecell = type == eGameFreecell;
    int32_t swaps = 0;
    // One of the top cards of column p: the top one or the one beneath it (fresh draw).
    auto columnTarget = [this](int32_t p) -> CMNCard* {
        CMNPile* column = getColumn(p);
        const int32_t count = column != nullptr ? column->getNumCards() : 0;
        // k is 2 above two cards, else count - 1, and the offset is trunc(u * k) from the top. For
        // example, 5 cards give index 4 or 3, while one or two cards always give the top.
        const int32_t k = count > 2 ? 2 : count - 1;
        // The draw comes before the empty check, so the number of draws does not depend on the
        // layout.
        const float u = drawUnit();
        if (column == nullptr || count == 0) {
            return nullptr;
        }
        return column->getCardAt(count - 1 - truncScaled(u, k));
    };
    for (int32_t suit = 1; suit <= 4; ++suit) {
        for (int32_t rank = 1; rank <= 2; ++rank) {
            if (freecell) {
                qv::wfRand();  // drawn and not used; the deal sequence depends on it
            }
            // With x = trunc(u * (rank + 1)), an ace gets 0 or 1 and a two gets 0..2, and x == 1
            // is treated: about half the aces and a third of the twos. Suit 4 is always treated in
            // Freecell, and in Klondike only while no swap has happened.
            const int32_t x = truncScaled(drawUnit(), rank + 1);
            const bool treat =
                freecell ? (x == 1 || suit == 4) : (x == 1 || (suit == 4 && swaps == 0));
            if (!treat) {
                continue;
            }
            CMNCard* target = nullptr;
            for (int32_t attempt = 0; attempt < kMaxTargetDraws; ++attempt) {
                // p is 0..6 unless u is exactly 1; then, in Klondike, a stock card at index 0, 3,
                // …, 21 is the candidate.
                const int32_t p = truncScaled(drawUnit(), 7);
                CMNCard* candidate = nullptr;
                if (p == 7 && !freecell) {
                    const int32_t i = 3 * truncScaled(drawUnit(), 7);
                    candidate = stock ? stock->getCardAt(i) : nullptr;
                } else {
                    candidate = columnTarget(p);
                }
                // Only a card ranked above the low card qualifies; after kMaxTargetDraws failed
                // draws this low card is skipped.
                if (candidate != nullptr && candidate->rank > rank) {
                    target = candidate;
                    break;
                }
            }
            CMNCard* low = nullptr;
            if (!freecell && stock) {
                // The low card is sought in the stock first (Klondike only), then in the columns
                // in order.
                low = stock->findCard(rank, suit);
            }
            for (size_t c = 0; low == nullptr && c < columns.size(); ++c) {
                low = columns[c]->findCard(rank, suit);
            }
            if (target == nullptr || low == nullptr) {
                continue;
            }
            // Only rank and suit change hands; the card objects, their ids and their places stay.
            std::swap(target->rank, low->rank);
            std::swap(target->suit, low->suit);
            ++swaps;
        }
    }
}

bool CMNPlayer::canAutoFinish() const {
    return finishesByRuns(false);
}

bool CMNPlayer::canAutoFinishAsPlayed() const {
    return finishesByRuns(true);
}

// Shared by canAutoFinish and canAutoFinishAsPlayed; withHeld decides whether held cards join the
// piles.
bool CMNPlayer::finishesByRuns(bool withHeld) const {
    if (game == nullptr ||
        (game->options.type != eGameKlondike && game->options.type != eGameFreecell)) {
        return false;
    }
    auto played = [withHeld](const std::unique_ptr<CMNPile>& pile) {
        return CMNPlayedPile(pile.get(), nullptr, withHeld);
    };
    for (const auto& c : columns) {
        if (!played(c).isOrderedRun()) {
            return false;
        }
    }
    for (const auto& f : freeCells) {
        if (!played(f).isOrderedRun()) {
            return false;
        }
    }
    // Stock and waste together hold at most one card, and a missing pile counts as empty.
    return played(stock).getNumCards() + played(waste).getNumCards() <= 1;
}
