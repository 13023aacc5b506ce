/*
 * A pick box over a seat that is never drawn: its world box comes from a fixed table of seat x
 * positions chosen by the player's index, computeBounds stores that box relative to the object's
 * position, and clearMarker marks any linked marker object dead and drops the link.
 */
#include "client/player_zone.h"

#include "model/player.h"

namespace {

constexpr float kSeatX[] = {0, -487, -347, -207};
constexpr float kHalfWidth = 62.5f;
constexpr float kBottom = 4.1f;
constexpr float kTop = 9.1f;
constexpr float kNear = 155;
constexpr float kFar = 365;

}  // namespace

CLIPlayerZone::CLIPlayerZone() {
    objectType = kObjectPlayerZone;
}

CLIPlayerZone::~CLIPlayerZone() {
    // The marker is marked dead when the zone goes, so the marker does not outlive it.
    clearMarker({}, {}, {});
}

void CLIPlayerZone::setPlayer(CMNPlayer* p) {
    player = p;
    playerIndex = p != nullptr ? p->index : -1;
}

void CLIPlayerZone::getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax) {
    // An index outside 0 to 3 falls back to x 0; seat 1 gives a box from -549.5 to -424.5.
    const float x = playerIndex >= 0 && playerIndex < 4 ? kSeatX[playerIndex] : 0;
    outMin = {x - kHalfWidth, kBottom, kNear};
    outMax = {x + kHalfWidth, kTop, kFar};
}

void CLIPlayerZone::computeBounds() {
    qv::Vec3 lo, hi;
    getWorldBounds(lo, hi);
    // The world box is fixed, so the stored bounds are offset by the position to cancel it back
    // out.
    boundsMin = lo - position;
    boundsMax = hi - position;
}

void CLIPlayerZone::clearMarker(qv::Vec3, qv::Vec3, qv::Vec3) {
    if (marker != nullptr) {
        marker->dead = true;
        marker = nullptr;
    }
}
