// Client game, mouse input: picks, hovers and camera zooms, the drag (start, follow, cancel),
// the drop-target search and the click that sends a card home on its own. Every handler holds
// while the table is loading, a player goes out, the end is being set up, or the menu, the
// undo prompt or a hint is up. Window thread.
#include <algorithm>
#include <cmath>
#include <limits>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/player_zone.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "model/player.h"
#include "scene/camera_controller.h"
#include "scene/card_plane.h"

namespace {

// Height a grabbed stack is raised above where it lay, so it is dragged over the table rather than
// through it.
constexpr float kDragLift = 20.0f;
// Gap kept above the highest stack the dragged one overlaps.
constexpr float kDragClearance = 3.0f;
// A candidate pile touched less than this many seconds ago marks the drop as recently touched.
constexpr double kRecentlyTouchedSeconds = 1.5;
constexpr int32_t kPickUpSound = 48;
constexpr int32_t kDragReturnSound = 45;

// Squared distance keeps the same nearest-first order without a square root.
float squaredDistance(const qv::Vec3& a, const qv::Vec3& b) {
    const qv::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Where the ray meets the plane y = height in front of the eye; false for a ray parallel to
// it or pointing away, so a stray ray never sends a stack off to infinity.
bool hitDragPlane(const qv::Vec3& origin, const qv::Vec3& direction, float height,
                  qv::Vec3& point) {
    if (direction.y == 0) {
        return false;
    }
    // The negated comparison also rejects a NaN t, e.g. origin y 100, direction y -2 and height 20
    // give t = 40.
    const float t = (height - origin.y) / direction.y;
    if (!(t >= 0) || !std::isfinite(t)) {
        return false;
    }
    point = origin + direction * t;
    // A very large t can still overflow the point, so the result is checked once more.
    return std::isfinite(point.x) && std::isfinite(point.z);
}

}  // namespace

bool CLIGameInstance::inputBlocked() const {
    return !isBoardLoaded() || goingOut || endRunning || menuOpen || undoPromptOpen || hintModeOn;
}

// Seats 1 to 3 each map to a camera view; any other index has no zoom view and gives -1, so a
// click on that zone does nothing.
int32_t CLIGameInstance::getZoomView(int32_t playerIndex) {
    switch (playerIndex) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 5;
        default:
            return -1;
    }
}

// Tests every live, visible object in the render list and keeps the nearest hit; hit is written
// only when something is hit.
CLIObject3D* CLIGameInstance::pickObject(const qv::Vec3& origin, const qv::Vec3& direction,
                                         qv::Vec3& hit) {
    CLIObject3D* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (CLIObject3D* object : renderList_) {
        qv::Vec3 point;
        if (object->dead || !object->isVisible() ||
            !object->intersectRay(origin.x, origin.y, origin.z, direction.x, direction.y,
                                  direction.z, point)) {
            continue;
        }
        const float d = squaredDistance(point, origin);
        if (d <= bestDistance) {  // among equals the later object wins
            bestDistance = d;
            best = object;
            hit = point;
        }
    }
    return best;
}

void CLIGameInstance::onMouseMove(const qv::Vec3& origin, const qv::Vec3& direction,
                                  const qv::Vec3& cursor) {
    mouseOrigin_ = origin;
    mouseDirection_ = direction;
    mouseCursor_ = cursor;
    // The highlight is cleared on every move, so it lasts only while the cursor stays over a zone.
    highlightSeat = -1;
    // The ray is stored before this check, because the drag follows mouseOrigin_ and
    // mouseDirection_; during a drag no picking is done.
    if (dragged_ != nullptr) {
        if (auto* stack = dynamic_cast<CLICardStack*>(dragged_)) {
            stack->markDragMoved();
        }
        return;
    }
    if (inputBlocked()) {
        return;
    }
    qv::Vec3 hit;
    CLIObject3D* picked = pickObject(origin, direction, hit);
    if (picked != nullptr && picked->objectType == kObjectPlayerZone) {
        auto* zone = static_cast<CLIPlayerZone*>(picked);
        // A zone with a seated player uses that player's index, otherwise its own.
        highlightSeat = zone->player != nullptr ? zone->player->index : zone->playerIndex;
    }
}

