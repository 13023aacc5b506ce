// One flight of cards across the table: the moving stack, the piles it leaves and reaches,
// its curve (a cubic Hermite path with tangents that only lift), its timing and its cascade
// (the cards that follow it one by one), and the flags that tell the client game how to apply
// it when it lands. The client game owns every flight and keeps it in one of its flight lists.
#pragma once

#include <cstdint>

#include "platform/math/vec.h"

class CMNPlayer;
class CLICardStack;

// Everything a move request says about a move; the flight keeps it.
struct CLIMoveRequest {
    CMNPlayer* player = nullptr;  // none for the dealer's feed and for card turns
    CLICardStack* source = nullptr;
    CLICardStack* target = nullptr;
    CLICardStack* stack = nullptr;  // the moving cards, taken from the source
    bool network = false;           // a networked local move: send it and wait for the server
    double serverSeconds = -1.0;    // shot-clock seconds to set when applied; -1 none
    int32_t points = 0;
    int32_t progress = 0;
    bool turnOver = false;
    int32_t cascadeCount = 0;  // cards still to follow from the source
    int32_t totalCards = 0;
    bool quickDrop = false;
    bool slowDrop = false;
    bool automaticMove = false;
    bool goingOut = false;
    bool ruledValid = false;
    bool immediate = false;       // the server's immediate move: its landing lifts the hold
    bool serverAccepted = false;  // a move the server accepted: judged as the server judged it
    // The mover's points and progress after a server move, as the server counted them, and the
    // server's number of the message that carried them; -1: the move brought none.
    int32_t serverSequence = -1;
    int32_t serverTotal = 0;
    int32_t serverProgressTotal = 0;
    // A server move whose chain was counted as it came: the mover's chain pile and count
    // before it, which its landing counts the move's bonus from.
    bool chainCounted = false;
    int32_t chainPileBefore = -1;
    int32_t chainCountBefore = 0;
};

// What the flight rules look at, and what they give.
struct CLIFlightCase {
    int32_t sourceType = 0;
    int32_t targetType = 0;
    bool local = false;  // the moving player (or the piles' owner) sits at seat 0
    bool cardTurn = false;
    bool quickDrop = false;
    bool automaticMove = false;
    bool rejected = false;
    bool ruledValid = false;
    bool hinted = false;  // the moving player's hinted move
};
struct CLIFlightPath {
    double duration = 0;
    float startLift = 0;  // the tangents' heights
    float endLift = 0;
    float cascadeFraction = 0;
};
// The flight rules: the first matching case of the table decides, local refusals and rulings
// after it, a hinted move last.
CLIFlightPath flightRule(const CLIFlightCase& c);

// The point at t of the cubic Hermite curve from p0 (tangent t0) to p1 (tangent t1).
qv::Vec3 hermitePoint(const qv::Vec3& p0, const qv::Vec3& t0, const qv::Vec3& p1,
                      const qv::Vec3& t1, float t);

class CLIAnimatedMove {
public:
    // A duration handed to a flight start that means: the flight rules decide.
    static constexpr double kRuleDuration = -2.0;

    explicit CLIAnimatedMove(const CLIMoveRequest& request) : move(request) {}

    void freeze() { frozen = true; }
    // Continues where it was frozen: the paused seconds do not count as flown.
    void resume(double pausedSeconds) {
        frozen = false;
        startTime += pausedSeconds;
    }
    // The cards of the whole move that fly in this flight or have flown before it.
    bool isLastCard() const { return cascadeIndex <= 0; }
    bool isFirstCard() const { return !followUp; }

    CLIMoveRequest move;
    bool returning = false;
    double startTime = 0;
    double duration = 0;  // 0: completes on the next step
    bool frozen = false;
    qv::Vec3 endPosition;
    qv::Vec3 startPosition;
    float startRoll = 0;  // 0 face up, pi face down
    float endRoll = 0;
    qv::Vec3 endTangent;  // only the heights are set
    qv::Vec3 startTangent;
    int32_t cascadeIndex = 0;  // cards of the move that follow this one
    uint32_t cascadeId = 0;    // shared by the flights of one cascade; 0 for a single flight
    float cascadeFraction = 0;
    bool followUp = false;
    bool locked = false;      // the flight frees its piles when it is done (a cascade's last)
    bool holdsPiles = false;  // counted on its piles' flight locks until it is finished
    bool keepOrder = false;   // set by a reversal: the cards are not turned back on landing
    int32_t landedCount = 0;
    bool cardTurn = false;
    int32_t cardIndex = -1;
    bool rejected = false;
    int32_t rejectionReason = -1;
    // The player a going-out flight takes out; also carried by the flight that inherits it.
    CMNPlayer* outPlayer = nullptr;
    // The player whose thinking waits for this flight.
    CMNPlayer* thinker = nullptr;
    // A reversal that took no time landed at once: the flight is done.
    bool landedAtOnce = false;
    // A taken-back own move flying home while the server's answer is awaited: its piles stay
    // locked when it lands.
    bool waitingAnswer = false;
};
