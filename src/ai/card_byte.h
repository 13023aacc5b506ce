// The solver's one-byte names for cards and piles. A card byte holds the rank in bits 4-7
// (1 ace to 13 king), the suit in bits 1-3 (1 to 4) and face up in bit 0; a pile byte holds
// the pile type in bits 0-3 and the pile's index among the piles of that type in bits 4-7.
#pragma once

#include <cstdint>

using AICardByte = uint8_t;
using AIPileByte = uint8_t;

inline constexpr uint8_t kAIRankAce = 1;
inline constexpr uint8_t kAIRankQueen = 12;
inline constexpr uint8_t kAIRankKing = 13;

constexpr AICardByte aiMakeCard(uint8_t rank, uint8_t suit, bool faceUp) {
    return static_cast<AICardByte>((rank << 4) | ((suit & 7) << 1) | (faceUp ? 1 : 0));
}
constexpr uint8_t aiCardRank(AICardByte card) {
    return card >> 4;
}
constexpr uint8_t aiCardSuit(AICardByte card) {
    return (card >> 1) & 7;
}
constexpr bool aiCardIsFaceUp(AICardByte card) {
    return (card & 1) != 0;
}
constexpr AICardByte aiCardFaceUp(AICardByte card) {
    return card | 1;
}
constexpr AICardByte aiCardFaceDown(AICardByte card) {
    return card & 0xfe;
}

// Suits 1 and 2 form one colour class, every other suit value the other. This is the only
// colour test of the rules.
constexpr bool aiCardInFirstColourClass(AICardByte card) {
    const uint8_t suit = aiCardSuit(card);
    return suit == 1 || suit == 2;
}
constexpr bool aiCardsAlternateColour(AICardByte a, AICardByte b) {
    return aiCardInFirstColourClass(a) != aiCardInFirstColourClass(b);
}

constexpr AIPileByte aiMakePileByte(uint8_t type, uint8_t index) {
    return static_cast<AIPileByte>((type & 0x0f) | ((index & 0x0f) << 4));
}
constexpr uint8_t aiPileByteType(AIPileByte pile) {
    return pile & 0x0f;
}
constexpr uint8_t aiPileByteIndex(AIPileByte pile) {
    return pile >> 4;
}
