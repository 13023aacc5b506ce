// The pacing tables of computer players: how long a computer player waits after a move, by
// variant and difficulty (1 easy to 3 hard; any other value gives 0 everywhere). The
// stock-click flag matters only in Klondike and 13 Do Daz Uzavud, where a stock click is
// followed by a shorter wait. Delays and jitter are in seconds; the standing thresholds are
// normalised leads over the first player (see CMNGameInstance::getStanding).
#pragma once

#include <cstdint>

double getMinThinkDelay(int32_t gameType, int32_t difficulty, bool stockClick);
double getMaxThinkDelay(int32_t gameType, int32_t difficulty, bool stockClick);
float getStandingLow(int32_t gameType, int32_t difficulty);
float getStandingHigh(int32_t gameType, int32_t difficulty);
double getThinkJitter(int32_t gameType, int32_t difficulty, bool stockClick);
