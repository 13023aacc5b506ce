// GameApp: what the options dialog asks of the application (the card back and the window).
#include "app/game_app.h"
#include "foundation/config.h"
#include "platform/window/window.h"

void GameApp::setCardBackTexture(const std::u16string& name) {
    cardBackTexture = name;
    gConfig.setValue(u"cbtexture", name);
}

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
