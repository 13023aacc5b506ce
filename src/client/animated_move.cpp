/*
 * Decides how each card flight across the table looks, as a duration, start and end tangent
 * heights and a cascade fraction, and evaluates the curve those tangents shape. tableRule goes
 * through fixed cases in order and returns the first match. Local moves collect a choice that a
 * refusal or ruling then replaces. flightRule applies tableRule and then changes the result for a
 * hinted move. hermitePoint gives the position along a flight from its ends and tangents.
 */
#include "client/animated_move.h"

#include "model/game_types.h"

namespace {

// Single-precision constants, widened where a duration is a double.
constexpr float kQuickDropSeconds = 0.025f;
constexpr float kRemoteRecycleSeconds = 0.1f;
constexpr float kCascadeFraction = 0.05f;

CLIFlightPath path(double duration, float lift, float drop, float fraction = 0.0f) {
    return {duration, lift, drop, fraction};
}

CLIFlightPath tableRule(const CLIFlightCase& c) {
    const int32_t s = c.sourceType;
    const int32_t t = c.targetType;
    const bool stockToWaste = s == ePileStock && t == ePileWaste;
    const bool wasteToStock = s == ePileWaste && t == ePileStock;
    // These two cases come before the local test, so they apply to local and remote moves alike.
    if (c.cardTurn && s == ePileFoundation) {
        return path(0.5, 200, -200);
    }
    if (s == ePileFrog && t == ePileFrogMiddle) {
        return path(0.5, 300, -300);
    }
    if (c.local) {
        // With no local case matching, p keeps its defaults: duration 0 and no lift.
        CLIFlightPath p;
        if (c.quickDrop) {
            p = path(kQuickDropSeconds, 0, 0);
        } else if (c.cardTurn && s == ePileColumn) {
            p = path(0, 200, -200);
        } else if (c.cardTurn) {
            p = path(0, 0, 0);
        } else if (stockToWaste || wasteToStock) {
            p = path(0, 300, -300, kCascadeFraction);
        } else if (s == ePileStock && t == ePileDiscard) {
            p = path(0, 200, -200);
        } else if (c.automaticMove && t == ePileFoundation) {
            p = path(0, -200, -200);
        } else if (c.automaticMove && s == ePileGolfColumn && t == ePileDiscard) {
            p = path(0, 200, -200);
        }
        // A refusal or a ruling replaces whatever was chosen above, a quick drop included, with a
        // half-second flight lifted 300.
        if (c.rejected || c.ruledValid) {
            p = path(0.5, 300, -300);
        }
        return p;
    }
    // From here on the moves are remote ones, and card turns are settled first.
    if (c.cardTurn) {
        return s == ePileColumn ? path(0.25, 20, -20) : path(0, 0, 0);
    }
    if (stockToWaste) {
        return path(0.25, 30, -30, kCascadeFraction);
    }
    if (wasteToStock) {
        return path(kRemoteRecycleSeconds, 30, -30, kCascadeFraction);
    }
    if (t == ePileFrogMiddle) {
        return path(0, 0, 0);
    }
    if (s == ePileFoundation && t == ePileFoundation) {
        return path(0.25, 200, -200);
    }
    if (t == ePileFoundation) {
        return path(0, 30, -30);
    }
    if (s == ePileFoundation) {
        return path(0.5, 30, -30);
    }
    return path(0.5, 40, -40);
}

}  // namespace

CLIFlightPath flightRule(const CLIFlightCase& c) {
    CLIFlightPath p = tableRule(c);
    // For a hinted move only the duration changes in the three named cases. In any other case the
    // whole path becomes a one-second flight lifted 300 that keeps its cascade fraction.
    if (!c.hinted) {
        return p;
    }
    const bool stockToWaste = c.sourceType == ePileStock && c.targetType == ePileWaste;
    const bool wasteToStock = c.sourceType == ePileWaste && c.targetType == ePileStock;
    if (stockToWaste) {
        p.duration = 0.5;
    } else if (wasteToStock) {
        p.duration = 0.25;
    } else if (c.cardTurn) {
        p.duration = 0.5;
    } else {
        p = path(1.0, 300, -300, p.cascadeFraction);
    }
    return p;
}

qv::Vec3 hermitePoint(const qv::Vec3& p0, const qv::Vec3& t0, const qv::Vec3& p1,
                      const qv::Vec3& t1, float t) {
    // The standard cubic Hermite weights: t = 0 gives p0 and t = 1 gives p1. At t = 0.5 the
    // weights are 0.5, 0.125, 0.5 and -0.125.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return p0 * (2 * t3 - 3 * t2 + 1) + t0 * (t3 - 2 * t2 + t) + p1 * (-2 * t3 + 3 * t2) +
           t1 * (t3 - t2);
}