void CLIGameInstance::onLeftButtonDown(const qv::Vec3& origin, const qv::Vec3& direction,
                                       const qv::Vec3& cursor) {
    mouseOrigin_ = origin;
    mouseDirection_ = direction;
    mouseCursor_ = cursor;
    if (!isBoardLoaded()) {
        return;
    }
    // At game over any press goes to the key handler, before the checks that block input.
    if (gameState == eGameStateOver) {
        onGameOverPress();
        return;
    }
    // Only one drag at a time: a press during a drag is ignored.
    if (gameState != eGameStatePlay || inputBlocked() || dragged_ != nullptr) {
        return;
    }
    qv::Vec3 hit;
    CLIObject3D* picked = pickObject(origin, direction, hit);
    if (picked == nullptr) {
        return;
    }
    if (picked->objectType == kObjectPlayerZone) {
        auto* zone = static_cast<CLIPlayerZone*>(picked);
        const int32_t index = zone->player != nullptr ? zone->player->index : zone->playerIndex;
        // In a running tutorial the tutorial may refuse the zoom.
        if (tutorialMode && tutorial::running(tutorial_) && !tutorial_->allowZoomIn(index)) {
            return;
        }
        const int32_t view = getZoomView(index);
        if (view < 0 || camera_ == nullptr) {
            return;
        }
        // zoomed lets the button-up or the window losing focus return the camera to view 0.
        zoomed = true;
        camera_->currentView = view;
        camera_->update();
        return;
    }
    // Any other object handles the press itself.
    picked->onLeftButtonDown(origin, direction, cursor);
}

void CLIGameInstance::onLeftButtonUp(const qv::Vec3& origin, const qv::Vec3& direction,
                                     const qv::Vec3& cursor) {
    mouseOrigin_ = origin;
    mouseDirection_ = direction;
    mouseCursor_ = cursor;
    if (inputBlocked()) {
        return;
    }
    // A release while the camera is still moving and the game is not over sends the camera back to
    // view 0, and tells the tutorial when a zoom is undone.
    if (camera_ != nullptr && !camera_->isAtTarget() && gameState != eGameStateOver) {
        if (zoomed) {
            zoomed = false;
            if (tutorialMode && tutorial::running(tutorial_)) {
                tutorial_->onZoomOut();
            }
        }
        if (camera_->currentView != 0) {
            camera_->currentView = 0;
            camera_->update();
        }
    }
    if (gameState == eGameStatePlay && dragged_ != nullptr) {
        // The object is kept in a local, because its handler runs before dragged_ is cleared.
        CLIObject3D* dropped = dragged_;
        dropped->onLeftButtonUp(origin, direction, cursor);
        dragged_ = nullptr;
        if (tutorialMode && tutorial::running(tutorial_)) {
            tutorial_->onDragEnd();
        }
    }
}

void CLIGameInstance::onLeftDoubleClick(const qv::Vec3& origin, const qv::Vec3& direction,
                                        const qv::Vec3& cursor) {
    mouseOrigin_ = origin;
    mouseDirection_ = direction;
    mouseCursor_ = cursor;
    if (inputBlocked() || dragged_ == nullptr) {
        return;
    }
    CLIObject3D* object = dragged_;
    object->onLeftDoubleClick(origin, direction, cursor);
    auto* stack = dynamic_cast<CLICardStack*>(object);
    // The handler may clear or replace dragged_ itself; the drag ends here only if it still holds
    // this object and the object died or its stack finished.
    if (dragged_ == object && (object->dead || (stack != nullptr && stack->finished))) {
        dragged_ = nullptr;
    }
}

void CLIGameInstance::onAppDeactivate() {
    if (camera_ != nullptr && !camera_->isAtTarget() && gameState != eGameStateOver && zoomed) {
        zoomed = false;
        if (tutorialMode && tutorial::running(tutorial_)) {
            tutorial_->onZoomOut();
        }
        camera_->currentView = 0;
        camera_->update();
    }
    // cancelDrag returns early for an object that is not a stack or whose stack finished, so
    // dragged_ is cleared here too.
    if (gameState == eGameStatePlay && dragged_ != nullptr) {
        cancelDrag(false);
        dragged_ = nullptr;
    }
}

