// The skinned model's animation clock (rates by animation and file, the looping walk and the
// once-played sets) and the bounding sphere that centres a freshly loaded model.
#include <cmath>

#include "foundation/app_clock.h"
#include "scene/skinned_mesh_model.h"

namespace qv::scene {

namespace {

// A clock past this restarts at 0, before single precision loses the ticks.
constexpr float kMaxAnimationTime = 1e15f;

}  // namespace

// Resets the shared clock and resumes playing. The index is not checked, and one that matches no
// set animates nothing.
void SkinnedMeshModel::setAnimation(int32_t animationSet) {
    xCurAnim_ = animationSet;
    if (deHead_) {
        deHead_->time = 0;
    }
    playing_ = true;
}

float SkinnedMeshModel::animationRate() const {
    if (xFilename_ == u"frog.x") {
        return frogRate_;
    }
    // The frog uses frogRate_ for every animation. Other files tick at 25 for the celebration and
    // 21 otherwise.
    return xCurAnim_ == kAnimCelebration ? 25.0f : 21.0f;
}

int32_t SkinnedMeshModel::advanceTime() {
    if (!playing_ || !deHead_) {
        return 0;
    }
    const float rate = animationRate();
    DrawElement& element = *deHead_;
    // For example, rate 21 and a frame time of 0.02 advance the clock by 2 × 21 × 0.02 = 0.84
    // ticks.
    element.time += 2.0f * rate * static_cast<float>(gFrameTime.load());
    if (element.time > kMaxAnimationTime) {
        element.time = 0;
    }
    const ModelFrame* set = nullptr;
    for (ModelFrame* frame = element.animatedHead; frame; frame = frame->nextAnimated) {
        if (frame->animationIndex != xCurAnim_) {
            continue;
        }
        if (!set) {
            // The set is taken from the first matching animation's parent and used for all the
            // others.
            set = frame->parent;
        }
        // The walk, or an animation with no set, gets the clock passed on unclamped.
        if (!set || set->animationIndex == kAnimWalk) {
            frame->setTime(element.time);
            continue;
        }
        const auto setEnd = static_cast<float>(set->lastKeyTime);
        // A once-played set stops at its last key. playing_ turns false, and advanceTime returns
        // early until setAnimation restarts it.
        if (element.time >= setEnd) {
            element.time = setEnd;
            playing_ = false;
        }
        // An animation shorter than its set holds its last pose once the clock passes its own last
        // key.
        if (element.time <= static_cast<float>(frame->lastKeyTime)) {
            frame->setTime(element.time);
        }
    }
    return 0;
}

// Uses two walks. The first averages the transformed vertex positions, and the second finds the
// largest squared distance from that average.
bool SkinnedMeshModel::computeBoundingSphere(DrawElement& element) {
    struct Walker {
        double sum[3] = {0, 0, 0};
        uint32_t count = 0;
        float largest = 0;
        Vec3 centre;
        bool measure = false;
        void frame(const ModelFrame& f, const Mat4& parent) {
            // Only matRot is composed here, so the sphere is measured without translation or base
            // scale.
            const Mat4 m = f.matRot * parent;
            for (const MeshContainer* c = f.containers.get(); c; c = c->next.get()) {
                for (const MeshVertex& v : c->mesh.data().vertices) {
                    // Vertices exactly at the origin are left out of both walks.
                    if (v.position.x == 0 && v.position.y == 0 && v.position.z == 0) {
                        continue;
                    }
                    const Vec3 p = transformCoord(v.position, m);
                    if (measure) {
                        const float dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
                        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
                    } else {
                        sum[0] += p.x;
                        sum[1] += p.y;
                        sum[2] += p.z;
                        ++count;
                    }
                }
            }
            for (const ModelFrame* child = f.child.get(); child; child = child->sibling.get()) {
                frame(*child, m);
            }
        }
    } walker;
    walker.frame(*element.root, Mat4::identity());
    element.centre = {};
    element.radius = 0;
    // With no counted vertices, the centre stays at the origin and the radius at 0.
    if (walker.count != 0) {
        walker.centre = {float(walker.sum[0] / walker.count), float(walker.sum[1] / walker.count),
                         float(walker.sum[2] / walker.count)};
        walker.measure = true;
        walker.frame(*element.root, Mat4::identity());
        element.centre = walker.centre;
        element.radius = std::sqrt(walker.largest);
    }
    // The root's matRot and matRotOrig become a shift by −centre, which puts the model's centre at
    // the origin.
    element.root->matRot = element.root->matRotOrig =
        translation(-element.centre.x, -element.centre.y, -element.centre.z);
    return true;
}

}  // namespace qv::scene
