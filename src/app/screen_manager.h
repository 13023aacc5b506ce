// WFScreenManager: the root of the control tree and owner of the screens, as the application
// object drives it. The screens' library implements it; the application only creates it
// through a factory, wires it up and forwards to it. Window thread only.
#pragma once

#include "ui/control.h"

class CLINetSession;
class ParticleManager;
class UIFader;
class WFScreen;

class WFScreenManager : public WFControl {
public:
    // The application, the camera and the fonts reach the manager through the control tree's
    // own setters; these are the links only the manager keeps.
    virtual void setParticleManager(ParticleManager* particles) = 0;
    virtual void setSession(CLINetSession* session) = 0;

    // The current screen, or the one about to become current while a switch is under way.
    virtual WFScreen* effectiveScreen() = 0;
    virtual WFScreen* gameScreen() = 0;
    virtual void pauseScreen() = 0;
    virtual void resumeScreen() = 0;
    // The statistics overlay was toggled: the game screen lays its panels out again.
    virtual void onStatsOverlayToggled() = 0;
    // The full-window fader over every screen.
    virtual UIFader& fader() = 0;
    // The options dialog places its preview character for the window's size.
    virtual void placeOptionsCharacter() = 0;

    // The master-server requests of the main menu: whether the pending one was cancelled (or
    // the main menu is not the effective screen), whether the server answered it, and a failed
    // connection to report.
    virtual bool isNetRequestCancelled() = 0;
    virtual bool hasServerAnswered() = 0;
    virtual void onConnectFailed(int32_t code) = 0;
};