void CLIGameInstance::refreshHover() {
    if (host_ == nullptr) {
        return;
    }
    qv::Vec3 origin, direction, cursor;
    // Re-runs the hover with the host's current ray, so the highlight stays right when the table
    // changes under a still cursor.
    host_->getPickRay(origin, direction, cursor);
    onMouseMove(origin, direction, cursor);
}

void CLIGameInstance::onGameOverPress() {
    onKey();
}

void CLIGameInstance::beginDrag(CLICardStack* stack, const qv::Vec3& hit, const qv::Vec3& origin,
                                const qv::Vec3& direction) {
    if (stack == nullptr) {
        return;
    }
    if (tutorialMode && tutorial::running(tutorial_)) {
        tutorial_->onDragStart(stack);
    }
    dragged_ = stack;
    const qv::Vec3 at = stack->position;
    const float lifted = at.y + kDragLift;
    stack->setPosition(at.x, lifted, at.z);
    dragPosition_ = stack->position;
    grabPoint_ = hit;
    qv::Vec3 point;
    // The grab point is moved onto the lifted plane so the stack keeps its offset from the cursor
    // without a jump, e.g. a stack at x 100 grabbed at x 104 keeps lying 4 units left of the
    // cursor; if the ray misses, the original hit stays the grab point.
    if (hitDragPlane(origin, direction, lifted, point)) {
        stack->setPosition(point.x + dragPosition_.x - grabPoint_.x, lifted,
                           point.z + dragPosition_.z - grabPoint_.z);
        dragPosition_ = stack->position;
        grabPoint_ = point;
    }
    stack->setAuxFlag(true);
    stack->stampPress();
    playSound(kPickUpSound);
}

// Moves the stack on the plane at its height, then raises it above the highest stack it now
// overlaps, e.g. start y 30 and an overlapped top of 35 give 38, and lays it out again on the new
// plane.
void CLIGameInstance::followDrag() {
    auto* stack = dynamic_cast<CLICardStack*>(dragged_);
    if (stack == nullptr || stack->dead || stack->finished) {
        return;
    }
    const qv::Vec3 start = stack->position;
    qv::Vec3 point;
    if (!hitDragPlane(mouseOrigin_, mouseDirection_, start.y, point)) {
        return;  // the ray misses the plane: the stack stays where it is
    }
    stack->setPosition(point.x + dragPosition_.x - grabPoint_.x, start.y,
                       point.z + dragPosition_.z - grabPoint_.z);
    bool overlaps = false;
    float top = std::numeric_limits<float>::lowest();
    for (CLIObject3D* object : renderList_) {
        if (object == stack || object->dead || object->objectType != kObjectCardStack ||
            !stack->boxesOverlap(object)) {
            continue;
        }
        qv::Vec3 lo, hi;
        object->getWorldBounds(lo, hi);
        top = std::max(top, hi.y);
        overlaps = true;
    }
    // The height is raised only, never lowered, so a stack that has climbed keeps that height for
    // the rest of the drag.
    const float height = overlaps && top > start.y ? top + kDragClearance : start.y;
    stack->setPosition(stack->position.x, height, stack->position.z);
    if (hitDragPlane(mouseOrigin_, mouseDirection_, height, point)) {
        stack->setPosition(point.x + dragPosition_.x - grabPoint_.x, height,
                           point.z + dragPosition_.z - grabPoint_.z);
    }
    if (cardPlane_) {
        // The card plane is put where the stack was before this step's move.
        cardPlane_->setPosition(start.x, start.y, start.z);
    }
}

