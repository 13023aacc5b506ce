// The game as the local player sees and plays it: the shared game model plus the table's
// scene (piles and cards as scene objects, characters, zones, frogs, pop-ups, bonus balls and
// hint pointers in one render list), the per-frame update, the table rendering of the scene,
// the device life cycle of its objects and the thread that lays the table out. One instance,
// owned by the application. Implementation split by topic: client_game.cpp (construction,
// load thread, model overrides, pause and state), client_game_layout.cpp (board layout),
// client_game_update.cpp (the frame update), client_game_setup.cpp (new games, the render
// list, table resources and the device life cycle), client_game_render.cpp (table rendering),
// client_game_popups.cpp (pop-ups, balls, hint pointers, music level), client_game_frogs.cpp
// (the frog track), client_game_table.cpp (what cards and piles ask of the table),
// client_game_input.cpp (mouse input, drags and drops), client_game_moves.cpp (move requests
// and the client's side of a move), client_game_flights.cpp (card flights),
// client_game_network.cpp (networked moves, refusals and the networked end).
//
// Threads: the window thread runs everything but the board layout, which the load thread runs
// while the board-loaded flag is clear; the window thread then neither updates, draws nor
// takes input for the table, so the flag alone hands the table over.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/animated_move.h"
#include "client/card_pool.h"
#include "client/card_table_host.h"
#include "model/game_instance.h"
#include "net/lobby_game.h"
#include "net/session/session_game.h"
#include "platform/math/vec.h"
#include "scene/scene_host.h"

class AISolverManager;
class CameraController;
class CD3DFont;
class CLIAvatar;
class CLICard;
class CLICardPlane;
class CLICardStack;
class CLIHintPointer;
class CLIPlayer;
class CLIShotClock;
class CLISkyBox;
class CLITerrain;
class CLIUnlitObject;
class CLINetSession;
class ClientHost;
class CMNMoveListener;
class HudResources;
class ParticleManager;
class TutorialHooks;

namespace qv::gfx {
class Device;
}

