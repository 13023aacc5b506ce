// The shared game model: the players with their layouts, the shared piles (foundations; in
// Ruvod Adad the frog pile, middle piles and shared deck), the options, the game state, the
// shot clock and the pot. It deals, validates and scores moves and runs the shot clock. The
// client derives from it and replaces cards, piles and players through the virtual factory
// operations. Implementation split by topic: game_instance.cpp (structure and look-ups),
// game_instance_setup.cpp (set-up and deal), game_instance_moves.cpp (moves and scoring),
// game_instance_state.cpp (game state and shot clock), game_instance_snapshot.cpp (writing and
// restoring snapshots), game_instance_end.cpp (end of game, results, series and high-score
// entry), game_instance_pacing.cpp (computer players' pacing). Everything runs on the window
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/card.h"
#include "model/computer_moves.h"
#include "model/game_options.h"
#include "model/game_types.h"
#include "model/move_listener.h"
#include "model/pile.h"
#include "model/player.h"
#include "net/game_messages.h"
#include "net/game_snapshot.h"
#include "net/high_score_table.h"
#include "net/series_record.h"

enum CMNGameState : int32_t {
    eGameStateNone = 0,
    eGameStateCountDown = 4,
    eGameStatePlay = 5,
    eGameStateOver = 6,
};

class CMNGameInstance {
public:
    static constexpr double kCountDownSeconds = 4.0;
    static constexpr double kNoMoveShotClockSeconds = 5.0;  // when no move is possible
    static constexpr int32_t kLateMoveSeconds = 10;         // moves with this or less are late
    static constexpr double kLateMovePenaltySeconds = 5.0;
    static constexpr int32_t kPotPerPlay = 100;

    CMNGameInstance() = default;
    CMNGameInstance(const CMNGameInstance&) = delete;
    CMNGameInstance& operator=(const CMNGameInstance&) = delete;
    // Runs this class's clear(); a deriving class whose deletePile or releaseCard must see its
    // own state calls clear() in its own destructor first.
    virtual ~CMNGameInstance();

    // The client's per-frame update.
    virtual void update() = 0;
    virtual void clear();
    virtual void removePlayer(int32_t playerId);
    virtual void updateShotClock();
    virtual void clickStock(CMNPlayer* player);
    virtual bool moveTopCards(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t count,
                              double duration, int32_t& points, int32_t& chain,
                              std::u16string& text, bool reverse, bool immediate);
    // Validates, scores and applies a stack taken from `from`. A refused stack goes back onto
    // `from` and the result is false.
    virtual bool makeMove(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack,
                          double duration, int32_t& points, int32_t& chain, std::u16string& text,
                          bool reverse, bool flagA, bool flagB);
    virtual bool moveStack(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack,
                           double duration, int32_t& points, int32_t& chain, std::u16string& text,
                           bool reverse, bool flagA);
    virtual bool playMove(CMNPlayer* player, CMNPile* from, CMNPile* to,
                          std::unique_ptr<CMNPile> stack, bool reverse);
    virtual void closeFoundation(CMNPile* pile, bool flag);
    virtual void turnUpTopCard(CMNPile* pile);
    virtual void setGameState(int32_t state);
    // Closes the game: state 6 and the end time; sets every player's final points, ranks
    // them, names the winner, builds resultMessage with the high-score table of the game's
    // kind (inserting a human winner's entry when insertHighScore is set) and adds the game to
    // the series.
    virtual void endGame(int32_t reason);
    virtual int32_t getGameId() const { return gameId; }
    virtual void setGameId(int32_t id) { gameId = id; }
    // A new pile with the next object id, linked to this game, with its base card made.
    virtual std::unique_ptr<CMNPile> createPile();
    virtual std::unique_ptr<CMNPlayer> createPlayer();
    // Takes the pile; the model deletes it at once, the client may defer the release.
    virtual void deletePile(std::unique_ptr<CMNPile> pile);
    // The whole game, times made relative to now. The flag is the client's (cards in flight).
    virtual void writeSnapshot(CMNGameSnapshot& snapshot, bool flag);
    // Checks the snapshot whole, then rebuilds the game from it with its clocks continuing
    // from now and the id counter raised above every restored id. A snapshot that fails the
    // check is refused (false) and the game is left unchanged.
    virtual bool readSnapshot(const CMNGameSnapshot& snapshot);
    virtual void renumberPlayers();
    virtual bool isPaused() const { return paused; }
    virtual bool isOnHold() const { return false; }
    virtual void getShotClockSecondsLeft(int32_t& seconds) const;
    virtual int32_t getLateMoveCount() const { return lateMoveCount; }
    virtual bool isAutoFinishing() const { return finalPhase; }
    virtual void setAutoFinishing(bool on) { finalPhase = on; }
    virtual bool isIdle() const { return true; }
    // A card object for a pile to use; the deriving class owns it until releaseCard.
    virtual CMNCard* createCard() = 0;
    // Takes back a card a pile releases; the model never touches it afterwards.
    virtual void releaseCard(CMNCard* card) = 0;
    // Cards on the player's thirteen pile; 0 for a player without one.
    virtual int32_t getThirteenPileCount(const CMNPlayer* player) const;
    // Appends, bottom first, the cards the client holds off `pile` for a while (in the hand,
    // in a flight whose move is not applied yet, a card turning over) which for the game
    // still lie on it, leaving out the cards of `moving`. The rules' decisions read a pile
    // with them (CMNPlayedPile). The model holds none.
    virtual void addHeldCards(const CMNPile* /*pile*/, const CMNPile* /*moving*/,
                              std::vector<const CMNCard*>& /*cards*/) const {}
    virtual void reservedHook(int32_t) {}
    virtual void onPlayerStateChanged(int32_t playerId, int32_t state) = 0;

