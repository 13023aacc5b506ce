/*
 * Camera views for the table: initViews loads ten preset eye and look-at pairs, callers pick one
 * through currentView, and update, once a frame, moves a following view after its object, adds any
 * shake, builds a left-handed look-at matrix and hands it to the device. Every view's eye height
 * is clamped to 35..830 after each change. Follow links are weak, so an object that vanishes turns
 * its view back to fixed.
 */
#include "scene/camera_controller.h"

#include <cmath>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "platform/random.h"
#include "scene/mesh_drawing.h"

namespace {

constexpr float kMinEyeHeight = 35;
constexpr float kMaxEyeHeight = 830;
constexpr float kShakeSeconds = 0.4f;
// A followed object is viewed from 400 units behind it along its velocity, or along its rotation
// when it is still.
constexpr float kFollowDistance = 400;
constexpr float kFollowMinHeight = 100;
// Each update moves the eye 0.5% and the look-at point 2% of the way to their goals, so the look
// settles first; the rate is per call, not per second.
constexpr float kEyeEasing = 0.995f;
constexpr float kLookEasing = 0.98f;

struct ViewSetup {
    qv::Vec3 eye, look;
};
constexpr ViewSetup kViews[kCameraViewCount] = {
    {{-118, 490, -279}, {-118, 0.001f, 0}},  // the whole table
    {{-480, 80, 230}, {-480, 0.001f, 300}},  // player zone 1
    {{-340, 80, 230}, {-340, 0.001f, 300}},  // player zone 2
    {{-540, 120, 120}, {-520, 0.001f, 290}}, {{-380, 120, 120}, {-380, 0.001f, 260}},
    {{-200, 80, 230}, {-200, 0.001f, 300}},  // player zone 3
    {{-220, 120, 120}, {-240, 0.001f, 260}}, {{-318, 490, -479}, {-118, 0.001f, 0}},
    {{120, 100, -250}, {120, 100.001f, 0}},  // the menu screens
    {{120, 100, -250}, {120, 100.001f, 0}},
};

}  // namespace

CameraController::CameraController() {
    initViews();
}

void CameraController::initViews() {
    currentView = 0;
    for (int32_t i = 0; i < kCameraViewCount; ++i) {
        views[i] = CameraView{};
        views[i].eye = kViews[i].eye;
        views[i].look = kViews[i].look;
    }
    clampHeights();
}

CameraView& CameraController::current() {
    // An index outside 0..9 falls back to view 0 so callers always get a record; the changing
    // calls refuse such an index through checkView instead.
    return views[currentView >= 0 && currentView < kCameraViewCount ? currentView : 0];
}

const CameraView& CameraController::current() const {
    return views[currentView >= 0 && currentView < kCameraViewCount ? currentView : 0];
}

bool CameraController::checkView(const char16_t* operation) const {
    if (currentView >= 0 && currentView < kCameraViewCount) {
        return true;
    }
    gLog.log(1, u"CameraController::%ls: there is no view %d", std::u16string(operation),
             currentView);
    return false;
}

