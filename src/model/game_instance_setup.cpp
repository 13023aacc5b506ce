// Game instance, set-up: the difficulty, players with their deals, the shared foundations and
// frog piles. The order of every random draw here is part of the deal: a seeded set-up must
// deal the same cards every time.
#include "model/game_instance.h"

#include "foundation/app_clock.h"
#include "foundation/log.h"

namespace {

constexpr int32_t kMaxPlayers = 4;
constexpr int32_t kKlondikeColumns = 7;
constexpr int32_t kThirteenPileCards = 13;
constexpr int32_t kGolfCardsPerColumn = 5;
constexpr int32_t kFrogCardsPerColumn = 7;
constexpr int32_t kFrogCardsPerColumnHard = 6;

// Pops the top card of from, sets its face and pushes it onto to.
void dealCard(CMNPile& from, CMNPile& to, bool faceUp) {
    // An empty source pile deals nothing and reports nothing, so a short deck just leaves later
    // piles short.
    if (CMNCard* card = from.popCard(true)) {
        card->setFaceUp(faceUp);
        to.pushCard(card);
    }
}

}  // namespace

// Sets the settle interval used by havePilesSettled and, only for variants with free cells, the
// free-cell count.
void CMNGameInstance::applyDifficulty() {
    double interval = 0.0;
    int32_t cells = 0;
    switch (options.difficulty) {
        case eDifficultyEasy:
            interval = 2.0;
            cells = 6;
            break;
        case eDifficultyNormal:
            interval = 1.0;
            cells = 5;
            break;
        case eDifficultyHard:
            // On hard, Ruvod Adad settles faster than the other variants: 0.25 s instead of 0.5 s.
            interval = options.type == eGameRuvodAdad ? 0.25 : 0.5;
            cells = 4;
            break;
        default:
            // An unknown difficulty returns before any assignment, so both settleInterval and
            // freeCellCount keep their earlier values.
            return;
    }
    settleInterval = interval;
    if (options.hasFreeCells) {
        options.freeCellCount = cells;
    }
}

bool CMNGameInstance::addPlayer(int32_t playerId, const std::u16string& name, int32_t character,
                                bool computer) {
    // A duplicate id is refused before anything is created or dealt.
    if (getPlayerById(playerId) != nullptr) {
        return false;
    }
    std::unique_ptr<CMNPlayer> player = createPlayer();
    if (!player) {
        return false;
    }
    player->game = this;
    player->isComputer = computer;
    player->id = playerId;
    player->setName(name);
    player->character = character;
    player->createPiles();
    // The count is read before appendPlayer, so seats and indices run 0, 1, 2, … in the order
    // players are added.
    const int32_t before = getPlayerCount();
    player->seat = static_cast<int8_t>(before);
    player->index = before;
    // The deal happens while the player is not yet in the list, so it draws from the player's own
    // deck and touches no other player.
    dealPlayer(player.get());
    player->markRunCards();
    if (computer) {
        player->setNextThinkDelay(0.0);
    }
    appendPlayer(std::move(player));
    // Each player adds a full set of shared foundations. For example, two Klondike players give 2
    // × 4 = 8 foundations with indices 0 to 7.
    addFoundations();
    return true;
}

void CMNGameInstance::addFoundations() {
    const int32_t before = static_cast<int32_t>(foundations.size());
    // Out-of-range counts are clamped to 0 or kMaxPilesOfAKind before they are used.
    for (int32_t i = 0; i < CMNGameOptions::boundedPileCount(options.foundationCount); ++i) {
        std::unique_ptr<CMNPile> pile = createPile();
        pile->type = ePileFoundation;
        pile->player = nullptr;
        pile->pileIndex = static_cast<uint8_t>(before + i);
        foundations.push_back(std::move(pile));
    }
}

