// Klondike lessons 5 and 7: the common stacks shared with two scripted opponents, and the short
// end game rebuilt from the cards on the table that the local player plays out.
#include <memory>

#include "client/card_stack.h"
#include "model/card.h"
#include "model/game_types.h"
#include "model/pile.h"
#include "model/player.h"
#include "tutorial/klondike_lessons.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

using namespace klondike;

namespace {

// Same suit and rank numbers as the basics file; they are declared again because each file keeps
// its helpers in its own unnamed namespace.
constexpr int32_t kDiamonds = 1, kHearts = 2, kClubs = 3, kSpades = 4;
constexpr int32_t kJack = 11, kQueen = 12, kKing = 13;
// Delays in seconds before a scripted opponent's card flies home: lesson 5's first scripted move
// waits 6 seconds, every other scripted move 3.
constexpr double kFirstScriptedDelay = 6.0;
constexpr double kScriptedDelay = 3.0;

// Same as the basics file's frameOf: only the title key is set, and the rows come from the steps.
LessonScript frameOf(const char16_t* titleKey) {
    LessonScript frame;
    frame.titleKey = titleKey;
    return frame;
}

// Unlike the basics version this one names the allowed players by index and never pins a
// foundation, so the card may land on any foundation; passing {1, 2} lets either opponent make the
// move.
KlondikeTest singleCardToFoundation(std::vector<int32_t> players, int32_t rank, int32_t suit) {
    KlondikeTest t;
    t.players = std::move(players);
    t.card = std::pair{rank, suit};
    t.targetType = ePileFoundation;
    return t;
}

// The players list keeps its default of the local player by index, and neither the card nor the
// pile indices are looked at, so any waste card sent to any foundation passes.
KlondikeTest wasteToFoundation() {
    KlondikeTest t;
    t.sourceType = ePileWaste;
    t.targetType = ePileFoundation;
    return t;
}

// Without byId the local player is matched by index; only the two column indices are compared.
KlondikeTest between(int32_t sourceIndex, int32_t targetIndex) {
    KlondikeTest t;
    t.sourceIndex = sourceIndex;
    t.targetIndex = targetIndex;
    return t;
}

// A computer player's top card goes home; its column shows the card below.
KlondikeCatchUp opponentHome(int32_t player, int32_t columnIndex) {
    // fromIndex -1 moves just the top card, the target is always foundation 1, the club stack
    // lesson 5 builds, and turnUp shows the next card. Lesson 5 also uses it for the local
    // player's own column moves, with player 0.
    return moveCards(column(columnIndex, player), -1, foundation(1), true);
}

}  // namespace

