// The last Ruvod Adad lesson: spying on the other players on a new shuffled game.
#include "model/game_types.h"
#include "tutorial/ruvod_lessons.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

CLILessonSpeedFrogSpyingOnOthers::CLILessonSpeedFrogSpyingOnOthers(std::u16string titleText) {
    title = std::move(titleText);
}

void CLILessonSpeedFrogSpyingOnOthers::setupDeal() {
    // The loading thread asks whether the opponents are scripted while it lays out the new
    // table: the answer (they are not) must stand before the deal.
    manager->refreshAnswers();
    manager->removeHint();  // the new deal clears the table the frog hint stands on
    host->settleTable();
    host->stopSolver();
    host->newPresetGame(3, eGameRuvodAdad, {});
}
