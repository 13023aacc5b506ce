// The five courses as the lesson list shows them: how many lessons each variant has, in which
// order, under which titles of the English table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/resources.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "support/fake_tutorial_host.h"
#include "tutorial/course_catalog.h"
#include "tutorial/tutorial_manager.h"

namespace {

// The lessons take their titles from the language table.
class TableTextHost : public FakeTutorialHost {
public:
    // Every key resolves through gResourceManager instead of the fake's own texts, so the titles
    // compared below are only right after openResourceFile has loaded the table.
    std::u16string text(std::u16string_view key) override { return gResourceManager.getText(key); }
};

// One variant's expected lesson list: gameType is handed to buildTutorialCourse, and titles must
// match the built lessons one for one, in order, as UTF-8.
struct Course {
    int32_t gameType;
    std::vector<std::string> titles;
};

TEST(CourseCatalog, EveryVariantListsItsLessonsInOrderUnderTheirTitles) {
    // This must succeed before any manager is built, since each title lookup reads the loaded
    // table; a failed open stops the test here instead of comparing empty titles.
    ASSERT_TRUE(openResourceFile(QV_DATA_FOLDER));
    const std::vector<Course> courses = {
        {0,
         {"Playing to the Common Stacks", "Building the Tableaus", "Dealing from the Stock",
          "Cycling through the Stock", "Playing against Other Players", "Spying on Others",
          "Winning the Game"}},
        {1,
         {"Playing to the Common Stacks", "Building the Tableaus", "Playing the Free Cells",
          "Shortcut Moves", "Playing against Other Players", "Spying on Others",
          "Winning the Game"}},
        {2,
         {"Playing Out the Middle Cards", "Playing to the Common Stacks", "Building the Tableaus",
          "Dealing from the Stock", "Cycling through the Stock", "Playing against Other Players",
          "Winning the Game", "Spying on Others"}},
        {3,
         {"Playing in Series", "Dealing from the Stock", "Winning the Game",
          "Clicking on Bonus Balls"}},
        {4,
         {"Playing to the Common Stacks", "Playing Frog Series", "Playing against Other Players",
          "Racing to the Finish Line", "Spying on Others"}},
    };
    size_t total = 0;
    for (const Course& course : courses) {
        // A new host and manager for each variant, so each count starts from a manager that no
        // earlier course has touched.
        TableTextHost host;
        CLITutorialManager manager;
        manager.setHost(&host);
        buildTutorialCourse(manager, course.gameType);
        std::vector<std::string> titles;
        for (int32_t i = 0; i < manager.getLessonCount(); ++i) {
            titles.push_back(qv::utf16ToUtf8(manager.getLessonTitle(i)));
        }
        // All five variants run in one test, so the game type in the message names the one that
        // failed.
        EXPECT_EQ(titles, course.titles) << "game type " << course.gameType;
        total += titles.size();
    }
    // The sum of the lists above: 7 + 7 + 8 + 4 + 5 gives 31 lessons.
    EXPECT_EQ(total, 31u);
}

}  // namespace
