// WFScreenStart: the blank screen that is current while the program loads. On the first frame
// after loading it tells the application that the screens are ready and hands over to the main
// menu.
#pragma once

#include "screens/screen.h"

class WFScreenStart : public WFScreen {
public:
    // Swallows every key: nothing reaches the manager.
    void onKey(int32_t /*code*/, bool /*isChar*/) override {}
    void frameMove(float seconds) override;
    void onEnter() override;
};