    // Structure and look-ups. Every look-up by index or id answers none when nothing matches.
    int32_t nextObjectId() { return ++objectCounter; }
    CMNPlayer* getPlayerById(int32_t id) const;
    CMNPlayer* getPlayer(int32_t index) const;
    int32_t getPlayerCount() const { return static_cast<int32_t>(players.size()); }
    void appendPlayer(std::unique_ptr<CMNPlayer> player);
    void removeAllPlayers();
    void deleteSharedPiles();
    // Takes a pile of the table out of the game: every player's link to it (chain pile, a
    // retained computer move) is cleared, then the pile goes to deletePile. Piles of one
    // player may be linked from another's, and players and piles go in any order.
    void discardPile(std::unique_ptr<CMNPile> pile);
    void setPlayerState(int32_t playerId, int32_t state);
    void copyOptions(const CMNGameOptions& other) { options.assign(other); }
    CMNPile* findFoundationById(int32_t id) const;
    CMNPile* findPileById(int32_t id) const;
    CMNPile* getPile(int32_t pileType, int32_t index, CMNPlayer* player) const;
    CMNCard* findCard(int32_t rank, int32_t suit, int32_t playerIndex) const;
    CMNCard* getCardInPile(int32_t pileType, int32_t pileIndex, int32_t cardIndex,
                           int32_t playerIndex) const;
    int32_t getGameState() const { return gameState; }
    void setMoveListener(CMNMoveListener* listener) { moveListener = listener; }
    void setComputerMoveSource(CMNComputerMoveSource* source) { computerMoves = source; }

    // Set-up and deal.
    void applyDifficulty();
    bool addPlayer(int32_t playerId, const std::u16string& name, int32_t character, bool computer);
    void addFoundations();
    void dealPlayer(CMNPlayer* player);
    void setupFrogPiles();
    void delayComputerPlayers(double seconds);

    // Computer players (game_instance_pacing.cpp). The delay a computer player waits after a
    // move, in seconds, by variant, difficulty, its standing and the first player's completion.
    double getComputerThinkDelay(const CMNPlayer* player, bool stockClick) const;
    // The player's lead over the first player, normalised by variant; not a number in Golf.
    float getStanding(const CMNPlayer* player) const;
    // Both piles were last touched more than settleInterval ago.
    bool havePilesSettled(const CMNPile* a, const CMNPile* b) const;
    // Runs the whole local set-up of a game (options for the requested type, difficulty,
    // players with their deals, frog piles, low-card scatter, and for the first game of a
    // series a new series of these players); the first player is the local one. A later game
    // of the series is set up on the cleared game with firstOfSeries off, the same player
    // count and the series left as the last game ended it. Leaves the game in state 0; false
    // for a request outside 0..5 or a bad player count.
    bool setupLocalGame(int32_t requestedType, int32_t difficulty, int32_t playerCount,
                        int32_t seriesMode = 0, bool firstOfSeries = true);

