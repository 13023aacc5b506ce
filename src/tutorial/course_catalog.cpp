// The variant's course, chosen by game type.
#include "tutorial/course_catalog.h"

#include "model/game_types.h"

// Exactly one lesson adder runs for each listed game type, and it appends that variant's whole
// course in its order.
void buildTutorialCourse(CLITutorialManager& manager, int32_t gameType) {
    switch (gameType) {
        case eGameKlondike:
            addKlondikeLessons(manager);
            break;
        case eGameFreecell:
            addFreecellLessons(manager);
            break;
        case eGameThirteen:
            addThirteenLessons(manager);
            break;
        case eGameGolf:
            addGolfLessons(manager);
            break;
        case eGameRuvodAdad:
            addRuvodLessons(manager);
            break;
        // Any other game type falls here, adds no lessons and reports no error.
        default:
            break;
    }
}