void CameraController::update() {
    if (!checkView(u"update")) {
        return;
    }
    const float now = static_cast<float>(gCurrentTime.load());
    // The shake lasts 0.4 seconds from startShake; a later call restarts it.
    if (shaking && now - shakeStart > kShakeSeconds) {
        shaking = false;
    }
    CameraView& view = views[currentView];
    qv::Vec3 eye = view.eye;
    qv::Vec3 look = view.look;
    if (view.mode == kCameraModeFollow) {
        CLIObject3D* object = view.followedObject.get();
        if (object == nullptr) {
            // The object went away without being forgotten: hold the view where it is.
            view.mode = kCameraModeFixed;
            view.followedObject.reset();
        } else {
            const qv::Vec3 p = object->position;
            qv::Vec3 facing = object->velocity;
            // A still object is faced along its yaw, pitch and roll taken as a vector.
            if (facing == qv::Vec3{}) {
                facing = {object->rotation.yaw, object->rotation.pitch, object->rotation.roll};
            }
            // A still, unturned object gives no direction to stand behind: keep the eye.
            const qv::Vec3 wanted =
                facing == qv::Vec3{} ? view.eye : p - qv::normalize(facing) * kFollowDistance;
            eye = view.eye * kEyeEasing + wanted * (1.0f - kEyeEasing);
            look = view.look * kLookEasing + p * (1.0f - kLookEasing);
            // While following, the eye may not drop below 100; the general clamp later only keeps
            // 35.
            if (eye.y < kFollowMinHeight) {
                eye.y = kFollowMinHeight;
            }
        }
    }
    // The stored eye and look carry no shake, so the offsets below never build up across frames.
    view.eye = eye;
    view.look = look;
    if (shaking) {
        // s runs from -0.4 at the start to 0 at the end, so the jitter shrinks to nothing as the
        // shake ends.
        const float s = now - (shakeStart + kShakeSeconds);
        const int r1 = qv::wfRand(), r2 = qv::wfRand(), r3 = qv::wfRand();
        eye.x += 2.0f * float(r1) * s * 0.0002f;
        eye.y += float(r2 % 50) * s * 0.0002f;
        eye.z += 2.0f * float(r3) * s * 0.0002f;
    }
    view.viewMatrix = toDevice(qv::lookAtLH(eye, look, {0, 1, 0}));
    view.placed = true;
    if (device != nullptr) {
        device->setTransform(qv::gfx::TransformKind::View, view.viewMatrix);
    }
    clampHeights();
}

void CameraController::startShake() {
    shaking = true;
    shakeStart = static_cast<float>(gCurrentTime.load());
}

void CameraController::zoom(float distance, float height) {
    if (!checkView(u"zoom")) {
        return;
    }
    CameraView& view = current();
    if (distance != 0) {
        // A positive distance moves the eye away from the look-at point along their line, a
        // negative one toward it.
        view.eye += qv::normalize(view.eye - view.look) * distance;
    }
    if (height != 0) {
        view.eye.y += height;
    }
    clampHeights();
}

void CameraController::followObject(CLIObject3D* object) {
    if (!checkView(u"followObject")) {
        return;
    }
    CameraView& view = current();
    view.mode = kCameraModeFollow;
    view.followedObject = ObjectLink(object);
    clampHeights();
}

void CameraController::forgetObject(CLIObject3D* object) {
    for (CameraView& view : views) {
        if (view.mode == kCameraModeFollow && view.followedObject.refersTo(object)) {
            view.mode = kCameraModeFixed;
            view.followedObject.reset();
        }
    }
}

void CameraController::clampHeights() {
    for (CameraView& view : views) {
        // Written as not-at-least so that a NaN height also lands on 35.
        if (!(view.eye.y >= kMinEyeHeight)) {
            view.eye.y = kMinEyeHeight;
        } else if (view.eye.y > kMaxEyeHeight) {
            view.eye.y = kMaxEyeHeight;
        }
    }
}

void CameraController::getAnglesTo(const qv::Vec3& point, float& yaw, float& pitch) const {
    const qv::Vec3& eye = current().eye;
    const float dx = point.x - eye.x;
    const float dz = point.z - eye.z;
    const float flat = std::sqrt(dx * dx + dz * dz);
    // acos gives 0..pi measured from +z; points toward +x are mirrored to 2pi minus it, so a point
    // straight along +x gives about 4.712 and one along +z gives 0.
    yaw = std::acos(flat != 0 ? dz / flat : 0.0f);
    if (dx > 0) {
        yaw = 6.28318f - yaw;
    }
    // The root mixes the x difference with twice the height difference, as the table's texts
    // have always been tilted by it.
    const float dy = eye.y - point.y;
    const float ex = eye.x - point.x;
    const float root = std::sqrt(ex * ex + 2 * dy * dy);
    // With the eye 100 above the point and no x difference, root is 100 * sqrt(2) and pitch is
    // pi/4; a point at eye height gives 0.
    pitch = root != 0 ? std::asin(dy / root) : 0.0f;
}
