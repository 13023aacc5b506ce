/*
 * Draws scenes through SceneGlTest on the real OpenGL device and checks the read-back pixels. The
 * checks are that the sky box ignores its own position and scale, that a player box tints the
 * table, that the arrow is green along its path, and that the full test scene shows felt and
 * arrow. Each test opens a window, updates the camera, and draws between beginFrame and
 * endFrameAndReadBack. It then reads colours at world points projected onto the screen.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/pointing_arrow.h"
#include "scene/shot_clock.h"
#include "scene/sky_box.h"
#include "scene/terrain.h"
#include "scene_gl_support.h"

namespace {

using qvtest::blue;
using qvtest::green;
using qvtest::red;
using qvtest::SceneGlTest;

// The sky follows only the camera's turn, so moving and scaling it must change no pixel.
TEST_F(SceneGlTest, SkyBoxLooksTheSameWhereverItStandsAndHoweverLarge) {
    open(160, 120);
    CLISkyBox sky;
    sky.camera = &camera;
    sky.initDefaults();
    sky.restoreDeviceObjects();
    ASSERT_GE(sky.meshIndex, 0);
    camera.update();

    beginFrame(0xff000000);
    sky.render(device.get());
    endFrameAndReadBack();
    // A copy of the first frame, compared whole after the sky is moved and scaled.
    const std::vector<uint32_t> first = pixels;
    // Something of the sky is drawn, not the clear colour.
    EXPECT_GT(blue(pixel(80, 20)), 60);

    sky.setPosition(400, -200, 900);
    sky.setScale(3);
    beginFrame(0xff000000);
    sky.render(device.get());
    endFrameAndReadBack();
    EXPECT_EQ(pixels, first);
}

TEST_F(SceneGlTest, PlayerBoxTintsTheTableAtItsPlace) {
    open(160, 120);
    // The player box is drawn from the large quad buffer, so that buffer must exist before the
    // terrain renders.
    gResourceManager.createLargeQuadVertexBuffer();
    CLITerrain terrain;
    terrain.device = device.get();
    terrain.setPosition(0, -1, 0);
    terrain.setDefaults();
    terrain.restoreDeviceObjects();
    struct Case {
        int32_t index;
        int32_t view;
        float x;
        bool blueBox;  // else yellow
    };
    // Index 1 is the blue box at x -487, seen from view 1. Index 2 is the yellow box at -347, seen
    // from view 2. Yellow is checked through its red channel.
    for (const Case& c : {Case{1, 1, -487, true}, Case{2, 2, -347, false}}) {
        camera.currentView = c.view;
        camera.update();
        int px = 0, py = 0;
        // Inside the box, clear of its painted rim, where the close view looks.
        project({c.x + 20, 4.1f, 300}, px, py);
        uint32_t without = 0;
        // Index -1 draws no box and comes first, so the plain table pixel is known before the
        // tinted one is measured.
        for (const int32_t index : {-1, c.index}) {
            terrain.playerBoxIndex = index;
            beginFrame(0xff000000);
            terrain.render(device.get());
            endFrameAndReadBack();
            if (index < 0) {
                without = pixel(px, py);
                continue;
            }
            const uint32_t with = pixel(px, py);
            if (c.blueBox) {
                EXPECT_GT(blue(with), blue(without) + 10) << std::hex << with << " " << without;
            } else {
                EXPECT_GT(red(with), red(without) + 10) << std::hex << with << " " << without;
            }
        }
    }
}

TEST_F(SceneGlTest, ArrowIsGreenAlongItsPath) {
    open(160, 120);
    camera.update();
    CLIPointingArrow arrow;
    arrow.device = device.get();
    arrow.initDeviceObjects();
    arrow.restoreDeviceObjects();
    const qv::Vec3 from{-250, 5, -60}, to{0, 5, 60};
    arrow.moveTo(from.x, from.y, from.z);
    arrow.setTarget(to.x, to.y, to.z);
    beginFrame(0xff000000);
    arrow.render(device.get());
    endFrameAndReadBack();
    // Points at these fractions of the way from start to target must be clearly green.
    for (const float t : {0.1f, 0.4f, 0.7f, 0.95f}) {
        int x = 0, y = 0;
        project(from + (to - from) * t, x, y);
        const uint32_t p = pixel(x, y);
        EXPECT_GT(green(p), 40) << t;
        EXPECT_GT(green(p), red(p) + 20) << t;
        EXPECT_GT(green(p), blue(p)) << t;
    }
    // Beside the arrow the clear colour stays.
    int x = 0, y = 0;
    // This point has the start's x but z 60, which lies off the arrow's path.
    project({-250, 5, 60}, x, y);
    EXPECT_EQ(pixel(x, y) & 0xffffff, 0u);
}

// The test scene as a player first sees the table: sky, table, a player box, the shot clock
// and a pointing arrow, from view 0. QV_SCENE_SHOT=<file.png> keeps the picture.
TEST_F(SceneGlTest, TestSceneFromTheWholeTableView) {
    open(800, 600);
    gResourceManager.createLargeQuadVertexBuffer();
    camera.update();
    CLISkyBox sky;
    sky.camera = &camera;
    sky.initDefaults();
    sky.restoreDeviceObjects();
    CLITerrain terrain;
    terrain.device = device.get();
    terrain.setPosition(0, -1, 0);
    terrain.setDefaults();
    terrain.restoreDeviceObjects();
    // Index 0 is the green box in the recording tests.
    terrain.playerBoxIndex = 0;
    CLIShotClock clock;
    clock.device = device.get();
    clock.create(device.get());
    clock.setPosition(-420, 0, 120);
    CLIPointingArrow arrow;
    arrow.device = device.get();
    arrow.initDeviceObjects();
    arrow.restoreDeviceObjects();
    arrow.moveTo(-260, 40, 60);
    arrow.setTarget(-20, 5, 240);
    for (const int32_t index : {sky.meshIndex, terrain.meshIndex, clock.meshIndex}) {
        ASSERT_GE(index, 0);
    }

    beginFrame(0xff000000);
    sky.render(device.get());
    terrain.render(device.get());
    clock.render(device.get());
    arrow.render(device.get());
    endFrameAndReadBack();
    if (const char* path = std::getenv("QV_SCENE_SHOT")) {
        EXPECT_TRUE(savePng(path));
    }
    // From this height the felt fills the whole view; the arrow lies on it.
    for (const qv::Vec3& point : {qv::Vec3{-118, -0.5f, 0}, qv::Vec3{-300, -0.5f, 300}}) {
        int x = 0, y = 0;
        project(point, x, y);
        const uint32_t felt = pixel(x, y);
        EXPECT_GT(green(felt), red(felt) + 40) << std::hex << felt;
    }
    int x = 0, y = 0;
    // The point midway between the arrow's start (-260, 40, 60) and its target (-20, 5, 240).
    project({-140, 22.5f, 150}, x, y);
    EXPECT_GT(green(pixel(x, y)), 90) << std::hex << pixel(x, y);
}

}  // namespace
