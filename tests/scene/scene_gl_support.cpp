/*
 * Sets up and tears down the OpenGL scene tests. open brings up SDL video, the log, a hidden
 * OpenGL window, a device and the data-folder resources, then sets the projection and one
 * directional light. beginFrame clears and begins a frame; endFrameAndReadBack ends it and copies
 * it into pixels and desc, which pixel, project and savePng then read. open must run before
 * anything else, and TearDown releases everything in reverse order of creation.
 */
#include "scene_gl_support.h"

#include "foundation/log.h"
#include "pixel_probe.h"
#include "platform/math/mat4.h"
#include "scene/mesh_drawing.h"

namespace qvtest {

void SceneGlTest::open(uint32_t width, uint32_t height) {
    // Video stays up for the whole program, as the device's own probes keep it.
    static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ASSERT_TRUE(videoUp) << SDL_GetError();
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    window = SDL_CreateWindow("scene", 0, 0, int(width), int(height),
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    system = std::make_unique<qv::gfx::GlSystem>(window);
    ASSERT_TRUE(system->ok());
    qv::gfx::PresentParams params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    device = system->createDevice(params);
    ASSERT_NE(device, nullptr);
    resources = std::make_unique<DataFolderResources>(device.get());

    device->setTransform(
        qv::gfx::TransformKind::Projection,
        toDevice(qv::perspectiveFovLH(1.0471976f, float(width) / float(height), 1.0f, 3500.0f)));
    qv::gfx::Light light;
    light.type = qv::gfx::LightType::Directional;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0, -10, 1};
    device->setLight(0, light);
    device->lightEnable(0, true);
    camera.device = device.get();
}

void SceneGlTest::TearDown() {
    // The resources were built over the device, and the device came from system, so each is
    // released before the thing it depends on.
    resources.reset();
    device.reset();
    system.reset();
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
}

void SceneGlTest::beginFrame(uint32_t argb) {
    using namespace qv::gfx::clearflag;
    device->clear(kTarget | kDepth | kStencil, argb, 1.0f, 0);
    device->beginScene();
}

void SceneGlTest::endFrameAndReadBack() {
    device->endScene();
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
}

uint32_t SceneGlTest::pixel(int x, int y) const {
    // Off-screen coordinates fail the test and return 0 instead of indexing outside pixels.
    if (x < 0 || y < 0 || uint32_t(x) >= desc.width || uint32_t(y) >= desc.height) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is off the screen";
        return 0;
    }
    return pixels[size_t(y) * desc.width + size_t(x)];
}

void SceneGlTest::project(const qv::Vec3& point, int& x, int& y) const {
    const qv::Mat4 viewProjection =
        fromDevice(device->transform(qv::gfx::TransformKind::View)) *
        fromDevice(device->transform(qv::gfx::TransformKind::Projection));
    const qv::Vec3 ndc = qv::transformCoord(point, viewProjection);
    const qv::gfx::SurfaceDesc back = device->backBufferDesc();
    // Maps the range -1 to 1 onto the back buffer's width and height. y is flipped because pixel
    // rows count downwards. On a 160 by 120 buffer, (0, 0) lands at pixel (80, 60).
    x = int((ndc.x + 1) * 0.5f * float(back.width));
    y = int((1 - ndc.y) * 0.5f * float(back.height));
}

bool SceneGlTest::savePng(const std::string& path) const {
    return qv::gfx::testing::writePng(path, pixels, desc.width, desc.height);
}

}  // namespace qvtest
