// GameApp: what the options dialog asks of the application about the window.
#include "app/game_app.h"
#include "platform/window/window.h"

void GameApp::getWindowOuterSize(int32_t& width, int32_t& height) {
    if (window() == nullptr) {
        width = 0;
        height = 0;
        return;
    }
    const qv::WindowRect outer = window()->outerRect();
    width = outer.width();
    height = outer.height();
}
