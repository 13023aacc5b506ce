// The options dialog drawn for real under Xvfb on a 1024 x 768 back buffer with the menu
// camera: its preview character lights pixels of the dialog only once the opening sweep has
// ended. The open dialog is kept as a picture for a look by eye (QV_OPTIONS_PNG names it).
#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "app/pick_ray.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/resources.h"
#include "pixel_probe.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/d3d_font.h"
#include "scene/skinned_mesh_model.h"
#include "screens/options_dlg.h"
#include "support/fake_screen_host.h"
#include "support/temp_home.h"
#include "ui/panel.h"

namespace qv::gfx::testing {
namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int32_t kMenuCameraView = 8;

struct Silence : OptionsAudio {
    void setMusicVolume(int32_t) override {}
    void setSfxVolume(int32_t) override {}
    void playMusic(int32_t, int32_t, int32_t) override {}
    void playSound(int32_t) override {}
};

class OptionsPixels : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        ASSERT_TRUE(openResourceFile(QV_DATA_FOLDER));
        gConfig.clear();
        gConfig.setSettingsPath(home.file("settings"));
        window = SDL_CreateWindow("options", 0, 0, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        system = std::make_unique<GlSystem>(window);
        ASSERT_TRUE(system->ok());
        PresentParams params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        device = system->createDevice(params);
        ASSERT_NE(device, nullptr);
        gResourceManager.setDevice(device.get(), &device->caps());
        gResourceManager.setTexturesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        gResourceManager.setXFilesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
        // Models pooled by an earlier test were made on its device: made again on this one.
        gResourceManager.restoreModels();
        for (CD3DFont* font : fonts()) {
            font->InitDeviceObjects(device.get());
            font->RestoreDeviceObjects();
        }
        // The application's device state and the main menu's camera.
        const Matrix4 projection = gameProjection(kWidth, kHeight);
        device->setTransform(TransformKind::Projection, projection);
        device->setRenderState(RenderState::ZEnable, 1);
        device->setRenderState(RenderState::Lighting, 1);
        device->setRenderState(RenderState::Ambient, 0xff000000);
        camera.device = device.get();
        camera.currentView = kMenuCameraView;
        camera.update();

        root.rect = WFRect{0, 0, int32_t(kWidth) - 1, int32_t(kHeight) - 1};
        host.width = kWidth;
        host.height = kHeight;
        host.attachRoot(&root);
        root.setDevice(device.get());
        root.setCamera(&camera);
        root.setSmallBoldFont(&smallBold);
        root.setSmallFont(&small);
        root.setMediumBoldFont(&mediumBold);
        root.setLargeFont(&large);
    }
    void TearDown() override {
        root.deleteDeviceObjectsTree();
        for (CD3DFont* font : fonts()) {
            font->InvalidateDeviceObjects();
            font->DeleteDeviceObjects();
        }
        gResourceManager.invalidateModels();
        gResourceManager.setDevice(nullptr, nullptr);
        gConfig.clear();
        gConfig.setSettingsPath({});
        device.reset();
        system.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
    std::vector<CD3DFont*> fonts() { return {&smallBold, &small, &mediumBold, &large}; }

    // One frame of the menu: white, then the tree.
    std::vector<uint32_t> draw() {
        device->clear(clearflag::kTarget | clearflag::kDepth, 0xffffffffu, 1, 0);
        root.renderTree();
        std::vector<uint32_t> pixels;
        SurfaceDesc desc;
        EXPECT_TRUE(device->readBackBuffer(pixels, desc));
        return pixels;
    }
    // The pixels inside the dialog that differ between two frames.
    int32_t differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                        const WFRect& area) {
        int32_t count = 0;
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            for (int32_t x = area.left; x <= area.right; ++x) {
                const size_t i = size_t(y) * kWidth + size_t(x);
                count += (a[i] & 0xffffffu) != (b[i] & 0xffffffu) ? 1 : 0;
            }
        }
        return count;
    }
    void advance(double seconds) {
        gCurrentTime = gCurrentTime.load() + seconds;
        gFrameTime = seconds;
        root.frameMoveTree(static_cast<float>(seconds));
    }

    qvtest::TempHome home;
    SDL_Window* window = nullptr;
    std::unique_ptr<GlSystem> system;
    std::unique_ptr<Device> device;
    CD3DFont smallBold{u"Arial", 9, CD3DFont::kBold | CD3DFont::kDepthTest};
    CD3DFont small{u"Arial", 9, CD3DFont::kDepthTest};
    CD3DFont mediumBold{u"Arial", 10, CD3DFont::kBold | CD3DFont::kDepthTest};
    CD3DFont large{u"Arial", 48, CD3DFont::kBold | CD3DFont::kDepthTest};
    CameraController camera;
    WFControl root;
    FakeScreenHost host;
    Silence silence;
};

TEST_F(OptionsPixels, PreviewCharacterAppearsOnlyOnceTheSweepEnds) {
    gConfig.setValue(u"localCharacter", u"0");
    gConfig.setValue(u"cfgCardSet", u"2");
    host.cardBack = u"cardBack04.png";
    gCurrentTime = 30.0;
    auto* dialog = new OptionsDlg(u"Options");
    root.addChild(dialog);
    dialog->hide();
    dialog->audio = &silence;
    dialog->oneTimeInitTree();
    dialog->initDeviceObjectsTree();
    dialog->restoreDeviceObjectsTree();
    dialog->show();
    dialog->startOpening();
    advance(0.1);
    ASSERT_TRUE(dialog->opening);
    ASSERT_NE(dialog->preview->getModel(), nullptr);

    const WFRect area = dialog->rect;
    const std::vector<uint32_t> sweeping = draw();
    dialog->preview->releaseModel();
    EXPECT_EQ(differences(sweeping, draw(), area), 0);

    dialog->placeCharacter();
    dialog->preview->setState(OptionsDlg::kWalkInPlaceState, 0);
    advance(0.1);
    advance(0.1);
    ASSERT_FALSE(dialog->opening);
    draw();  // the model switches its light on after its first draw
    const std::vector<uint32_t> open = draw();
    if (const char* path = std::getenv("QV_OPTIONS_PNG")) {
        writePng(path, open, kWidth, kHeight);
    }
    dialog->preview->releaseModel();
    const std::vector<uint32_t> without = draw();
    const WFRect everything{0, 0, int32_t(kWidth) - 1, int32_t(kHeight) - 1};
    const int32_t changed = differences(open, without, everything);
    EXPECT_GT(changed, 500);
    // Over the dialog's body, beside the character list.
    EXPECT_EQ(differences(open, without, dialog->rect), changed);
    EXPECT_GT(differences(open, without, dialog->characterPanel->rect), changed / 2);
}

}  // namespace
}  // namespace qv::gfx::testing
