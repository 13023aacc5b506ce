// GameScriptWorld: what an input script sees of the running program. It finds cards, piles,
// zones and bonus balls on the window through the camera that draws them (the pick ray's
// inverse), controls by the language text they show or by their label's key (a slider by its
// thumb or a point of its track), and answers the script's conditions from the screens, the
// modal stack, the client game (its piles, the players' points and series wins), the
// tutorial, the settings file and the log. It only reads; screenshots are taken by the
// application after the frame is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/math/vec.h"
#include "platform/window/script_world.h"

class CLIGameInstance;
class CMNPile;
class WFControl;
class WFScreenManager;

// What the world reads of the application; GameApp is the real one, tests give their own.
class ScriptWorldHost {
public:
    virtual ~ScriptWorldHost() = default;
    virtual CLIGameInstance* scriptGame() = 0;
    virtual WFScreenManager* scriptScreens() = 0;
    virtual WFControl* scriptModalTop() = 0;
    // Scene point to drawing-area pixel through the view that draws the table.
    virtual bool scriptProject(const qv::Vec3& point, int32_t& x, int32_t& y) = 0;
    virtual int32_t scriptWidth() = 0;
    virtual int32_t scriptHeight() = 0;
    // Loaded and past the loading screen.
    virtual bool scriptReady() = 0;
    virtual double scriptClock() = 0;
    virtual void scriptScreenshot(const std::string& path) = 0;
};

class GameScriptWorld : public qv::ScriptWorld {
public:
    // The tutorial sits above the application; the program hands in how to read it: the
    // manager's state and the current lesson's step (-1 without a lesson).
    using TutorialProbe = std::function<void(int32_t& state, int32_t& step)>;

    explicit GameScriptWorld(ScriptWorldHost& host) : host_(host) {}

    void setTutorialProbe(TutorialProbe probe) { tutorial_ = std::move(probe); }
    // The log file the `log` condition reads (default: the main log's newest file).
    void setLogPath(std::string path) { logPath_ = std::move(path); }

    bool locate(const qv::ScriptTarget& target, int32_t& x, int32_t& y,
                std::string& reason) override;
    bool evaluate(const qv::ScriptPredicate& predicate, std::string& detail) override;
    double clock() override { return host_.scriptClock(); }
    void screenshot(const std::string& path) override { host_.scriptScreenshot(path); }
    void dump(bool game) override;

    // The scene point a card target means: the card's centre, or for a card under others of a
    // fanned pile the middle of the strip left showing; an empty pile's base.
    static qv::Vec3 cardPoint(CMNPile* pile, int32_t index);

private:
    CMNPile* pileOf(const std::string& ref, std::string& reason);
    bool project(const qv::Vec3& point, int32_t& x, int32_t& y, std::string& reason);
    // The visible, enabled control a script names by a text key: by its text, else by its
    // label's key (WFControl::labelKey); null with the reason when there is none.
    WFControl* findControl(const std::string& key, std::string& reason);
    bool idle(std::string& detail);
    bool logHas(const std::string& text);
    void dumpGame();
    void dumpUi();

    ScriptWorldHost& host_;
    TutorialProbe tutorial_;
    std::string logPath_;
    std::string logText_;  // what the log held when last read
};
