// Klondike lesson 6: the shared spying lesson on the table lesson 5 left, with the solver now
// playing the computer players.
#include "resources/resource_manager.h"
#include "tutorial/klondike_lessons.h"
#include "tutorial/tutorial_host.h"

CLILessonKlondikeSpyingOnOthers::CLILessonKlondikeSpyingOnOthers(CLITutorialManager& /*manager*/) {
    title = gResourceManager.getText(u"lesson.spyingOnOthers");
}

void CLILessonKlondikeSpyingOnOthers::setupDeal() {
    host->startSolver();
    setDescription(
        u"It's a good strategy to pay attention to your opponents' cards, so you need to know "
        u"how to zoom in to see their cards up close.");
}
