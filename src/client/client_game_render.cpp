// Client game, table rendering: the sky and the table with the highlighted player box, the
// render list's objects, and 3D texts drawn in full light.
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/tutorial_hooks.h"
#include "client/unlit_object.h"
#include "foundation/trace.h"
#include "platform/gfx/device.h"
#include "scene/camera_controller.h"
#include "scene/card_plane.h"
#include "scene/d3d_font.h"
#include "scene/sky_box.h"
#include "scene/terrain.h"

namespace {

constexpr uint32_t kAmbientWhite = 0xffffffffu;
constexpr uint32_t kAmbientBlack = 0xff000000u;
constexpr uint32_t kGdiTextFlags = 7;

}  // namespace

void CLIGameInstance::renderBoard(qv::gfx::Device* device) {
    if (device == nullptr) {
        return;
    }
    // The sky shows only past the table's edge: a table that fills the window hides it, so it
    // costs nothing then. The table is drawn with the view the sky leaves behind.
    const qv::gfx::Matrix4 tableView = skyBox_->camera != nullptr
                                           ? skyBox_->camera->current().viewMatrix
                                           : device->transform(qv::gfx::TransformKind::View);
    skyBox_->hidden = terrain_->hidesViewport(
        tableView, device->transform(qv::gfx::TransformKind::Projection), device->viewport(),
        static_cast<qv::gfx::Cull>(device->renderState(qv::gfx::RenderState::CullMode)));
    skyBox_->render(device);
    int32_t box = -1;
    const int32_t view = camera_ != nullptr ? camera_->currentView : 0;
    if (view == 1) {
        box = 1;
    } else if (view == 2) {
        box = 2;
    } else if (view == 5) {
        box = 3;
    } else if (gameState == eGameStatePlay) {
        box = highlightSeat;
    }
    terrain_->playerBoxIndex = box;
    terrain_->render(device);
}

void CLIGameInstance::render() {
    // The characters, frogs, piles and the scoreboard's rows belong to the load thread until
    // the board is loaded.
    if (device_ == nullptr || !isBoardLoaded()) {
        return;
    }
    gTrace.startSample(u"CLIGameInstance::render Render player stats");
    for (const auto& p : players) {
        renderPlayerStats(static_cast<CLIPlayer*>(p.get()));
    }
    gTrace.endSample(u"CLIGameInstance::render Render player stats");
    renderMiddlePileTimers();
    gTrace.startSample(u"CLIGameInstance::render Render objects");
    for (CLIObject3D* object : renderList_) {
        if (object->drawn) {
            object->render(device_);
        }
    }
    if (dragged_ != nullptr) {
        const qv::Vec3 p = dragged_->position;
        cardPlane_->setPosition(p.x, p.y, p.z);
        cardPlane_->render(device_);
    }
    gTrace.endSample(u"CLIGameInstance::render Render objects");
    if (hud_) {
        if (gameState == eGameStateOver) {
            renderGameOver();
        }
        renderCountDown();
        renderBonus();
    }
    if (tutorialMode && tutorial::running(tutorial_)) {
        tutorial_->render(device_);
    }
}

void CLIGameInstance::draw3DText(const std::u16string& text, bool useGdiFont) {
    if (device_ == nullptr) {
        return;
    }
    CLIUnlitObject* light = tableLight();
    if (light != nullptr) {
        light->setEnabled(false);
    }
    device_->setRenderState(qv::gfx::RenderState::Ambient, kAmbientWhite);
    CD3DFont* gdi = host_ != nullptr ? host_->getGdiFont() : nullptr;
    if (useGdiFont && gdi != nullptr) {
        gdi->Render3DText(text, kGdiTextFlags);
    } else if (nameFont_) {
        nameFont_->Render3DTextBitmap(text, true);
    }
    device_->setRenderState(qv::gfx::RenderState::Ambient, kAmbientBlack);
    if (light != nullptr) {
        light->setEnabled(true);
    }
}

int32_t CLIGameInstance::getBackBufferWidth() {
    if (host_ != nullptr) {
        return host_->getBackBufferWidth();
    }
    return device_ != nullptr ? static_cast<int32_t>(device_->backBufferDesc().width) : 0;
}

int32_t CLIGameInstance::getBackBufferHeight() {
    if (host_ != nullptr) {
        return host_->getBackBufferHeight();
    }
    return device_ != nullptr ? static_cast<int32_t>(device_->backBufferDesc().height) : 0;
}

CLIObject3D* CLIGameInstance::getTerrain() {
    return terrain_.get();
}
