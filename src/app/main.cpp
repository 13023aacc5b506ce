// The program's entry: brings the services up in the game's start-up order, then builds the
// application object, creates its window and device, runs the message and frame loop and takes
// everything down again in order. With --match it instead plays one match between computer
// players without a screen, prints its result and exits.
//
//   quilvarine [--table | --match] [--variant klondike|freecell|thirteen|golf|ruvod|random]
//              [--players 1-4] [--difficulty 1-3] [--seed N]    (--help for each option)
//
// With no options the window opens on the start screen and then the main menu. With --table
// it opens, once loaded, on the game screen with a new game of the options (an open series);
// leaving it goes to the main menu. Game options need --table or --match.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "ai/solver_manager.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/headless_match.h"
#include "app/input_handler.h"
#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "foundation/trace.h"
#include "model/game_types.h"
#include "model/high_score_file.h"
#include "net/session/news_manager.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/gfx/gfx_log.h"
#include "platform/keyring/keyring_secret_store.h"
#include "platform/random.h"
#include "platform/replay_seed.h"
#include "platform/secret_store.h"
#include "platform/text.h"
#include "platform/window/desktop.h"
#include "platform/window/window_log.h"
#include "resources/resource_manager.h"
#include "screens/screen_game_tutorial.h"
#include "screens/screen_internet_menu_impl.h"
#include "screens/screen_main_menu_impl.h"
#include "screens/screen_manager_impl.h"
#include "screens/single_player_start.h"
#include "tutorial/client_tutorial_host.h"
#include "tutorial/course_catalog.h"
#include "tutorial/lesson.h"
#include "tutorial/tutorial_manager.h"

namespace {

// The series mode of a game from the command line: it never ends by itself.
constexpr int32_t kOpenSeries = 3;
// The exit code when the window or its drawing device cannot be made, for want of a display
// or for any other reason; the same as a device that cannot be created.
constexpr int kNoWindowExitCode = -1;
// The exit code when the log file cannot be written.
constexpr int kNoLogExitCode = -1;

// A writer killed between creating its temporary file and renaming it leaves the temporary
// behind; a minute is far longer than any of our writes takes.
void removeStaleTemporaries() {
    std::vector<std::string> folders = {qv::stateFolder(), qv::configFolder(), qv::dataFolder()};
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) {
        const int removed = qv::removeStaleTemporaries(folder, 60);
        if (removed > 0) {
            gLog.log(1, u"main--> removed %d stale temporary files in [%s]", removed, folder);
        }
    }
}

// One match between computer players on a virtual clock, printed to standard output.
int runHeadlessMatch(const CommandLine& line, uint32_t seed) {
    gHighScoreFile->open();
    std::printf("Quilvarine: a match between computer players (seed %u).\n", seed);
    // The match seeds the generator itself: opening the high-score file has drawn random
    // numbers (the default tables' orders) since the program seeded it.
    HeadlessMatchOptions options = line.match;
    options.seed = seed;
    const std::string report = playHeadlessMatch(options);
    std::printf("%s", report.empty() ? "The game could not be set up.\n" : report.c_str());
    gTrace.dump();
    gDebugLog.stop();
    return report.empty() ? 1 : 0;
}

