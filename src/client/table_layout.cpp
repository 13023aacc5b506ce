/*
 * Pure functions that turn a seat and a pile index into table coordinates. Seat 0 uses hand-set
 * full-size spots, and every other seat is placed around seatBaseX at the small scale, height 4.3
 * and row z 325. No state is kept apart from the frog track, which is built once.
 */
#include "client/table_layout.h"

#include "model/game_types.h"

namespace table_layout {

namespace {

// 9 units high.
constexpr float kSharedPileY = 7 + kTableHeight;
constexpr float kPileSpacing = 90;
constexpr float kRowSpacing = 100;
constexpr float kSeatSpacing = 140;
constexpr float kSeatOrigin = -520;

}  // namespace

qv::Vec3 foundation(int32_t i) {
    // Four piles to a row: i = 5 gives x = 90 - 80 = 10 and z = 100 + 7 = 107, which is 7 further
    // than the matching middle pile.
    return {kPileSpacing * static_cast<float>(i % 4) - 80, kSharedPileY,
            kRowSpacing * static_cast<float>(i / 4) + 7};
}

qv::Vec3 middlePile(int32_t i) {
    return {kPileSpacing * static_cast<float>(i % 4) - 80, kSharedPileY,
            kRowSpacing * static_cast<float>(i / 4)};
}

float seatBaseX(int32_t seat) {
    // Seat 1 is at -520, seat 2 at -380 and seat 3 at -240.
    return static_cast<float>(seat - 1) * kSeatSpacing + kSeatOrigin;
}

qv::Vec3 stock(int32_t seat) {
    if (seat == 0) {
        return {-450, kTableHeight, 20};
    }
    return {seatBaseX(seat), kSmallHeight, kSmallRowZ};
}

qv::Vec3 waste(int32_t seat) {
    if (seat == 0) {
        return {-375, kTableHeight, 20};
    }
    return {seatBaseX(seat) + kSmallSpacing, kSmallHeight, kSmallRowZ};
}

qv::Vec3 freeCell(int32_t seat, int32_t j, int32_t cellCount) {
    const float fj = static_cast<float>(j);
    if (seat != 0) {
        // A small seat's cells start one spacing left of the base: j = 0 is at base - 12.
        return {seatBaseX(seat) - kSmallSpacing + fj * kSmallSpacing, kSmallHeight, kSmallRowZ};
    }
    // At seat 0 the cell count picks the row's start and step: 6 cells from -512 in steps of 68, 5
    // from -490 in steps of 70, any other count from -444 in steps of 70.
    if (cellCount == 6) {
        return {-512 + fj * 68, kTableHeight, 20};
    }
    if (cellCount == 5) {
        return {-490 + fj * 70, kTableHeight, 20};
    }
    return {-444 + fj * 70, kTableHeight, 20};
}

qv::Vec3 thirteenPile(int32_t seat) {
    if (seat == 0) {
        return {-80, kTableHeight, -146};
    }
    // z = 325 - 24 - 8 = 293.
    return {seatBaseX(seat) + 3 * kSmallSpacing, kSmallHeight,
            kSmallRowZ - 1.5f * kSmallOffset - 0.5f * kSmallOffset};
}

qv::Vec3 thirteenColumn(int32_t seat, int32_t j) {
    constexpr float kSeatZeroX[] = {-260, -170, 10, 100};
    constexpr float kSmallSteps[] = {1, 2, 4, 5};
    // Any j is clamped into 0 to 3 before it indexes the tables.
    const int32_t k = j < 0 ? 0 : (j > 3 ? 3 : j);
    if (seat == 0) {
        return {kSeatZeroX[k], kTableHeight, -100};
    }
    // The steps skip 3, which leaves a gap: for seat 1 the x values are -508, -496, -472 and -460,
    // at z = 325 - 24 = 301.
    return {seatBaseX(seat) + kSmallSteps[k] * kSmallSpacing, kSmallHeight,
            kSmallRowZ - 1.5f * kSmallOffset};
}

qv::Vec3 column(int32_t seat, int32_t j, int32_t gameType) {
    const float fj = static_cast<float>(j);
    if (seat == 0) {
        // Freecell's columns start 90 further left than the other games'.
        const float x0 = gameType == eGameFreecell ? -440 : -350;
        return {x0 + kPileSpacing * fj, kTableHeight, -100};
    }
    return {seatBaseX(seat) + fj * kSmallSpacing, kSmallHeight, kSmallRowZ - 1.5f * kSmallOffset};
}

qv::Vec3 character(int32_t seat, int32_t characterType) {
    if (seat == 0) {
        // Character type 1 stands at z 100; every other type stands at 90.
        return {-400, 1150, characterType == 1 ? 100.0f : 90.0f};
    }
    return {seatBaseX(seat), 1152.3f, 370};
}

const std::array<qv::Vec3, kFrogTrackPoints>& frogTrack() {
    // Built on the first call and returned by reference, so callers share one array.
    static const std::array<qv::Vec3, kFrogTrackPoints> kTrack = {{
        {-505, 1, -100}, {-505, 1, -70}, {-505, 1, -40}, {-505, 1, -10}, {-505, 1, 20},
        {-505, 1, 50},   {-469, 1, 50},  {-433, 1, 50},  {-433, 1, 20},  {-397, 1, 20},
        {-361, 1, 20},   {-361, 1, 50},  {-325, 1, 50},  {-289, 1, 50},  {-289, 1, 20},
        {-253, 1, 20},   {-217, 1, 20},  {-217, 1, 50},  {-217, 1, 80},  {-217, 1, 110},
        {-217, 6, 177},  {-217, 6, 211}, {-181, 6, 211}, {-91, 9, 214},  {-58, 9, 214},
        {-22, 9, 214},   {-22, 9, 247},  {-22, 9, 278},  {-22, 9, 309},  {-22, 9, 342},
        {14, 9, 342},    {47, 9, 342},   {80, 9, 342},   {113, 9, 342},  {146, 9, 342},
        {179, 9, 342},   {215, 9, 342},  {215, 9, 312},  {215, 9, 280},  {215, 9, 249},
        {215, 9, 218},   {215, 9, 187},  {179, 9, 187},  {143, 9, 187},  {143, 9, 217},
        {143, 9, 247},
    }};
    return kTrack;
}

}  // namespace table_layout
