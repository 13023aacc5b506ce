/*
 * Pure rules of the heads-up display that keep no state: each function maps a name, a time, a code
 * or a count to a text key, a sound, a number of seconds, a panel size or a panel shift.
 */
#include "client/hud_texts.h"

#include <algorithm>
#include <cmath>

namespace hud {

namespace {

constexpr int32_t kMinCountOffColumns = 6;
constexpr int32_t kMaxPanelRows = 9;

}  // namespace

std::u16string cutName(const std::u16string& name) {
    if (name.size() <= kNameKeep) {
        return name;
    }
    // For example, a 9-character name keeps its first 7 characters and gains "..", 9 characters in
    // all.
    return name.substr(0, kNameKeep) + u"..";
}

CountDownStep countDownStep(double elapsed) {
    // The bounds are strict: 1.0 seconds gives kNone, 1.5 gives kThree and 3.2 gives kOne; kGo
    // never comes from here.
    if (elapsed > 3) {
        return kOne;
    }
    if (elapsed > 2) {
        return kTwo;
    }
    if (elapsed > 1) {
        return kThree;
    }
    return kNone;
}

std::u16string countDownKey(CountDownStep step) {
    switch (step) {
        case kThree:
            return u"chooseGameDlg.three";
        case kTwo:
            return u"chooseGameDlg.two";
        case kOne:
            return u"chooseGameDlg.one";
        case kGo:
            return u"cliGame.go";
        default:
            return {};
    }
}

int32_t countDownSound(CountDownStep step) {
    if (step == kGo) {
        return kGoSound;
    }
    // The three numbers share one sound; kGo has its own.
    return step == kNone ? -1 : kCountDownSound;
}

int32_t middlePileSeconds(double interval, double idleSeconds) {
    double t = interval - idleSeconds;
    // This holds only when the idle time is 0, so an interval of 10 shows 9 from the start, while
    // 2.5 idle seconds show 7.
    if (t == interval) {
        t -= 1;
    }
    // Written as a negation so that a NaN also falls to 0.
    if (!(t >= 0)) {
        t = 0;
    }
    return static_cast<int32_t>(std::trunc(t));
}

std::u16string endReasonKey(int32_t reason) {
    switch (reason) {
        case 1:
            return u"cliGame.winnerWentOut";
        case 2:
            return u"cliGame.shotClockExpired";
        case 3:
            return u"cliGame.unanimousVote";
        case 4:
            return u"cliGame.everyoneQuit";
        case 5:
            return u"cliGame.winnerCheated";
        default:
            return {};
    }
}

std::u16string playerStateKey(int32_t state) {
    static const char16_t* const kKeys[] = {
        u"cliGame.playerStateActive",    u"cliGame.playerStateUnconfirmed",
        u"cliGame.playerStateRejoining", u"cliGame.playerStateQuit",
        u"cliGame.playerStateKicked",    u"cliGame.playerStateLostNet",
        u"cliGame.playerStateTimedOut",  u"cliGame.playerStateRemoved"};
    // The bound matches the eight keys above.
    if (state < 0 || state > 7) {
        return {};
    }
    return kKeys[state];
}

int32_t highScorePanelRows(int32_t entries) {
    // 1 entry gives 0 extra rows, 12 entries are cut to 9.
    return std::clamp(entries - 1, 0, kMaxPanelRows);
}

int32_t seriesPanelRows(int32_t seats) {
    // 3 seats give 4 rows, 0 seats still give 1, and the result never goes above 10.
    return std::clamp(seats + 1, 1, kMaxPanelRows + 1);
}

PanelShift seriesPanelShift(int32_t width, int32_t height) {
    constexpr int32_t kLaidOutWidth = 1024, kPanelRight = 976, kPanelTop = 239;
    constexpr int32_t kBelowResults = 135;
    PanelShift shift;
    if (width > kLaidOutWidth) {
        shift.x = width - kLaidOutWidth;
        return shift;
    }
    if (width <= 0) {
        return shift;
    }
    // For 800 × 600 this gives x = min(0, 799 - 976) = -177 and y = max(0, 150 + 135 - 239) = 46;
    // for a width of 1280 the branch above gives x = 256 and y = 0.
    shift.x = std::min(0, width - 1 - kPanelRight);
    shift.y = std::max(0, height / 4 + kBelowResults - kPanelTop);
    return shift;
}

int32_t countOffColumns(int32_t cards) {
    // 52 cards give 13 columns; anything under 24 gives the minimum of 6.
    return std::max(cards / 4, kMinCountOffColumns);
}

}  // namespace hud
