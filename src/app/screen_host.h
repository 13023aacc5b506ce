// ScreenHost: what the screens ask of the application beyond the control toolkit's host: the
// screens-ready flag, the statistics overlay and its text, the client game. The application
// object implements it next to ControlHost; the screens find it through their control's host.
#pragma once

#include <cstdint>
#include <string>

#include "ui/control_host.h"

class CMNGameInstance;
class CMNLoginReplyMsg;
class ParticleManager;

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
    // The program's chat flood limit on its clock: false means the line is not sent.
    virtual bool allowChatMessage() = 0;

    // The options dialog: the card back, the particles its preview character is given, the
    // window and the display mode.
    virtual std::u16string getCardBackTexture() = 0;
    // Keeps the name and puts it in the "cbtexture" setting; the caller saves the setting.
    virtual void setCardBackTexture(const std::u16string& name) = 0;
    virtual ParticleManager* getParticleManager() = 0;
    virtual bool isWindowed() const = 0;
    // The window's outer size: the client area plus the window manager's borders, if any.
    virtual void getWindowOuterSize(int32_t& width, int32_t& height) = 0;
    // Full screen was chosen: a window restored from it keeps its size.
    virtual void setFullscreenChosen(bool chosen) = 0;
    virtual bool isFullscreenChosen() const = 0;
    // The display's size, read again; whether the last reading was at least 1024 x 768.
    virtual void readScreenSize() = 0;
    virtual bool isScreenAtLeast1024x768() const = 0;
    virtual void saveWindowPlacement() = 0;
    // Switches between windowed and full screen; negative when the switch failed.
    virtual int32_t ToggleFullscreen() = 0;

    // The main menu's internet requests: each fills the network session and connects it
    // (enterLobby answers false, with nothing done, while a cancelled request stands); the last
    // log-in reply with its lobby servers (null before the first); the quit to the update page.
    virtual void login(const std::u16string& userName, const std::u16string& password) = 0;
    virtual void createAccount(const std::u16string& userName, const std::u16string& password,
                               const std::u16string& email) = 0;
    virtual void requestPasswordReminder(const std::u16string& email) = 0;
    virtual bool enterLobby(const std::u16string& address, int32_t port) = 0;
    virtual CMNLoginReplyMsg* lobbyList() const = 0;
    virtual void openUpdatePage() = 0;
};

// The screen host behind a control's host, or null when the host is not one.
inline ScreenHost* screenHostOf(ControlHost* host) {
    return dynamic_cast<ScreenHost*>(host);
}
