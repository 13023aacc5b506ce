// Game instance, end of game: final points by end reason, the ranking and the winner,
// the result message, the winner's high-score entry and the series statistics.
#include <algorithm>
#include <cmath>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "model/game_instance.h"
#include "model/high_score_file.h"
#include "model/score_math.h"

namespace {

// The table of the game's kind: type, difficulty and number of players.
void setTableKey(CMNHighScoreTable& table, const CMNGameOptions& options, size_t playerCount) {
    // These three fields are the table's key. The computer-winner branch of endGame copies them
    // out with copyKey before getTable fills the table.
    table.gameType = options.type;
    table.difficulty = options.difficulty;
    table.playerCount = static_cast<uint8_t>(playerCount);
}

}  // namespace

void CMNGameInstance::endGame(int32_t reason) {
    // The state changes before any result is built. endTime is the clock at this call, and the
    // winner's play seconds are measured from playStart to it.
    setGameState(eGameStateOver);
    endReason = reason;
    endTime = gCurrentTime.load();

    resultMessage = std::make_unique<CMNGameResultMsg>();
    resultMessage->endReason = reason;
    // Results are added in join order. The winner is read from the front of playerResults after
    // this loop, so the order addPlayerResult leaves them in decides the winner.
    for (const auto& player : players) {
        auto result = std::make_unique<CMNPlayerResultRecord>();
        result->playerId = player->id;
        int32_t finalPoints = player->points;
        // For any end other than going out, the deduction evaluateFinalPlays reports is subtracted
        // with clamping, e.g. 1200 points and a 300 deduction end at 900. The plays are copied
        // into the record.
        if (reason != eEndWentOut) {
            // Klondike counts off every card that could still have gone to a foundation.
            std::vector<CMNFinalPlayRecord> plays;
            int32_t deduction = 0;
            player->evaluateFinalPlays(plays, deduction);
            for (const CMNFinalPlayRecord& play : plays) {
                result->finalPlays.push_back(std::make_unique<CMNFinalPlayRecord>(play));
            }
            finalPoints = addClamped(player->points, -int64_t{deduction});
        }
        result->progress = player->progress;
        // When the game ends by going out, each player who has gone out adds the pot to its
        // points, and every other player ends at 0 whatever it had.
        if (reason == eEndWentOut) {
            if (player->hasGoneOut()) {
                finalPoints = addClamped(player->points, pot);
                resultMessage->pot = pot;
            } else {
                finalPoints = 0;
            }
        }
        result->points = finalPoints;
        // The final points go both into the record and back onto the player, so winner->points,
        // the high-score entry and the series below all read the adjusted value.
        player->setPoints(finalPoints);
        gLog.log(4, u"CMNGameInstance::endGame--> [%ls]'s points: [%ls]", player->name,
                 intToWString(finalPoints));
        resultMessage->addPlayerResult(std::move(result));
    }

    // Without players there are no results: the game is over, but no table is filled and the
    // series is not touched.
    winner = resultMessage->playerResults.empty()
                 ? nullptr
                 : getPlayerById(resultMessage->playerResults.front()->playerId);
    if (winner == nullptr) {
        gLog.log(1, u"CMNGameInstance::endGame--> a game without players has no winner");
        return;
    }
    gLog.log(4, u"CMNGameInstance::endGame--> The winner [%ls]'s points: [%ls]", winner->name,
             intToWString(winner->points));

    CMNHighScoreTable& table = resultMessage->highScores;
    setTableKey(table, options, players.size());
    // Only a human winner fills highScoreEntry. A computer winner leaves the stored entry as it
    // was and only fetches the current table.
    if (!winner->isComputer) {
        highScoreEntry.entryId = winner->id;
        highScoreEntry.setName(winner->name);
        highScoreEntry.points = winner->points;
        // For example, playStart 100.0 and endTime 263.7 give 163 seconds.
        highScoreEntry.playSeconds = static_cast<int32_t>(std::trunc(endTime - playStart));
        highScoreEntry.playerIndex = static_cast<uint8_t>(winner->index);
        highScoreEntry.endReason = reason;
        gLog.log(4,
                 u"CMNGameInstance::endGame--> The high score player winner [%ls]'s points: "
                 u"[%ls]",
                 highScoreEntry.nameText(), intToWString(highScoreEntry.points));
        uint8_t position = 0;
        bool made = false;
        if (gHighScoreFile == nullptr) {
            gLog.log(1, u"CMNGameInstance::endGame--> no high-score file");
        } else if (insertHighScore) {
            gLog.log(4, u"CMNGameInstance::endGame-->\tHigh scores before calculating:\n%ls",
                     table.toText());
            gLog.log(4, u"CMNGameInstance::endGame--> Winning Player: [%ls]",
                     highScoreEntry.toText());
            made = gHighScoreFile->insertEntry(table, highScoreEntry, position);
        } else {
            made = gHighScoreFile->findPosition(table, highScoreEntry, position);
        }
        // tablePosition stays 0 whenever the entry did not make the table.
        resultMessage->madeTable = made ? 1 : 0;
        resultMessage->tablePosition = made ? position : 0;
    } else {
        if (gHighScoreFile != nullptr) {
            // The key is copied out first, because `table` is both where the key comes from and
            // what getTable fills.
            CMNHighScoreTable key;
            key.copyKey(table);
            gHighScoreFile->getTable(table, key);
        }
        resultMessage->madeTable = 0;
    }

    // A player's seat is its index in series.playerIds, set by startSeries. The seat's point list
    // gets this game's final points, and the winner's seat gains one win.
    for (const auto& player : players) {
        const auto found = std::find(series.playerIds.begin(), series.playerIds.end(), player->id);
        const auto seat = static_cast<size_t>(found - series.playerIds.begin());
        // A player the series does not know (or a seat past the four point lists) is left
        // out rather than written to a seat that is not its own.
        if (found == series.playerIds.end() || seat >= series.pointsPerSeat.size()) {
            gLog.log(1, u"CMNGameInstance::endGame--> player %d is not in the series", player->id);
            continue;
        }
        series.pointsPerSeat[seat].push_back(player->points);
        if (player.get() == winner && seat < series.wins.size()) {
            series.wins[seat] = addClamped(series.wins[seat], 1);
        }
    }
    // gamesPlayed counts every ended game that has a winner. The whole series is then copied into
    // the message.
    series.gamesPlayed = addClamped(series.gamesPlayed, 1);
    resultMessage->series.assign(series);
}

