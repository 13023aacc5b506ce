// CMNGameInstance, computer players: the pacing tables, the standing of a player against the
// first player, the paced delay after a computer move and the settle test of a move's piles.
#include <cmath>
#include <limits>

#include "foundation/app_clock.h"
#include "model/computer_pacing.h"
#include "model/game_instance.h"
#include "platform/random.h"

namespace {

// One value per difficulty 1 to 3.
struct PerDifficulty {
    double easy;
    double normal;
    double hard;

    // Any difficulty outside the three levels reads as 0.0. An unset difficulty therefore gives
    // zero delays, zero jitter and zero standing thresholds.
    double at(int32_t difficulty) const {
        switch (difficulty) {
            case eDifficultyEasy:
                return easy;
            case eDifficultyNormal:
                return normal;
            case eDifficultyHard:
                return hard;
            default:
                return 0.0;
        }
    }
};

constexpr PerDifficulty kNone{0.0, 0.0, 0.0};
// Seconds for easy, normal and hard in that order. The easier the level, the longer a computer
// waits before moving.
constexpr PerDifficulty kMinDelay{3.0, 2.0, 1.0};
constexpr PerDifficulty kMaxDelay{8.0, 7.0, 6.0};
// The two Click tables stand in for kMaxDelay and kJitter only when stockClick is set and
// clickMatters accepts the variant.
constexpr PerDifficulty kMaxDelayClick{4.0, 3.0, 2.0};
constexpr PerDifficulty kJitter{3.5, 3.0, 2.5};
constexpr PerDifficulty kJitterClick{2.0, 1.5, 1.0};

// Klondike and 13 Do Daz Uzavud wait less after a stock click.
bool clickMatters(int32_t gameType) {
    return gameType == eGameKlondike || gameType == eGameThirteen;
}

// Normalisers of the standing.
constexpr float kKlondikePointsScale = 26000.0f;
constexpr float kThirteenCardsScale = 13.0f;
constexpr float kProgressScale = 45.0f;

}  // namespace

// The stockClick flag never changes the minimum; only the maximum and the jitter shrink after a
// stock click. Golf always gets 0.
double getMinThinkDelay(int32_t gameType, int32_t difficulty, bool) {
    return gameType == eGameGolf ? 0.0 : kMinDelay.at(difficulty);
}

double getMaxThinkDelay(int32_t gameType, int32_t difficulty, bool stockClick) {
    if (gameType == eGameGolf) {
        return 0.0;
    }
    return (stockClick && clickMatters(gameType) ? kMaxDelayClick : kMaxDelay).at(difficulty);
}

// A standing at or below this value gives the shortest delay, and one at or above getStandingHigh
// gives the longest. Golf and unknown variants get 0 for both thresholds.
float getStandingLow(int32_t gameType, int32_t difficulty) {
    // Single-precision thresholds, as the standing they are compared with.
    switch (gameType) {
        case eGameKlondike:
        case eGameFreecell:
            return static_cast<float>(PerDifficulty{-0.2, -0.05, 0.0}.at(difficulty));
        case eGameThirteen:
            return static_cast<float>(PerDifficulty{-0.4, -0.15, 0.1}.at(difficulty));
        case eGameRuvodAdad:
            return static_cast<float>(PerDifficulty{-0.15, 0.0, 0.1}.at(difficulty));
        default:
            return static_cast<float>(kNone.at(difficulty));
    }
}

float getStandingHigh(int32_t gameType, int32_t difficulty) {
    switch (gameType) {
        case eGameKlondike:
        case eGameFreecell:
            return static_cast<float>(PerDifficulty{-0.1, 0.05, 0.1}.at(difficulty));
        case eGameThirteen:
            return static_cast<float>(PerDifficulty{-0.1, 0.15, 0.3}.at(difficulty));
        case eGameRuvodAdad:
            return static_cast<float>(PerDifficulty{-0.05, 0.15, 0.2}.at(difficulty));
        default:
            return static_cast<float>(kNone.at(difficulty));
    }
}

