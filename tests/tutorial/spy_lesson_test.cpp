// The shared spying lesson over a fake host, on a table whose course spies on one player only:
// the stages follow the list of spied players, a hold completes the lesson only on the last.
#include <gtest/gtest.h>

#include "support/tutorial_fixture.h"
#include "tutorial/spy_lesson.h"

namespace {

class OnePlayerSpy : public SpyLesson {
public:
    OnePlayerSpy() : SpyLesson({1}) {}
    void setupDeal() override {}
};

class SpyLessonTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        fake.texts[u"lesson.releaseToZoomOut"] = u"release";
        manager->setCourseBuilder([this](CLITutorialManager& m, int32_t) {
            auto lesson = std::make_unique<OnePlayerSpy>();
            spy = lesson.get();
            m.addLesson(std::move(lesson));
        });
        CMNGameOptions options;
        options.type = 3;
        manager->buildLessons(options);
        manager->setState(TutorialCourse::eRunning);
        manager->startLesson();
    }
    void hold(double seconds) {
        gCurrentTime = gCurrentTime.load() + seconds;
        manager->update(float(seconds));
    }

    OnePlayerSpy* spy = nullptr;
};

TEST_F(SpyLessonTest, TheLastSpiedPlayersHoldCompletesTheLesson) {
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->getSpyStage(), 1);
    EXPECT_EQ(spy->doneStage(), 3);
    EXPECT_EQ(fake.liveHints(), 1);

    // Released a moment early: asked again, with a fresh hint and a fresh five seconds.
    EXPECT_TRUE(manager->allowZoomIn(1));
    EXPECT_EQ(spy->getSpyStage(), 2);
    EXPECT_EQ(fake.liveHints(), 0);
    hold(4.9);
    EXPECT_NE(spy->goal, u"release");
    manager->onZoomOut();
    EXPECT_EQ(spy->getSpyStage(), 1);
    EXPECT_EQ(fake.liveHints(), 1);
    EXPECT_DOUBLE_EQ(spy->getHoldDeadline() - gCurrentTime.load(), SpyLesson::kHoldSeconds);

    EXPECT_TRUE(manager->allowZoomIn(1));
    hold(5.1);
    EXPECT_EQ(spy->goal, u"release");
    ASSERT_FALSE(fake.prompts.empty());
    EXPECT_LE(fake.prompts.back(), 0.0);  // the prompt turns to its release text
    manager->onZoomOut();
    EXPECT_EQ(spy->getSpyStage(), 3);
    EXPECT_TRUE(spy->completed);
    EXPECT_EQ(fake.liveHints(), 0);

    // Done: further zooms change nothing and are never refused.
    EXPECT_TRUE(manager->allowZoomIn(2));
    manager->onZoomOut();
    EXPECT_EQ(spy->getSpyStage(), 3);
    EXPECT_FALSE(spy->isWrongPlayer());
}

}  // namespace
