/*
 * Tests the end of a game on the table fixture: a lesson hook that can refuse the end, the
 * count-off in which leftover cards fly to a grid and give back their points, the end music, high
 * score name entry and its saved table, the centring of end texts, and how a key after the results
 * starts the next game or closes a series. Each test sets the shared clock with endAt and then
 * runTo, so every check sits at a known second after the end. leaveCards writes into the result
 * message that endGame built the cards each player is left with, and the count-off reads them from
 * there. A subclass draws the table with skinned models and the HUD's own fonts, and checks in the
 * recorded draws that end texts come after the 3D scene with depth testing off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/tutorial_hooks.h"
#include "platform/gfx/recording_backend.h"
#include "platform/settings_file.h"
#include "scene/avatar.h"
#include "scene/frog.h"
#include "scene/skinned_mesh_model.h"
#include "support/table_game_fixture.h"
#include "support/temp_home.h"

namespace {

using qvtest::TableGameTest;

// Allows every move, click and zoom, but refuses any end of the game, recording each reason it was
// asked about.
class RefusingLesson : public TutorialHooks {
public:
    bool lessonRunning() override { return true; }
    bool allowMove(CMNPlayer*, CMNPile*, CMNPile*, CMNPile*) override { return true; }
    bool allowStockClick(CMNPlayer*) override { return true; }
    bool allowZoomIn(int32_t) override { return true; }
    void onZoomOut() override {}
    void onDragStart(CMNPile*) override {}
    void onDragEnd() override {}
    bool allowGameEnd(int32_t reason) override {
        asked.push_back(reason);
        // Refusing keeps the game in play with no result message.
        return false;
    }
    bool isGamePaused() override { return false; }
    bool isTimedPlay() override { return false; }
    bool opponentsScripted() override { return true; }
    bool showShotClockCount() override { return false; }
    bool allowBonusBalls() override { return false; }
    void render(qv::gfx::Device*) override {}
    void onBonusBallHit() override {}
    void onBonusBallExpired() override {}
    std::vector<int32_t> asked;
};

class EndOfGameTest : public TableGameTest {
protected:
    // Lists `count` cards of the player's table piles, each pile from its top down, as the
    // cards the player has left, each worth `points`.
    void leaveCards(CMNPlayer* p, size_t count, int32_t points) {
        CMNPlayerResultRecord* result = nullptr;
        for (const auto& r : game->resultMessage->playerResults) {
            if (r->playerId == p->id) {
                result = r.get();
            }
        }
        ASSERT_NE(result, nullptr);
        // Drops what endGame computed, so only these plays are counted off.
        result->finalPlays.clear();
        for (CMNPile* pile : p->allPiles()) {
            if (pile == p->deck.get()) {
                continue;
            }
            for (auto it = pile->cards.rbegin(); it != pile->cards.rend(); ++it) {
                if (result->finalPlays.size() == count) {
                    return;
                }
                auto play = std::make_unique<CMNFinalPlayRecord>();
                play->first = (*it)->cardId;
                play->second = points;
                result->finalPlays.push_back(std::move(play));
            }
        }
        // Fails only when the piles held fewer cards than count.
        ASSERT_EQ(result->finalPlays.size(), count);
    }
    // The cards counted off so far, in the order they joined the table.
    std::vector<CLICard*> countedOff(CMNPlayer* owner = nullptr) {
        // A card counts once its countOffPoints is nonzero; owner narrows the list to cards whose
        // lastPlayer is that player.
        std::vector<CLICard*> out;
        for (CLIObject3D* o : game->renderList()) {
            // Only objects tagged kObjectCard are cast to cards.
            auto* card = o->objectType == kObjectCard ? static_cast<CLICard*>(o) : nullptr;
            if (card != nullptr && card->countOffPoints != 0 &&
                (owner == nullptr || card->lastPlayer == owner)) {
                out.push_back(card);
            }
        }
        return out;
    }
    void endAt(double when, int32_t reason = eEndRequested) {
        // The clock is set before ending, so the count-off timing is measured from when.
        gCurrentTime = when;
        game->endGame(reason);
        ASSERT_EQ(game->getGameState(), eGameStateOver);
    }
};

TEST_F(EndOfGameTest, LessonThatRefusesTheEndKeepsThePlayGoing) {
    start(1, eGameGolf);
    RefusingLesson lesson;
    game->setTutorial(&lesson);
    game->tutorialMode = true;
    startPlay();
    host.music.clear();
    // endGame asks the lesson, which refuses, so no music is queued.
    game->endGame(eEndShotClock);
    EXPECT_EQ(lesson.asked, std::vector<int32_t>{eEndShotClock});
    EXPECT_EQ(game->getGameState(), eGameStatePlay);
    EXPECT_EQ(game->resultMessage, nullptr);
    EXPECT_TRUE(host.music.empty());
}

TEST_F(EndOfGameTest, OnePlayersCardsFlyAtHalfASecondAndTakeTheirPoints) {
    start(1, eGameKlondike);
    startPlay();
    endAt(200.0);
    CMNPlayer* me = player(0);
    const int32_t final = me->points;
    // Called after endAt, so the plays go into the result that endGame made.
    leaveCards(me, 5, 500);
    // Nothing flies before half a second; by 200.55 all five cards are out, presentation step 4 is
    // reached and the camera is on view 7.
    runTo(200.45);
    EXPECT_TRUE(countedOff().empty());
    EXPECT_EQ(game->presentationStep, 0);
    runTo(200.55);
    EXPECT_EQ(countedOff().size(), 5u);
    EXPECT_EQ(game->presentationStep, 4);
    EXPECT_EQ(camera.currentView, 7);
    // The cards take their points as they land, down to the result.
    EXPECT_EQ(me->points, final + 5 * 500);
    runTo(200.8);
    EXPECT_LT(me->points, final + 5 * 500);
    EXPECT_GT(me->points, final);
    runTo(201.2);
    EXPECT_EQ(me->points, final);
    EXPECT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
}

TEST_F(EndOfGameTest, FourPlayersAreCountedOffInTurnTheLocalPlayerLast) {
    start(4, eGameGolf);
    startPlay();
    endAt(200.0);
    for (int32_t seat = 0; seat < 4; ++seat) {
        leaveCards(player(seat), 3, 100);
    }
    // Each seat gets half a second, starting at 200.55: seats 1, 2 and 3, then the local seat 0
    // last at 202.05, reaching steps 1 to 4.
    const std::vector<std::pair<double, int32_t>> turns = {
        {200.55, 1}, {201.05, 2}, {201.55, 3}, {202.05, 0}};
    std::vector<int32_t> steps;
    for (const auto& [when, seat] : turns) {
        runTo(when - 0.1);
        EXPECT_TRUE(countedOff(player(seat)).empty()) << "seat " << seat;
        runTo(when);
        EXPECT_EQ(countedOff(player(seat)).size(), 3u) << "seat " << seat;
        steps.push_back(game->presentationStep);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4}));
    // Other seats' cards are scaled to 0.2, while the local player's stay full size.
    for (CLICard* card : countedOff(player(1))) {
        EXPECT_FLOAT_EQ(card->scale, 0.2f);
    }
    for (CLICard* card : countedOff(player(0))) {
        EXPECT_FLOAT_EQ(card->scale, 1.0f);
    }
    // Step 4 holds until some time between 202.45 and 202.6.
    runTo(202.45);
    EXPECT_EQ(game->presentationStep, 4);
    runTo(202.6);
    EXPECT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
}

TEST_F(EndOfGameTest, CountOffGridsStandInRowsOfAtLeastSix) {
    struct Case {
        size_t cards;
        size_t columns;
        size_t rows;
    } cases[] = {{30, 7, 5}, {10, 6, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        start(1, eGameKlondike);
        startPlay();
        endAt(300.0);
        CMNPlayer* me = player(0);
        leaveCards(me, c.cards, 10);
        // The grid is anchored at the stock pile's position, reached through CLICardStack.
        const qv::Vec3 anchor =
            static_cast<CLIObject3D*>(static_cast<CLICardStack*>(me->stock.get()))->position;
        // Called directly, so the targets are set without running the clock.
        game->countOffCards(me);
        const auto cards = countedOff();
        ASSERT_EQ(cards.size(), c.cards);
        std::set<float> xs, ys;
        for (size_t i = 0; i < cards.size(); ++i) {
            xs.insert(cards[i]->flightTarget.x);
            ys.insert(cards[i]->flightTarget.y);
            EXPECT_FLOAT_EQ(cards[i]->flightTargetPitch, 4.712385f);
            EXPECT_FLOAT_EQ(cards[i]->flightDuration, 0.1f);
        }
        EXPECT_EQ(xs.size(), c.columns);
        EXPECT_EQ(ys.size(), c.rows);
        if (!cards.empty()) {
            EXPECT_FLOAT_EQ(cards[0]->flightTarget.x, anchor.x);
            // The first card stands at the stock's x and 320 - 85 = 235 above its y; the next
            // stands 75 to the right and starts 0.05 s later.
            EXPECT_FLOAT_EQ(cards[0]->flightTarget.y, anchor.y + 320 - 85);
            EXPECT_FLOAT_EQ(cards[1]->flightTarget.x, anchor.x + 75);
            EXPECT_NEAR(cards[1]->flightStartTime - cards[0]->flightStartTime, 0.05, 1e-3);
        }
        game->clear();
    }
}

TEST_F(EndOfGameTest, EndMusicIsTheLocalPlayersWinOrLoss) {
    struct Case {
        int32_t players;
        bool localWins;
        int32_t music;
    } cases[] = {{1, true, 4}, {2, true, 4}, {2, false, 8}};
    for (const auto& c : cases) {
        start(c.players, eGameGolf);
        startPlay();
        // 5000 points go to the seat meant to win.
        player(c.localWins ? 0 : c.players - 1)->setPoints(5000);
        host.music.clear();
        game->endGame(eEndRequested);
        ASSERT_FALSE(host.music.empty());
        EXPECT_EQ(host.music.back(), c.music);
        game->clear();
    }
}

TEST_F(EndOfGameTest, NameEntryOpensOnceThenTheScoreIsWrittenAndAKeyAwaited) {
    start(1, eGameGolf);
    startPlay();
    // 900000 points make the first row of the table: madeTable 1 at position 0.
    player(0)->setPoints(900000);
    endAt(200.0);
    ASSERT_EQ(game->resultMessage->madeTable, 1);
    ASSERT_EQ(game->resultMessage->tablePosition, 0);
    runTo(201.05);
    ASSERT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    EXPECT_EQ(host.music.back(), 5);
    // Several frames still open the name entry only once.
    for (int frame = 0; frame < 3; ++frame) {
        game->render();
    }
    EXPECT_EQ(host.highScoreEntries, 1);
    EXPECT_FALSE(game->waitingForKey);

    // The name goes to the player, the config and the settings file, the score is saved, and the
    // game then waits for a key.
    game->onHighScoreNameEntered(u"Zed");
    game->render();
    EXPECT_EQ(host.highScoreEntries, 1);
    EXPECT_TRUE(game->waitingForKey);
    EXPECT_EQ(player(0)->name, u"Zed");
    EXPECT_EQ(gConfig.getString(u"playername", u""), u"Zed");
    EXPECT_NE(qvtest::readFile(qv::SettingsFile::defaultPath()).find("Zed"), std::string::npos);

    // A fresh HighScoreFile on the test home shows the score reached the disk, looked up by the
    // key copied from the result's tables.
    HighScoreFile reread;
    reread.setFolder(qv::utf8ToUtf16(home.path()));
    ASSERT_TRUE(reread.open());
    CMNHighScoreTable key;
    key.copyKey(game->resultMessage->highScores);
    CMNHighScoreTable table;
    reread.getTable(table, key);
    EXPECT_EQ(table.entries[0].nameText(), u"Zed");
    EXPECT_EQ(table.entries[0].points, 900000);

    // The table shows the new entry in its first row, green while it blinks on.
    runTo(201.5);
    EXPECT_TRUE(game->highScoreBlink);
    small.takeDraws();
    game->render();
    bool seen = false;
    for (const auto& d : small.takeDraws()) {
        // The entry is found at x 80 and must carry that colour while it blinks on.
        if (d.text == u"Zed" && d.x == 80) {
            seen = true;
            EXPECT_EQ(d.colour, 0xff02f813u);
        }
    }
    EXPECT_TRUE(seen);
}

// Each end text is centred by its width in the font it is drawn with, not by the framework
// fonts that only measure the heights.
TEST_F(EndOfGameTest, EndTextsAreCentredByTheirOwnFontsWidth) {
    struct Slot {
        HudResources::Font font;
        int32_t charWidth;
    };
    // Puts recording fonts with a fixed width per character in place of three HUD fonts, keeping
    // pointers in fonts for takeDraws.
    for (const Slot& slot :
         {Slot{HudResources::kTitleFont, 23}, Slot{HudResources::kResultFont, 11},
          Slot{HudResources::kPromptFont, 13}}) {
        auto own = std::make_unique<RecordingFont>(slot.charWidth);
        fonts[slot.font] = own.get();
        game->hud()->replaceFont(slot.font, std::move(own));
    }
    start(2, eGameGolf);
    startPlay();
    endAt(200.0);
    runTo(201.6);
    ASSERT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    ASSERT_TRUE(game->waitingForKey);
    // Expected x is width / 2 - (charWidth × length) / 2 in integer division: at 935 wide, a
    // 5-character text at width 11 gives 467 - 27 = 440.
    for (const int32_t width : {1024, 935, 1280}) {
        host.width = width;
        game->render();
        size_t texts = 0;
        for (const Slot& slot :
             {Slot{HudResources::kTitleFont, 23}, Slot{HudResources::kResultFont, 11},
              Slot{HudResources::kPromptFont, 13}}) {
            for (const auto& d : font(slot.font)->takeDraws()) {
                const int32_t own = slot.charWidth * static_cast<int32_t>(d.text.size());
                EXPECT_EQ(d.x, width / 2 - own / 2) << qv::utf16ToUtf8(d.text) << " at " << width;
                ++texts;
            }
        }
        EXPECT_EQ(texts, 4u);  // the title, the end reason, the winner and the prompt
    }
}

TEST_F(EndOfGameTest, KeyPlaysTheNextGameOrEndsAFinishedSeries) {
    start(2, eGameGolf);
    startPlay();
    const std::u16string opponent = player(1)->name;
    endAt(200.0);
    runTo(200.6);
    // At 200.6 the results are not done yet.
    game->onKey();  // before the results a key does nothing
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    runTo(201.6);
    ASSERT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    ASSERT_TRUE(game->waitingForKey);
    game->render();
    const auto prompts = textsOf(*font(HudResources::kPromptFont));
    EXPECT_EQ(prompts,
              std::vector<std::u16string>{gResourceManager.getText(u"cliGame.pressKeyToStart")});
    game->onKey();
    // The key sets the host's restart flag and loads a new table; after the load the state is
    // none, the presentation is reset and the opponent's name is kept.
    EXPECT_TRUE(host.restartFlag);
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    game->update();
    EXPECT_EQ(game->getGameState(), eGameStateNone);
    EXPECT_EQ(game->presentationStep, 0);
    EXPECT_EQ(player(1)->name, opponent);

    // In a first-win series the finished game ends the series: the key moves to step 7 with SERIES
    // OVER, and a second key calls back.
    game->series.seriesMode = CMNSeriesRecord::kModeFirstWin;
    startPlay();
    endAt(300.0);
    runTo(301.6);
    game->onKey();
    EXPECT_EQ(game->presentationStep, 7);
    textsOf(*font(HudResources::kTitleFont));
    game->render();
    EXPECT_EQ(textsOf(*font(HudResources::kTitleFont)),
              std::vector<std::u16string>{u"SERIES OVER"});
    EXPECT_EQ(host.backs, 0);
    game->onKey();
    EXPECT_EQ(host.backs, 1);
}

// The end of a game with its characters and frogs drawn by their models and the heads-up
// display's own bitmap fonts drawing on the device.
class EndTextsOverSceneTest : public EndOfGameTest {
protected:
    // Set in the constructor, which gtest runs before SetUp, so the base fixture builds the real
    // HUD fonts.
    EndTextsOverSceneTest() { realHudFonts = true; }
    void SetUp() override {
        EndOfGameTest::SetUp();
        // Skinned models make the characters and frogs draw from real vertex buffers.
        gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
    }
    // The models go before the device does.
    void TearDown() override {
        // The game goes first, then the model factory and models, all before the base TearDown.
        game.reset();
        gResourceManager.setModelFactory(nullptr);
        gResourceManager.dropModels();
        EndOfGameTest::TearDown();
    }
    // The vertex buffers the players' characters and frogs draw from, found by drawing each
    // alone.
    std::set<qv::gfx::VertexBufferId> modelBuffers() {
        // Drains earlier draws so the set holds only the models' buffers.
        takeDraws();
        for (int32_t i = 0; i < game->getPlayerCount(); ++i) {
            player(i)->getAvatar()->render(device.get());
            if (CLIFrog* frog = player(i)->getFrog()) {
                frog->render(device.get());
            }
        }
        std::set<qv::gfx::VertexBufferId> buffers;
        for (const auto& d : takeDraws()) {
            buffers.insert(d.call.vertexBuffer);
        }
        return buffers;
    }
    // One frame of the table as the game screen draws it: every text of the heads-up fonts
    // comes after the last draw of a character or a frog, and after every other 3D draw, with
    // the depth test off, so that nothing of the scene can stand in front of it. Returns the
    // number of texts' draws.
    size_t expectTextsOverScene(const std::string& when) {
        SCOPED_TRACE(when);
        const std::set<qv::gfx::VertexBufferId> models = modelBuffers();
        EXPECT_FALSE(models.empty());
        // Buffer id 0 must not count as a model buffer, or every draw without a buffer would look
        // like a model.
        EXPECT_EQ(models.count(0), 0u);
        std::set<qv::gfx::TextureId> fontTextures;
        // Textures of the four HUD font bitmaps; a pretransformed draw from one of these counts as
        // text.
        for (const char16_t* file : {u"fontV2IZorovozorazUzuv.png", u"fontMetroblack.png",
                                     u"fontMetroblackWhite.png", u"fontArial.png"}) {
            const int32_t index = gResourceManager.fetchTextureIndex(file);
            EXPECT_GE(index, 0);
            fontTextures.insert(gResourceManager.textureAt(static_cast<size_t>(index)).texture);
        }
        // The 3D table first, then the HUD, as one frame of the game screen.
        game->renderBoard(device.get());
        game->render();
        const auto draws = takeDraws();
        size_t lastModel = 0, last3d = 0, models3d = 0, texts = 0;
        std::optional<size_t> firstText;
        for (size_t i = 0; i < draws.size(); ++i) {
            const auto& d = draws[i];
            if (models.count(d.call.vertexBuffer) != 0) {
                lastModel = i;
                ++models3d;
            }
            // Draws that are not pretransformed are part of the 3D scene.
            if (!d.call.layout.pretransformed) {
                last3d = i;
            }
            if (d.call.layout.pretransformed && fontTextures.count(d.call.textures[0].id) != 0) {
                // value_or keeps the index of the first text seen.
                firstText = firstText.value_or(i);
                ++texts;
                // A ZEnable of 0 means the text draw ran with the depth test off.
                EXPECT_EQ(d.state.get(qv::gfx::RenderState::ZEnable), 0u) << "text draw " << i;
            }
        }
        EXPECT_GT(models3d, 0u);
        EXPECT_TRUE(firstText.has_value());
        if (firstText) {
            EXPECT_GT(*firstText, lastModel);
            EXPECT_GT(*firstText, last3d);
        }
        return texts;
    }
    // A first-win series ended during play, checked at the end, during the count-off, at the
    // results, during the chase and once the series is over.
    void playToTheEnd(int32_t players, int32_t type) {
        start(players, type);
        startPlay();
        // The series mode is set after startPlay and before the end.
        game->series.seriesMode = CMNSeriesRecord::kModeFirstWin;
        endAt(200.0);
        expectTextsOverScene("the end");
        runTo(201.2);
        expectTextsOverScene("the count-off");
        runTo(204.0);
        ASSERT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
        expectTextsOverScene("the results, before a high score's name");
        // Name entry appears only when the score made a table.
        if (host.highScoreEntries > 0) {
            game->onHighScoreNameEntered(u"Zed");
        }
        // The title, the end reason, the winner, the prompt and the tables' titles at least.
        EXPECT_GE(expectTextsOverScene("the results"), 5u);
        ASSERT_TRUE(game->waitingForKey);
        // By 208 the presentation has moved on to the chase.
        runTo(208.0);
        expectTextsOverScene("the chase");
        game->onKey();
        ASSERT_EQ(game->presentationStep, 7);
        expectTextsOverScene("the series over");
    }
};

// At every step of the end the end texts are drawn over the table: after its characters,
// with no depth test.
TEST_F(EndTextsOverSceneTest, FourPlayersEndTextsComeAfterTheCharactersWithoutDepth) {
    playToTheEnd(4, eGameKlondike);
}

// The same with the frogs of Ruvod Adad on the table.
TEST_F(EndTextsOverSceneTest, RuvodAdadEndTextsComeAfterTheCharactersAndFrogsWithoutDepth) {
    playToTheEnd(2, eGameRuvodAdad);
}

}  // namespace