// The window, device, loop and loading thread. The application object lives in this frame.
int runWindowed(const CommandLine& line) {
    // The window layer and the drawing device write to the main log from here on.
    qv::setWindowLogSink([](int32_t level, std::u16string_view text) {
        gLog.log(level, u"%s", std::u16string(text));
    });
    qv::gfx::setLogSink([](const std::string& line) { gLog.log(1, u"%s", line); });
    // SDL's video stays up until the process ends: taking it down unloads the display driver,
    // whose leftovers the leak checker could then no longer tell from ours.
    const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const std::string videoError = videoUp ? std::string() : std::string(SDL_GetError());
    // Without a display SDL would draw into memory and the player would see nothing at all; a
    // message box cannot show either, so the reason goes to the terminal and the log. So it
    // does when the driver SDL_VIDEODRIVER asked for cannot come up.
    std::string problem = qv::noDisplayMessage();
    if (problem.empty() && !videoUp) {
        problem = qv::displayFailureMessage(qv::DisplayFailure::Window, videoError);
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "quilvarine: %s\n", problem.c_str());
        gLog.log(1, u"WinMain--> %s", problem);
        gDebugLog.stop();
        qv::setWindowLogSink({});
        qv::gfx::setLogSink({});
        return kNoWindowExitCode;
    }
    GameApp app;
    gGameApp = &app;
    // The tutorial answers the client game's questions and plays its lessons on that game.
    auto* clientGame = static_cast<CLIGameInstance*>(app.getClientGame());
    ClientTutorialHost tutorialHost(*clientGame, gAISolverManager);
    gTutorialManager.setHost(&tutorialHost);
    gTutorialManager.setCourseBuilder(buildTutorialCourse);
    clientGame->setTutorial(&gTutorialManager);
    struct TutorialUnhook {
        CLIGameInstance* game;
        ~TutorialUnhook() {
            game->setTutorial(nullptr);
            gTutorialManager.clearLessons();
            gTutorialManager.setHost(nullptr);
        }
    } tutorialUnhook{clientGame};
    if (GameScriptWorld* world = app.scriptWorld()) {
        world->setTutorialProbe([](int32_t& state, int32_t& step) {
            state = gTutorialManager.getState();
            const CLILesson* lesson = gTutorialManager.getCurrentLesson();
            step = lesson != nullptr ? lesson->step : -1;
        });
    }
    ScreenFactories screens;
    screens.mainMenu = [] { return std::make_unique<WFScreenMainMenuImpl>(); };
    screens.internetMenu = [] { return std::make_unique<WFScreenInternetMenuImpl>(); };
    screens.game = [] { return std::make_unique<WFScreenGameTutorial>(&gTutorialManager); };
    app.setScreenManagerFactory([screens, line, &app] {
        auto manager = std::make_unique<WFScreenManagerImpl>(screens);
        if (line.table) {
            const SinglePlayerGame game{line.match.players, line.match.gameType,
                                        line.match.difficulty, kOpenSeries};
            manager->openAtTable(
                [game, &app] { startSinglePlayerGame(app.clientGame.get(), game, u"main"); });
        }
        return manager;
    });
    gLog.log(1, u"WinMain--> application object constructed");
    if (const int32_t created = app.Create(); created < 0) {
        gLog.log(1, u"main--> the application could not be created");
        // Create has shown its box where it could; the terminal and the log get the reason,
        // which Create names for every failure it returns.
        const std::string& reason = app.startFailure();
        std::fprintf(stderr, "quilvarine: %s\n", reason.c_str());
        gLog.log(1, u"WinMain--> %s", reason);
        gGameApp = nullptr;
        return kNoWindowExitCode;
    }
    // Create may have switched to full screen itself (a small desktop); the setting says which.
    if (gConfig.getBool(u"cfgIsFullscreen", false)) {
        app.createFullScreenMouse();
    }
    gLog.log(1, u"WinMain--> created; running the loop");
    const int result = app.Run();
    gLog.log(1, u"WinMain--> the loop ended with %d; shutting down", result);
    gInputHandler.releaseMouse();
    gTrace.dump();
    gDebugLog.stop();
    gGameApp = nullptr;
    qv::setWindowLogSink({});
    qv::gfx::setLogSink({});
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // Under a file-size limit a write past it would end the program with SIGXFSZ; ignored, the
    // write fails with EFBIG instead and every writer handles that as it handles a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
        std::fputs(commandLineHelp().c_str(), stdout);
        return 0;
    }
    if (!line.ok) {
        std::fprintf(stderr, "quilvarine: %s\n%s", line.error.c_str(), commandLineUsage().c_str());
        return 2;
    }

    std::string folderProblem;
    if (!qv::checkFolderEnvironment(folderProblem)) {
        std::fprintf(stderr, "quilvarine: %s\n", folderProblem.c_str());
        return 2;
    }

    gTrace.init();
    gDebugLog.start(u"quillog.txt");
    if (!gLog.open()) {
        // There is no log to tell: the reason goes to the terminal and, since a start from the
        // desktop has none, to a box as well.
        const std::string reason = gLog.openFailure();
        std::fprintf(stderr, "quilvarine: %s\n", reason.c_str());
        std::fflush(nullptr);
        qv::showMessageBox(nullptr, u"Quilvarine", qv::utf8ToUtf16(reason),
                           qv::MessageBoxIcon::Error);
        return kNoLogExitCode;
    }
    removeStaleTemporaries();
    auto highScores = std::make_unique<HighScoreFile>();
    gHighScoreFile = highScores.get();
    gLog.log(1, u"WinMain--> high-score file object created");
    gResourceManager.setupDataPaths();
    gResourceManager.loadLanguage();
    gResourceManager.openResourceFile();
    // The settings read the lobby password from the secret store: it is chosen first.
    qv::setKeyringLogSink([](const std::string& text) { gLog.log(1, u"%s", text); });
    qv::setSecretStore(qv::chooseSecretStore(qv::isHeadless() || line.headless,
                                             [] { return qv::KeyringSecretStore::connect(); }));
    gConfig.load();
    gLog.log(1, u"WinMain--> settings loaded");
    gNewsManager.load();
    gLog.log(1, u"WinMain--> news loaded");

    // Test hook: QUILVARINE_SEED seeds the generator when the command line does not.
    uint32_t seed = line.seeded ? line.seed : static_cast<uint32_t>(qv::unixTimeNow());
    bool seeded = line.seeded;
    if (const char* value = std::getenv("QUILVARINE_SEED"); value != nullptr && !line.seeded) {
        seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        seeded = true;
    }
    // A given seed repeats the whole series: each later game is dealt from it again, whatever
    // the computer players drew meanwhile.
    if (seeded) {
        qv::wfSetReplaySeed(seed);
    }
    qv::wfSrand(seed);
    gDebugLog.write(u"Random seed: " + qv::utf8ToUtf16(std::to_string(seed)));
    gLog.log(1, u"Random seed: %u", seed);
    gCurrentTime = WFGetTime();
    gAISolverManager.startThread();

    const int exitCode = line.headless ? runHeadlessMatch(line, seed) : runWindowed(line);

    gAISolverManager.shutdown();
    gHighScoreFile = nullptr;
    qv::setSecretStore(nullptr);
    qv::setKeyringLogSink({});
    return exitCode;
}