void CLIGameInstance::cancelDrag(bool instant) {
    auto* stack = dynamic_cast<CLICardStack*>(dragged_);
    if (stack == nullptr || stack->finished) {
        return;
    }
    // dragged_ is cleared before the dead check, so a dead stack is dropped with no move back.
    dragged_ = nullptr;
    if (stack->dead) {
        return;
    }
    if (tutorialMode && tutorial::running(tutorial_)) {
        tutorial_->onDragEnd();
    }
    CLICardStack* home = stack->sourceStack();
    if (home == nullptr) {
        return;
    }
    stack->setAuxFlag(false);
    CLIMoveRequest r;
    r.player = localPlayer_;
    r.source = home;
    r.target = home;
    r.stack = stack;
    // A move with the home pile as both source and target sends the cards back; instant gives it
    // zero duration.
    startAnimatedMove(r, instant ? 0.0 : CLIAnimatedMove::kRuleDuration, true, false, false);
    playSound(kDragReturnSound);
}

bool CLIGameInstance::isDraggedStack(const CLICardStack* stack) const {
    return stack != nullptr && dragged_ == static_cast<const CLIObject3D*>(stack);
}

void CLIGameInstance::autoMoveTopCard(CLICardStack* pile) {
    CMNPlayer* local = localPlayer_;
    if (pile == nullptr || local == nullptr || pile->isEmpty() || inputBlocked()) {
        return;
    }
    CLICardStack* discard = stackOf(local->waste.get());
    bool flag = false;
    if (discard == nullptr || discard->netLocked ||
        !discard->canAcceptCard(pile->topCard(), flag)) {
        return;
    }
    CLIMoveRequest r;
    r.player = local;
    r.source = pile;
    r.target = discard;
    // The cards from the last index on, taken out of the pile, are wrapped as the moving stack.
    r.stack = adoptStack(pile->takeCards(pile->getNumCards() - 1));
    r.automaticMove = true;
    r.network = isNetworkGame();  // the server hears of it like any other move
    requestMove(r);
}

// Searches the foundations, the middle piles and the local player's columns and free cells for the
// largest drop overlap that accepts the stack. recentlyTouched is set for any overlapped pile
// touched lately, even one that refuses or overlaps less.
CLICardStack* CLIGameInstance::getDropTarget(CLICardStack* stack, bool& recentlyTouched) {
    recentlyTouched = false;
    std::vector<CMNPile*> candidates;
    for (const auto& f : foundations) {
        candidates.push_back(f.get());
    }
    for (const auto& m : middlePiles) {
        candidates.push_back(m.get());
    }
    if (localPlayer_ != nullptr) {
        for (const auto& c : localPlayer_->columns) {
            candidates.push_back(c.get());
        }
        for (const auto& c : localPlayer_->freeCells) {
            candidates.push_back(c.get());
        }
    }
    const double now = gCurrentTime.load();
    std::vector<CLICardStack*> best;
    float bestArea = 0;
    for (CMNPile* pile : candidates) {
        CLICardStack* s = stackOf(pile);
        float area = 0;
        if (s == nullptr || s->netLocked || !s->getDropOverlap(stack, area)) {
            continue;
        }
        if (now - s->lastTouched < kRecentlyTouchedSeconds) {
            recentlyTouched = true;
        }
        bool flag = false;
        // Piles with equal largest overlap are all kept; a larger one empties the list first.
        if (area >= bestArea && s->canAcceptStack(stack, flag)) {
            if (area > bestArea) {
                best.clear();
                bestArea = area;
            }
            best.push_back(s);
        }
    }
    if (best.empty()) {
        return nullptr;
    }
    // Among equal piles the local player's chain pile wins; otherwise the first in search order.
    CMNPile* chain = localPlayer_ != nullptr ? localPlayer_->getChainPile() : nullptr;
    for (CLICardStack* s : best) {
        if (s == chain) {
            return s;
        }
    }
    return best.front();
}

// Returns the first foundation, in order, that is not locked and accepts the stack.
CLICardStack* CLIGameInstance::findSharedTarget(CLICardStack* stack) {
    bool flag = false;
    for (const auto& pile : foundations) {
        CLICardStack* s = stackOf(pile.get());
        if (s != nullptr && !s->netLocked && s->canAcceptStack(stack, flag)) {
            return s;
        }
    }
    return nullptr;
}
