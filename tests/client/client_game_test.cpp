/*
 * Tests the client game instance over a fixture with a recording graphics backend and a fake host:
 * pile and avatar layout per variant, roster creation, replay and renumbering, the end-of-game
 * camera presentation, the shot clock, feeding of the Ruvod Adad middle piles and the frog track,
 * bonus balls, a tutorial hook that refuses everything, points popups, music levels, table
 * lighting, and rendering while a background layout is held up. Most tests call start, which runs
 * newGame and waits for the background layout, then drive time with advance, which moves the
 * global gCurrentTime and calls update, so timed behaviour steps deterministically. Results are
 * read from the render list, the host's recorded sounds, music and load counters, and the
 * backend's recorded events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <variant>

#include "ai/solver_manager.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "client/player_zone.h"
#include "client/table_layout.h"
#include "client/tutorial_hooks.h"
#include "client/unlit_object.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "platform/event.h"
#include "platform/random.h"
#include "scene/avatar.h"
#include "scene/bonus_ball.h"
#include "scene/camera_controller.h"
#include "scene/floating_text.h"
#include "scene/frog.h"
#include "scene/particle_manager.h"
#include "support/client_game_fixture.h"
#include "support/fake_client_host.h"
#include "support/recording_table.h"

namespace {

namespace tl = table_layout;
using namespace std::chrono_literals;

constexpr int kLoadTimeoutMs = 20000;

class ClientGameTest : public qvtest::ClientGameFixture<> {
protected:
    void SetUp() override { SetUpGame(3); }
    // Starts a table at difficulty 2 and waits for the background load. Unlike a settle step, it
    // does not update afterwards, so tests that need the finished-load notice must call update
    // themselves.
    void start(int32_t players, int32_t type) {
        game->newGame(players, type, 2, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    }
    CLIPlayer* player(int32_t i) { return static_cast<CLIPlayer*>(game->getPlayer(i)); }
    CLICardStack* stack(CMNPile* pile) { return static_cast<CLICardStack*>(pile); }
    bool listed(CLIObject3D* object) {
        const auto& list = game->renderList();
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    // Counts render-list entries by objectType; bonus balls count under kind 0.
    int countListed(int32_t kind) {
        const auto& list = game->renderList();
        return static_cast<int>(std::count_if(
            list.begin(), list.end(), [kind](CLIObject3D* o) { return o->objectType == kind; }));
    }
    // Steps the virtual clock and the game.
    void advance(double seconds, double step = 0.1) {
        for (double t = 0; t < seconds; t += step) {
            gCurrentTime = gCurrentTime.load() + step;
            game->update();
        }
    }
};

// Checks a pile's position, scale and visibility, using visibility to stand for whether the pile
// can be picked. The qualified name reads the scale of the CLIObject3D base.
void expectAt(CMNPile* pile, const qv::Vec3& at, float scale, bool pickable) {
    auto* s = static_cast<CLICardStack*>(pile);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->position, at) << "pile type " << s->type;
    EXPECT_EQ(s->CLIObject3D::scale, scale) << "pile type " << s->type;
    EXPECT_EQ(s->isVisible(), pickable) << "pile type " << s->type;
}

// For each variant with four seats: foundations sit at their shared spots. Only seat 0 is full
// size and visible, while the other seats' piles are small, hidden and, for columns, flat. Decks
// are parked out of sight, each avatar stands at its seat and character spot, the three other
// seats get a zone, and only Ruvod Adad has frogs and a 46-point track. clear must leave the
// render list empty before the next variant.
TEST_F(ClientGameTest, LayoutPlacesEveryVariantsPilesBySeat) {
    for (int32_t type : {eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf, eGameRuvodAdad}) {
        SCOPED_TRACE(type);
        start(4, type);
        ASSERT_TRUE(game->isBoardLoaded());
        for (int32_t i = 0; i < static_cast<int32_t>(game->foundations.size()); ++i) {
            expectAt(game->foundations[i].get(), tl::foundation(i), 1.0f, true);
        }
        for (int32_t seat = 0; seat < 4; ++seat) {
            CLIPlayer* p = player(seat);
            const bool own = seat == 0;
            const float scale = own ? 1.0f : tl::kSmallScale;
            // Ruvod Adad is skipped here even when the options report a stock, because its stock
            // and waste are not laid out at the seat spots.
            if (game->options.hasStock && type != eGameRuvodAdad) {
                expectAt(p->stock.get(), tl::stock(seat), scale, own);
                expectAt(p->waste.get(), tl::waste(seat), scale, own);
            }
            for (int32_t j = 0; j < p->getColumnCount(); ++j) {
                const qv::Vec3 at =
                    type == eGameThirteen ? tl::thirteenColumn(seat, j) : tl::column(seat, j, type);
                expectAt(p->getColumn(j), at, scale, own);
                EXPECT_EQ(stack(p->getColumn(j))->flat, !own);
            }
            for (int32_t j = 0; j < p->getFreeCellCount(); ++j) {
                expectAt(p->getFreeCell(j), tl::freeCell(seat, j, p->getFreeCellCount()), scale,
                         own);
            }
            if (type == eGameThirteen) {
                expectAt(p->thirteenPile.get(), tl::thirteenPile(seat), scale, own);
            }
            expectAt(p->deck.get(), tl::kDeckParking, 1.0f, false);
            ASSERT_NE(p->getAvatar(), nullptr);
            EXPECT_EQ(p->getAvatar()->position, tl::character(seat, p->character));
            EXPECT_TRUE(listed(p->getAvatar()));
            EXPECT_EQ(p->getZone() != nullptr, !own);
            EXPECT_EQ(p->getFrog() != nullptr, type == eGameRuvodAdad);
        }
        EXPECT_EQ(countListed(kObjectPlayerZone), 3);
        EXPECT_EQ(game->frogTrack().size(), type == eGameRuvodAdad ? 46u : 0u);
        game->clear();
        EXPECT_TRUE(game->renderList().empty());
    }
}

// Pins the layout constants. The free cell's x depends on how many cells a seat has: slot 1 of
// seat 0 sits at -444 with 6 cells, -420 with 5 and -374 with 4.
TEST_F(ClientGameTest, LayoutOfTheSharedPilesAndSeatConstants) {
    EXPECT_EQ(tl::foundation(5), (qv::Vec3{10, 9, 107}));
    EXPECT_EQ(tl::middlePile(2), (qv::Vec3{100, 9, 0}));
    EXPECT_EQ(tl::stock(1), (qv::Vec3{-520, 4.3f, 325}));
    EXPECT_EQ(tl::waste(3), (qv::Vec3{-228, 4.3f, 325}));
    EXPECT_EQ(tl::freeCell(0, 1, 6), (qv::Vec3{-444, 2, 20}));
    EXPECT_EQ(tl::freeCell(0, 1, 5), (qv::Vec3{-420, 2, 20}));
    EXPECT_EQ(tl::freeCell(0, 1, 4), (qv::Vec3{-374, 2, 20}));
    EXPECT_EQ(tl::freeCell(2, 0, 4), (qv::Vec3{-392, 4.3f, 325}));
    EXPECT_EQ(tl::thirteenPile(2), (qv::Vec3{-344, 4.3f, 293}));
    EXPECT_EQ(tl::thirteenColumn(1, 2), (qv::Vec3{-472, 4.3f, 301}));
    EXPECT_EQ(tl::column(0, 2, eGameFreecell), (qv::Vec3{-260, 2, -100}));
    EXPECT_EQ(tl::column(0, 2, eGameKlondike), (qv::Vec3{-170, 2, -100}));
    EXPECT_EQ(tl::character(0, 1), (qv::Vec3{-400, 1150, 100}));
    EXPECT_EQ(tl::character(0, 2), (qv::Vec3{-400, 1150, 90}));
    EXPECT_EQ(tl::character(3, 4), (qv::Vec3{-240, 1152.3f, 370}));
}

// A localCharacter of 2 gives the local player character 3. The three computer players take the
// remaining characters 1, 2 and 4, and every name is non-empty and distinct. The load start is
// counted at once, but the finish is only counted after an update.
TEST_F(ClientGameTest, NewGameGivesCharactersAndDistinctNames) {
    gConfig.setValue(u"localCharacter", u"2");
    gConfig.setValue(u"playername", u"Mark");
    start(4, eGameKlondike);
    EXPECT_EQ(player(0)->character, 3);
    EXPECT_FALSE(player(0)->isComputer);
    EXPECT_EQ(player(0)->name, u"Mark");
    std::set<int32_t> others;
    std::set<std::u16string> names{player(0)->name};
    for (int32_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(player(i)->isComputer);
        others.insert(player(i)->character);
        EXPECT_TRUE(names.insert(player(i)->name).second) << "repeated name";
        EXPECT_FALSE(player(i)->name.empty());
    }
    EXPECT_EQ(others, (std::set<int32_t>{1, 2, 4}));
    EXPECT_EQ(game->getLocalPlayer(), player(0));
    EXPECT_EQ(host.loadsStarted, 1);
    game->update();  // the window thread takes the load notice
    EXPECT_EQ(host.loadsFinished, 1);
}

// An unparsable character setting falls back to character 1, and with no name configured the local
// player is called Player.
TEST_F(ClientGameTest, EmptyPlayerNameAndBadCharacterFallBack) {
    gConfig.setValue(u"localCharacter", u"../9");
    start(1, eGameFreecell);
    EXPECT_EQ(player(0)->character, 1);
    EXPECT_EQ(player(0)->name, u"Player");
}

// A replay through clear and newGame with the last argument true rebuilds the seats with the same
// ids, names and characters, and counts one game in the series.
TEST_F(ClientGameTest, ReplayKeepsIdsNamesAndCharacters) {
    start(3, eGameGolf);
    std::vector<std::tuple<int32_t, std::u16string, int32_t>> before;
    for (int32_t i = 0; i < 3; ++i) {
        before.emplace_back(player(i)->id, player(i)->name, player(i)->character);
    }
    game->clear();
    game->newGame(3, eGameGolf, 2, 0, true);
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::make_tuple(player(i)->id, player(i)->name, player(i)->character),
                  before[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(game->seriesGameCount, 1);
}

// When the host is logged in and reports seat 2's id as its own, renumbering swaps that player
// with the one in seat 0. Each player's index follows its new seat, and the local player becomes
// seat 0.
TEST_F(ClientGameTest, RenumberingMovesTheNetworkedLocalPlayerToSeatZero) {
    start(3, eGameKlondike);
    const int32_t firstId = player(0)->id;
    const int32_t ownId = player(2)->id;
    host.loggedIn = true;
    host.ownPlayerId = ownId;
    game->renumberPlayers();
    EXPECT_EQ(player(0)->id, ownId);
    EXPECT_EQ(player(0)->index, 0);
    EXPECT_EQ(player(2)->id, firstId);
    EXPECT_EQ(player(2)->index, 2);
    EXPECT_EQ(game->getLocalPlayer(), player(0));
    host.loggedIn = false;
}

// After game over the camera visits one view per step. The expected sequence depends on seat
// count: 1 seat gives {7}, 2 seats give {3, 7} and 4 seats give {3, 4, 6, 7}. Each change to a
// nonzero view is recorded once, within at most 40 steps of 0.1 s.
TEST_F(ClientGameTest, PresentationVisitsTheViewsOfTheSeats) {
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {
        {1, {7}}, {2, {3, 7}}, {4, {3, 4, 6, 7}}};
    for (const auto& [n, views] : cases) {
        SCOPED_TRACE(n);
        start(n, eGameFreecell);
        game->gameState = eGameStateOver;
        game->endTime = gCurrentTime.load();
        std::vector<int32_t> seen;
        camera.currentView = 0;
        for (int i = 0; i < 40 && game->presentationStep != CLIGameInstance::kPresentationDone;
             ++i) {
            advance(0.1);
            if (camera.currentView != 0 && (seen.empty() || seen.back() != camera.currentView)) {
                seen.push_back(camera.currentView);
            }
        }
        EXPECT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
        EXPECT_EQ(seen, views);
        game->clear();
    }
}

// The deadline is 8.5 s ahead. No sound has played after 2 s, and sound 44 plays exactly once
// during the next second, with between 6.5 and 5.5 s left. It does not repeat, and the game is
// still in play at 6 s. By 9 s, past the deadline, a single-player game is over with
// eEndShotClock.
TEST_F(ClientGameTest, ShotClockWarnsOnceThenEndsASinglePlayerGame) {
    start(1, eGameFreecell);
    game->setGameState(eGameStatePlay);
    game->shotClockDeadline = gCurrentTime.load() + 8.5;
    advance(2.0, 0.5);
    EXPECT_TRUE(host.sounds.empty());
    advance(1.0, 0.5);
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), 44), 1);
    advance(3.0, 0.5);
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), 44), 1);
    EXPECT_EQ(game->getGameState(), eGameStatePlay);
    advance(3.0, 0.5);
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->endReason, eEndShotClock);
}

// With no moves at all, the shot clock alone must end the game. The bound of 4000 half-second
// steps stops the loop if the game never ends.
TEST_F(ClientGameTest, UntouchedGameEndsOnTheShotClock) {
    start(1, eGameKlondike);
    game->setGameState(eGameStateCountDown);
    for (int i = 0; i < 4000 && game->getGameState() != eGameStateOver; ++i) {
        advance(0.5, 0.5);
    }
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->endReason, eEndShotClock);
}

// Only middle pile 0 has been idle, for 10.5 s; the others were touched just now. One update takes
// one card off the frog pile into a flight, and the target pile only grows when the card lands,
// face up, after about half a second. Pile 1 is left alone, and the next update feeds nothing
// because the landing counts as a touch of pile 0.
TEST_F(ClientGameTest, RuvodFeedsEachIdleMiddlePileOneCardAFrame) {
    start(1, eGameRuvodAdad);
    game->setGameState(eGameStatePlay);
    ASSERT_GE(game->middlePiles.size(), 2u);
    ASSERT_TRUE(game->frogPile);
    const double now = gCurrentTime.load();
    for (const auto& m : game->middlePiles) {
        m->lastTouched = now;
    }
    game->middlePiles[0]->lastTouched = now - 10.5;
    const int32_t frogCards = game->frogPile->getNumCards();
    const int32_t middleCards = game->middlePiles[0]->getNumCards();
    const int32_t otherCards = game->middlePiles[1]->getNumCards();
    game->update();
    EXPECT_EQ(game->frogPile->getNumCards(), frogCards - 1);
    EXPECT_EQ(game->flights().size(), 1u);  // the card arcs over in half a second
    EXPECT_EQ(game->middlePiles[0]->getNumCards(), middleCards);
    advance(0.6);
    EXPECT_EQ(game->middlePiles[0]->getNumCards(), middleCards + 1);
    EXPECT_EQ(game->frogPile->getNumCards(), frogCards - 1);
    EXPECT_TRUE(game->middlePiles[0]->topCard()->faceUp);
    EXPECT_EQ(game->middlePiles[1]->getNumCards(), otherCards);
    game->update();  // the fed pile was just touched
    EXPECT_EQ(game->frogPile->getNumCards(), frogCards - 1);
}

TEST_F(ClientGameTest, FrogTrackLevelsAndSpots) {
    start(4, eGameRuvodAdad);
    const auto& track = tl::frogTrack();
    auto frog = [&](int32_t i) { return player(i)->getFrog(); };
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_NE(frog(i), nullptr);
    }
    // The spot at the start equals the first track point: with everyone at 0, no frog is raised
    // there.
    EXPECT_EQ(game->getFrogSpot(0), track[0]);  // four at the start, nobody raised
    // Three frogs standing on 12 at levels 0 to 2: a fourth lands on level 3.
    for (int32_t i = 0; i < 3; ++i) {
        player(i)->progress = 12;
        frog(i)->state = kFrogStanding;
        frog(i)->trackPosition = 12;
        frog(i)->stackIndex = i;
    }
    qv::Vec3 point;
    int32_t level = -1;
    // Each level lifts the point by 15, so level 3 lands 45 above track point 12.
    game->getFrogStackIndex(12, point, level, player(3));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(point, (qv::Vec3{track[12].x, track[12].y + 45, track[12].z}));
    // A frog in the air to 20 at level 0 counts there already.
    player(3)->progress = 20;
    frog(3)->state = kFrogHopping;
    frog(3)->currentCommand.trackPosition = 20;
    frog(3)->currentCommand.stackIndex = 0;
    game->getFrogStackIndex(20, point, level, player(0));
    EXPECT_EQ(level, 1);
    // The frog at level 1 of three leaves: only the one above takes the level below.
    player(1)->progress = 13;
    // lowerFrogsAbove(12, 1) moves down only the frogs above level 1 on point 12: the frog at
    // level 2 drops to 1 and the frog at level 0 stays.
    game->lowerFrogsAbove(12, 1);
    EXPECT_EQ(frog(0)->stackIndex, 0);
    EXPECT_EQ(frog(2)->stackIndex, 1);
    // The level it left is the lowest free one there now.
    frog(1)->trackPosition = 13;
    game->getFrogStackIndex(12, point, level, player(3));
    EXPECT_EQ(level, 2);
    // Spots: two on 7 raise by 15, one does not.
    player(0)->progress = 7;
    EXPECT_EQ(game->getFrogSpot(7), track[7]);
    player(1)->progress = 7;
    EXPECT_EQ(game->getFrogSpot(7), (qv::Vec3{track[7].x, track[7].y + 15, track[7].z}));
    // Past the finish: the finish spot, level 0 and no point.
    const qv::Vec3 finish{track[45].x, track[45].y, track[45].z + 10};
    EXPECT_EQ(game->getFrogTrackPoint(46, 2), finish);
    EXPECT_EQ(game->getFrogSpot(99), finish);
    point = {1, 2, 3};
    // Past the finish, getFrogStackIndex reports level 0 and leaves the point argument as it was.
    game->getFrogStackIndex(46, point, level, nullptr);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(point, (qv::Vec3{1, 2, 3}));
    EXPECT_EQ(game->getFrogTrackPoint(-3, 0), track[0]);
    EXPECT_EQ(game->countFrogsAt(-1), 0);
}

// The search skips the avatar that is looking and any fallen avatar, moving on to the next seat.
// With no chaser given it returns seat 0's avatar.
TEST_F(ClientGameTest, FindAvatarToFollowSkipsTheChaserAndTheFallen) {
    start(3, eGameFreecell);
    CLIAvatar* a0 = player(0)->getAvatar();
    CLIAvatar* a1 = player(1)->getAvatar();
    EXPECT_EQ(game->findAvatarToFollow(a0), a1);
    a1->state = kAvatarFallen;
    EXPECT_EQ(game->findAvatarToFollow(a0), player(2)->getAvatar());
    EXPECT_EQ(game->findAvatarToFollow(nullptr), a0);
}

// Three balls are spawned. After three hits with false and one with true, exactly one extra ball
// is listed. One expiry with false and one with true count as a single expired wave.
TEST_F(ClientGameTest, BonusWaveGivesOneExtraBallWhenEveryBallIsHit) {
    start(1, eGameGolf);
    game->spawnBonusBalls(3);
    EXPECT_EQ(countListed(0), 3);  // bonus balls are plain objects
    for (int i = 0; i < 3; ++i) {
        game->onBonusBallHit(false);
    }
    game->onBonusBallHit(true);
    const auto& list = game->renderList();
    const auto extras = std::count_if(list.begin(), list.end(), [](CLIObject3D* o) {
        auto* ball = dynamic_cast<CLIBonusBall*>(o);
        return ball != nullptr && ball->extraBall;
    });
    EXPECT_EQ(extras, 1);
    game->onBonusBallExpired(false);
    game->onBonusBallExpired(true);
    EXPECT_EQ(game->wavesExpired, 1);
}

// A hit that takes the frog to the last square takes the player out: a game of the table's own
// ends there.
TEST_F(ClientGameTest, AHitOnTheLastSquareEndsAGameOfTheTablesOwn) {
    start(2, eGameRuvodAdad);
    game->setGameState(eGameStatePlay);
    player(0)->setProgress(CMNPlayer::kMaxProgress - 1, 1);
    game->spawnBonusBalls(1);
    for (CLIObject3D* o : game->renderList()) {
        if (auto* ball = dynamic_cast<CLIBonusBall*>(o); ball != nullptr && !ball->dead) {
            ball->onLeftButtonDown({}, {}, {});
            break;
        }
    }
    EXPECT_EQ(player(0)->progress, CMNPlayer::kMaxProgress);
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->endReason, eEndWentOut);
}

// A ball is made once: it takes one suit (one to three draws) and six start draws, and no more,
// so the game's next draw is the one after them.
TEST_F(ClientGameTest, EachBonusBallIsCreatedOnce) {
    // Spawns each kind of ball once from a known seed and checks two things: the random stream
    // advanced by exactly the suit draws plus six, and the x position came from the first start
    // draw.
    start(1, eGameGolf);
    for (const bool extra : {false, true}) {
        constexpr uint32_t kSeed = 77;
        qv::wfSrand(kSeed);
        int draws[16];
        for (int& d : draws) {
            d = qv::wfRand();
        }
        // Suit draws stop at the first draw divisible by 4, up to three. For example, if draws[0]
        // % 4 is 1 and draws[1] % 4 is 0, two draws are used, and the next draw after the spawn
        // must be draws[8].
        const int suitDraws = draws[0] % 4 == 0 ? 1 : draws[1] % 4 == 0 ? 2 : 3;
        const int* start = draws + suitDraws;
        qv::wfSrand(kSeed);
        if (extra) {
            game->spawnExtraBonusBalls(1);
        } else {
            game->spawnBonusBalls(1);
        }
        EXPECT_EQ(qv::wfRand(), draws[suitDraws + 6]) << extra;
        CLIBonusBall* ball = nullptr;
        for (CLIObject3D* o : game->renderList()) {
            auto* b = dynamic_cast<CLIBonusBall*>(o);
            if (b != nullptr && b->extraBall == extra && !b->dead) {
                ball = b;
            }
        }
        ASSERT_NE(ball, nullptr);
        // Extra balls start from x = -550 and normal balls from x = -450, each offset by start[0]
        // % 100.
        const int left = extra ? -550 : -450;
        EXPECT_EQ(ball->position.x, float(left + start[0] % 100)) << extra;
        // Marking the ball dead keeps the second pass from picking up this ball instead of the new
        // one.
        ball->dead = true;
    }
}

// A lesson hook that reports a running lesson and scripted opponents and returns false from every
// allow query. It is used to check that the game defers to such refusals.
class RefusingLesson : public TutorialHooks {
public:
    bool lessonRunning() override { return true; }
    bool allowMove(CMNPlayer*, CMNPile*, CMNPile*, CMNPile*) override { return false; }
    bool allowStockClick(CMNPlayer*) override { return false; }
    bool allowZoomIn(int32_t) override { return false; }
    void onZoomOut() override {}
    void onDragStart(CMNPile*) override {}
    void onDragEnd() override {}
    bool allowGameEnd(int32_t) override { return false; }
    bool isGamePaused() override { return false; }
    bool isTimedPlay() override { return false; }
    bool opponentsScripted() override { return true; }
    bool showShotClockCount() override { return false; }
    bool allowBonusBalls() override { return false; }
    void render(qv::gfx::Device*) override {}
    void onBonusBallHit() override {}
    void onBonusBallExpired() override {}
};

// With the lesson installed and tutorial mode on, spawning a wave changes neither waveSize nor the
// render list. Ending the game is refused, so the state stays in play and music 8 is not the last
// track started.
TEST_F(ClientGameTest, ALessonThatRefusesBallsOrTheEndKeepsTheGameAsItIs) {
    RefusingLesson lesson;
    game->setTutorial(&lesson);
    game->tutorialMode = true;
    start(1, eGameGolf);
    game->waveSize = 2;
    game->spawnBonusBalls(3);
    EXPECT_EQ(game->waveSize, 2);
    EXPECT_EQ(countListed(0), 0);
    game->setGameState(eGameStatePlay);
    game->endGame(eEndRequested);
    EXPECT_EQ(game->getGameState(), eGameStatePlay);
    EXPECT_TRUE(host.music.empty() || host.music.back() != 8);
    game->setTutorial(nullptr);
}

// A zero score reads "+0" with the default material. A negative score is printed with its sign,
// followed by the label, and uses the popup's own red material. Both popups are raised 20 above
// the given y, so y = 2 becomes 22.
TEST_F(ClientGameTest, PointsPopupsReadPlusOrRed) {
    start(1, eGameGolf);
    game->showPointsPopup(0, 1, 2, 3, u"");
    game->showPointsPopup(-700, 1, 2, 3, u"bonus");
    std::vector<CLIFloatingText*> texts;
    for (CLIObject3D* o : game->renderList()) {
        if (auto* t = dynamic_cast<CLIFloatingText*>(o)) {
            texts.push_back(t);
        }
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, u"+0");
    EXPECT_EQ(texts[0]->position, (qv::Vec3{1, 22, 3}));
    EXPECT_FALSE(texts[0]->useOwnMaterial);
    EXPECT_EQ(texts[1]->text, u"-700 bonus");
    EXPECT_TRUE(texts[1]->useOwnMaterial);
    EXPECT_EQ(texts[1]->material.diffuse.r, 1);
    EXPECT_EQ(texts[1]->material.diffuse.g, 0);
}

// Each raiseMusicLevel call climbs one level, capping at 3. Setting the level it already has adds
// no event, so the host sees only {2, 3}. A placement with a second argument of 1 leaves the music
// alone; it still clamps 50 to 45 and ignores -1.
TEST_F(ClientGameTest, MusicLevelRisesOneStepAtATime) {
    start(1, eGameRuvodAdad);
    host.velocityLevels.clear();
    game->raiseMusicLevel(30);
    EXPECT_EQ(game->getMusicLevel(), 2);
    game->raiseMusicLevel(30);
    EXPECT_EQ(game->getMusicLevel(), 3);
    game->raiseMusicLevel(30);
    EXPECT_EQ(game->getMusicLevel(), 3);
    game->setMusicLevel(3);
    EXPECT_EQ(host.velocityLevels, (std::vector<int32_t>{2, 3}));
    player(0)->setProgress(50, 1);  // placed at once: no music change
    EXPECT_EQ(player(0)->progress, 45);
    EXPECT_EQ(game->getMusicLevel(), 3);
    player(0)->setProgress(-1, 1);
    EXPECT_EQ(player(0)->progress, 45);
}

// A zone takes its world bounds from the seat index of its player alone. The bounds for index 2
// are pinned here.
TEST_F(ClientGameTest, PlayerZoneCoversItsSeat) {
    CLIPlayerZone zone;
    CMNPlayer p;
    p.index = 2;
    zone.setPlayer(&p);
    qv::Vec3 lo, hi;
    zone.getWorldBounds(lo, hi);
    EXPECT_EQ(lo, (qv::Vec3{-409.5f, 4.1f, 155}));
    EXPECT_EQ(hi, (qv::Vec3{-284.5f, 9.1f, 365}));
}

// Device setup enables light 0 as a point light with a fixed attenuation and a unit direction
// whose y component is 10/sqrt(101). Events are cleared first so that only draw3DText's events are
// checked: it turns the light off and back on in that order, and leaves ambient at 0xff000000.
TEST_F(ClientGameTest, TableLightGoesOffAroundFullLightTexts) {
    game->initDeviceObjects();
    game->restoreDeviceObjects();
    CLIUnlitObject* light = game->tableLight();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(device->lightEnabled(0));
    qv::gfx::Light set;
    ASSERT_TRUE(device->light(0, set));
    EXPECT_EQ(set.type, qv::gfx::LightType::Point);
    EXPECT_FLOAT_EQ(set.attenuation1, 0.00005f);
    EXPECT_NEAR(set.direction.y, 10 / std::sqrt(101.0f), 1e-6);
    backend().takeEvents();
    game->draw3DText(u"12", false);
    std::vector<bool> enables;
    for (auto& event : backend().takeEvents()) {
        if (auto* change = std::get_if<qv::gfx::StateChange>(&event)) {
            if (change->kind == qv::gfx::StateChange::Kind::LightEnable) {
                enables.push_back(change->value != 0);
            }
        }
    }
    EXPECT_EQ(enables, (std::vector<bool>{false, true}));
    EXPECT_EQ(device->renderState(qv::gfx::RenderState::Ambient), 0xff000000u);
}

TEST_F(ClientGameTest, RenderDrawsTheListOnlyOnceLoaded) {
    game->initDeviceObjects();
    game->restoreDeviceObjects();
    start(1, eGameFreecell);
    backend().takeEvents();
    game->render();
    EXPECT_FALSE(takeDraws().empty());
}

// The hook blocks the background layout until release is set. While it is held, the game is not
// idle, holds back messages and reports paused and on hold. An update does not leave the countdown
// even though countDownEnd has passed, render draws nothing and no load is finished. Once the
// layout is released and loaded, one update ends the countdown into play.
TEST_F(ClientGameTest, SlowedLayoutHoldsUpdateDrawingAndThinking) {
    qv::ManualResetEvent entered, release;
    game->layoutStartHook = [&] {
        entered.set();
        release.wait(std::chrono::milliseconds(kLoadTimeoutMs));
    };
    game->gameState = eGameStateCountDown;
    game->countDownEnd = gCurrentTime.load() - 1;
    EXPECT_TRUE(game->readyForMessages());  // no table is loading yet: messages flow
    game->newGame(2, eGameFreecell, 2, 0, false);
    ASSERT_TRUE(entered.wait(std::chrono::milliseconds(kLoadTimeoutMs)));
    EXPECT_FALSE(game->isIdle());
    EXPECT_FALSE(game->readyForMessages());
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(game->isOnHold());
    EXPECT_TRUE(game->isDisplayOnHold());
    game->update();
    EXPECT_EQ(game->getGameState(), eGameStateCountDown);
    game->render();
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_EQ(host.loadsFinished, 0);
    release.set();
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    game->update();
    EXPECT_EQ(host.loadsFinished, 1);
    EXPECT_EQ(game->getGameState(), eGameStatePlay);
}

// Destroying the game while the hook is blocked must wait for the layout. The release comes from
// another thread, so the test passes only if reset returns and the releaser joins without a hang
// or crash.
TEST_F(ClientGameTest, DestructionDuringALayoutWaitsForIt) {
    qv::ManualResetEvent entered, release;
    game->layoutStartHook = [&] {
        entered.set();
        release.wait(std::chrono::milliseconds(kLoadTimeoutMs));
    };
    game->newGame(4, eGameRuvodAdad, 2, 0, false);
    ASSERT_TRUE(entered.wait(std::chrono::milliseconds(kLoadTimeoutMs)));
    std::thread releaser([&] { release.set(); });
    game.reset();
    releaser.join();
    SUCCEED();
}

}  // namespace