void CMNGameInstance::dealPlayer(CMNPlayer* player) {
    if (player == nullptr || !player->deck) {
        return;
    }
    CMNPile& deck = *player->deck;
    // A fresh shuffled deck is built for every deal. When the variant has a stock, all of its
    // cards move there first, and the layout is then dealt from the stock.
    deck.buildDeck(1, false);
    deck.shuffle();
    if (options.hasStock && player->stock) {
        player->stock->moveAllFrom(deck);
    }
    CMNPile* stock = player->stock.get();
    switch (options.type) {
        case eGameKlondike:
            if (stock == nullptr) {
                return;
            }
            // Column k receives k cards with only the last one face up, so 1 + 2 + … + 7 = 28
            // cards leave the stock.
            for (int32_t k = 1; k <= kKlondikeColumns; ++k) {
                CMNPile* column = player->getColumn(k - 1);
                if (column == nullptr) {
                    // The first missing column stops the deal, so none of the columns after it get
                    // cards.
                    break;
                }
                for (int32_t c = 0; c < k; ++c) {
                    dealCard(*stock, *column, c == k - 1);
                }
            }
            break;
        case eGameFreecell: {
            const int32_t columns = player->getColumnCount();
            // Free Cell has no stock, so it deals straight from the deck round-robin. With 8
            // columns, card 9 goes to column 9 % 8 = 1. The columns > 0 test keeps the modulo away
            // from zero.
            for (int32_t i = 0; columns > 0 && !deck.isEmpty(); ++i) {
                dealCard(deck, *player->getColumn(i % columns), true);
            }
            break;
        }
        case eGameThirteen:
            if (stock == nullptr || !player->thirteenPile) {
                return;
            }
            for (int32_t i = 0; i < kThirteenPileCards; ++i) {
                dealCard(*stock, *player->thirteenPile, true);
            }
            break;
        case eGameGolf:
        case eGameRuvodAdad: {
            if (stock == nullptr || !player->waste) {
                return;
            }
            int32_t perColumn = kGolfCardsPerColumn;
            if (options.type == eGameRuvodAdad) {
                // Golf deals 5 cards to every column and Ruvod Adad deals 7, or 6 on hard. Then
                // one card opens the waste, for example 7 × 5 + 1 = 36 cards in Golf.
                perColumn = options.difficulty == eDifficultyHard ? kFrogCardsPerColumnHard
                                                                  : kFrogCardsPerColumn;
            }
            for (const auto& column : player->columns) {
                for (int32_t c = 0; c < perColumn; ++c) {
                    dealCard(*stock, *column, true);
                }
            }
            dealCard(*stock, *player->waste, true);
            break;
        }
        default:
            break;
    }
}

// Builds the shared middle piles and the frog pile, which the frog pile fills from every shared
// deck. It then moves one card onto each middle pile with its face reversed from how it lay.
void CMNGameInstance::setupFrogPiles() {
    if (options.type != eGameRuvodAdad) {
        return;
    }
    for (int32_t i = 0; i < CMNGameOptions::boundedPileCount(options.middlePileCount); ++i) {
        std::unique_ptr<CMNPile> pile = createPile();
        pile->type = ePileFrogMiddle;
        pile->pileIndex = static_cast<uint8_t>(i);
        middlePiles.push_back(std::move(pile));
    }
    frogPile = createPile();
    frogPile->type = ePileFrog;
    std::unique_ptr<CMNPile> deck = createPile();
    deck->buildDeck(1, false);
    deck->shuffle();
    deck->pileIndex = 0;
    sharedDecks.push_back(std::move(deck));
    // Every deck in sharedDecks is emptied into the frog pile, including any that were already
    // there before this call.
    for (const auto& d : sharedDecks) {
        frogPile->moveAllFrom(*d);
    }
    for (const auto& middle : middlePiles) {
        if (CMNCard* card = frogPile->popCard(true)) {
            card->setFaceUp(!card->faceUp);
            middle->pushCard(card);
        }
    }
}

// Only computer players get the delay; human players are left untouched.
void CMNGameInstance::delayComputerPlayers(double seconds) {
    for (const auto& p : players) {
        if (p->isComputer) {
            p->setNextThinkDelay(seconds);
        }
    }
}

bool CMNGameInstance::setupLocalGame(int32_t requestedType, int32_t difficulty, int32_t playerCount,
                                     int32_t seriesMode, bool firstOfSeries) {
    // Only 1 to 4 players are accepted. Nothing is changed before this check, and nothing is
    // changed when initGameOptions refuses the type.
    if (playerCount < 1 || playerCount > kMaxPlayers) {
        gLog.log(1, u"CMNGameInstance::setupLocalGame--> bad player count %d", playerCount);
        return false;
    }
    if (!initGameOptions(requestedType, options)) {
        gLog.log(1, u"CMNGameInstance::setupLocalGame--> bad game type %d", requestedType);
        return false;
    }
    options.players = playerCount;
    options.requestedType = requestedType;
    options.opponents = playerCount - 1;
    options.seriesMode = seriesMode;
    options.difficulty = difficulty;
    // With eGameRandom, initGameOptions has already drawn a type of its own, and this is a second
    // draw. Both draws come before any deal in the random order.
    options.type = requestedType == eGameRandom ? randomGameType() : requestedType;
    if (requestedType == eGameRandom) {
        // The layout follows the variant drawn last.
        const int32_t drawn = options.type;
        initGameOptions(drawn, options);
        options.requestedType = eGameRandom;
    }
    applyDifficulty();
    for (int32_t i = 0; i < playerCount; ++i) {
        // Player 0 is the human named "Player", and the others are computer players named
        // "Computer 1" to "Computer 3".
        addPlayer(i, i == 0 ? u"Player" : u"Computer " + std::u16string(1, u'0' + i), 0, i != 0);
    }
    setupFrogPiles();
    // Low cards are scattered only on easy and normal, and only after every player and the frog
    // piles exist.
    if (difficulty == eDifficultyEasy || difficulty == eDifficultyNormal) {
        for (const auto& p : players) {
            p->scatterLowCards(p->index);
        }
    }
    if (firstOfSeries) {
        startSeries(options.seriesMode, playerCount);
    }
    return true;
}
