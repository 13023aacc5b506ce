// A pile of cards as the table shows it: the model's pile and a scene object in one. It lays
// its cards out by pile type, draws them, takes the presses, releases and double clicks the
// client game routes to it, serves as the moving stack the player drags, measures how far a
// dropped stack covers it, queues the network moves that hold it and keeps a middle pile's
// idle timer. The pile owns none of its cards: they belong to the client game's card pool.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "model/pile.h"
#include "platform/math/vec.h"
#include "scene/object_3d.h"

class CLICard;
class CardTableHost;

// The offset of a card from the one below it by pile type, before any small-pile scaling.
qv::Vec3 cardOffsetFor(int32_t pileType, bool belowFaceUp, bool fannedWasteCard);
// Where the line from the eye through the point meets the plane y = height; a point level
// with the eye keeps its x and z.
qv::Vec3 projectToHeight(const qv::Vec3& eye, const qv::Vec3& point, float height);

class CLICardStack : public CMNPile, public CLIObject3D {
public:
    // The scale of the other seats' small copies of their tables.
    static constexpr float kSmallScale = 0.2f;
    static constexpr int32_t kMaxFanned = 3;
    static constexpr int32_t kReturnSound = 46;

    CLICardStack();
    ~CLICardStack() override;

    // The pile part.
    void pushCard(CMNCard* card) override;
    CMNCard* popCard(bool adjustFan = true) override;
    std::unique_ptr<CMNPile> takeCards(int32_t start) override;
    bool canAcceptStack(const CMNPile* stack, bool& foundationFlag) const override;
    void setGame(CMNGameInstance* g) override;
    CMNGameInstance* getGame() const override { return CMNPile::game; }
    void setId(int32_t newId) override;
    CMNCard* createCard() override;
    std::unique_ptr<CMNPile> createEmptyCopy(int32_t index = 0) override;
    CMNCard* getBaseCard() override;
    void onChanged() override { restoreDeviceObjects(); }
    bool leavesEmptySpace() const override;

    // The scene part.
    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    void setVisible(bool v) override;
    void releaseMesh() override;
    void initDeviceObjects() override {}
    void restoreDeviceObjects() override;
    void setPosition(float x, float y, float z) override;
    void setScale(float s) override;
    void computeBounds() override;
    void getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax) override;
    void setAuxFlag(bool on) override;
    void onLeftButtonUp(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint) override;
    void onLeftButtonDown(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint) override;
    void onLeftDoubleClick(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint) override;
    void clearMarker(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint) override;

    float getOffsetScale(const CMNCard* below) const;
    qv::Vec3 getNextCardPosition() const;
    // The offset of the card at `index` from the one below it (-1: the card count).
    void getCardPosition(qv::Vec3& out, int32_t index = -1, int32_t count = -1,
                         bool accumulate = false) const;
    void layoutCards(bool animated);
    void clampFannedCount();
    // The area of the moving stack's footprint over this pile as seen from the eye; false
    // (area 0) when they do not overlap.
    bool getDropOverlap(CLICardStack* stack, float& area);
    void setVisibleAfterMove(bool v) { visibleAfterMove = v; }
    void applyVisibleAfterMove() { CLIObject3D::setVisible(visibleAfterMove); }
    void markDragMoved() { dragMoved = true; }
    // Picked up now: the drag has not moved yet.
    void stampPress();

    void queueNetMoveId(int32_t moveId) { netMoveIds.push_back(moveId); }
    int32_t peekNetMoveId() const { return netMoveIds.empty() ? -1 : netMoveIds.front(); }
    void popNetMoveId();

    // Ruvod Adad middle pile: the idle timer stops while the game is paused.
    void pauseTimer();
    void resumeTimer(double pausedSeconds);
    void restartTimer();

    CLICard* cardAt(int32_t index) const;
    CLICardStack* sourceStack() const;

    int32_t fannedCount = 0;
    CLIObject3D* marker = nullptr;
    bool visibleAfterMoveStored = false;
    bool visibleAfterMove = true;
    bool flat = false;
    bool dragMoved = false;
    bool finished = false;    // a double click moved the dragged stack on
    bool netLocked = false;   // a network move holds the pile until the server answers
    // Flights built and not yet finished that use the pile: it is given back to play only
    // when the last of them is done (a closing foundation's turn outlives the move onto it).
    int32_t flightLocks = 0;
    bool closing = false;  // its own cards are being turned over
    double pressTime = 0;
    double slideDuration = 0;
    bool timerPaused = false;
    double pauseTime = 0;
    double savedStamp = 0;
    std::deque<int32_t> netMoveIds;

private:
    CardTableHost* table() const;
    void placeCard(CLICard* card, const qv::Vec3& at);
    // The box a card of this pile covers; the base card's when the pile is empty.
    bool cardBox(CLICard* card, qv::Vec3& outMin, qv::Vec3& outMax);
    void linkCard(CLICard* card);
};