double getThinkJitter(int32_t gameType, int32_t difficulty, bool stockClick) {
    if (gameType == eGameGolf) {
        return 0.0;
    }
    return (stockClick && clickMatters(gameType) ? kJitterClick : kJitter).at(difficulty);
}

// A positive result means the player is ahead of player 0, and a negative one means behind.
// Comparing player 0 with itself gives 0, and so does a null player or a missing player 0.
float CMNGameInstance::getStanding(const CMNPlayer* player) const {
    const CMNPlayer* first = getPlayer(0);
    if (player == nullptr || first == nullptr) {
        return 0.0f;
    }
    switch (options.type) {
        case eGameKlondike:
        case eGameFreecell:
            // For example, a player 1300 points ahead gets 1300 / 26000 = 0.05, which is exactly
            // the normal-level high threshold.
            return static_cast<float>(player->points - first->points) / kKlondikePointsScale;
        case eGameThirteen:
            // The operands are reversed here because fewer cards left on one's own pile counts as
            // ahead. Three cards fewer than player 0 gives 3 / 13 ≈ 0.23.
            return static_cast<float>(getThirteenPileCount(first) - getThirteenPileCount(player)) /
                   kThirteenCardsScale;
        case eGameRuvodAdad:
            return static_cast<float>(player->progress - first->progress) / kProgressScale;
        default:
            // Golf has no standing: every comparison with it fails.
            return std::numeric_limits<float>::quiet_NaN();
    }
}

// The result is built in three steps: start from the minimum, let the ceiling grow with player 0's
// completion, then interpolate between the two by standing before adding jitter.
double CMNGameInstance::getComputerThinkDelay(const CMNPlayer* player, bool stockClick) const {
    const int32_t type = options.type;
    const int32_t difficulty = options.difficulty;
    const float standing = getStanding(player);
    const CMNPlayer* first = getPlayer(0);
    const double completion = first != nullptr ? first->getCompletion() : 0.0;
    const double jitter = getThinkJitter(type, difficulty, stockClick);

    const double lo = getMinThinkDelay(type, difficulty, stockClick);
    // With completion 0 the ceiling equals lo, so the delay is fixed at lo and there is no jitter.
    // Example for Klondike on normal with no click and completion 0.5: hi = 2 + (7 − 2) · 0.5 =
    // 4.5.
    const double hi = lo + (getMaxThinkDelay(type, difficulty, stockClick) - lo) * completion;
    const float sLo = getStandingLow(type, difficulty);
    const float sHi = getStandingHigh(type, difficulty);

    double delay = lo;
    if (std::isnan(standing) || standing <= sLo) {
        delay = lo;
    } else if (standing >= sHi) {
        delay = hi;
    } else {
        // Continuing that example with standing 0, sLo −0.05 and sHi 0.05: the fraction is 0.05 /
        // 0.1 = 0.5, so the delay is 2 + 0.5 · 2.5 = 3.25.
        delay =
            lo + static_cast<double>(standing - sLo) / static_cast<double>(sHi - sLo) * (hi - lo);
    }
    // The random share counts in whole seconds only: below one second it is 0.
    const int32_t range = static_cast<int32_t>(std::trunc(jitter * 1000.0 * completion));
    // This check guards the modulo against zero. In the example, range = trunc(3.0 · 1000 · 0.5) =
    // 1500, and (rand % 1500) / 1000 adds either 0 or 1.
    if (range > 0) {
        delay += static_cast<double>((qv::wfRand() % range) / 1000);
    }
    return delay;
}

// A null pile counts as settled. A real pile is settled once strictly more than settleInterval
// seconds have passed since it was last touched, so on hard that is 0.5 s.
bool CMNGameInstance::havePilesSettled(const CMNPile* a, const CMNPile* b) const {
    const double now = gCurrentTime.load();
    auto settled = [this, now](const CMNPile* pile) {
        return pile == nullptr || now - pile->lastTouched > settleInterval;
    };
    return settled(a) && settled(b);
}
