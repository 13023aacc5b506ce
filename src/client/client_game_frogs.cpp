// Client game, the Ruvod Adad frog track: where a track position lies, how many frogs stand
// there, the level a hopping frog lands on and the drop of the frogs above a leaving one.
#include <algorithm>
#include <vector>

#include "client/client_game.h"
#include "client/client_player.h"
#include "client/table_layout.h"
#include "foundation/log.h"
#include "scene/avatar.h"
#include "scene/frog.h"

namespace tl = table_layout;

namespace {

constexpr int32_t kFinish = CMNPlayer::kMaxProgress;

}  // namespace

int32_t CLIGameInstance::countFrogsAt(int32_t position) {
    return static_cast<int32_t>(std::count_if(
        players.begin(), players.end(), [&](const auto& p) { return p->progress == position; }));
}

qv::Vec3 CLIGameInstance::getFrogTrackPoint(int32_t position, int32_t level) {
    if (frogTrack_.size() != static_cast<size_t>(tl::kFrogTrackPoints)) {
        return {};
    }
    if (position > kFinish) {
        qv::Vec3 finish = frogTrack_.back();
        finish.z += tl::kFinishSpotShift;
        return finish;
    }
    qv::Vec3 point = frogTrack_[static_cast<size_t>(std::max(position, 0))];
    if (level > 0) {
        point.y += tl::kFrogLevelHeight * static_cast<float>(level);
    }
    return point;
}

void CLIGameInstance::getFrogStackIndex(int32_t position, qv::Vec3& point, int32_t& level,
                                        CMNPlayer* asker) {
    level = 0;
    if (position > kFinish) {
        return;
    }
    const int32_t q = std::max(position, 0);
    // Every other frog counts where it stands or will stand once its hop or drop is over; the
    // newcomer takes the lowest level none of them holds, so the pile stays one frog a level.
    std::vector<bool> taken(players.size() + 1, false);
    for (const auto& p : players) {
        if (p.get() == asker) {
            continue;
        }
        const CLIFrog* frog = static_cast<CLIPlayer*>(p.get())->getFrog();
        if (frog == nullptr || frog->restingSquare() != q) {
            continue;
        }
        const int32_t held = frog->restingLevel();
        if (held >= 0 && static_cast<size_t>(held) < taken.size()) {
            taken[static_cast<size_t>(held)] = true;
        }
    }
    while (taken[static_cast<size_t>(level)]) {
        ++level;
    }
    gLog.log(1, u"numThere=%d", level);
    point = getFrogTrackPoint(q, 0);
    if (position > 0 && level > 0) {
        point.y += tl::kFrogLevelHeight * static_cast<float>(level);
    }
}

qv::Vec3 CLIGameInstance::getFrogSpot(int32_t position) {
    if (position > kFinish) {
        return getFrogTrackPoint(position, 0);
    }
    const int32_t n = countFrogsAt(position);
    qv::Vec3 point = getFrogTrackPoint(std::max(position, 0), 0);
    if (position != 0 && n > 1) {
        point.y += tl::kFrogLevelHeight * static_cast<float>(n - 1);
    }
    return point;
}

void CLIGameInstance::lowerFrogsAbove(int32_t position, int32_t level) {
    // Standing, dropping or still in the air towards the position: each takes the level below
    // at once, so a frog that arrives meanwhile counts the pile as it will be.
    for (const auto& p : players) {
        CLIFrog* frog = static_cast<CLIPlayer*>(p.get())->getFrog();
        if (frog != nullptr && frog->restingSquare() == position && frog->restingLevel() > level) {
            frog->dropOneLevel();
        }
    }
}

CLIAvatar* CLIGameInstance::findAvatarToFollow(CLIAvatar* chaser) {
    for (const auto& p : players) {
        CLIAvatar* avatar = static_cast<CLIPlayer*>(p.get())->getAvatar();
        if (avatar != nullptr && avatar != chaser && avatar->state != kAvatarFallen) {
            return avatar;
        }
    }
    return nullptr;
}