class CLIGameInstance : public CMNGameInstance,
                        public SceneHost,
                        public CardTableHost,
                        public WFSessionGame {
public:
    static constexpr double kFirstStep = 0.00001;
    static constexpr double kComputerDelaySeconds = 1.0;
    // How long a stop of the load thread waits for it, as for every worker thread.
    static constexpr int kLoadStopMs = 7000;
    static constexpr int32_t kShotClockWarningSound = 44;
    static constexpr int32_t kShotClockWarningSeconds = 5;
    static constexpr int32_t kPresentationDone = 5;
    // Bad names never end the search for a computer player's name; a numbered one does.
    static constexpr int32_t kNameDraws = 50;

    CLIGameInstance();
    ~CLIGameInstance() override;

    // Links, set by the owner before use.
    void setHost(ClientHost* host) { host_ = host; }
    void setTutorial(TutorialHooks* tutorial) { tutorial_ = tutorial; }
    void setDevice(qv::gfx::Device* device) { device_ = device; }
    void setCamera(CameraController* camera) { camera_ = camera; }
    void setParticles(ParticleManager* particles) { particles_ = particles; }
    // Who plans the computer players and hears of every move; gAISolverManager by default.
    void setSolver(AISolverManager* solver);
    // Who hears each applied move once its last card has landed (single-player games).
    void setMoveReporter(CMNMoveListener* reporter) { moveReporter_ = reporter; }
    CameraController* getCamera() const { return camera_; }
    ParticleManager* getParticles() const { return particles_; }

    // The model's operations.
    void update() override;
    void clear() override;
    void removePlayer(int32_t playerId) override;
    void updateShotClock() override;
    bool makeMove(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack, double duration,
                  int32_t& points, int32_t& chain, std::u16string& text, bool reverse,
                  bool keepSnapshot, bool send) override;
    void setGameState(int32_t state) override;
    void endGame(int32_t reason) override;
    std::unique_ptr<CMNPile> createPile() override;
    std::unique_ptr<CMNPlayer> createPlayer() override;
    void deletePile(std::unique_ptr<CMNPile> pile) override;
    void renumberPlayers() override;
    bool isPaused() const override;
    bool isOnHold() const override;
    void getShotClockSecondsLeft(int32_t& seconds) const override;
    bool isIdle() const override { return isBoardLoaded(); }
    // No table is being loaded. Before the first load there is no table to wait for, so the
    // session's lobby messages flow; a networked game's set-up requests a load and holds them.
    bool readyForMessages() const override {
        return !loadInProgress_.load(std::memory_order_acquire);
    }
    CMNCard* createCard() override;
    void releaseCard(CMNCard* card) override;
    int32_t getThirteenPileCount(const CMNPlayer* player) const override;
    // The stack in the hand lies on its source, the cards of every flight on its source until
    // its move is applied (a returning flight's on the pile it flies back to, turning cards on
    // their own pile).
    void addHeldCards(const CMNPile* pile, const CMNPile* moving,
                      std::vector<const CMNCard*>& cards) const override;
    void onPlayerStateChanged(int32_t playerId, int32_t state) override;

    // What scene objects ask (SceneHost).
    void draw3DText(const std::u16string& text, bool useGdiFont) override;
    int32_t getShotClockSecondsLeft() override;
    int32_t getBackBufferWidth() override;
    int32_t getBackBufferHeight() override;
    CLIObject3D* getTerrain() override;
    CMNPlayer* getLocalPlayer() override { return localPlayer_; }
    void showPointsPopup(int32_t points, const std::u16string& label,
                         const qv::Vec3& position) override;
    void onBonusBallHit(bool extraBall) override;
    void onBonusBallExpired(bool extraBall) override;
    void tutorialBonusBallHit() override;
    void tutorialBonusBallExpired() override;
    CLIAvatar* findAvatarToFollow(CLIAvatar* chaser) override;
    int32_t countFrogsAt(int32_t position) override;
    qv::Vec3 getFrogTrackPoint(int32_t position, int32_t level) override;
    void getFrogStackIndex(int32_t position, qv::Vec3& point, int32_t& level,
                           CMNPlayer* asker) override;
    qv::Vec3 getFrogSpot(int32_t position) override;
    void lowerFrogsAbove(int32_t position, int32_t level) override;

    // What cards and piles ask (CardTableHost).
    std::u16string getCardBackTexture() override;
    CLIObject3D* getDraggedObject() override { return dragged_; }
    bool isNetworkGame() override;
    bool allowStockClick(CMNPlayer* player) override;
    CLICardStack* adoptStack(std::unique_ptr<CMNPile> stack) override;
    void beginDrag(CLICardStack* stack, const qv::Vec3& hit, const qv::Vec3& origin,
                   const qv::Vec3& direction) override;
    void autoMoveTopCard(CLICardStack* pile) override;
    CLICardStack* getDropTarget(CLICardStack* stack, bool& recentlyTouched) override;
    CLICardStack* findSharedTarget(CLICardStack* stack) override;
    void requestMove(CMNPlayer* player, CLICardStack* source, CLICardStack* target,
                     CLICardStack* stack, bool network) override;
    void startAnimatedMove(CLICardStack* source, CLICardStack* target, CLICardStack* stack,
                           bool noDropTarget) override;
    void playSound(int32_t soundId) override;
    double getDoubleClickSeconds() override;

    // Loading the table.
    void requestLoad();
    // Places every pile, card, character, zone and frog; the load thread runs it.
    void layoutBoard();
    bool isBoardLoaded() const { return boardLoaded_.load(std::memory_order_acquire); }
    // Laid out, taken over by the window thread and seen through a placed camera: only then
    // does a point of the table project to where the next frame draws it.
    bool isTableInView() const;
    // Waits until no layout is waiting or running (tests and the program's start-up).
    bool waitForLoad(int timeoutMs);
    // Ends the load thread: a layout under way finishes first, none starts after. False, with
    // a log line, when the thread has not ended within the time-out (it is then still joined
    // by the destructor).
    bool stopLoadThread(int timeoutMs);
    // Waits, however long it takes, until no layout is waiting or running: the table may then
    // be emptied or its device objects dropped. Each round of `layoutWaitRoundMs` that runs out
    // is logged with `caller`.
    void settleLayout(const char16_t* caller);
    // Somebody needs the layout finished: the load thread is being stopped or a caller waits
    // for the load. A held layout goes on at once.
    bool layoutAwaited() const;

    // Games.
    void newGame(int32_t players, int32_t gameType, int32_t difficulty, int32_t optionValue,
                 bool replay);
    std::u16string pickMaleName();
    std::u16string pickFemaleName();
    void restartGame(bool replay);
    void startPlay() { setGameState(eGameStatePlay); }
    void pauseGame();
    void resumeGame();
    void openGameMenu();
    void closeGameMenu();
    void clearPauseState();
    bool isDisplayOnHold() const;
    void requestEndGame();
    void setupTableForGameType();
    bool isSinglePlayer() const;

    // The render list and the objects the instance owns.
    void addRenderObject(CLIObject3D* object);
    // Takes the object over and lists it.
    CLIObject3D* adoptObject(std::unique_ptr<CLIObject3D> object);
    void removeRenderObject(CLIObject3D* object);
    void clearRenderList();
    void addSceneObject(std::unique_ptr<CLIObject3D> object);
    // The camera forgets it; a card goes back to the pool, anything the instance owns is
    // deleted; a pile the model still owns is left to it.
    void releaseObject(CLIObject3D* object);
    void clearSceneObjects();
    void restoreRenderObjects();
    void invalidateRenderObjects();
    const std::vector<CLIObject3D*>& renderList() const { return renderList_; }
    const std::vector<std::unique_ptr<CLIObject3D>>& sceneObjects() const { return sceneObjects_; }

    // Device life cycle, forwarded by the owner in the framework's order.
    void oneTimeInit();
    void initDeviceObjects();
    void restoreDeviceObjects();
    int32_t invalidateDeviceObjects();
    void deleteDeviceObjects();
    void loadTableResources();

    // Drawing, once per frame inside the scene: the board, then the table's objects.
    void renderBoard(qv::gfx::Device* device);
    void render();

    // Pop-ups, balls and hint pointers; the render list owns what they make.
    void showPointsPopup(int32_t points, float x, float y, float z,
                         const std::u16string& extraText);
    void showTextPopup(float x, float y, float z, const std::u16string& text, bool red);
    void spawnBonusBalls(int32_t n);
    void spawnExtraBonusBalls(int32_t n);
    CLIHintPointer* createHintPointer(const std::u16string& text, const qv::Vec3& position,
                                      const qv::Vec3& target);

    // Music level 1 to 4. Ruvod Adad's level follows the leading progress: levels 2, 3 and 4
    // begin at these squares.
    static constexpr int32_t kProgressMusicSteps[3] = {11, 24, 37};
    void setMusicLevel(int32_t level);
    void raiseMusicLevel(int32_t progress);
    int32_t getMusicLevel() const { return musicLevel_; }
    // The level the table as it stands has reached by the rules a move raises it by: Ruvod
    // Adad by the leading progress; 13 Do Daz Uzavud by the smallest thirteen pile; Golf by the
    // largest discard; otherwise by the foundation cards, shared out evenly among the players
    // (the fewest the leader can have laid, since a table read holds no player's own count).
    int32_t getTableMusicLevel() const;
    int32_t getMaxFoundationCards() const;

    // The heads-up display (client_game_hud.cpp) and the end of a game (client_game_end.cpp).
    void renderPlayerStats(CLIPlayer* player);
    void renderBonus();
    std::u16string getEndReasonText() const;
    std::u16string getWinnerText(const std::u16string& name) const;
    std::u16string getBeatYouText(const std::u16string& name) const;
    std::u16string getPlayerStateText(int32_t state) const;
    void playEndMusic();
    void countOffCards(CMNPlayer* player);
    void showSeriesStats();
    void showHighScores();
    void layoutHighScorePanel();
    // A key or a press after the game ended.
    void onKey();
    // The high-score entry box's result; the next draw of the table stores it.
    void onHighScoreNameEntered(const std::u16string& name);
    HudResources* hud() const { return hud_.get(); }
    bool waitingForKey = false;
    double keyWaitStart = 0;
    bool highScoreEntryPending = false;
    bool highScoreNameEntered = false;
    std::u16string highScoreName;
    bool highScoreBlink = false;
    double blinkTime = 0;

    // Mouse input, drags and drops (client_game_input.cpp). The rays are in table
    // coordinates; the third vector is the cursor as (x, 0, -y).
    CLIObject3D* pickObject(const qv::Vec3& origin, const qv::Vec3& direction, qv::Vec3& hit);
    void onMouseMove(const qv::Vec3& origin, const qv::Vec3& direction, const qv::Vec3& cursor);
    void onLeftButtonDown(const qv::Vec3& origin, const qv::Vec3& direction,
                          const qv::Vec3& cursor);
    void onLeftButtonUp(const qv::Vec3& origin, const qv::Vec3& direction, const qv::Vec3& cursor);
    void onLeftDoubleClick(const qv::Vec3& origin, const qv::Vec3& direction,
                           const qv::Vec3& cursor);
    void onAppDeactivate();
    // The hover follows a table that changed under a resting mouse.
    void refreshHover();
    // The dragged stack flies home (at once when instant) and the drag ends.
    void cancelDrag(bool instant);
    bool isDraggedStack(const CLICardStack* stack) const;
    static int32_t getZoomView(int32_t playerIndex);
    bool zoomed = false;

    // Moves (client_game_moves.cpp): every move on the table starts here.
    void requestMove(const CLIMoveRequest& request);
    bool playMove(CMNPlayer* player, CMNPile* from, CMNPile* to, std::unique_ptr<CMNPile> stack,
                  bool reverse) override;
    bool moveTopCards(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t count, double duration,
                      int32_t& points, int32_t& chain, std::u16string& text, bool reverse,
                      bool immediate) override;
    void closeFoundation(CMNPile* pile, bool makeUnpickable) override;
    void turnUpTopCard(CMNPile* pile) override;
    int8_t thirteenLowMark = 13;
    int32_t thirteenRun = 0;
    int32_t foundationPlays = 0;
    bool twinCombo = false;
    CMNCard* twinCard = nullptr;

    // Flights (client_game_flights.cpp). A duration of CLIAnimatedMove::kRuleDuration lets
    // the flight rules decide.
    void startAnimatedMove(const CLIMoveRequest& request, double duration, bool followUp,
                           bool cardTurn, bool rejected);
    void flushAnimatedMoves(bool skipReturning, bool keepLocal, bool flag);
    void landReturningMoves(bool othersOnly);
    void returnAnimatedMoves(bool localOnly, bool flag);
    void clearAnimatedMoves();
    void reverseAnimatedMove(CLIAnimatedMove& flight, int32_t landedCount);
    // The other flights of a refused flight's cascade join it, so the cards go home together.
    void gatherCascade(CLIAnimatedMove& flight);
    void onMoveCompleted();
    const std::vector<std::unique_ptr<CLIAnimatedMove>>& flights() const { return flights_; }
    bool hasWaitingFlights() const { return !waitingCascades_.empty() || !waitingTurns_.empty(); }
    // Built flights that start with the next frame: later cards of cascades, card turns.
    const std::vector<std::unique_ptr<CLIAnimatedMove>>& waitingCascades() const {
        return waitingCascades_;
    }
    const std::vector<std::unique_ptr<CLIAnimatedMove>>& waitingTurns() const {
        return waitingTurns_;
    }

    const std::vector<qv::Vec3>& frogTrack() const { return frogTrack_; }
    CLICardPool& cardPool() { return pool_; }
    CLITerrain* terrain() const { return terrain_.get(); }
    CLISkyBox* skyBox() const { return skyBox_.get(); }
    CLIShotClock* shotClock() const { return shotClock_.get(); }
    CLIUnlitObject* tableLight() const;

    // Play state, read by tests and the owner.
    int32_t presentationStep = 0;
    int32_t highlightSeat = -1;  // the hovered seat
    bool tutorialMode = false;
    bool menuOpen = false;
    bool flightsFrozen = false;
    bool undoPromptOpen = false;
    bool undoEnabled = false;
    bool hintModeOn = false;
    bool goingOut = false;
    bool endRunning = false;
    int32_t seriesGameCount = 0;
    std::vector<int32_t> seriesCharacters;
    // Runs on the load thread before each layout; tests hold the layout there.
    std::function<void()> layoutStartHook;
    // How long settleLayout waits between its log lines (tests shorten it).
    int layoutWaitRoundMs = kLoadStopMs;
    int32_t waveSize = 0;
    int32_t wavesExpired = 0;
    int32_t wavesHit = 0;

    // Undo, hints and the game screen's buttons (client_game_undo.cpp, client_game_hints.cpp).
    static constexpr int32_t kUndoRingSize = 2;
    static constexpr int32_t kUndoHintCost = 500;
    static constexpr double kHintTimeoutSeconds = 10.0;
    static constexpr double kHintReportSeconds = 1.0;
    enum HintState : int32_t {
        eHintIdle = 0,
        eHintRequested = 1,
        eHintWaiting = 2,
        eHintStockClickFlying = 3,
        eHintAskAgain = 4,
        eHintMoveFlying = 5,
        eHintPausing = 6,
        eHintMoveDone = 7,
        eHintReport = 8,
    };
    int32_t getUndoRingSize() const { return kUndoRingSize; }
    void createUndoHistory();
    void freeUndoHistory();
    // Before a local move: the game with the moving stack's cards still on their source.
    void saveUndoSnapshot(CMNPile* moving);
    void advanceUndoIndex();
    void retreatUndoIndex();
    // False, the game left as it was, when the model refuses the kept record.
    bool undoMove();
    void openUndoPrompt();
    void closeUndoPrompt(bool accepted);
    void requestHint();
    void setHintWaiting();
    void reportHintFound();
    void reportHintNotFound();
    void keepHintMove();
    bool takeBackHintMove();
    // The local player's hinted move has landed; done: it scored, otherwise the solver is
    // asked again. Called where a move lands once nothing else flies.
    void onHintMoveLanded(bool done);
    void writeSnapshot(CMNGameSnapshot& snapshot, bool flag) override;
    bool readSnapshot(const CMNGameSnapshot& snapshot) override;
    // The game as writeSnapshot writes it, with a moving stack's cards back on its source.
    void writeGame(CMNGameSnapshot& snapshot, const CMNPile* moving);
    bool canUndo() const;
    bool canRedo() const;
    bool canHint() const;
    bool canUseLocalControls() const;
    bool canChat() const;
    bool canUseGameButtons() const;
    bool isMenuOpen() const { return menuOpen; }
    // Loading, going out, the end running, a menu, the undo prompt or the hint mode: the
    // table takes no input.
    bool inputBlocked() const;
    int32_t getUndoHintAllowance() const;
    int32_t getHintsLeft() const { return getUndoHintAllowance() - hintsUsed; }
    int32_t getUndosLeft() const { return getUndoHintAllowance() - undosUsed; }
    void countHintUsed() { ++hintsUsed; }
    void countUndoUsed() { ++undosUsed; }
    int32_t getUndoHintCost() const { return kUndoHintCost; }
    void refreshButtons();
    void setUndoButtonEnabled(bool on);
    // Once per read snapshot, when the board is loaded: the clocks count on from now.
    void resumeTimersAfterLoad();
    int32_t hintState = eHintIdle;
    double hintRequestTime = 0;
    double hintDoneTime = 0;
    int32_t hintsUsed = 0;
    int32_t undosUsed = 0;
    int32_t undoOldest = -1;
    int32_t undoCurrent = 0;
    int32_t undoNewest = -1;
    double lastSaveTime = 0;
    int32_t savedMusic = -1;
    int32_t savedMusicLevel = 1;
    bool liftPauseOnLoad = false;
    bool timersAnchored = true;
    const CMNGameSnapshot& undoRecord(int32_t slot) const { return *undoRing_[size_t(slot)]; }
    const CMNGameSnapshot& preHintRecord() const { return preHint_; }

    // Network play (client_game_network.cpp): the session's calls, the sent and taken-back
    // moves, the queue of other players' moves and clicks, and the networked end of a game.
    // Every handler that takes a message answers whether the session may delete it; an own
    // echo or a refusal that cannot apply yet is kept in the network queue.
    void queueNetMessage(std::unique_ptr<CMNNetMsg> message) override;
    bool applyNetMove(CMNMoveMsg* move, bool atOnce, bool immediate) override;
    bool applyNetMoveNow(CMNMoveMsg* move) override;
    bool applyNetStockClick(CMNStockClickMsg* click, bool atOnce) override;
    bool onMoveResult(CMNMoveRejectedMsg* result, bool atOnce) override;
    bool onGameResult(CMNGameResultMsg* result) override;
    CLIPendingNetMove* findPendingMove(int32_t sequence) override;
    void addPendingMove(std::unique_ptr<CLIPendingNetMove> move) override;
    void queueNetMoveId(int32_t pileId, int32_t sequence) override;
    void setLocalPlayerState(int32_t state) override;
    int32_t getGameState() const override { return gameState; }
    void setSendLoadedWhenIdle(bool send) override { sendLoadedWhenIdle_ = send; }
    int32_t getLateMoveCount() const override;
    bool isAutoFinishing() const override;
    void setAutoFinishing(bool on) override;
    CLIPendingNetMove* findSentMove(int32_t sequence);
    void removeSentMove(int32_t sequence);
    void removeTakenBackMove(int32_t sequence);
    void moveToTakenBack(int32_t sequence);
    void clearSentMoves() { sentMoves_.clear(); }
    void clearTakenBackMoves() { takenBackMoves_.clear(); }
    void processNetQueue(bool atOnce);
    int32_t walkNetQueue(bool atOnce);  // one walk; how many messages it applied
    bool applyNetMessage(CMNNetMsg* message, bool atOnce);
    void clearNetQueue() { netQueue_.clear(); }
    // `count` is remembered for the echo; `moved` cards went from the stock to the waste, or
    // back when `recycle` is set.
    void queueOwnStockClick(int32_t count, int32_t moved, bool recycle, int32_t points = 0) {
        ownStockClicks_.push_back({count, lastSentSequence_, moved, recycle, points, true});
    }
    void confirmOwnStockClick();
    // `serverSequence`: the server's number of the echo that carries the totals.
    void confirmLocalMove(int32_t sequence, int32_t sourceId, int32_t targetId, int32_t points,
                          int32_t progress, double seconds, int32_t lateMoves,
                          int32_t serverSequence = -1);
    bool takeBackSentMove(int32_t sequence, bool keep, bool atOnce, int32_t beatenBy);
    bool undoSentMove(CLIPendingNetMove& record, bool atOnce, bool keep, int32_t beatenBy);
    std::u16string getBeatenByText(int32_t playerId);
    void settleNetState();
    void takeBackAllSentMoves();
    void runEndOfGame();
    const std::vector<std::unique_ptr<CLIPendingNetMove>>& sentMoves() const { return sentMoves_; }
    const std::vector<std::unique_ptr<CLIPendingNetMove>>& takenBackMoves() const {
        return takenBackMoves_;
    }
    const std::vector<std::unique_ptr<CMNNetMsg>>& netQueue() const { return netQueue_; }
    // An own stock click sent and not yet echoed: its card count, the newest own move sent
    // before it, and what it moved (`cards` from the stock to the waste, or back on a recycle).
    struct OwnStockClick {
        int32_t count = 0;
        int32_t after = 0;
        int32_t cards = 0;
        bool recycle = false;
        int32_t points = 0;  // what the click scored here (Golf's draw)
        // False while the click is off the table: taken back so that an earlier click the
        // server dealt first could go under it, it is dealt again from its echo.
        bool onTable = true;
    };
    const std::deque<OwnStockClick>& ownStockClicks() const { return ownStockClicks_; }
    // The points and progress of the bonus balls hit that the local player's totals still
    // count on top of the server's (no own move sent after them has been echoed yet).
    std::pair<int32_t, int32_t> bonusHitsOnTop() const;
    bool isImmediateHeld() const { return immediateHold_; }
    // The highest sequence number of an own move sent.
    int32_t lastSentSequence() const { return lastSentSequence_; }

private:
    // What makeMove keeps of a local networked move for its message.
    struct NetMoveDraft {
        CMNPlayer* targetOwner = nullptr;
        CMNPile* chainPile = nullptr;
        int32_t chainCount = 0;
        uint8_t markers[3] = {0, 0, 0};
        int32_t stackSize = 0;
        int32_t sourceLeft = 0;
        int32_t targetCardId = -1;
    };
    // A refused move's points and progress go when its cards land back, with its text.
    void takeRejectedPoints(CLIAnimatedMove& flight);
    // `count` is remembered for the echo; `moved` cards went from the stock to the waste, or
    // back when `recycle` is set.
    void sendOwnStockClick(int32_t count, int32_t moved, bool recycle, int32_t points);
    // At the end of a networked game: the own stock clicks never echoed go back, newest first.
    void takeBackOwnStockClicks();
    // Takes the click's cards back off the table at once: those it dealt onto the waste go back
    // onto the stock turned, or those of a recycle back onto the waste; its points go too.
    void undoOwnClickOnTable(OwnStockClick& click);
    // The local player's click dealt here at once as the server deals it; `click` records what
    // it moved and scored.
    void dealOwnClickNow(OwnStockClick& click);
    // The echo of a click sent before the server sent its table anew: the server dealt it
    // before everything done on the new table since, so what was done since on the stock and
    // the waste goes back (moves kept for their echoes, clicks off the table), the click is
    // dealt, and the clicks before the first move kept are dealt again. False when a flight
    // touches one of those piles: the echo waits.
    bool dealEarlierTablesClick(CLICardStack* stock, CLICardStack* waste);
    // A click off the table closes the local player's stock and waste until its echo deals it.
    bool ownClickOffTable() const;
    bool heldByOffTableClick(const CMNPile* pile) const;
    void keepNetDraft(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack);
    void sendNetMove(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t points,
                     int32_t progress);
    // A move the server made, applied here: the move's points and progress become the
    // server's, and the mover's totals the server's figures sent with it (`before`: the mover's
    // points and progress before the model counted the move).
    void correctToServer(CMNPlayer* player, CMNPile* from, CMNPile* to, double seconds,
                         int32_t serverPoints, int32_t serverProgress, int32_t pointsBefore,
                         int32_t progressBefore, int32_t& points, int32_t& progress);
    // The player's points and progress become the server's figures after a move, unless a
    // later message of the server's gave them already; the local player's add what it counts
    // that the server had not counted then (`answered`: the own move the figures answer).
    // False when a later message's figures stand.
    bool takeServerTotals(CMNPlayer* player, int32_t serverSequence, int32_t points,
                          int32_t progress, int32_t answered);
    // What the local player's totals count that the server's answer to the own move
    // `answered` does not: the own moves on the table it has not answered yet, the cards of own
    // moves still flying home (their landing takes their figures off) and the own stock clicks
    // not yet echoed.
    std::pair<int64_t, int64_t> ownUncounted(int32_t answered) const;
    // After a take-back: the local player's progress is again the server's last figure and what
    // it had not counted then, rather than the shown progress less the move's, which the last
    // square's cap may have cut short.
    void recountOwnProgress();
    // The result is the server's last word: no own click awaits its echo any more, the bonus
    // hits kept on top of the server's totals go, and the local player's progress is the
    // server's last figure.
    void endOwnGame();
    // A table the server sent (a set-up, or the same game's table anew) holds the server's
    // totals: the local player's progress there is the figure a take-back recounts from, and
    // the bonus hits kept through it count on top.
    void takeTableTotals();
    // A player's chain (Golf and Ruvod Adad) as the model keeps it.
    struct ChainState {
        int32_t pileId = -1;
        int32_t count = 0;
    };
    static ChainState chainOf(const CMNPlayer& player);
    static void setChain(CMNPlayer& player, ChainState chain);
    // The chain after one move of the player's as the model counts it: the counter, then the
    // chain pile (`toOwned`: the target's owner before the move was the player).
    void stepChain(CMNPlayer& player, const CMNPile* from, CMNPile* to, bool toOwned) const;
    // Each seat's chain is counted in the server's order, when its move or stock click is
    // applied here, not when its cards land: flights on other piles may land in another order.
    // Returns the mover's chain before it, as the server had it; the landing counts the move's
    // bonus from there and leaves every chain as counted. An own move or click is counted at
    // `ownOrder`, its place among the local player's messages (`ownMoveOrder`,
    // `ownClickOrder`): the server counts them in the order they were sent.
    ChainState countServerChain(CMNPlayer& mover, const CMNPile* from, CMNPile* to, bool toOwned,
                                int64_t ownOrder = -1);
    static int64_t ownMoveOrder(int32_t sequence) { return int64_t{sequence} * 2; }
    // A click comes after the own moves sent before it (`after`: the last of them).
    static int64_t ownClickOrder(int32_t after) { return int64_t{after} * 2 + 1; }
    // The local player's chain as the server counted it, the steps it has counted that wait for
    // an earlier answer still in the queue left out (the table's own until the first).
    ChainState ownServerChain();
    // An answer to an own message sent before `ownOrder` waits in the network queue or in a
    // walk of it under way.
    bool earlierOwnAnswerQueued(int64_t ownOrder) const;
    // The local player's chain: the server's, its counted steps that wait for earlier answers,
    // then the own moves and clicks on the table it has not answered yet, in sending order.
    void recountOwnChain();
    // Calls `look` with every message that waits in the network queue or in a walk of it under
    // way.
    template <class Look>
    void forEachQueued(Look&& look) const {
        for (const auto& m : netQueue_) {
            if (m) {
                look(*m);
            }
        }
        for (const auto* list : netWalks_) {
            for (const auto& m : *list) {
                if (m) {
                    look(*m);
                }
            }
        }
    }
    // The own move the message echoes; none for any other message.
    std::optional<int32_t> ownEchoOf(const CMNNetMsg& message) const;
    // The echo of the own move waits in the network queue or in a walk of it under way.
    bool echoQueued(int32_t sequence) const;
    // The server's figures in its answer to `answered` count the own move already: an earlier
    // one whose echo waits here, or one that earlier figures counted.
    bool coveredByAnswer(int32_t sequence, int32_t answered) const;
    int32_t ownClickEchoesQueued() const;
    // The newest own move of this table whose echo waits in the network queue or in a walk of
    // it under way; -1 when none does.
    int32_t newestOwnEchoQueued() const;
    // The session handed over a message this game could not apply yet: it waits in the queue.
    bool keepForLater(CMNNetMsg* message);
    // The other player (or the dealer) a queued move or click is of; kNoPlayer for the local
    // player's echoes and for answers.
    static constexpr int32_t kNoPlayer = -1000;
    int32_t moverOf(const CMNNetMsg& message) const;
    // Gives the pile back to the local player unless a flight uses it or a sent or taken-back
    // move other than `sequence` names it; its move-lock id goes when it is `sequence`.
    void releaseNetPile(CLICardStack* pile, int32_t sequence);
    bool namedByNetRecord(const CMNPile* pile, int32_t exceptSequence) const;
    // The taken-back move is answered (or will never be): its record goes, its piles are free.
    void finishTakenBackMove(int32_t sequence);
    // The server answers this client's messages in order: an answer to `sequence` means the
    // taken-back moves sent before it that still wait for one will never get it.
    void finishUnansweredBefore(int32_t sequence);
    // An answer to the own move waits in the network queue or in a walk of it under way.
    bool answerQueued(int32_t sequence) const;
    // Drops, with a log line and its ids off the piles it names, a move no player could have
    // made (a seat's move on another seat's piles or between piles no hand takes from or lays
    // on, a move of no player outside the dealer's feed) or an own echo that answers no own
    // move awaiting its answer; true when dropped. It judges the message and the records
    // alone and changes nothing else, so that it runs before anything the move does.
    bool dropUnplayableNetMove(CMNMoveMsg* message);
    // The seat whose own piles hold the pile; null for a shared pile.
    CMNPlayer* seatOf(const CMNPile* pile) const;
    // Where the move's cards lie on its target, bottom first; -1 when they are not all there.
    int32_t findMovedCards(const CLIPendingNetMove& record, const CMNPile* target) const;
    // While it lives, the pile rules judge a move the server accepted as the server did: the
    // limits that count the rest of the mover's table are left to the server
    // (`playingAcceptedMove`). A move of this table's own leaves the rules as they are.
    class AcceptedMoveScope {
    public:
        AcceptedMoveScope(CMNGameInstance& game, bool accepted)
            : game_(game), before_(game.playingAcceptedMove) {
            game.playingAcceptedMove = before_ || accepted;
        }
        ~AcceptedMoveScope() { game_.playingAcceptedMove = before_; }
        AcceptedMoveScope(const AcceptedMoveScope&) = delete;
        AcceptedMoveScope& operator=(const AcceptedMoveScope&) = delete;

    private:
        CMNGameInstance& game_;
        bool before_;
    };
    void sendLoadedIfDue();
    void clearNetState();
    CLICardStack* stackById(int32_t pileId) const;
    std::vector<std::unique_ptr<CLIPendingNetMove>> sentMoves_;
    std::vector<std::unique_ptr<CLIPendingNetMove>> takenBackMoves_;
    std::vector<std::unique_ptr<CMNNetMsg>> netQueue_;
    // The lists of the queue's walks under way (a walk may settle the table and start another):
    // the messages each still has to walk and those it keeps; applied ones are gone.
    std::vector<const std::vector<std::unique_ptr<CMNNetMsg>>*> netWalks_;
    // The own moves sent for this table, and those of them the server has confirmed or
    // refused, by their sequence numbers.
    std::set<int32_t> ownMovesSent_;
    std::set<int32_t> confirmedOwnMoves_;
    std::set<int32_t> refusedOwnMoves_;
    // The own stock clicks sent and not yet echoed of this table, with what each moved here.
    std::deque<OwnStockClick> ownStockClicks_;
    // Bonus balls hit in a networked game: no message carries their points and progress, so
    // they stay on top of the server's totals until the echo of an own move sent after the
    // hit (`after`: the newest own move sent before it).
    struct BonusHit {
        int32_t after = 0;
        int32_t points = 0;
        int32_t progress = 0;
    };
    // What the local player's own messages leave open with the server in one game, whichever
    // table of it they were sent on: the stock clicks sent and not yet echoed (an echo of a
    // click this client never sent deals nothing) and the bonus balls hit on top of the
    // server's totals. It begins with the game's first click or hit, lives through a table the
    // server sends anew for that game, and ends with the game's result (`endOwnGame`), or when
    // the table is cleared for anything else: the game left, the link lost, another game's
    // set-up.
    struct OwnGame {
        int32_t gameId = -1;
        int32_t clicksAwaiting = 0;
        std::vector<BonusHit> bonusHits;
    };
    OwnGame ownGame_;
    bool readingSetUpOf_ = false;  // a clear under way reads a set-up of ownGame_'s game
    // The local player's progress in the server's last totals taken, and the own move they
    // answered; `known` is false until the table's first.
    struct OwnServerProgress {
        bool known = false;
        int32_t answered = -1;
        int32_t progress = 0;
    };
    OwnServerProgress ownServerProgress_;
    // Of each seat, the server's number of the latest message whose totals it took.
    std::map<int32_t, int32_t> totalsTaken_;
    // Own moves still sent or kept whose figures the local player's totals took from the
    // server: a take-back takes nothing off for them, as playing them again adds nothing.
    std::set<int32_t> countedOwnMoves_;
    // The local player's chain as the server counted it (`ownServerChain`); none until asked.
    std::optional<ChainState> ownServerChain_;
    // Own moves and clicks the server counted, answered here before an earlier one whose
    // answer still waits in the queue, by their place in the own order: the target's owner
    // before the move was the local player (`toOwned`).
    struct OwnChainStep {
        int32_t fromId = -1;
        int32_t toId = -1;
        bool toOwned = false;
    };
    std::map<int64_t, OwnChainStep> ownChainAhead_;
    // The server's figures of the server move being applied now; sequence -1: none.
    struct ServerTotals {
        int32_t sequence = -1;
        int32_t points = 0;
        int32_t progress = 0;
        // The mover's chain before the move, when it was counted as the move came.
        std::optional<ChainState> chainBefore;
    };
    ServerTotals landingTotals_;
    NetMoveDraft netDraft_;
    int32_t netLateMoveCount_ = 0;
    int32_t immediateSequence_ = -1;
    int32_t lastSentSequence_ = 0;  // the highest sequence number of an own move sent
    bool immediateHold_ = false;
    bool sendLoadedWhenIdle_ = false;
    bool inNetQueue_ = false;     // the queue is applying: a waiting message stays in place
    uint32_t netGeneration_ = 0;  // counts clears: a queue walk stops when the game is gone

public:
    // Restarts, the network roster and the lessons' helpers (client_game_roster.cpp).
    void setNetSession(CLINetSession* session) { netSession_ = session; }
    void rebuildRoster();
    void setRosterFlagA(int32_t playerId);
    void setRosterFlagB(int32_t playerId);
    void setRosterFlagC(int32_t playerId);
    void resetToLobby();
    void clearRoster();
    CMNLobbyGame& lobbyGame() { return lobbyGame_; }
    void enterTutorialMode();
    void leaveTutorialMode();
    void swapCardValues(int32_t rank, int32_t suit, int32_t pileType, int32_t pileIndex,
                        int32_t cardIndex, int32_t playerIndex);
    void fillFoundationsInOrder();
    // Lessons (client_game_tutorial.cpp): a new game whose preset cards are placed after the
    // deal and before the table load starts, so the load lays out the preset; the game
    // screen's hold-button prompt; the lesson panel's side.
    void newGame(int32_t players, int32_t gameType, int32_t difficulty, int32_t seriesMode,
                 bool replay, const std::function<void()>& preset);
    void showHoldButtonPrompt(double seconds);
    void hideHoldButtonPrompt();
    void setLessonPanelHigh(bool high);
    void pauseFrogPileTimers();
    // Nothing left in the air before a lesson changes the table: the drag goes home, card
    // turns (a column's new top card, a closing foundation) complete where they are, every
    // other flight returns to its source.
    void settleForLesson();
    std::function<void()> presetStep;

private:
    void stepHint(double now);
    // Cards in flight written where they came from (returning ones where they go back to).
    void writeFlights(CMNGameSnapshot& snapshot, const CMNPile* moving);
    // No other flight is in progress or waiting.
    bool flightAlone(const CLIAnimatedMove& flight) const;
    void liftPauseAfterLoad();
    // A networked table read in play, but for the same game's sent anew, starts the groove of
    // its level once it is laid out with the menu closed: the game screen stops the music as
    // it opens, after the read.
    void startGrooveAfterLoad();
    void restartNetworkGame();
    std::vector<std::unique_ptr<CMNGameSnapshot>> undoRing_;
    CMNGameSnapshot preHint_;
    int32_t preHintMusicLevel_ = 1;  // the music level when the hint was asked
    // The clear leaves the music and its level alone: a hint taken back, or the same game's
    // table read anew while it is played.
    bool keepMusicThroughClear_ = false;
    bool grooveAfterLoad_ = false;
    CMNLobbyGame lobbyGame_;
    CLINetSession* netSession_ = nullptr;

    void loadThreadMain();
    void runLayoutOnce();
    void finishLoadOnWindowThread();
    CLICardStack* placePile(CMNPile* pile, float scale, bool pickable, const qv::Vec3& at,
                            bool flat = false, bool clearLock = false);
    void layoutSeat(CLIPlayer* player, int32_t seat);
    void sweepDeadObjects();
    void stepPresentation(double now);
    void finishPresentation();
    void linkObject(CLIObject3D* object);
    void layOutPile(CMNPile* pile, bool animated);
    void thinkPlayers(float step);
    void feedMiddlePiles(double now);
    CLICardStack* stackOf(CMNPile* pile) const;
    // Drags (client_game_input.cpp).
    void followDrag();
    void onGameOverPress();
    // Flights (client_game_flights.cpp).
    CLIAnimatedMove* buildAnimatedMove(const CLIMoveRequest& request, double duration,
                                       bool followUp, bool cardTurn, bool rejected,
                                       CLIAnimatedMove* previous,
                                       std::unique_ptr<CLIAnimatedMove>& made);
    void initAnimatedMove(CLIAnimatedMove& flight);
    void computeFlightPath(CLIAnimatedMove& flight);
    void queueAnimatedMove(std::unique_ptr<CLIAnimatedMove> flight);
    void advanceAnimatedMoves();
    // The waiting flights start (those without a duration land at once).
    void startWaitingFlights();
    std::vector<std::unique_ptr<CLIAnimatedMove>> takeWaitingFlights();
    // The player's piles are about to go: the flights that use them end, cards back home.
    void dropFlightsOf(CMNPlayer* player);
    bool completeAnimatedMove(CLIAnimatedMove& flight, bool& wentOut);
    bool landFlight(CLIAnimatedMove& flight);
    bool applyLocalFlight(CLIAnimatedMove& flight);
    void reportToSolver(CLIAnimatedMove& flight);
    void startFollowUp(CLIAnimatedMove& flight);
    void finishAnimatedMove(CLIAnimatedMove& flight);
    void cardTurnFlight(CLICardStack* pile, std::unique_ptr<CMNPile> cards);
    std::unique_ptr<CLIAnimatedMove> takeFlight(CLIAnimatedMove* flight);
    bool inFlight(const CLIAnimatedMove* flight) const;
    // Moves (client_game_moves.cpp).
    void moveEffects(CMNPlayer* player, CMNPile* source, CMNPile* target, int32_t points,
                     bool keepSnapshot);
    void moveMusic(CMNPlayer* player, CMNPile* source, CMNPile* target, int32_t maxBefore);
    CLIPlayer* clientPlayer(int32_t index) const;
    void renderMiddlePileTimers();
    void renderGameOver();
    void renderCountDown();
    void stepBlink(double now);
    bool localWinnerMadeTable() const;
    CD3DFont* measureFont() const;
    CD3DFont* smallFont() const;

    ClientHost* host_ = nullptr;
    TutorialHooks* tutorial_ = nullptr;
    qv::gfx::Device* device_ = nullptr;
    CameraController* camera_ = nullptr;
    ParticleManager* particles_ = nullptr;
    AISolverManager* solver_ = nullptr;

    // Load thread: a requested layout, the quit request, and the hand-over flag.
    mutable std::mutex loadLock_;
    std::condition_variable loadWake_;
    bool loadRequested_ = false;    // guarded by loadLock_
    bool loadRunning_ = false;      // guarded by loadLock_
    bool quit_ = false;             // guarded by loadLock_
    bool loadThreadEnded_ = false;  // guarded by loadLock_
    int32_t loadWaiters_ = 0;       // guarded by loadLock_
    std::atomic<bool> boardLoaded_{false};
    std::atomic<bool> loadInProgress_{false};
    // Set by the load thread, taken by the window thread's update.
    std::atomic<bool> loadFinishedPending_{false};
    bool delayComputers_ = false;
    std::thread loadThread_;

    // Scene.
    std::vector<CLIObject3D*> renderList_;
    std::mutex ownedLock_;  // the load thread adds while the window thread may release
    std::vector<std::unique_ptr<CLIObject3D>> owned_;
    std::vector<std::unique_ptr<CLIObject3D>> sceneObjects_;
    std::unique_ptr<CLITerrain> terrain_;
    std::unique_ptr<CLISkyBox> skyBox_;
    std::unique_ptr<CLIShotClock> shotClock_;
    std::unique_ptr<CLICardPlane> cardPlane_;
    std::unique_ptr<CD3DFont> nameFont_;
    std::unique_ptr<HudResources> hud_;
    int32_t announcedStep_ = -1;  // the count-down step last shown
    std::vector<qv::Vec3> frogTrack_;
    CLICardPool pool_;

    // Play.
    CMNPlayer* localPlayer_ = nullptr;
    CLIObject3D* dragged_ = nullptr;
    qv::Vec3 dragPosition_;
    qv::Vec3 grabPoint_;
    // The ray of the last mouse event; the dragged stack follows it.
    qv::Vec3 mouseOrigin_;
    qv::Vec3 mouseDirection_{0, -1, 0};
    qv::Vec3 mouseCursor_;
    // Moves and flights; the solver hears each move once, at its last card.
    CMNMoveListener* moveReporter_ = nullptr;
    std::vector<std::unique_ptr<CLIAnimatedMove>> flights_;
    std::vector<std::unique_ptr<CLIAnimatedMove>> waitingCascades_;
    std::vector<std::unique_ptr<CLIAnimatedMove>> waitingTurns_;
    bool flushing_ = false;
    uint32_t lastCascadeId_ = 0;  // numbers the cascades, so a refused one goes home whole
    std::vector<const CMNCard*> twinMarked_;  // bottom cards that started a twin combination
    float lastUpdate_ = 0;
    bool thinkReverse_ = false;
    double previousShotClock_ = 0;
    int32_t frozenShotClock_ = 0;
    float pauseTime_ = 0;
    bool restored_ = false;
    bool clearingPause_ = false;
    int32_t musicLevel_ = 0;
    double fireworkTime_ = 0;
    double fireworkInterval_ = 1.0;
};

// The application's client game, valid while the application lives.
extern CLIGameInstance* gClientGame;
