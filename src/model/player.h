// A seat in the game: id, name, character, points and Ruvod Adad progress, the player's own
// layout of piles (owned, released through the game's deletePile), the chain state of Golf and
// Ruvod Adad, and the questions the rules ask of a layout: gone out, free spaces, final plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/pile.h"
#include "net/player_result_record.h"

class CMNGameInstance;

class CMNPlayerRecord;

class CMNPlayer {
public:
    static constexpr int32_t kMaxProgress = 45;
    static constexpr int32_t kFinalPlayPoints = 500;

    explicit CMNPlayer(CMNGameInstance* owningGame = nullptr) : game(owningGame) {}
    CMNPlayer(const CMNPlayer&) = delete;
    CMNPlayer& operator=(const CMNPlayer&) = delete;
    // Releases the piles through the game's deletePile; the game must still be alive.
    virtual ~CMNPlayer();

    // A computer player thinks (its think step belongs to the computer-player pacing).
    virtual void update(double frameTime);
    virtual void createPiles();
    virtual void clearPiles();
    virtual bool touchTopCard(const CMNCard* card);
    virtual void clearColumns();
    virtual void clearFreeCells();
    virtual void setProgress(int32_t value, int32_t unused = 0);
    // Whether the player may finish now, asked with canAutoFinish when the final phase may
    // begin: the client answers for the cards it holds off the layout for a while.
    virtual bool canFinish() const { return true; }
    // The computer player's think step: once its think time has come, plays the next planned
    // move and waits the paced delay (computer_player.cpp).
    virtual void think();
    // Takes the next planned (or retained) move and plays it. noPlan: the hint search found no
    // move; stockClick: the move made was a planned stock click. True when a move was made.
    bool buildMovesList(bool& noPlan, bool& stockClick);

    void setPoints(int32_t value);
    void setName(const std::u16string& text) { name = text; }
    void setNextThinkDelay(double seconds);
    CMNPile* getChainPile();
    void setChainPile(CMNPile* pile);
    int32_t getChainPileId() const { return chainPileId; }
    // Only the id; the pile is looked up when first asked for (a restored player).
    void setChainPileId(int32_t pileId) {
        chainPile = nullptr;
        chainPileId = pileId;
    }
    // Drops every link this player keeps to a pile that is going: the chain pile (reference
    // and id) and a retained computer move naming it.
    void forgetPile(const CMNPile* pile);
    CMNPile* findPileById(int32_t pileId) const;
    CMNPile* findPileOfCard(int32_t cardId) const;
    CMNCard* findCard(int32_t rank, int32_t suit) const;
    void collectCards();
    // Freecell: how many cards a stack may hold to move onto `target`. Reads the cells and
    // columns with the cards the client holds off them (CMNPlayedPile), `stack` not among them.
    int32_t countFreeSpaces(const CMNPile* target, const CMNPile* stack) const;
    bool hasGoneOut() const;
    bool isGoingOutMove(const CMNPile* from, const CMNPile* to, int32_t unused = 0);
    // The share of the player's 52 cards still to play, held cards included (CMNPlayedPile).
    float getCompletion() const;
    // Klondike: every card that could still have gone to a foundation, as (card id, 500),
    // found by playing the cards and taking them back; the table ends as it began.
    void evaluateFinalPlays(std::vector<CMNFinalPlayRecord>& plays, int32_t& deduction);
    void markRunCards();
    void scatterLowCards(int32_t playerIndex);
    // Klondike and Freecell: every column and free cell an ordered run, stock and waste at
    // most one card together.
    bool canAutoFinish() const;
    // The same with the cards the client holds off the layout (in the hand, turning over)
    // where they lie for the game (CMNPlayedPile).
    bool canAutoFinishAsPlayed() const;
    void writeRecord(CMNPlayerRecord& record) const;
    // Replaces the player's piles and fields by the record's; the pile kinds follow the
    // game's variant (discards in Golf and Ruvod Adad, golf or frog columns).
    void readRecord(const CMNPlayerRecord& record);

    // Bounded look-ups: none for an index outside the list.
    CMNPile* getColumn(int32_t i) const;
    CMNPile* getFreeCell(int32_t i) const;
    int32_t getColumnCount() const { return static_cast<int32_t>(columns.size()); }
    int32_t getFreeCellCount() const { return static_cast<int32_t>(freeCells.size()); }
    // Every pile of the layout: deck, stock, waste, thirteen pile, columns, free cells.
    std::vector<CMNPile*> allPiles() const;

    CMNPile* retainedFrom = nullptr;  // a refused computer move kept for the next think step
    CMNPile* retainedTo = nullptr;
    int32_t retainedCount = 0;
    int8_t seat = -1;  // join position
    bool winnerMark = false;
    int32_t id = -1;
    CMNGameInstance* game = nullptr;
    std::u16string name;
    int32_t points = 0;
    std::vector<std::unique_ptr<CMNPile>> columns;  // tableau, golf or frog columns
    std::vector<std::unique_ptr<CMNPile>> freeCells;
    std::unique_ptr<CMNPile> stock;
    std::unique_ptr<CMNPile> waste;  // the discard in Golf and Ruvod Adad
    std::unique_ptr<CMNPile> deck;
    std::unique_ptr<CMNPile> thirteenPile;
    int32_t index = -1;  // position in the game's player list
    bool isComputer = false;
    double pointsTime = 0.0;      // seconds
    double nextThinkTime = 0.0;   // seconds
    int32_t foundationCards = 0;  // cards moved onto foundations minus cards moved off
    int32_t chainCount = 0;
    int32_t state = 0;  // networked player state as the server sets it
    bool thinkBusy = false;
    bool thinkGate = true;
    int32_t character = 0;
    int32_t progress = 0;    // Ruvod Adad, 0..45
    int32_t bonusCount = 0;  // bonus balls hit this game; raises the next ball's points
    bool hintMode = false;

private:
    std::unique_ptr<CMNPile> makePile(CMNPileType type, int32_t index);
    bool finishesByRuns(bool withHeld) const;

    CMNPile* chainPile = nullptr;  // pile the player last moved cards onto
    int32_t chainPileId = -1;
};
