// ScreenHost: what the screens ask of the application beyond the control toolkit's host: the
// screens-ready flag, the statistics overlay and its text, the client game. The application
// object implements it next to ControlHost; the screens find it through their control's host.
#pragma once

#include <cstdint>
#include <string>

#include "ui/control_host.h"

class CMNGameInstance;

class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    // From then on the application draws the control tree instead of the loading pictures.
    virtual void setScreensReady(bool ready) = 0;
    // F1's statistics overlay and the frame-statistics text it shows.
    virtual bool statsOverlayShown() const = 0;
    virtual std::u16string frameStatsText() const = 0;
    // The client game the game screen plays; null while the application has none.
    virtual CMNGameInstance* getClientGame() = 0;
    // Forgets the game the client game holds (a disconnect while it is shown).
    virtual void clearClientGame() = 0;
    // Starts a music by id: repeats -1 without end; mode 0 at once, after stopping all music.
    virtual void playMusic(int32_t musicId, int32_t repeats, int32_t mode) = 0;
    // The main menu's Exit: stops the music and closes the program.
    virtual void exitGame() = 0;
};

// The screen host behind a control's host, or null when the host is not one.
inline ScreenHost* screenHostOf(ControlHost* host) {
    return dynamic_cast<ScreenHost*>(host);
}
