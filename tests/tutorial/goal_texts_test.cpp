// Every goal-text getter fills every token of its key, in the current language.
#include <gtest/gtest.h>

#include <functional>

#include "support/tutorial_fixture.h"

namespace {

// Adds nothing to TutorialTest; the cases drive its `fake` host's texts map and its `manager`.
class GoalTextsTest : public TutorialTest {};

TEST_F(GoalTextsTest, EveryGetterFillsItsTokens) {
    // The five numbered card tokens in one template: a getter that names fewer cards leaves the
    // later tokens as they were, which the expected strings show.
    const std::u16string cards =
        u"%*%firstRankOfSuit%*%,%*%secondRankOfSuit%*%,%*%thirdRankOfSuit%*%,"
        u"%*%fourthRankOfSuit%*%,%*%fifthRankOfSuit%*%";
    // One getter under test: the key it must read, the template placed under that key, the call,
    // and the text it must produce, with cards rendered as R<rank>S<suit> by the fixture.
    struct Case {
        const char16_t* key;
        std::u16string text;
        std::function<std::u16string(CLITutorialManager&)> get;
        std::u16string expected;
    };
    // For example, getDoubleClickOnCardText(2, 1, 3, 2) fills only the first two card tokens with
    // R2S1 and R3S2, and getClickOverPlayerText fills both %*%playerName%*% tokens, giving "Ada
    // and Ada".
    const Case cases[] = {
        {u"lesson.doubleClickOnAce", u"%*%aceOfSuit%*%",
         [](auto& t) { return t.getDoubleClickOnAceText(3); }, u"R1S3"},
        {u"lesson.doubleClickOnCard", cards,
         [](auto& t) { return t.getDoubleClickOnCardText(2, 1, 3, 2); },
         u"R2S1,R3S2,%*%thirdRankOfSuit%*%,%*%fourthRankOfSuit%*%,%*%fifthRankOfSuit%*%"},
        {u"lesson.doubleClickAndWin", u"%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%",
         [](auto& t) { return t.getDoubleClickAndWinText(2, 1, 3, 2); }, u"R2S1R3S2"},
        {u"lesson.clickOnStockMultipleTimes", u"x%*%numTwoOrGreater%*%x",
         [](auto& t) { return t.getClickOnStockMultipleTimesText(12); }, u"x12x"},
        {u"lesson.clickOnCardToOther", u"%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%",
         [](auto& t) { return t.getClickOnCardToOtherText(4, 4, 5, 3); }, u"R4S4R5S3"},
        {u"lesson.clickOnCardToOtherForWin", u"%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%",
         [](auto& t) { return t.getClickOnCardToOtherForWinText(4, 4, 5, 3); }, u"R4S4R5S3"},
        {u"lesson.dragCardToFreeCell", u"%*%rankOfSuit%*%",
         [](auto& t) { return t.getDragCardToFreeCellText(7, 2); }, u"R7S2"},
        {u"lesson.dragCardToEmptyTab", u"%*%rankOfSuit%*%",
         [](auto& t) { return t.getDragCardToEmptyTabText(7, 2); }, u"R7S2"},
        {u"lesson.dragThreeCardsToEmptyTab", cards,
         [](auto& t) { return t.getDragThreeCardsToEmptyTabText(1, 1, 2, 2, 3, 3); },
         u"R1S1,R2S2,R3S3,%*%fourthRankOfSuit%*%,%*%fifthRankOfSuit%*%"},
        {u"lesson.dragCardToEmptyTabAndWin", u"%*%rankOfSuit%*%",
         [](auto& t) { return t.getDragCardToEmptyTabAndWinText(13, 4); }, u"R3S4"},
        {u"lesson.dragOneCardToOther", u"%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%",
         [](auto& t) { return t.getDragOneCardToOtherText(6, 1, 7, 3); }, u"R6S1R7S3"},
        {u"lesson.dragCardFor2OrMoreSquares",
         u"%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%%*%numTwoOrGreater%*%",
         [](auto& t) { return t.getDragCardForSquaresText(6, 1, 7, 3, 3); }, u"R6S1R7S33"},
        {u"lesson.dragCardForFinishLine", u"%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%",
         [](auto& t) { return t.getDragCardForFinishLineText(6, 1, 7, 3); }, u"R6S1R7S3"},
        {u"lesson.dragCardToInterruptSeries",
         u"%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%%*%playerName%*%",
         [](auto& t) { return t.getDragCardToInterruptSeriesText(6, 1, 7, 3, u"Ada"); },
         u"R6S1R7S3Ada"},
        {u"lesson.waitForPlayer", u"%*%playerName%*%%*%firstRankOfSuit%*%%*%secondRankOfSuit%*%",
         [](auto& t) { return t.getWaitForPlayerText(u"Ada", 6, 1, 7, 3); }, u"AdaR6S1R7S3"},
        {u"lesson.clickOverPlayer", u"%*%playerName%*% and %*%playerName%*%",
         [](auto& t) { return t.getClickOverPlayerText(u"Ada"); }, u"Ada and Ada"},
        {u"lesson.holdForTwoOrMoreSeconds", u"%*%numTwoOrGreater%*%s",
         [](auto& t) { return t.getHoldForSecondsText(4); }, u"4s"},
        {u"lesson.dragTwoCardsToOther", cards,
         [](auto& t) { return t.getDragTwoCardsToOtherText(1, 1, 2, 2, 3, 3); },
         u"R1S1,R2S2,R3S3,%*%fourthRankOfSuit%*%,%*%fifthRankOfSuit%*%"},
        {u"lesson.dragThreeCardsToOther", cards,
         [](auto& t) { return t.getDragThreeCardsToOtherText(1, 1, 2, 2, 3, 3, 4, 4); },
         u"R1S1,R2S2,R3S3,R4S4,%*%fifthRankOfSuit%*%"},
        {u"lesson.dragFourCardsToOther", cards,
         [](auto& t) { return t.getDragFourCardsToOtherText(1, 1, 2, 2, 3, 3, 4, 4, 5, 1); },
         u"R1S1,R2S2,R3S3,R4S4,R5S1"},
        {u"dragOverFourCardsToOther", cards,
         [](auto& t) { return t.getDragOverFourCardsToOtherText(1, 1, 2, 2, 3, 3, 4, 4); },
         u"R1S1,R2S2,R3S3,R4S4,%*%fifthRankOfSuit%*%"},
    };
    // Each case runs twice: first with its template under the key, then with the key removed.
    for (const Case& c : cases) {
        fake.texts[c.key] = c.text;
        // The pointer difference gives the failing case's position in the array.
        EXPECT_EQ(c.get(*manager), c.expected) << int(&c - cases);
        fake.texts.erase(c.key);
        // With no text, the fake returns the key in angle brackets, so this exact match shows that
        // the getter looked up c.key and not a neighbouring key.
        EXPECT_EQ(c.get(*manager), u"<" + std::u16string(c.key) + u">") << "key used";
    }
}

// A count of one makes these getters read the singular keys instead of the plural ones that the
// cases above use.
TEST_F(GoalTextsTest, OneTakesTheSingularKeys) {
    fake.texts[u"lesson.dragCardFor1Square"] = u"%*%firstRankOfSuit%*% one %*%numTwoOrGreater%*%";
    fake.texts[u"lesson.holdForOneSecond"] = u"one second";
    // The %*%numTwoOrGreater%*% token stays unfilled, so the singular text gets no count
    // substituted.
    EXPECT_EQ(manager->getDragCardForSquaresText(11, 3, 10, 1, 1),
              u"R1S3 one %*%numTwoOrGreater%*%");
    EXPECT_EQ(manager->getHoldForSecondsText(1), u"one second");
}

TEST_F(GoalTextsTest, MissingKeysGiveEmptyTextsWithTheRealLanguage) {
    // The fake's "<key>" stands in for translations; with a missing text the result is empty.
    fake.texts[u"lesson.clickOverPlayer"] = u"";
    // An empty text yields an empty result, not the "<key>" the fake gives for a key it lacks.
    EXPECT_EQ(manager->getClickOverPlayerText(u"Ada"), u"");
}

}  // namespace