bool CMNGameInstance::writeHighScores() {
    // Works on what the last endGame left in resultMessage and highScoreEntry; without a result
    // message nothing is inserted.
    if (!resultMessage || gHighScoreFile == nullptr) {
        gLog.log(1, u"CMNGameInstance::writeHighScores--> no result or no high-score file");
        return false;
    }
    CMNHighScoreTable& table = resultMessage->highScores;
    gLog.log(4, u"CMNGameInstance::writeHighScores-->\tHigh scores before calculating:\n%ls",
             table.toText());
    gLog.log(4, u"CMNGameInstance::writeHighScores--> Winning Player: [%ls]",
             highScoreEntry.toText());
    uint8_t position = 0;
    const bool made = gHighScoreFile->insertEntry(table, highScoreEntry, position);
    resultMessage->madeTable = made ? 1 : 0;
    resultMessage->tablePosition = made ? position : 0;
    return made;
}

void CMNGameInstance::startSeries(int32_t seriesMode, int32_t playerCount) {
    // Seats follow the players' join order, and this order is the one endGame looks up by id. Each
    // seat starts with no wins.
    series.clear();
    for (const auto& player : players) {
        series.names.push_back(player->name);
        series.playerIds.push_back(player->id);
        series.characters.push_back(player->character);
        series.wins.push_back(0);
    }
    series.seatCount = playerCount;
    series.seriesMode = seriesMode;
}
