// Frames of an animated model: tree order, name search and the pose of an animated frame at a
// time, read from its key tracks.
#include "scene/model_frame.h"

#include <cmath>

namespace qv::scene {

namespace {

struct KeyPair {
    size_t k1 = 0;
    size_t k2 = 0;
    float blend = 0;
};

// The keys around time t of a track read at t modulo its last key time. A track whose last key
// is at 0 (one key, or all at 0) is read at t itself, so that it shows its first key.
template <typename T>
KeyPair findKeys(const std::vector<XKey<T>>& keys, float t) {
    const auto last = static_cast<float>(keys.back().time);
    const float at = last > 0 ? std::fmod(t, last) : t;
    KeyPair pair;
    size_t k2 = 0;
    while (k2 < keys.size() && static_cast<float>(keys[k2].time) <= at) {
        ++k2;
    }
    if (k2 == keys.size()) {
        return pair;  // both the first key
    }
    pair.k2 = k2;
    pair.k1 = k2 == 0 ? 0 : k2 - 1;
    const auto t1 = static_cast<float>(keys[pair.k1].time);
    const auto t2 = static_cast<float>(keys[pair.k2].time);
    pair.blend = t1 == t2 ? 0 : (at - t1) / (t2 - t1);
    return pair;
}

}  // namespace

int32_t animationIndexOf(std::string_view setName) {
    static constexpr std::string_view kNames[] = {"walk",   "static", "jump",        "fall",
                                                  "taunt1", "taunt2", "celebration", "stand"};
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (setName == kNames[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

ModelFrame::~ModelFrame() {
    while (sibling) {
        std::unique_ptr<ModelFrame> next = std::move(sibling->sibling);
        sibling = std::move(next);
    }
}

void ModelFrame::addChild(std::unique_ptr<ModelFrame> frame) {
    if (!child) {
        child = std::move(frame);
        return;
    }
    frame->sibling = std::move(child->sibling);
    child->sibling = std::move(frame);
}

ModelFrame* ModelFrame::findFrame(std::string_view frameName) {
    if (name == frameName) {
        return this;
    }
    for (ModelFrame* c = child.get(); c; c = c->sibling.get()) {
        if (ModelFrame* found = c->findFrame(frameName)) {
            return found;
        }
    }
    return nullptr;
}

void ModelFrame::setAnimationIndex(int32_t index) {
    animationIndex = index;
    for (ModelFrame* c = child.get(); c; c = c->sibling.get()) {
        c->setAnimationIndex(index);
    }
}

void ModelFrame::setTime(float t) {
    if (!frameToAnimate) {
        return;  // an animation that names no frame has nothing to move
    }
    if (!matrixKeys.empty()) {
        const KeyPair p = findKeys(matrixKeys, t);
        frameToAnimate->matRot = matrixKeys[p.blend > 0.5f ? p.k2 : p.k1].value;
        return;
    }
    Mat4 m;
    if (!scaleKeys.empty()) {
        const KeyPair p = findKeys(scaleKeys, t);
        const Vec3 s = lerp(scaleKeys[p.k1].value, scaleKeys[p.k2].value, p.blend);
        m = m * scaling(s.x, s.y, s.z);
    }
    if (!rotationKeys.empty()) {
        const KeyPair p = findKeys(rotationKeys, t);
        const size_t n = rotationKeys.size();
        const size_t k0 = p.k1 == 0 ? n - 1 : p.k1 - 1;
        const size_t k3 = p.k2 + 1 == n ? 0 : p.k2 + 1;
        Quat a, b, c;
        squadSetup(rotationKeys[k0].value, rotationKeys[p.k1].value, rotationKeys[p.k2].value,
                   rotationKeys[k3].value, a, b, c);
        Quat q = squad(rotationKeys[p.k1].value, a, b, c, p.blend);
        q.w = -q.w;
        m = m * rotationMatrix(q);
    }
    if (!positionKeys.empty()) {
        const KeyPair p = findKeys(positionKeys, t);
        const Vec3 v = lerp(positionKeys[p.k1].value, positionKeys[p.k2].value, p.blend);
        m = m * translation(v);
    } else {
        const Mat4& rest = frameToAnimate->matRotOrig;
        m = m * translation(rest[3][0], rest[3][1], rest[3][2]);
    }
    if (!scaleKeys.empty() || !rotationKeys.empty() || !positionKeys.empty()) {
        frameToAnimate->matRot = m;
    }
}

}  // namespace qv::scene
