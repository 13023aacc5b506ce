// Where things stand on the table: the shared piles, every seat's piles (seat 0 full size in
// front of the camera, the other seats as small copies of a table in front of their
// characters), the characters and the 46 points of the Ruvod Adad frog track. Table
// coordinates: x to the right, y up, z away from the local player.
#pragma once

#include <array>
#include <cstdint>

#include "platform/math/vec.h"

namespace table_layout {

// Derived once from the base height 0 and the small-table scale.
inline constexpr float kTableHeight = 2.0f;               // h
inline constexpr float kSmallScale = 0.2f;                // s
inline constexpr float kSmallSpacing = 60 * kSmallScale;  // d = 12
inline constexpr float kSmallOffset = 80 * kSmallScale;   // w = 16
inline constexpr float kSmallHeight = 2.3f + kTableHeight;
inline constexpr float kSmallRowZ = 325;
inline constexpr int32_t kFrogTrackPoints = 46;
inline constexpr float kFrogLevelHeight = 15;
inline constexpr float kFinishSpotShift = 10;
inline constexpr qv::Vec3 kDeckParking{-200000, -200000, -200000};
inline constexpr qv::Vec3 kFrogPile{40, 7 + kTableHeight, 150};

qv::Vec3 foundation(int32_t i);
qv::Vec3 middlePile(int32_t i);
// The x about which a small seat's piles are placed.
float seatBaseX(int32_t seat);
qv::Vec3 stock(int32_t seat);
qv::Vec3 waste(int32_t seat);
qv::Vec3 freeCell(int32_t seat, int32_t j, int32_t cellCount);
qv::Vec3 thirteenPile(int32_t seat);
// The four columns of 13 Do Daz Uzavud.
qv::Vec3 thirteenColumn(int32_t seat, int32_t j);
qv::Vec3 column(int32_t seat, int32_t j, int32_t gameType);
// A character's place and whether it is turned about (the local player's, seen from behind).
qv::Vec3 character(int32_t seat, int32_t characterType);
const std::array<qv::Vec3, kFrogTrackPoints>& frogTrack();

}  // namespace table_layout
