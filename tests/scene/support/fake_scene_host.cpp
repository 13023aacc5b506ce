/*
 * Implements the fake host's recording and track-answering calls. 3D text is stored with the
 * device's world transform and material when a device was given, or with default values when none
 * was. Every frog call reads the `track` table through answerAt, so countFrogsAt,
 * getFrogStackIndex and getFrogSpot agree with the level heights that getFrogTrackPoint adds.
 */
#include "support/fake_scene_host.h"

#include <algorithm>

#include "scene/avatar.h"

namespace qvtest {

void FakeSceneHost::draw3DText(const std::u16string& text, bool useGdiFont) {
    Text entry{text, useGdiFont, {}, {}};
    if (device_ != nullptr) {
        entry.world = device_->transform(qv::gfx::TransformKind::World);
        entry.material = device_->material();
    }
    texts.push_back(entry);
}

// Characters and frogs.
CLIAvatar* FakeSceneHost::findAvatarToFollow(CLIAvatar* chaser) {
    // The first entry in list order wins if it is not null, not the chaser and not fallen. If none
    // qualifies, the result is null.
    for (CLIAvatar* avatar : followList) {
        if (avatar != nullptr && avatar != chaser && avatar->state != kAvatarFallen) {
            return avatar;
        }
    }
    return nullptr;
}

// The search is linear and returns the first entry at the position, so later duplicates are
// ignored. An unlisted position gets a default answer: the origin, no frogs and level 0.
FakeSceneHost::TrackAnswer FakeSceneHost::answerAt(int32_t position) const {
    for (const auto& [at, answer] : track) {
        if (at == position) {
            return answer;
        }
    }
    return {};
}

int32_t FakeSceneHost::countFrogsAt(int32_t position) {
    return answerAt(position).frogs;
}

qv::Vec3 FakeSceneHost::getFrogTrackPoint(int32_t position, int32_t level) {
    qv::Vec3 point = answerAt(position).point;
    // Each level adds 15 units of height, and negative levels count as 0. For example, level 2
    // raises y by 30.
    point.y += 15.0f * static_cast<float>(std::max(level, 0));
    return point;
}

void FakeSceneHost::getFrogStackIndex(int32_t position, qv::Vec3& point, int32_t& level,
                                      CMNPlayer* asker) {
    // The asker is recorded before the answer is worked out, so tests can check who asked and in
    // what order.
    stackAskers.push_back(asker);
    level = answerAt(position).level;
    point = getFrogTrackPoint(position, level);
}

qv::Vec3 FakeSceneHost::getFrogSpot(int32_t position) {
    const int32_t frogs = answerAt(position).frogs;
    // The spot is the top frog's level, frogs−1, so three frogs give level 2, 30 units up.
    // Position 0 and positions with one frog or none stay at level 0.
    return getFrogTrackPoint(position, position != 0 && frogs > 1 ? frogs - 1 : 0);
}

void FakeSceneHost::lowerFrogsAbove(int32_t position, int32_t level) {
    lowered.push_back({position, level});
}

}  // namespace qvtest