    // End of game and series.
    // Inserts highScoreEntry into the high-score file for the result's table; stores the
    // answer and the position in resultMessage and returns the answer.
    bool writeHighScores();
    // Empties the series and records every player's name, id, character and no wins.
    void startSeries(int32_t seriesMode, int32_t playerCount);

    // Moves and scoring.
    void dealFromStock(CMNPlayer* player, bool immediate);
    // What the player's stock click moves now: `count` cards from `from` onto `to` (the stock's
    // top cards onto the waste or discard, or the whole waste back); a count of 0: nothing.
    struct StockClick {
        CMNPile* from = nullptr;
        CMNPile* to = nullptr;
        int32_t count = 0;
    };
    StockClick stockClickOf(const CMNPlayer& player) const;
    // What the player's stock click really deals in play: stockClickOf's move when its target
    // takes those cards by the pile rules (Ruvod Adad's stock takes no recycle of the
    // discard), else nothing.
    StockClick stockClickDealt(const CMNPlayer& player) const;
    void settlePiles(CMNPile* from, CMNPile* to);
    int32_t moveScore(const CMNPile* from, const CMNPile* to, const CMNPile* stack,
                      CMNPlayer* player, std::u16string& text) const;
    // Golf's and Ruvod Adad's chain counter of `mover` after its move from `from` onto `to`
    // (`toOwnedByMover`: `to`'s owner before the move is the mover); the chain pile is the
    // caller's. Returns the move's chain factor: in Ruvod Adad onto a middle pile the count
    // plus one, capped by the difficulty; 0 for every other move.
    int32_t countChain(CMNPlayer& mover, const CMNPile& from, const CMNPile& to,
                       bool toOwnedByMover) const;
    bool anyMovePossible() const;
    CMNPile* findAcceptingPile(const CMNPile* stack, CMNPile* pile) const;

    // Game state and the shot clock.
    double getLaterMoveSeconds() const;
    void setPaused(bool on) { paused = on; }
    void setPausedSecondary(bool on) { pausedSecondary = on; }
    void resetSharedPileTimes();

    int32_t gameId = -1;
    double countDownStart = 0.0;  // all times in seconds of gCurrentTime
    double countDownEnd = 0.0;
    double playStart = 0.0;
    double endTime = 0.0;
    double shotClockDeadline = 0.0;
    double restoredCountDownLeft = 0.0;
    double restoredShotClockLeft = 0.0;
    std::vector<std::unique_ptr<CMNPlayer>> players;  // join order
    std::vector<std::unique_ptr<CMNPile>> foundations;
    std::vector<std::unique_ptr<CMNPile>> middlePiles;
    std::unique_ptr<CMNPile> frogPile;
    std::vector<std::unique_ptr<CMNPile>> sharedDecks;
    int32_t objectCounter = -1;  // last id handed out; never reset
    int32_t gameState = eGameStateNone;
    std::unique_ptr<CMNGameResultMsg> resultMessage;  // result of the last ended game
    CMNPlayer* winner = nullptr;
    int32_t endReason = 0;
    CMNGameOptions options;
    bool insertHighScore = true;
    CMNHighScoreEntry highScoreEntry;  // a human winner's entry
    bool firstMovePending = true;
    double settleInterval = 1.0;  // seconds both piles of a computer move must be untouched
    int32_t gameIndex = 0;
    int32_t pot = 0;
    CMNSeriesRecord series;
    bool paused = false;
    bool pausedSecondary = false;
    int32_t lateMoveCount = 0;
    bool finalPhase = false;
    // Set while a move the server accepted is judged and played. Freecell's limit on a run's
    // length counts the mover's free cells and empty columns, which the server counted on its
    // own table when it accepted the move: that limit is the server's. Whether the cards fit
    // on the target is still asked here.
    bool playingAcceptedMove = false;
    CMNMoveListener* moveListener = nullptr;         // not owned
    CMNComputerMoveSource* computerMoves = nullptr;  // not owned; planned computer moves

private:
    void reportMove(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t count);
    bool stockClickRunning_ = false;  // set while dealFromStock applies its move
};
