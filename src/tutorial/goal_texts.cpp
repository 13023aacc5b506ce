// The goal sentences of the lessons, with the names of the cards and players filled in.
#include "foundation/string_utils.h"
#include "tutorial/fill_token.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace {

// Each token constant stands for one slot and is reused by every goal key that has that slot. The
// card slots are numbered by position, first to fifth, in the order a method's rank and suit pairs
// are given.
constexpr std::u16string_view kFirst = u"%*%firstRankOfSuit%*%";
constexpr std::u16string_view kSecond = u"%*%secondRankOfSuit%*%";
constexpr std::u16string_view kThird = u"%*%thirdRankOfSuit%*%";
constexpr std::u16string_view kFourth = u"%*%fourthRankOfSuit%*%";
constexpr std::u16string_view kFifth = u"%*%fifthRankOfSuit%*%";
constexpr std::u16string_view kRankOfSuit = u"%*%rankOfSuit%*%";
// Filled with a decimal count from intToWString. The squares and seconds methods fill it only when
// their count is not 1, because they pick a separate key for 1. The stock-click method fills it
// with whatever count it gets.
constexpr std::u16string_view kCount = u"%*%numTwoOrGreater%*%";
// Filled with the player name exactly as the caller passes it, with no lookup.
constexpr std::u16string_view kPlayer = u"%*%playerName%*%";

}  // namespace

// A card's display name comes from the host for the given rank and suit, and is empty when there
// is no host. Rank 1 is the ace here, as getDoubleClickOnAceText shows.
std::u16string CLITutorialManager::cardText(int32_t rank, int32_t suit) {
    return host != nullptr ? host->rankOfSuitText(rank, suit) : std::u16string();
}

// Looks the template up by key through the host, starting from an empty text when there is no
// host. It then hands each token and value pair to fillToken in the order listed. The caller
// builds every value before this runs, so each cardText call happens even when the template ends
// up empty.
std::u16string CLITutorialManager::filled(
    std::u16string_view key,
    std::initializer_list<std::pair<std::u16string_view, std::u16string>> tokens) {
    std::u16string text = host != nullptr ? host->text(key) : std::u16string();
    for (const auto& [token, value] : tokens) {
        fillToken(text, token, value);
    }
    return text;
}

// The ace's slot has its own token, used by no other key; getDoubleClickOnAceText(2) asks the host
// for the name of rank 1 in suit 2.
std::u16string CLITutorialManager::getDoubleClickOnAceText(int32_t suit) {
    return filled(u"lesson.doubleClickOnAce", {{u"%*%aceOfSuit%*%", cardText(1, suit)}});
}

