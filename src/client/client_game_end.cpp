// Client game, the end of a game: the model's end of game with the end music, each player's
// count-off into a standing grid, the high-score and series tables with the name entry, the
// blink of a new high score and the key that plays on. Window thread.
#include <algorithm>

#include "ai/solver_manager.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/hud_resources.h"
#include "client/hud_texts.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/d3d_font.h"

namespace {

// playEndMusic passes kWonMusic to playMusic only when there is a winner and it is the local
// player; a lost game and a game with no winner both get kLostMusic.
constexpr int32_t kWonMusic = 4;
constexpr int32_t kLostMusic = 8;
// The presentationStep that onKey sets when a key comes after a finished series. The next key then
// calls goBack, and stepBlink keeps blinking through this step.
constexpr int32_t kSeriesOverStep = 7;
// showHighScores opens the name box only for a tablePosition below this, so positions 0 to 9 ask
// for a name.
constexpr int32_t kTablePositions = 10;
// The count-off grid: the local player's cards stand tall before it, the others' small.
constexpr float kOwnRowStep = 85, kOwnColumnStep = 75, kOwnGridHeight = 320;
constexpr float kOtherRowStep = 20, kOtherColumnStep = 15, kOtherGridHeight = 80;
constexpr float kOtherCardScale = 0.2f;
constexpr float kStandingPitch = 4.712385f;
// Each count-off card flies for 0.1 s, and the next one starts 0.05 s later, so flights overlap.
// With 10 cards the last starts 0.45 s after the first and lands at 0.55 s.
constexpr float kCountOffFlightSeconds = 0.1f;
constexpr double kCountOffSpacing = 0.05;
// The tables, in screen pixels.
constexpr uint32_t kTableYellow = 0xffffff00u;
constexpr uint32_t kNewEntryGreen = 0xff02f813u;
constexpr uint32_t kEntryCyan = 0xff00ffffu;
constexpr float kSeriesTitleX = 848, kSeriesTitleY = 259;
// showSeriesStats widens the measured title by this much per character before centring it. For w =
// 100 and 10 characters the width is 122, so the title starts at 848 - 61 = 787.
constexpr float kTitleWidthPerChar = 2.2f;
constexpr int32_t kSeriesHeadY = 298, kSeriesRowY = 320, kSeriesRowStep = 22;
constexpr int32_t kNameColumn = 738, kWinsColumn = 828, kStatusColumn = 918;
constexpr int32_t kHighScoreTitleX = 148, kHighScoreTitleY = 120;
// A row's text sits at y = 140 + 15 + 30·i - h/2, so row 0 with h = 14 is drawn at 148.
constexpr int32_t kHighScoreBodyTop = 140, kHighScoreRowStep = 30;
constexpr int32_t kRankColumn = 50, kEntryNameColumn = 80, kPointsColumn = 200;
// stepBlink lights the new entry after 0.4 s off and darkens it after 15 s on.
constexpr double kBlinkOffSeconds = 0.4, kBlinkOnSeconds = 15.0;

// Widens each character of std::to_string into a UTF-16 unit. Digits and the minus sign are ASCII,
// so -12 becomes u"-12".
std::u16string decimal(int64_t value) {
    std::u16string out;
    for (char c : std::to_string(value)) {
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

}  // namespace

// The drag and every flight are settled before the model ends the game. A tutorial that refuses
// the end returns after the solver and tempo are stopped but before the presentation flags, the
// model's end and the music.
void CLIGameInstance::endGame(int32_t reason) {
    waitingForKey = false;
    endTime = gCurrentTime.load();
    cancelDrag(true);
    // Every flight, of every player, puts its cards back on its source pile at once.
    returnAnimatedMoves(false, false);
    if (isSinglePlayer() && solver_ != nullptr) {
        solver_->stopGame();
    }
    if (host_ != nullptr) {
        host_->setMusicTempo(1.0f);
    }
    if (tutorialMode && !tutorial::allowGameEnd(tutorial_, reason)) {
        return;
    }
    presentationStep = 0;
    highScoreEntryPending = false;
    highScoreNameEntered = false;
    // The winner's entry goes into the file once the name box has given its name.
    insertHighScore = false;
    // Runs only after the presentation flags are reset, so the end presentation starts from step 0
    // with no name entry pending.
    CMNGameInstance::endGame(reason);
    playEndMusic();
}

void CLIGameInstance::playEndMusic() {
    if (host_ != nullptr) {
        const bool won = winner != nullptr && winner == localPlayer_;
        host_->playMusic(won ? kWonMusic : kLostMusic, 0, 0);
    }
    // Lays out the tables again for the current result and series, whichever track played or
    // whether a host exists.
    layoutHighScorePanel();
}

void CLIGameInstance::layoutHighScorePanel() {
    if (!hud_) {
        return;
    }
    // With no result message yet, the tables are laid out with zero high-score rows.
    const int32_t entries = resultMessage ? resultMessage->highScores.entryCount : 0;
    hud_->layoutTables(entries, series.seatCount,
                       hud::seriesPanelShift(getBackBufferWidth(), getBackBufferHeight()));
}

void CLIGameInstance::countOffCards(CMNPlayer* player) {
    if (player == nullptr || !resultMessage) {
        return;
    }
    const CMNPlayerResultRecord* result = nullptr;
    // The loop does not stop at a match: if two records carry the same player id, the later one is
    // used.
    for (const auto& r : resultMessage->playerResults) {
        if (r->playerId == player->id) {
            result = r.get();
        }
    }
    if (result == nullptr) {
        gLog.log(1, u"CLIGameInstance::countOffCards--> no result for player %d", player->id);
        return;
    }
    // The deck lies off the table: the grid stands over the first pile laid out on it.
    CLICardStack* anchorPile = nullptr;
    // The anchor is the first pile in allPiles order, other than the deck, for which stackOf finds
    // a stack. If none is found, nothing is counted off and the points stay as they are.
    for (CMNPile* pile : player->allPiles()) {
        if (pile != player->deck.get() && anchorPile == nullptr) {
            anchorPile = stackOf(pile);
        }
    }
    if (anchorPile == nullptr) {
        return;
    }
    const qv::Vec3 anchor = anchorPile->position;
    const bool own = player == localPlayer_;
    const float rowStep = own ? kOwnRowStep : kOtherRowStep;
    const float columnStep = own ? kOwnColumnStep : kOtherColumnStep;
    float height = own ? kOwnGridHeight : kOtherGridHeight;
    double start = gCurrentTime.load();
    if (player == winner && resultMessage->endReason == eEndWentOut) {
        CLIAvatar* avatar = static_cast<CLIPlayer*>(player)->getAvatar();
        const qv::Vec3 at = avatar != nullptr ? avatar->position : anchor;
        showPointsPopup(resultMessage->pot, at.x, at.y, at.z,
                        gResourceManager.getText(u"cliGame.goingOutBonus"));
    }
    // A new row starts whenever i is a multiple of columns: column goes back to 0 and height drops
    // by one rowStep. For the local player with 4 columns, cards 0–3 stand at height 235 with x
    // offsets 0, 75, 150 and 225, and cards 4–7 stand at height 150.
    const int32_t columns = hud::countOffColumns(static_cast<int32_t>(result->finalPlays.size()));
    float column = 0;
    int64_t counted = 0;
    for (size_t i = 0; i < result->finalPlays.size(); ++i) {
        const CMNFinalPlayRecord& pair = *result->finalPlays[i];
        CMNPile* pile = player->findPileOfCard(pair.first);
        // popCard takes the pile's top card. If there is no pile or no card, the record is
        // skipped, and its points are neither flown nor added.
        auto* card = pile != nullptr ? static_cast<CLICard*>(pile->popCard(true)) : nullptr;
        if (card == nullptr) {
            continue;  // a card no pile holds counts nothing off
        }
        // The pile is laid out again after losing a card, and its new top card is turned face up.
        layOutPile(pile, true);
        if (!pile->isEmpty()) {
            pile->setTopCardFaceUp(true);
        }
        card->lastPlayer = player;
        card->ownerId = player->id;
        card->countOffPoints = pair.second;
        if (!own) {
            card->setScale(kOtherCardScale);
        }
        if (static_cast<int32_t>(i) % columns == 0) {
            column = 0;
            height -= rowStep;
        }
        card->startFlight(anchor.x + column, anchor.y + height, anchor.z, kStandingPitch,
                          kCountOffFlightSeconds, static_cast<float>(start));
        start += kCountOffSpacing;
        column += columnStep;
        addRenderObject(card);
        // counted sums the points of the cards that actually flew. It is added to the player's
        // points below, clamped to the int32 range so a large sum cannot wrap.
        counted += pair.second;
    }
    // The result already holds the final points: the flying cards take them down to it.
    player->setPoints(
        static_cast<int32_t>(std::clamp<int64_t>(player->points + counted, INT32_MIN, INT32_MAX)));
}

// True only when a result exists, it reports madeTable, and the winner is the local player. It
// decides both the green row and the blink.
bool CLIGameInstance::localWinnerMadeTable() const {
    return resultMessage && resultMessage->madeTable != 0 && winner != nullptr &&
           winner == localPlayer_;
}

// Only records the name. showHighScores acts on it on its next call: it writes the table, renames
// the player and starts waiting for a key.
void CLIGameInstance::onHighScoreNameEntered(const std::u16string& name) {
    highScoreName = name;
    highScoreNameEntered = true;
}

void CLIGameInstance::showHighScores() {
    if (!resultMessage || !hud_) {
        return;
    }
    CMNGameResultMsg& result = *resultMessage;
    // In a single-player game that made the table with no name yet, the host's name box is opened
    // once and nothing is drawn. Network games skip this branch and draw at once.
    if (isSinglePlayer() && result.madeTable != 0 && !highScoreNameEntered &&
        result.tablePosition < kTablePositions) {
        // The box opens once; it answers through onHighScoreNameEntered.
        if (!highScoreEntryPending) {
            highScoreEntryPending = true;
            if (host_ != nullptr) {
                host_->showHighScoreEntry();
            }
        }
        return;
    }
    // The name is set on the entry before writeHighScores so that the file holds it. This block
    // runs once, because it clears highScoreEntryPending.
    if (highScoreEntryPending && highScoreNameEntered) {
        highScoreEntryPending = false;
        if (localPlayer_ != nullptr) {
            localPlayer_->setName(highScoreName);
        }
        highScoreEntry.setName(highScoreName);
        writeHighScores();
        gConfig.setValue(u"playername", highScoreName);
        gConfig.saveValue(u"playername");
        waitingForKey = true;
        keyWaitStart = gCurrentTime.load();
        layoutHighScorePanel();
    }
    CD3DFont* small = smallFont();
    if (small == nullptr) {
        return;
    }
    for (HudResources::Quad q : {HudResources::kHighScoreTop, HudResources::kHighScoreRow,
                                 HudResources::kHighScoreBottom}) {
        hud_->quad(q).render();
    }
    const std::u16string& title = gResourceManager.getText(u"cliGame.highScores");
    int32_t w = 0, h = 0;
    small->GetTextExtent(title, w, h);
    hud_->font(HudResources::kArialFont)
        ->DrawText(static_cast<float>(kHighScoreTitleX - w / 2),
                   static_cast<float>(kHighScoreTitleY - h / 2), kTableYellow, title);
    const CMNHighScoreTable& table = result.highScores;
    // Rows are capped at kMaxEntries even if entryCount claims more, so entries is never indexed
    // past its end.
    const int32_t rows = std::min<int32_t>(table.entryCount, CMNHighScoreTable::kMaxEntries);
    const bool newEntry = localWinnerMadeTable();
    for (int32_t i = 0; i < rows; ++i) {
        const CMNHighScoreEntry& entry = table.entries[static_cast<size_t>(i)];
        // The new row is green only while highScoreBlink is on, and tablePosition is used directly
        // as the row index.
        const bool mine = newEntry && i == result.tablePosition && highScoreBlink;
        const uint32_t colour = mine ? kNewEntryGreen : kEntryCyan;
        const std::u16string name = hud::cutName(entry.nameText());
        small->GetTextExtent(name, w, h);
        const int32_t y = kHighScoreBodyTop + 15 + kHighScoreRowStep * i - h / 2;
        small->DrawText(kRankColumn, static_cast<float>(y), colour, decimal(i + 1));
        small->DrawText(kEntryNameColumn, static_cast<float>(y), colour, name);
        small->DrawText(kPointsColumn, static_cast<float>(y), colour, decimal(entry.points));
    }
}

void CLIGameInstance::showSeriesStats() {
    CD3DFont* small = smallFont();
    // The series panel stays hidden while the high-score name box is waiting.
    if (highScoreEntryPending || !hud_ || small == nullptr) {
        return;
    }
    hud_->quad(HudResources::kSeriesTop).render();
    hud_->quad(HudResources::kSeriesRow).render();
    // The panel and its texts move together in a window too narrow for them.
    const hud::PanelShift shift =
        hud::seriesPanelShift(getBackBufferWidth(), getBackBufferHeight());
    const auto dx = static_cast<float>(shift.x);
    const int32_t dy = shift.y;
    const std::u16string& title = gResourceManager.getText(u"cliGame.seriesStats");
    int32_t w = 0, h = 0;
    small->GetTextExtent(title, w, h);
    const auto wide = static_cast<int32_t>(static_cast<float>(w) +
                                           kTitleWidthPerChar * static_cast<float>(title.size()));
    hud_->font(HudResources::kArialFont)
        ->DrawText(static_cast<float>(static_cast<int32_t>(kSeriesTitleX) - wide / 2) + dx,
                   static_cast<float>(static_cast<int32_t>(kSeriesTitleY) - h / 2 + dy),
                   kTableYellow, title);
    const auto headY = static_cast<float>(kSeriesHeadY + dy);
    small->DrawText(kNameColumn + dx, headY, kTableYellow,
                    gResourceManager.getText(u"cliGame.name"));
    small->DrawText(kWinsColumn + dx, headY, kTableYellow,
                    gResourceManager.getText(u"cliGame.wins"));
    small->DrawText(kStatusColumn + dx, headY, kTableYellow,
                    gResourceManager.getText(u"cliGame.status"));
    const std::u16string& ready = gResourceManager.getText(u"cliGame.ready");
    // A negative seatCount counts as zero, and the row count never exceeds the names or wins
    // lists, so uneven lists cannot be read past their end.
    const size_t seats = std::min({static_cast<size_t>(std::max(series.seatCount, 0)),
                                   series.names.size(), series.wins.size()});
    for (size_t seat = 0; seat < seats; ++seat) {
        const auto y =
            static_cast<float>(kSeriesRowY + dy + kSeriesRowStep * static_cast<int32_t>(seat));
        small->DrawText(kNameColumn + dx, y, kTableYellow, hud::cutName(series.names[seat]));
        small->DrawText(kWinsColumn + dx, y, kTableYellow, decimal(series.wins[seat]));
        small->DrawText(kStatusColumn + dx, y, kTableYellow, ready);
    }
}

// Keys count only once the game is over. At kPresentationDone, a finished series moves to
// kSeriesOverStep and any other series restarts the game; a key at kSeriesOverStep leaves through
// goBack.
void CLIGameInstance::onKey() {
    if (gameState != eGameStateOver) {
        return;
    }
    if (presentationStep == kPresentationDone) {
        if (series.isSeriesOver()) {
            presentationStep = kSeriesOverStep;
            return;
        }
        const bool single = isSinglePlayer();
        gLog.log(1, u"CLIGameInstance::onKey--> the next game");
        restartGame(true);
        if (single && host_ != nullptr) {
            host_->setGameScreenRestartFlag(true);
        }
    } else if (presentationStep == kSeriesOverStep && host_ != nullptr) {
        host_->goBack();
    }
}

void CLIGameInstance::stepBlink(double now) {
    // Blinking runs only after the presentation is done, including the series-over step.
    if (presentationStep != kPresentationDone && presentationStep != kSeriesOverStep) {
        return;
    }
    // No blink without a local table entry, nor in a network game while a name entry is still
    // pending.
    if (!localWinnerMadeTable() || (!isSinglePlayer() && highScoreEntryPending)) {
        return;
    }
    // The state alternates with blinkTime as its start. For example, off at t = 0 turns on at the
    // first call after t = 0.4, then off again at the first call more than 15 s after that.
    if (!highScoreBlink && now - blinkTime > kBlinkOffSeconds) {
        highScoreBlink = true;
        blinkTime = now;
    } else if (highScoreBlink && now - blinkTime > kBlinkOnSeconds) {
        highScoreBlink = false;
        blinkTime = now;
    }
}
