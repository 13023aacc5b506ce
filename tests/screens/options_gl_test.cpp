// The options dialog drawn for real under Xvfb on a 1024 x 768 back buffer with the menu
// camera: its preview character lights pixels of the dialog only once the opening sweep has
// ended. The open dialog is kept as a picture for a look by eye (QV_OPTIONS_PNG names it).
#include <cstdlib>
#include <memory>

#include "app/pick_ray.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/resources.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/d3d_font.h"
#include "scene/skinned_mesh_model.h"
#include "screens/options_dlg.h"
#include "support/fake_screen_host.h"
#include "support/screen_pixel_test.h"
#include "support/temp_home.h"
#include "ui/panel.h"

namespace qv::gfx::testing {
namespace {

constexpr int32_t kMenuCameraView = 8;

struct Silence : OptionsAudio {
    void setMusicVolume(int32_t) override {}
    void setSfxVolume(int32_t) override {}
    void playMusic(int32_t, int32_t, int32_t) override {}
    void playSound(int32_t) override {}
};

class OptionsPixels : public ScreenPixelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        ASSERT_TRUE(openResourceFile(QV_DATA_FOLDER));
        gConfig.clear();
        gConfig.setSettingsPath(home.file("settings"));
        ScreenPixelTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        gResourceManager.setXFilesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
        // Models pooled by an earlier test were made on its device: made again on this one.
        gResourceManager.restoreModels();
        // The application's device state and the main menu's camera.
        const Matrix4 projection = gameProjection(kWidth, kHeight);
        device_->setTransform(TransformKind::Projection, projection);
        device_->setRenderState(RenderState::ZEnable, 1);
        device_->setRenderState(RenderState::Lighting, 1);
        device_->setRenderState(RenderState::Ambient, 0xff000000);
        camera.device = device_.get();
        camera.currentView = kMenuCameraView;
        camera.update();

        root.rect = WFRect{0, 0, int32_t(kWidth) - 1, int32_t(kHeight) - 1};
        host.width = kWidth;
        host.height = kHeight;
        host.attachRoot(&root);
        root.setDevice(device_.get());
        root.setCamera(&camera);
        giveFonts(root);
    }
    void TearDown() override {
        root.deleteDeviceObjectsTree();
        ScreenPixelTest::TearDown();
        gConfig.clear();
        gConfig.setSettingsPath({});
    }
    // The pooled characters keep their meshes' places: made again on the next test's device.
    void releaseResources() override { gResourceManager.invalidateModels(); }

    // One frame of the menu: white, then the tree.
    std::vector<uint32_t> draw() {
        device_->clear(clearflag::kTarget | clearflag::kDepth, 0xffffffffu, 1, 0);
        root.renderTree();
        readBack();
        return pixels_;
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
