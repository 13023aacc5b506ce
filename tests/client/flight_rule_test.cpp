/*
 * Checks flightRule, which maps a move case to its flight: duration, start and end lift, and
 * cascade fraction. The case is made of source and target pile types, local or remote, and flags
 * such as card turn, hint or rejection. It also checks that hermitePoint runs from its start point
 * to its end point and is lifted by its tangents.
 */
#include <gtest/gtest.h>

#include "client/animated_move.h"
#include "model/game_types.h"

namespace {

// One expected result: the case fed to flightRule and the four values its path must have, named
// for the trace.
struct Row {
    const char* name;
    CLIFlightCase c;
    double duration;
    float lift, drop, fraction;
};

CLIFlightCase make(int32_t s, int32_t t, bool local) {
    CLIFlightCase c;
    c.sourceType = s;
    c.targetType = t;
    c.local = local;
    return c;
}

// Sets one flag on a copy through a pointer to member; calls nest to set two flags, as in "hinted
// turn".
CLIFlightCase with(CLIFlightCase c, bool CLIFlightCase::*flag) {
    c.*flag = true;
    return c;
}

TEST(FlightRuleTest, FirstMatchingRowDecides) {
    using C = CLIFlightCase;
    // The float constants widened to double, so the exact EXPECT_EQ matches; the double literals
    // 0.025 and 0.1 differ from them in the low bits.
    const double quick = static_cast<double>(0.025f);
    const double recycle = static_cast<double>(0.1f);
    const Row rows[] = {
        {"foundation closes", with(make(3, 3, true), &C::cardTurn), 0.5, 200, -200, 0},
        {"feed", make(ePileFrog, ePileFrogMiddle, false), 0.5, 300, -300, 0},
        {"quick drop", with(make(2, 2, true), &C::quickDrop), quick, 0, 0, 0},
        {"local column turn", with(make(2, 2, true), &C::cardTurn), 0, 200, -200, 0},
        {"local other turn", with(make(4, 4, true), &C::cardTurn), 0, 0, 0, 0},
        {"local deal", make(1, 4, true), 0, 300, -300, 0.05f},
        {"local recycle", make(4, 1, true), 0, 300, -300, 0.05f},
        {"local golf draw", make(1, 7, true), 0, 200, -200, 0},
        {"local auto home", with(make(2, 3, true), &C::automaticMove), 0, -200, -200, 0},
        {"local golf click", with(make(8, 7, true), &C::automaticMove), 0, 200, -200, 0},
        {"local drop", make(2, 3, true), 0, 0, 0, 0},
        {"local refused", with(make(2, 2, true), &C::rejected), 0.5, 300, -300, 0},
        {"local ruled valid", with(make(4, 3, true), &C::ruledValid), 0.5, 300, -300, 0},
        {"remote column turn", with(make(2, 2, false), &C::cardTurn), 0.25, 20, -20, 0},
        {"remote other turn", with(make(5, 5, false), &C::cardTurn), 0, 0, 0, 0},
        {"remote deal", make(1, 4, false), 0.25, 30, -30, 0.05f},
        {"remote recycle", make(4, 1, false), recycle, 30, -30, 0.05f},
        {"remote to middle", make(10, 11, false), 0, 0, 0, 0},
        {"foundation to foundation", make(3, 3, false), 0.25, 200, -200, 0},
        {"remote home", make(2, 3, false), 0, 30, -30, 0},
        {"remote from home", make(3, 2, false), 0.5, 30, -30, 0},
        {"remote otherwise", make(2, 2, false), 0.5, 40, -40, 0},
        {"hinted deal", with(make(1, 4, true), &C::hinted), 0.5, 300, -300, 0.05f},
        {"hinted recycle", with(make(4, 1, true), &C::hinted), 0.25, 300, -300, 0.05f},
        {"hinted turn", with(with(make(2, 2, true), &C::cardTurn), &C::hinted), 0.5, 200, -200, 0},
        {"hinted move", with(make(2, 3, true), &C::hinted), 1.0, 300, -300, 0},
    };
    for (const Row& row : rows) {
        // Puts the row's name into any failure below, so a mismatch names its case.
        SCOPED_TRACE(row.name);
        const CLIFlightPath p = flightRule(row.c);
        EXPECT_EQ(p.duration, row.duration);
        EXPECT_EQ(p.startLift, row.lift);
        EXPECT_EQ(p.endLift, row.drop);
        EXPECT_EQ(p.cascadeFraction, row.fraction);
    }
}

TEST(FlightRuleTest, HermiteRunsFromStartToEndAndLiftsByTheTangents) {
    const qv::Vec3 p0{0, 0, 0}, p1{100, 0, 0}, t0{0, 300, 0}, t1{0, -300, 0};
    EXPECT_EQ(hermitePoint(p0, t0, p1, t1, 0), p0);
    EXPECT_EQ(hermitePoint(p0, t0, p1, t1, 1), p1);
    const qv::Vec3 mid = hermitePoint(p0, t0, p1, t1, 0.5f);
    // At t = 0.5 both position weights are 0.5 and the tangents have no x, so x = 0.5·100 = 50.
    EXPECT_FLOAT_EQ(mid.x, 50);
    // Weights 0.125 and -0.125 on tangents 300 and -300 give 37.5 + 37.5 = 75.
    EXPECT_FLOAT_EQ(mid.y, 300 * 0.125f + 300 * 0.125f);  // (t3-2t2+t)·a - (t3-t2)·a
}

}  // namespace