// The first rank and suit pair fills the first slot and the second pair fills the second; the text
// under the key decides which card moves and which receives.
std::u16string CLITutorialManager::getDoubleClickOnCardText(int32_t r1, int32_t s1, int32_t r2,
                                                            int32_t s2) {
    return filled(u"lesson.doubleClickOnCard",
                  {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

std::u16string CLITutorialManager::getDoubleClickAndWinText(int32_t r1, int32_t s1, int32_t r2,
                                                            int32_t s2) {
    return filled(u"lesson.doubleClickAndWin",
                  {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

// There is no singular branch here, so a count of 1 is still written into the count slot.
std::u16string CLITutorialManager::getClickOnStockMultipleTimesText(int32_t count) {
    return filled(u"lesson.clickOnStockMultipleTimes", {{kCount, intToWString(count)}});
}

std::u16string CLITutorialManager::getClickOnCardToOtherText(int32_t r1, int32_t s1, int32_t r2,
                                                             int32_t s2) {
    return filled(u"lesson.clickOnCardToOther",
                  {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

std::u16string CLITutorialManager::getClickOnCardToOtherForWinText(int32_t r1, int32_t s1,
                                                                   int32_t r2, int32_t s2) {
    return filled(u"lesson.clickOnCardToOtherForWin",
                  {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

// One-card goals use the plain rank-of-suit token rather than the numbered ones.
std::u16string CLITutorialManager::getDragCardToFreeCellText(int32_t rank, int32_t suit) {
    return filled(u"lesson.dragCardToFreeCell", {{kRankOfSuit, cardText(rank, suit)}});
}

std::u16string CLITutorialManager::getDragCardToEmptyTabText(int32_t rank, int32_t suit) {
    return filled(u"lesson.dragCardToEmptyTab", {{kRankOfSuit, cardText(rank, suit)}});
}

// Three pairs fill the first three numbered slots in argument order.
std::u16string CLITutorialManager::getDragThreeCardsToEmptyTabText(int32_t r1, int32_t s1,
                                                                   int32_t r2, int32_t s2,
                                                                   int32_t r3, int32_t s3) {
    return filled(
        u"lesson.dragThreeCardsToEmptyTab",
        {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}, {kThird, cardText(r3, s3)}});
}

std::u16string CLITutorialManager::getDragCardToEmptyTabAndWinText(int32_t rank, int32_t suit) {
    return filled(u"lesson.dragCardToEmptyTabAndWin", {{kRankOfSuit, cardText(rank, suit)}});
}

std::u16string CLITutorialManager::getDragOneCardToOtherText(int32_t r1, int32_t s1, int32_t r2,
                                                             int32_t s2) {
    return filled(u"lesson.dragOneCardToOther",
                  {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

// Exactly 1 picks the singular key, which carries no count. Any other value, including 0 or a
// negative one, picks the plural key with that number written in. For example, squares 3 puts 3 in
// the count slot alongside the two card names.
std::u16string CLITutorialManager::getDragCardForSquaresText(int32_t r1, int32_t s1, int32_t r2,
                                                             int32_t s2, int32_t squares) {
    if (squares == 1) {
        return filled(u"lesson.dragCardFor1Square",
                      {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
    }
    return filled(
        u"lesson.dragCardFor2OrMoreSquares",
        {{kCount, intToWString(squares)}, {kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

std::u16string CLITutorialManager::getDragCardForFinishLineText(int32_t r1, int32_t s1, int32_t r2,
                                                                int32_t s2) {
    return filled(u"lesson.dragCardForFinishLine",
                  {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

// The player slot takes the name as given, and the two cards fill the first and second slots.
std::u16string CLITutorialManager::getDragCardToInterruptSeriesText(
    int32_t r1, int32_t s1, int32_t r2, int32_t s2, const std::u16string& playerName) {
    return filled(u"lesson.dragCardToInterruptSeries",
                  {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}, {kPlayer, playerName}});
}

// The name comes first in the argument list, but the cards keep the first and second slots, so
// callers pass the cards in the same order as in the other two-card methods.
std::u16string CLITutorialManager::getWaitForPlayerText(const std::u16string& playerName,
                                                        int32_t r1, int32_t s1, int32_t r2,
                                                        int32_t s2) {
    return filled(u"lesson.waitForPlayer",
                  {{kPlayer, playerName}, {kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}});
}

// Only the player slot is filled.
std::u16string CLITutorialManager::getClickOverPlayerText(const std::u16string& playerName) {
    return filled(u"lesson.clickOverPlayer", {{kPlayer, playerName}});
}

// Exactly 1 second picks a key with nothing to fill, so the text comes back as the host gives it.
// Zero and every other value go to the plural key with the number written in.
std::u16string CLITutorialManager::getHoldForSecondsText(int32_t seconds) {
    if (seconds == 1) {
        return filled(u"lesson.holdForOneSecond", {});
    }
    return filled(u"lesson.holdForTwoOrMoreSeconds", {{kCount, intToWString(seconds)}});
}

// Three pairs fill the first three slots, the same slots as getDragThreeCardsToEmptyTabText but
// under another key.
std::u16string CLITutorialManager::getDragTwoCardsToOtherText(int32_t r1, int32_t s1, int32_t r2,
                                                              int32_t s2, int32_t r3, int32_t s3) {
    return filled(
        u"lesson.dragTwoCardsToOther",
        {{kFirst, cardText(r1, s1)}, {kSecond, cardText(r2, s2)}, {kThird, cardText(r3, s3)}});
}

// Four pairs fill the first to fourth slots.
std::u16string CLITutorialManager::getDragThreeCardsToOtherText(int32_t r1, int32_t s1, int32_t r2,
                                                                int32_t s2, int32_t r3, int32_t s3,
                                                                int32_t r4, int32_t s4) {
    return filled(u"lesson.dragThreeCardsToOther", {{kFirst, cardText(r1, s1)},
                                                    {kSecond, cardText(r2, s2)},
                                                    {kThird, cardText(r3, s3)},
                                                    {kFourth, cardText(r4, s4)}});
}

// Five pairs fill every numbered slot, up to the fifth, which no other method uses.
std::u16string CLITutorialManager::getDragFourCardsToOtherText(int32_t r1, int32_t s1, int32_t r2,
                                                               int32_t s2, int32_t r3, int32_t s3,
                                                               int32_t r4, int32_t s4, int32_t r5,
                                                               int32_t s5) {
    return filled(u"lesson.dragFourCardsToOther", {{kFirst, cardText(r1, s1)},
                                                   {kSecond, cardText(r2, s2)},
                                                   {kThird, cardText(r3, s3)},
                                                   {kFourth, cardText(r4, s4)},
                                                   {kFifth, cardText(r5, s5)}});
}

// Four pairs fill the first to fourth slots, as in getDragThreeCardsToOtherText, but the text is
// looked up by the bare key shown.
std::u16string CLITutorialManager::getDragOverFourCardsToOtherText(int32_t r1, int32_t s1,
                                                                   int32_t r2, int32_t s2,
                                                                   int32_t r3, int32_t s3,
                                                                   int32_t r4, int32_t s4) {
    // This key has no family prefix.
    return filled(u"dragOverFourCardsToOther", {{kFirst, cardText(r1, s1)},
                                                {kSecond, cardText(r2, s2)},
                                                {kThird, cardText(r3, s3)},
                                                {kFourth, cardText(r4, s4)}});
}