// Lesson 5 builds the club stack on foundation 1 from 4 to king, the local player's moves
// alternating with scripted opponent moves. Each scripted step names the opponent, its column and
// the delay, and its test accepts only that opponent with that card. The fixed deal puts those
// cards there: the six of clubs at card 6 of player 1's column 6, the seven at card 4 of player
// 2's column 4, the ten at card 5 of player 1's column 5, the queen at card 2 of player 2's column
// 2.
CLILessonKlondikePlayingAgainstMultiPlayers::CLILessonKlondikePlayingAgainstMultiPlayers(
    CLITutorialManager& m)
    : KlondikeLesson(
          frameOf(u"lesson.playingAgainstMultiPlayers"),
          u"Any player can play cards to any of the common card stacks, so when an opponent "
          u"moves a card to a common stack, you need to be ready to play one of your cards on "
          u"top of that card.",
          {
              stepOf([&m] { return m.getDoubleClickOnCardText(4, kClubs, 3, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", waste(), -1, true, 2), {},
                     wasteToFoundation(), {moveCards(waste(), -1, foundation(1))}),
              stepOf([&m] { return m.getDoubleClickOnCardText(5, kClubs, 4, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", waste(), -2, true, 1), {},
                     wasteToFoundation(), {moveCards(waste(), -1, foundation(1))}),
              scripted(
                  stepOf(
                      [&m] {
                          // The opponent's name is looked up inside the goal, which is asked for
                          // when the step begins, so it reflects the table at that moment.
                          return m.getWaitForPlayerText(playerNameOf(m, 1), 6, kClubs, 5, kClubs);
                      },
                      StepAction::kMove, hint(u"tutorial.waitForPlayer", foundation(1), -1, true),
                      {}, singleCardToFoundation({1}, 6, kClubs), {opponentHome(1, 6)}),
                  1, column(6, 1), foundation(1), kFirstScriptedDelay),
              scripted(
                  stepOf(
                      [&m] {
                          // The catch-up sends player 2's top card of column 4 home, the same card
                          // the scripted move flies there after 3 seconds.
                          return m.getWaitForPlayerText(playerNameOf(m, 2), 7, kClubs, 6, kClubs);
                      },
                      StepAction::kMove, hint(u"tutorial.waitForPlayer", foundation(1), 0, true),
                      {}, singleCardToFoundation({2}, 7, kClubs), {opponentHome(2, 4)}),
                  2, column(4, 2), foundation(1), kScriptedDelay),
              stepOf([&m] { return m.getDoubleClickOnCardText(8, kClubs, 7, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(2), -1, true), {},
                     singleCardToFoundation({0}, 8, kClubs), {opponentHome(0, 2)}),
              stepOf([&m] { return m.getDoubleClickOnCardText(9, kClubs, 8, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(2), -2, true), {},
                     singleCardToFoundation({0}, 9, kClubs), {opponentHome(0, 2)}),
              scripted(
                  stepOf(
                      [&m] {
                          // Player 1 plays the ten onto the nine the local player has just sent
                          // home from column 2.
                          return m.getWaitForPlayerText(playerNameOf(m, 1), 10, kClubs, 9, kClubs);
                      },
                      StepAction::kMove, hint(u"tutorial.waitForPlayer", foundation(1), 0, true),
                      {}, singleCardToFoundation({1}, 10, kClubs), {opponentHome(1, 5)}),
                  1, column(5, 1), foundation(1), kScriptedDelay),
              stepOf([&m] { return m.getDoubleClickOnCardText(kJack, kClubs, 10, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(6), -1, true), {},
                     singleCardToFoundation({0}, kJack, kClubs), {opponentHome(0, 6)}),
              scripted(
                  stepOf(
                      [&m] {
                          // Player 2's queen of clubs lands on the local player's jack, leaving
                          // only the king for the local player's last step.
                          return m.getWaitForPlayerText(playerNameOf(m, 2), kQueen, kClubs, kJack,
                                                        kClubs);
                      },
                      StepAction::kMove, hint(u"tutorial.waitForPlayer", foundation(1), 0, true),
                      {}, singleCardToFoundation({2}, kQueen, kClubs), {opponentHome(2, 2)}),
                  2, column(2, 2), foundation(1), kScriptedDelay),
              stepOf([&m] { return m.getDoubleClickOnCardText(kKing, kClubs, kQueen, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(6), -1, true), {},
                     singleCardToFoundation({0}, kKing, kClubs),
                     // The full club stack closes as the game closes it.
                     {opponentHome(0, 6),
                      {KlondikeCatchUp::kCloseFoundation, foundation(1), -1, {}, false, false}}),
          }) {}

// Lesson 7 plays out the end game setupDeal builds. Every catch-up list is empty, so finishing
// early plays no moves here, and most hints give absolute card indices (fromCount false), matching
// the fixed piles setupDeal lays out. The one scripted step of player 1 sends the top card of its
// waste to foundation 0.
CLILessonKlondikeWinningTheGame::CLILessonKlondikeWinningTheGame(CLITutorialManager& m)
    : KlondikeLesson(
          frameOf(u"lesson.winningTheGame"),
          u"The first person to play all their cards wins the game.",
          {
              stepOf([] { return keyText(u"lesson.clickStockToDealCards"); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -1, true), {},
                     [] {
                         // The same test as the basics file's stockClick: only the acting player,
                         // matched by id.
                         KlondikeTest t;
                         t.byId = true;
                         return t;
                     }(),
                     {}),
              stepOf([&m] { return m.getDoubleClickOnCardText(8, kHearts, 7, kHearts); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", waste(), 1, false, 2), {},
                     singleCardToFoundation({0}, 8, kHearts), {}),
              scripted(
                  stepOf(
                      [&m] {
                          // The test accepts players 1 and 2 though the row's own player is 1; as
                          // the header states, the engine ends the step only when the row's own
                          // player acts.
                          return m.getWaitForPlayerText(playerNameOf(m, 1), kJack, kDiamonds, 10,
                                                        kDiamonds);
                      },
                      StepAction::kMove, hint(u"tutorial.waitForPlayer", foundation(0), 0, true),
                      {}, singleCardToFoundation({1, 2}, kJack, kDiamonds), {}),
                  1, waste(1), foundation(0), kScriptedDelay),
              stepOf(
                  [&m] {
                      // The two cards dragged are the jack of clubs with the ten of hearts on it,
                      // from column 4 onto the queen of hearts in column 0; the hint gives card
                      // index 2 of column 4 by absolute index.
                      return m.getDragTwoCardsToOtherText(kJack, kClubs, 10, kHearts, kQueen,
                                                          kHearts);
                  },
                  StepAction::kMove, hint(u"tutorial.clickAndDrag", column(4), 2, false),
                  hint(u"tutorial.toHere", column(0), -1, true), between(4, 0), {}),
              stepOf(
                  [&m] { return m.getDoubleClickOnCardText(kQueen, kDiamonds, kJack, kDiamonds); },
                  StepAction::kMove, hint(u"tutorial.doubleClick", column(4), 1, false), {},
                  singleCardToFoundation({0}, kQueen, kDiamonds), {}),
              stepOf(
                  [&m] {
                      // The same cards come back the other way, now three with the queen, from
                      // column 0 onto the king of clubs in column 4.
                      return m.getDragThreeCardsToOtherText(kQueen, kHearts, kJack, kClubs, 10,
                                                            kHearts, kKing, kClubs);
                  },
                  StepAction::kMove, hint(u"tutorial.clickAndDrag", column(0), 1, false),
                  hint(u"tutorial.toHere", column(4), 0, false), between(0, 4), {}),
              scripted(
                  stepOf(
                      [&m] {
                          // Player 2 plays the nine of hearts onto foundation 1; every later step
                          // is a local double-click sending a card to a foundation.
                          return m.getWaitForPlayerText(playerNameOf(m, 2), 9, kHearts, 8, kHearts);
                      },
                      StepAction::kMove, hint(u"tutorial.waitForPlayer", foundation(1), 0, true),
                      {}, singleCardToFoundation({2}, 9, kHearts), {}),
                  2, column(4, 2), foundation(1), kScriptedDelay),
              stepOf([&m] { return m.getDoubleClickOnCardText(10, kHearts, 9, kHearts); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(4), 3, false), {},
                     singleCardToFoundation({0}, 10, kHearts), {}),
              stepOf([&m] { return m.getDoubleClickOnCardText(kJack, kClubs, 10, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(4), 2, false), {},
                     singleCardToFoundation({0}, kJack, kClubs), {}),
              stepOf([&m] { return m.getDoubleClickOnCardText(kJack, kHearts, 10, kHearts); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", waste(), 0, false, 1), {},
                     singleCardToFoundation({0}, kJack, kHearts), {}),
              stepOf([&m] { return m.getDoubleClickOnCardText(kQueen, kHearts, kJack, kHearts); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(4), 1, false), {},
                     singleCardToFoundation({0}, kQueen, kHearts), {}),
              stepOf([&m] { return m.getDoubleClickOnCardText(kQueen, kClubs, kJack, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(3), 0, false), {},
                     singleCardToFoundation({0}, kQueen, kClubs), {}),
              stepOf([&m] { return m.getDoubleClickOnCardText(kKing, kClubs, kQueen, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(4), 0, false), {},
                     singleCardToFoundation({0}, kKing, kClubs), {}),
              stepOf([&m] { return m.getDoubleClickAndWinText(kQueen, kSpades, kJack, kSpades); },
                     StepAction::kMove, hint(u"tutorial.doubleClickAndWin", column(0), 0, false),
                     {}, singleCardToFoundation({0}, kQueen, kSpades), {}),
          }) {}

namespace {

// How the cards taken in one end-game move are turned before they land: left as they are, reversed
// with reverse(true), or all set face down.
enum Treatment { kAsItIs, kTurnedDown, kAllFaceDown };

// One end-game move: the top `cards` cards of the source pile, treated as given, go onto the
// target pile through moveAllFrom.
struct EndGameMove {
    PileRef source;
    int32_t cards;
    Treatment treatment;
    PileRef target;
};

}  // namespace

void CLILessonKlondikeWinningTheGame::setupDeal() {
    // The computer players stop first, so nothing new takes off while the table settles.
    host->stopSolver();
    // The table is settled and the foundations filled before any move, since every card the moves
    // below place is drawn from those foundations.
    host->settleTable();
    host->fillFoundationsInOrder();
    // Foundations 0 to 4 of player 0 are each turned with reverse(true) and laid out with the flag
    // false; a foundation the host cannot find is skipped.
    for (int32_t k = 0; k <= 4; ++k) {
        CMNPile* f = host->pile(ePileFoundation, k, 0);
        if (f == nullptr) {
            continue;
        }
        f->reverse(true);
        host->layoutPile(f, false);
        // Only client card stacks carry these display settings; the call is qualified so the
        // CLIObject3D version of setVisible runs.
        if (auto* stack = dynamic_cast<CLICardStack*>(f)) {
            stack->CLIObject3D::setVisible(true);
            stack->setVisibleAfterMove(true);
        }
    }
    // Seventeen moves, applied in order, each taking cards from a foundation to a column, waste or
    // stock of one of the three players; several take from the same foundation, so their order
    // decides which cards each gets.
    static const EndGameMove moves[] = {
        {foundation(0), 1, kTurnedDown, column(4, 2)},  {foundation(2), 1, kAsItIs, column(4)},
        {foundation(2), 1, kAsItIs, column(3)},         {foundation(3), 1, kAsItIs, column(1, 2)},
        {foundation(3), 1, kTurnedDown, column(0)},     {foundation(1), 1, kAsItIs, column(2, 1)},
        {foundation(0), 1, kAsItIs, column(4)},         {foundation(4), 2, kAsItIs, waste(1)},
        {foundation(4), 2, kAllFaceDown, column(4, 2)}, {foundation(4), 2, kAsItIs, waste(1)},
        {foundation(0), 1, kAsItIs, waste(1)},          {foundation(1), 1, kAsItIs, column(0)},
        {foundation(2), 1, kAsItIs, column(4)},         {foundation(1), 1, kTurnedDown, stock()},
        {foundation(1), 1, kAsItIs, column(4)},         {foundation(1), 1, kAsItIs, column(4, 2)},
        {foundation(1), 1, kTurnedDown, stock()},
    };
    for (const EndGameMove& move : moves) {
        CMNPile* source = host->pile(move.source.type, move.source.index, move.source.player);
        CMNPile* target = host->pile(move.target.type, move.target.index, move.target.player);
        // A missing pile, or a source with fewer cards than asked, skips only that move; the moves
        // after it still run on whatever the piles then hold.
        if (source == nullptr || target == nullptr || source->getNumCards() < move.cards) {
            continue;
        }
        // takeCards gets the index of the first card to take: with 5 cards and a move of 2 it is
        // 3, taking cards 3 and 4. The returned pile is owned here and released at the end of the
        // iteration, after moveAllFrom has moved its cards to the target.
        std::unique_ptr<CMNPile> moving = source->takeCards(source->getNumCards() - move.cards);
        if (move.treatment == kTurnedDown) {
            moving->reverse(true);
        } else if (move.treatment == kAllFaceDown) {
            moving->setAllFaceUp(false);
        }
        target->moveAllFrom(*moving);
    }
    // The local stock is reversed with reverse(false) only after both turned-down moves have put
    // their cards into it.
    CMNPile* ownStock = host->pile(ePileStock, 0, 0);
    if (ownStock != nullptr) {
        ownStock->reverse(false);
    }
    // The sixteen piles laid out include every pile the moves touched, together with the local
    // foundations, stock and columns 2 and 6 and player 2's column 6; they are laid out with the
    // flag true, unlike the foundations' first layout above.
    static const PileRef laidOut[] = {
        foundation(0), foundation(1), foundation(2), foundation(3), foundation(4), stock(),
        column(0),     column(2),     column(3),     column(4),     column(6),     waste(1),
        column(2, 1),  column(1, 2),  column(4, 2),  column(6, 2),
    };
    for (const PileRef& ref : laidOut) {
        host->layoutPile(host->pile(ref.type, ref.index, ref.player), true);
    }
}

bool CLILessonKlondikeWinningTheGame::allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target,
                                                CMNPile* stack) {
    // Player 2's lone king of diamonds may go anywhere at any time without ending the step.
    const CMNCard* card =
        stack != nullptr && stack->getNumCards() == 1 ? stack->getCardAt(0) : nullptr;
    // The exception holds only until the lesson is completed; after that, and for every other
    // move, the base class decides through the step's tests.
    if (!completed && player != nullptr && player->index == 2 && card != nullptr &&
        card->rank == kKing && card->suit == kDiamonds) {
        return true;
    }
    return KlondikeLesson::allowMove(player, source, target, stack);
}
