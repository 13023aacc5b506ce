// The view of the 3D table: ten fixed camera views, the choice of the current one, a short
// random shake, following an object, and the per-frame view matrix handed to the device.
// Window thread only.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/matrix.h"
#include "platform/math/vec.h"
#include "scene/object_3d.h"

namespace qv::gfx {
class Device;
}

inline constexpr int32_t kCameraViewCount = 10;
inline constexpr int32_t kCameraModeFixed = 0;
inline constexpr int32_t kCameraModeFollow = 3;

struct CameraView {
    qv::Vec3 eye;
    qv::Vec3 look;
    qv::gfx::Matrix4 viewMatrix = qv::gfx::Matrix4::identity();
    int32_t mode = kCameraModeFixed;
    ObjectLink followedObject;
    // The matrix was worked out from the eye since the views were set up; until then it is
    // the identity.
    bool placed = false;
};

class CameraController {
public:
    CameraController();

    void initViews();
    // The per-frame step: follow, shake, view matrix to the device, heights clamped.
    void update();
    void startShake();
    // Moves the current eye by distance away from its look-at point and by height upwards.
    void zoom(float distance, float height);
    void followObject(CLIObject3D* object);
    // Every view that follows the object goes back to its fixed eye.
    void forgetObject(CLIObject3D* object);
    void clampHeights();
    // Yaw and pitch in radians from the current eye to the point.
    void getAnglesTo(const qv::Vec3& point, float& yaw, float& pitch) const;
    // No view has a target to arrive at, so a zoomed-in view is always reset.
    bool isAtTarget() const { return false; }
    // The current view's matrix is the one its eye gives: what is drawn and picked through it
    // stands where the table shows it.
    bool isPlaced() const { return current().placed; }

    // The current view's record; view 0's while currentView is outside 0..9.
    CameraView& current();
    const CameraView& current() const;

    // The view index is written by its users; one outside 0..9 is refused with a log line.
    float shakeStart = 0;
    bool shaking = false;
    qv::gfx::Device* device = nullptr;
    std::array<CameraView, kCameraViewCount> views;
    int32_t currentView = 0;

private:
    bool checkView(const char16_t* operation) const;
};
