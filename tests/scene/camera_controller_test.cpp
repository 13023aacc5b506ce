/*
 * These tests cover CameraController through a recording device: the fixed view 0, wheel zoom and
 * its height limits, the timed shake, easing behind a followed object, forgetting or losing that
 * object, angles from the eye, and an out-of-range view index. The fixture fixes the clock at 10
 * and gives the camera its device. Each update builds views[currentView].viewMatrix and sets it as
 * the device's view transform, so tests read either one.
 */
#include "scene/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/app_clock.h"
#include "platform/math/mat4.h"
#include "platform/random.h"
#include "scene/mesh_drawing.h"
#include "support/scene_fixture.h"

namespace {

using qvtest::RecordingSceneTest;

// A tolerance of 0 demands exactly equal elements.
void expectMatrixNear(const qv::gfx::Matrix4& a, const qv::gfx::Matrix4& b, float tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "row " << r << " column " << c;
        }
    }
}

// The eye a view matrix was built from.
qv::Vec3 eyeOf(const qv::gfx::Matrix4& view) {
    // The inverse of a view matrix maps camera space back to world space, so its fourth row holds
    // the eye position.
    qv::Mat4 inverse;
    EXPECT_TRUE(qv::inverse(fromDevice(view), inverse));
    return {inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
}

class CameraTest : public RecordingSceneTest {
protected:
    void SetUp() override {
        RecordingSceneTest::SetUp();
        gCurrentTime = 10.0;
        camera.device = device.get();
    }
    CameraController camera;
};

TEST_F(CameraTest, ViewZeroLooksAtTheTableFromItsFixedEye) {
    camera.update();
    const qv::gfx::Matrix4 expected =
        toDevice(qv::lookAtLH({-118, 490, -279}, {-118, 0.001f, 0}, {0, 1, 0}));
    expectMatrixNear(camera.views[0].viewMatrix, expected, 0);
    expectMatrixNear(device->transform(qv::gfx::TransformKind::View), expected, 0);
}

TEST_F(CameraTest, WheelStepsStopAtTheHeightLimits) {
    // Thirty wheel steps of 20 are more than enough to reach the limits. Eye height stops at 35
    // going down and 830 going up.
    for (const float step : {-20.0f, 20.0f}) {
        camera.initViews();
        for (int i = 0; i < 30; ++i) {
            camera.zoom(0, step);
            camera.update();
        }
        EXPECT_EQ(camera.views[0].eye.y, step < 0 ? 35.0f : 830.0f);
    }
    camera.initViews();
    // The first argument moves the eye 100 further from the look point. The start distance is
    // sqrt(490² + 279²), about 563.9, so about 663.9 is expected.
    camera.zoom(100, 0);
    const qv::Vec3 away = camera.views[0].eye - camera.views[0].look;
    EXPECT_NEAR(qv::length(away), std::sqrt(490.0f * 490.0f + 279.0f * 279.0f) + 100, 0.01f);
}

TEST_F(CameraTest, ShakeJoltsTheViewOnlyForItsTimeAndKeepsTheStoredEye) {
    qv::wfSrand(7);
    camera.startShake();
    const qv::Vec3 stored = camera.views[0].eye;
    // Until 10.39 the drawn eye is pushed by 0 to -5.3 in x and z, never in y. The stored eye is
    // untouched. By 10.41 the shake has ended and the view is back on the stored eye.
    for (const double t : {10.0, 10.1, 10.2, 10.39}) {
        gCurrentTime = t;
        camera.update();
        const qv::Vec3 offset = eyeOf(camera.views[0].viewMatrix) - stored;
        EXPECT_LE(offset.x, 0.001f);
        EXPECT_LE(offset.z, 0.001f);
        EXPECT_GE(offset.x, -5.3f);
        EXPECT_GE(offset.z, -5.3f);
        EXPECT_LT(std::fabs(offset.y), 0.01f);
        EXPECT_EQ(camera.views[0].eye, stored);
    }
    gCurrentTime = 10.41;
    camera.update();
    EXPECT_FALSE(camera.shaking);
    const qv::Vec3 offset = eyeOf(camera.views[0].viewMatrix) - stored;
    EXPECT_LT(qv::length(offset), 0.01f);
}

TEST_F(CameraTest, FollowingAStillObjectEasesBehindItsFacingAndStaysAboveHeight100) {
    CLIObject3D object;
    object.position = {100, 0, 200};
    object.rotation = {0, 0, 1};  // read as a facing vector along +z
    camera.views[0].eye = {100, 40, -300};
    camera.followObject(&object);
    camera.update();
    // The wanted eye is 400 behind the object along its facing, at (100, 0, -200). Each update
    // moves the eye 0.5% of the way there: z goes from -300 to -300 × 0.995 + -200 × 0.005 =
    // -299.5. Height is raised to at least 100.
    const qv::Vec3 wanted{100, 0, -200};
    const qv::Vec3 expected = qv::Vec3{100, 40, -300} * 0.995f + wanted * (1.0f - 0.995f);
    EXPECT_NEAR(camera.views[0].eye.x, expected.x, 1e-3f);
    EXPECT_NEAR(camera.views[0].eye.z, expected.z, 1e-3f);
    EXPECT_EQ(camera.views[0].eye.y, 100.0f);

    // Moving, the velocity gives the direction instead.
    object.velocity = {10, 0, 0};
    const qv::Vec3 before = camera.views[0].eye;
    camera.update();
    EXPECT_LT(camera.views[0].eye.x, before.x);
}

// An object with neither velocity nor facing gives no direction, so the eye stays put and the
// matrix has no NaN.
TEST_F(CameraTest, FollowingAnObjectWithoutDirectionKeepsTheEye) {
    CLIObject3D object;
    object.position = {50, 0, 50};
    camera.followObject(&object);
    const qv::Vec3 eye = camera.views[0].eye;
    camera.update();
    EXPECT_EQ(camera.views[0].eye, eye);
    EXPECT_FALSE(std::isnan(camera.views[0].viewMatrix.m[0][0]));
}

TEST_F(CameraTest, ForgettingAndLosingTheFollowedObject) {
    auto object = std::make_unique<CLIObject3D>();
    CLIObject3D other;
    camera.followObject(object.get());
    // Forgetting an object the camera is not following leaves follow mode on.
    camera.forgetObject(&other);
    EXPECT_EQ(camera.views[0].mode, kCameraModeFollow);
    camera.forgetObject(object.get());
    EXPECT_EQ(camera.views[0].mode, kCameraModeFixed);

    camera.followObject(object.get());
    // The camera notices on its next update that the followed object is gone and goes back to
    // fixed mode.
    object.reset();
    camera.update();
    EXPECT_EQ(camera.views[0].mode, kCameraModeFixed);
}

TEST_F(CameraTest, AnglesToAPointFromTheEye) {
    const qv::Vec3 eye = camera.views[0].eye;
    float yaw = -1, pitch = -1;
    camera.getAnglesTo(eye + qv::Vec3{0, 0, 100}, yaw, pitch);
    EXPECT_NEAR(yaw, 0, 1e-5f);
    EXPECT_NEAR(pitch, 0, 1e-5f);
    camera.getAnglesTo(eye + qv::Vec3{100, 0, 0}, yaw, pitch);
    // A yaw of -pi/2 is returned as 2pi - pi/2, which keeps the yaw inside [0, 2pi).
    EXPECT_NEAR(yaw, 6.28318f - 3.14159265f / 2, 1e-4f);
    // Straight below: the x difference is 0, so the root is the height difference times √2.
    camera.getAnglesTo(eye - qv::Vec3{0, 100, 0}, yaw, pitch);
    EXPECT_NEAR(yaw, 3.14159265f / 2, 1e-5f);
    EXPECT_NEAR(pitch, std::asin(1 / std::sqrt(2.0f)), 1e-5f);
}

TEST_F(CameraTest, AViewIndexOutsideTheTenIsRefused) {
    camera.update();
    const qv::gfx::Matrix4 before = device->transform(qv::gfx::TransformKind::View);
    // There are ten views, 0 to 9. With index 10, both update and zoom must leave the device's
    // view transform unchanged and log the refusal.
    camera.currentView = 10;
    camera.update();
    camera.zoom(0, 20);
    EXPECT_EQ(device->transform(qv::gfx::TransformKind::View), before);
    EXPECT_NE(log().find("there is no view 10"), std::string::npos);
}

}  // namespace
