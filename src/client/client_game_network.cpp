// Client game, network play: the session's calls into the game, the local moves sent and
// awaiting the server, the ones taken back because another player came first, the queue of
// other players' moves and stock clicks (each applied when it is first on both its piles,
// after that player's earlier ones, and nothing flies there; an own echo that has to wait
// joins the same order), the settling of the table before an immediate move and the
// networked end of a game. Window thread: the session dispatches inside the frame, only
// while the table is loaded.
#include <algorithm>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "resources/resource_manager.h"

namespace {

constexpr int32_t kRefusedSound = 7;
constexpr float kBeatenTextLift = 25.0f;
constexpr int32_t kSomeone = -1;
constexpr int32_t kDealer = -2;
// Walks of the queue at once before it gives up on what still waits (each walk that goes on
// has applied a message, so the queue's length bounds them anyway).
constexpr int kMaxQueueWalks = 1000;

bool isType(const CMNPile* pile, CMNPileType type) {
    return pile != nullptr && pile->type == type;
}

// Whether a player could have moved cards from `from` onto `to`: the hand drags from a column,
// a free cell, a frog column, a foundation, a waste or a thirteen pile and lets go on a
// foundation, a middle pile, a column, a free cell or a frog column; a golf column's top card
// goes to the discard by itself. The computer players keep within these (in Ruvod Adad they
// play only frog columns onto middle piles). A deal and a recycle are stock clicks, never
// moves; the frog pile is the dealer's, who only feeds the middle piles from it.
bool playerCouldMove(bool byPlayer, const CMNPile* from, const CMNPile* to) {
    if (!byPlayer) {
        return isType(from, ePileFrog) && isType(to, ePileFrogMiddle);
    }
    switch (from->type) {
        case ePileGolfColumn:
            return isType(to, ePileDiscard);
        case ePileColumn:
        case ePileFreeCell:
        case ePileFrogColumn:
        case ePileFoundation:
        case ePileWaste:
        case ePileThirteen:
            break;
        default:
            return false;
    }
    switch (to->type) {
        case ePileFoundation:
        case ePileFrogMiddle:
        case ePileColumn:
        case ePileFreeCell:
        case ePileFrogColumn:
            return true;
        default:
            return false;
    }
}

// A move message as the client reads it: the one place that names what each field carries.
// The server echoes a move with `value` = the sender's own sequence number and the mover's
// totals as it counted them in `moverPoints` and `moverProgress`; `movePoints` and
// `chainFactor` carry the move's own points and progress change.
struct NetMove {
    int32_t sequence = -1;
    int32_t confirmed = -1;
    int32_t playerId = -1;
    int32_t sourceId = -1;
    int32_t targetId = -1;
    int32_t firstIndex = 0;
    int32_t movePoints = 0;
    int32_t moveProgress = 0;
    int32_t serverPoints = 0;
    int32_t serverProgress = 0;
    int32_t cardCount = 0;
    double secondsLeft = 0;  // shot-clock seconds, less the time the message has waited
    int32_t lateMoves = 0;
    bool immediate = false;
};

NetMove readMove(const CMNMoveMsg& m) {
    NetMove n;
    n.sequence = m.sequenceNumber;
    n.confirmed = m.value;
    n.playerId = m.playerId;
    n.sourceId = m.sourcePileId;
    n.targetId = m.targetPileId;
    n.firstIndex = m.stackStartIndex;
    n.movePoints = m.movePoints;
    n.moveProgress = m.chainFactor;
    n.serverPoints = m.moverPoints;
    n.serverProgress = m.moverProgress;
    n.cardCount = m.stackSize;
    n.secondsLeft = m.duration - (gCurrentTime.load() - m.receiveTime);
    n.lateMoves = m.lateMoveCount;
    n.immediate = m.immediate;
    return n;
}

// A pile drops the first id of its queue only when that id is this message's.
void dropNetId(CLICardStack* pile, int32_t sequence) {
    if (pile != nullptr && pile->peekNetMoveId() == sequence) {
        pile->popNetMoveId();
    }
}

bool firstOnBoth(const CLICardStack* a, const CLICardStack* b, int32_t sequence) {
    return a->peekNetMoveId() == sequence && b->peekNetMoveId() == sequence;
}

bool queuedOn(const CLICardStack* pile, int32_t sequence) {
    return std::find(pile->netMoveIds.begin(), pile->netMoveIds.end(), sequence) !=
           pile->netMoveIds.end();
}

}  // namespace

CLICardStack* CLIGameInstance::stackById(int32_t pileId) const {
    return dynamic_cast<CLICardStack*>(findPileById(pileId));
}

int32_t CLIGameInstance::getLateMoveCount() const {
    return isSinglePlayer() ? CMNGameInstance::getLateMoveCount() : netLateMoveCount_;
}

bool CLIGameInstance::isAutoFinishing() const {
    return isSinglePlayer() && CMNGameInstance::isAutoFinishing();
}

void CLIGameInstance::setAutoFinishing(bool on) {
    if (isSinglePlayer()) {
        CMNGameInstance::setAutoFinishing(on);
    }
}

void CLIGameInstance::setLocalPlayerState(int32_t state) {
    if (localPlayer_ != nullptr) {
        localPlayer_->state = state;
    }
}

void CLIGameInstance::sendLoadedIfDue() {
    if (!sendLoadedWhenIdle_ || !isBoardLoaded()) {
        return;
    }
    sendLoadedWhenIdle_ = false;
    if (netSession_ == nullptr || !netSession_->sendGameLoaded()) {
        gLog.log(1, u"CLIGameInstance::update--> the game-loaded message was not sent");
    }
}

void CLIGameInstance::clearNetState() {
    sentMoves_.clear();
    takenBackMoves_.clear();
    netQueue_.clear();
    // Every own move sent so far belongs to the table that goes now: its late echo is dropped.
    ownMovesSent_.clear();
    confirmedOwnMoves_.clear();
    refusedOwnMoves_.clear();
    ownStockClicks_.clear();
    totalsTaken_.clear();
    countedOwnMoves_.clear();
    ownServerProgress_ = {};
    ownServerChain_.reset();
    ownChainAhead_.clear();
    landingTotals_ = {};
    immediateHold_ = false;
    immediateSequence_ = -1;
    netLateMoveCount_ = 0;
    ++netGeneration_;
}

// Sent moves.

void CLIGameInstance::addPendingMove(std::unique_ptr<CLIPendingNetMove> move) {
    if (!move || !move->message) {
        return;
    }
    const CMNMoveMsg& m = *move->message;
    lastSentSequence_ = std::max(lastSentSequence_, m.sequenceNumber);
    ownMovesSent_.insert(m.sequenceNumber);
    for (int32_t id : {m.sourcePileId, m.targetPileId}) {
        if (CMNPile* pile = findPileById(id)) {
            pile->setMoveLockId(m.sequenceNumber);
        }
    }
    // The move has landed: its cards are the target's top ones. A take-back brings back
    // these cards and no others.
    if (const CMNPile* target = findPileById(m.targetPileId);
        target != nullptr && m.stackSize > 0 && m.stackSize <= target->getNumCards()) {
        for (int32_t i = target->getNumCards() - m.stackSize; i < target->getNumCards(); ++i) {
            move->cardIds.push_back(target->getCardAt(i)->getId());
        }
    }
    sentMoves_.push_back(std::move(move));
}

namespace {

using Records = std::vector<std::unique_ptr<CLIPendingNetMove>>;

Records::iterator findRecord(Records& list, int32_t sequence) {
    return std::find_if(list.begin(), list.end(), [sequence](const auto& r) {
        return r->message && r->message->sequenceNumber == sequence;
    });
}

}  // namespace

CLIPendingNetMove* CLIGameInstance::findSentMove(int32_t sequence) {
    auto it = findRecord(sentMoves_, sequence);
    return it != sentMoves_.end() ? it->get() : nullptr;
}

CLIPendingNetMove* CLIGameInstance::findPendingMove(int32_t sequence) {
    auto it = findRecord(takenBackMoves_, sequence);
    return it != takenBackMoves_.end() ? it->get() : nullptr;
}

void CLIGameInstance::removeSentMove(int32_t sequence) {
    auto it = findRecord(sentMoves_, sequence);
    if (it != sentMoves_.end()) {
        sentMoves_.erase(it);
    }
}

void CLIGameInstance::removeTakenBackMove(int32_t sequence) {
    auto it = findRecord(takenBackMoves_, sequence);
    if (it != takenBackMoves_.end()) {
        takenBackMoves_.erase(it);
    }
}

void CLIGameInstance::moveToTakenBack(int32_t sequence) {
    auto it = findRecord(sentMoves_, sequence);
    if (it != sentMoves_.end()) {
        takenBackMoves_.push_back(std::move(*it));
        sentMoves_.erase(it);
    }
}

void CLIGameInstance::keepNetDraft(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack) {
    NetMoveDraft& d = netDraft_;
    d = NetMoveDraft{};
    d.targetOwner = to->getOwner();
    d.chainPile = player->getChainPile();
    d.chainCount = player->chainCount;
    if (const CMNCard* bottom = stack->bottomCard()) {
        d.markers[0] = bottom->columnScored ? 1 : 0;
        d.markers[1] = bottom->foundationScored ? 1 : 0;
    }
    if (const CMNCard* below = from->isEmpty() ? from->getBaseCard() : from->topCard()) {
        d.markers[2] = below->uncoveredScored ? 1 : 0;
    }
    d.stackSize = stack->getNumCards();
    d.sourceLeft = from->getNumCards();
    const CMNCard* onto = to->isEmpty() ? to->getBaseCard() : to->topCard();
    d.targetCardId = onto != nullptr ? onto->getId() : -1;
}

void CLIGameInstance::sendNetMove(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t points,
                                  int32_t progress) {
    if (player == nullptr || player != localPlayer_) {
        return;
    }
    const NetMoveDraft& d = netDraft_;
    if (netSession_ == nullptr ||
        !netSession_->sendMove(player->id, from->id, d.sourceLeft, to->id, d.targetCardId,
                               player->points, player->progress, points, progress, d.stackSize,
                               d.markers, d.targetOwner, d.chainPile, d.chainCount)) {
        gLog.log(1, u"CLIGameInstance::makeMove--> the move could not be sent");
    }
    // Until the server answers, neither pile can be picked.
    for (CMNPile* pile : {from, to}) {
        if (CLICardStack* s = stackOf(pile)) {
            s->CLIObject3D::setVisible(false);
            s->netLocked = true;
        }
    }
}

void CLIGameInstance::sendOwnStockClick(int32_t count, int32_t moved, bool recycle,
                                        int32_t points) {
    if (netSession_ == nullptr || !netSession_->sendStockClick(localPlayer_->id)) {
        gLog.log(1, u"CLIGameInstance::completeAnimatedMove--> the stock click was not sent");
    } else {
        ++ownGame_.clicksAwaiting;
        ownGame_.gameId = gameId;
    }
    queueOwnStockClick(count, moved, recycle, points);
}

void CLIGameInstance::correctToServer(CMNPlayer* player, CMNPile* from, CMNPile* to, double seconds,
                                      int32_t serverPoints, int32_t serverProgress,
                                      int32_t pointsBefore, int32_t progressBefore, int32_t& points,
                                      int32_t& progress) {
    if (player == nullptr) {
        return;
    }
    // A stock click (Golf's draw onto the discard among them) brings no figures: the server
    // counts it by the same rules as this table does.
    const bool draw =
        isType(from, ePileStock) && (isType(to, ePileWaste) || isType(to, ePileDiscard));
    const bool recycle = isType(from, ePileWaste) && isType(to, ePileStock);
    if (draw || recycle) {
        return;
    }
    points = serverPoints;
    progress = serverProgress;
    shotClockDeadline = gCurrentTime.load() + seconds;
    const ServerTotals totals = landingTotals_;
    // An own move played again lands on totals its echo has given already; another seat's
    // move on those of a later message of that seat's, when one came first. Either counts
    // this move, so it adds nothing here.
    const bool own = player == localPlayer_;
    if (own || totals.sequence < 0 ||
        !takeServerTotals(player, totals.sequence, totals.points, totals.progress, -1)) {
        if (player->points != pointsBefore) {
            player->setPoints(pointsBefore);
        }
        if (player->progress != progressBefore) {
            player->setProgress(progressBefore, 1);
        }
    }
}

bool CLIGameInstance::takeServerTotals(CMNPlayer* player, int32_t serverSequence, int32_t points,
                                       int32_t progress, int32_t answered) {
    if (player == nullptr) {
        return false;
    }
    // The server's messages come in its order: figures of an earlier one than those taken
    // (a move whose flight lands late, an echo that waited) are older than the ones shown.
    auto [taken, first] = totalsTaken_.try_emplace(player->id, serverSequence);
    if (!first) {
        if (serverSequence <= taken->second) {
            return false;
        }
        taken->second = serverSequence;
    }
    int64_t total = points;
    int64_t progressTotal = progress;
    if (player == localPlayer_) {
        ownServerProgress_ = {true, answered, progress};
        const auto [morePoints, moreProgress] = ownUncounted(answered);
        total += morePoints;
        progressTotal += moreProgress;
        // The figures count the own moves on the table whose echoes wait here: should such a
        // move still go back before its echo plays it again, it takes nothing off.
        for (const auto& r : sentMoves_) {
            const int32_t sequence = r->message->sequenceNumber;
            if (sequence != answered && coveredByAnswer(sequence, answered)) {
                countedOwnMoves_.insert(sequence);
            }
        }
        // A move sent after a hit carried the total with the hit in it: from its echo on, the
        // server's figures have the hit, or never will.
        if (answered >= 0) {
            std::erase_if(ownGame_.bonusHits,
                          [answered](const BonusHit& hit) { return hit.after < answered; });
        }
    }
    const auto clamp32 = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    if (player->points != clamp32(total)) {
        player->setPoints(clamp32(total));
    }
    // Never below nought: the progress field takes a negative value for the last square.
    const int32_t square = clamp32(std::max<int64_t>(progressTotal, 0));
    if (player->progress != square) {
        player->setProgress(square, 1);
    }
    return true;
}

std::pair<int64_t, int64_t> CLIGameInstance::ownUncounted(int32_t answered) const {
    int64_t points = 0;
    int64_t progress = 0;
    // The server answers in order: what was sent before the answered move it has answered
    // too. An echo of such a move that waits here is counted in the figures; a refusal that
    // waits is not, and it takes the move's figures off when it comes.
    for (const auto& r : sentMoves_) {
        const int32_t sequence = r->message->sequenceNumber;
        if (sequence == answered || coveredByAnswer(sequence, answered)) {
            continue;
        }
        points += r->message->movePoints;
        progress += r->message->chainFactor;
    }
    for (const auto& f : flights_) {
        if (f->rejected && f->move.player == localPlayer_ && localPlayer_ != nullptr) {
            points += f->move.points;
            progress += f->move.progress;
        }
    }
    const int32_t echoed = ownClickEchoesQueued();
    int32_t i = 0;
    for (const OwnStockClick& click : ownStockClicks_) {
        if (i++ >= echoed || click.after >= answered) {
            points += click.points;
        }
    }
    for (const BonusHit& hit : ownGame_.bonusHits) {
        if (answered < 0 || hit.after >= answered) {
            points += hit.points;
            progress += hit.progress;
        }
    }
    return {points, progress};
}

void CLIGameInstance::endOwnGame() {
    if (localPlayer_ != nullptr) {
        const int32_t points = bonusHitsOnTop().first;
        if (points != 0) {
            localPlayer_->setPoints(localPlayer_->points - points);
        }
    }
    ownGame_.clicksAwaiting = 0;
    ownGame_.bonusHits.clear();
    recountOwnProgress();
}

void CLIGameInstance::takeTableTotals() {
    if (localPlayer_ == nullptr) {
        return;
    }
    ownServerProgress_ = {true, -1, localPlayer_->progress};
    if (const int32_t points = bonusHitsOnTop().first; points != 0) {
        localPlayer_->setPoints(localPlayer_->points + points);
    }
    recountOwnProgress();
}

std::pair<int32_t, int32_t> CLIGameInstance::bonusHitsOnTop() const {
    std::pair<int32_t, int32_t> sum{0, 0};
    for (const BonusHit& hit : ownGame_.bonusHits) {
        sum.first += hit.points;
        sum.second += hit.progress;
    }
    return sum;
}

void CLIGameInstance::recountOwnProgress() {
    if (!ownServerProgress_.known || localPlayer_ == nullptr) {
        return;
    }
    const int64_t more = ownUncounted(ownServerProgress_.answered).second;
    const int32_t square = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{ownServerProgress_.progress} + more, 0, INT32_MAX));
    if (localPlayer_->progress != square) {
        localPlayer_->setProgress(square, 1);
    }
}

bool CLIGameInstance::coveredByAnswer(int32_t sequence, int32_t answered) const {
    return countedOwnMoves_.count(sequence) != 0 ||
           (answered >= 0 && sequence < answered && echoQueued(sequence));
}

std::optional<int32_t> CLIGameInstance::ownEchoOf(const CMNNetMsg& message) const {
    if (message.type != kMsgMove || localPlayer_ == nullptr) {
        return std::nullopt;
    }
    const auto& m = static_cast<const CMNMoveMsg&>(message);
    return m.playerId == localPlayer_->id ? std::optional<int32_t>(m.value) : std::nullopt;
}

bool CLIGameInstance::echoQueued(int32_t sequence) const {
    bool queued = false;
    forEachQueued([&](const CMNNetMsg& m) { queued = queued || ownEchoOf(m) == sequence; });
    return queued;
}

int32_t CLIGameInstance::newestOwnEchoQueued() const {
    int32_t newest = -1;
    forEachQueued([&](const CMNNetMsg& m) {
        // An echo of a move sent with an earlier table is dropped when it comes: the figures it
        // carries are never taken.
        if (const std::optional<int32_t> echoed = ownEchoOf(m);
            echoed && ownMovesSent_.count(*echoed) != 0) {
            newest = std::max(newest, *echoed);
        }
    });
    return newest;
}

int32_t CLIGameInstance::ownClickEchoesQueued() const {
    const int32_t own = localPlayer_ != nullptr ? localPlayer_->id : kNoPlayer;
    int32_t n = 0;
    forEachQueued([&](const CMNNetMsg& m) {
        if (m.type == kMsgStockClick && static_cast<const CMNStockClickMsg&>(m).value == own) {
            ++n;
        }
    });
    return n;
}

void CLIGameInstance::confirmLocalMove(int32_t sequence, int32_t sourceId, int32_t targetId,
                                       int32_t points, int32_t progress, double seconds,
                                       int32_t lateMoves, int32_t serverSequence) {
    CLIPendingNetMove* record = findSentMove(sequence);
    if (record != nullptr && localPlayer_ != nullptr) {
        // The echo's figures are the server's totals after the move; what this table counts of
        // the own moves sent after it stays on top of them.
        takeServerTotals(localPlayer_, serverSequence, points, progress, sequence);
    }
    // The piles the move holds are its own, whatever the echo names.
    if (record != nullptr) {
        sourceId = record->message->sourcePileId;
        targetId = record->message->targetPileId;
    }
    CLICardStack* source = stackById(sourceId);
    CLICardStack* target = stackById(targetId);
    if (record != nullptr && localPlayer_ != nullptr) {
        // Its target's owner then is the one it had when the move was made here: a move of
        // another seat's there since would have taken it back.
        countServerChain(*localPlayer_, source, target, record->player == localPlayer_,
                         ownMoveOrder(sequence));
    }
    removeSentMove(sequence);
    recountOwnChain();
    for (CLICardStack* pile : {source, target}) {
        releaseNetPile(pile, sequence);
    }
    netLateMoveCount_ = lateMoves;
    shotClockDeadline = gCurrentTime.load() + seconds;
    if (source != nullptr && target != nullptr) {
        settlePiles(source, target);
    }
}

// Taking moves back.

std::u16string CLIGameInstance::getBeatenByText(int32_t playerId) {
    if (playerId == kDealer) {
        return getBeatYouText(gResourceManager.getText(u"cliGame.theDealer"));
    }
    CMNPlayer* player = playerId == kSomeone ? nullptr : getPlayerById(playerId);
    if (player == nullptr) {
        return gResourceManager.getText(u"cliGame.someoneBeatYou");
    }
    return getBeatYouText(player->name);
}

void CLIGameInstance::releaseNetPile(CLICardStack* pile, int32_t sequence) {
    if (pile == nullptr) {
        return;
    }
    if (pile->getMoveLockId() == sequence) {
        pile->setMoveLockId(-1);
    }
    if (pile->busy) {
        return;  // the flight that uses it gives it back when it is done
    }
    if (namedByNetRecord(pile, sequence) || heldByOffTableClick(pile)) {
        // Another own move still awaits the server's answer on it: one lock per record.
        pile->CLIObject3D::setVisible(false);
        pile->netLocked = true;
        return;
    }
    pile->applyVisibleAfterMove();
    pile->netLocked = false;
}

bool CLIGameInstance::namedByNetRecord(const CMNPile* pile, int32_t exceptSequence) const {
    if (pile == nullptr) {
        return false;
    }
    for (const Records* list : {&sentMoves_, &takenBackMoves_}) {
        for (const auto& r : *list) {
            const CMNMoveMsg* m = r ? r->message.get() : nullptr;
            if (m != nullptr && m->sequenceNumber != exceptSequence &&
                (m->sourcePileId == pile->id || m->targetPileId == pile->id)) {
                return true;
            }
        }
    }
    return false;
}

int32_t CLIGameInstance::findMovedCards(const CLIPendingNetMove& record,
                                        const CMNPile* target) const {
    const std::vector<int32_t>& ids = record.cardIds;
    if (ids.empty() || static_cast<int32_t>(ids.size()) != record.message->stackSize) {
        return -1;
    }
    for (int32_t at = 0; at < target->getNumCards(); ++at) {
        if (target->getCardAt(at)->getId() != ids.front()) {
            continue;
        }
        if (at + static_cast<int32_t>(ids.size()) > target->getNumCards()) {
            return -1;
        }
        for (size_t i = 0; i < ids.size(); ++i) {
            if (target->getCardAt(at + static_cast<int32_t>(i))->getId() != ids[i]) {
                return -1;
            }
        }
        return at;
    }
    return -1;
}

bool CLIGameInstance::takeBackSentMove(int32_t sequence, bool keep, bool atOnce, int32_t beatenBy) {
    CLIPendingNetMove* record = findSentMove(sequence);
    if (record == nullptr || !undoSentMove(*record, atOnce, keep, beatenBy)) {
        return false;
    }
    if (keep) {
        moveToTakenBack(sequence);
    } else {
        removeSentMove(sequence);
    }
    recountOwnChain();
    recountOwnProgress();
    return true;
}

bool CLIGameInstance::undoSentMove(CLIPendingNetMove& record, bool atOnce, bool keep,
                                   int32_t beatenBy) {
    const CMNMoveMsg& m = *record.message;
    CLICardStack* source = stackById(m.sourcePileId);
    CLICardStack* target = stackById(m.targetPileId);
    if (source == nullptr || target == nullptr || source == target) {
        gLog.log(1, u"CLIGameInstance::undoSentMove--> move %d names no piles; dropped",
                 m.sequenceNumber);
        return true;
    }
    if (source->busy || target->busy) {
        return false;  // a flight touches its piles: later
    }
    // The move's own cards go back, found by identity. A later own move lying on them goes
    // back first, at once.
    const int32_t count = static_cast<int32_t>(record.cardIds.size());
    int32_t at = findMovedCards(record, target);
    while (at >= 0 && at + count < target->getNumCards()) {
        const int32_t above = target->getCardAt(at + count)->getId();
        auto later = std::find_if(sentMoves_.begin(), sentMoves_.end(), [&](const auto& r) {
            return r.get() != &record && r->message->targetPileId == target->id &&
                   !r->cardIds.empty() && r->cardIds.front() == above;
        });
        if (later == sentMoves_.end()) {
            break;
        }
        if (!takeBackSentMove((*later)->message->sequenceNumber, true, true, beatenBy)) {
            return false;
        }
        at = findMovedCards(record, target);
    }
    if (at < 0 || at + count != target->getNumCards()) {
        gLog.log(1,
                 u"CLIGameInstance::undoSentMove--> the %d cards of move %d are not on top of "
                 u"its target; dropped",
                 static_cast<int32_t>(m.stackSize), m.sequenceNumber);
        for (CLICardStack* pile : {source, target}) {
            if (!keep) {
                releaseNetPile(pile, m.sequenceNumber);
            } else if (pile->getMoveLockId() == m.sequenceNumber) {
                pile->setMoveLockId(-1);  // kept, it still closes the piles
            }
        }
        return true;
    }
    std::unique_ptr<CMNPile> cards = target->takeCards(at);
    if (CMNCard* bottom = cards->bottomCard()) {
        bottom->columnScored = record.bytes[0] != 0;
        bottom->foundationScored = record.bytes[1] != 0;
    }
    if (CMNCard* below = source->isEmpty() ? source->getBaseCard() : source->topCard()) {
        below->uncoveredScored = record.bytes[2] != 0;
    }
    target->setOwner(record.player);
    // The local player's chain is counted again without the move by the caller, once the move
    // has left the sent list: later own moves that stand count on top of the ones before it.
    source->setMoveLockId(-1);
    target->setMoveLockId(-1);
    if (atOnce) {
        if (localPlayer_ != nullptr) {
            if (countedOwnMoves_.count(m.sequenceNumber) == 0) {
                localPlayer_->setPoints(localPlayer_->points - m.movePoints);
                localPlayer_->setProgress(localPlayer_->progress - m.chainFactor, 1);
            }
            if (isType(target, ePileFoundation)) {
                --localPlayer_->foundationCards;
            }
        }
        if (m.movePoints != 0) {
            const qv::Vec3 at = source->position;
            showTextPopup(at.x, at.y + kBeatenTextLift, at.z, getBeatenByText(beatenBy), true);
        }
        source->moveAllFrom(*cards);
        source->layoutCards(true);
        target->layoutCards(true);
        deletePile(std::move(cards));
        if (!keep) {
            releaseNetPile(source, m.sequenceNumber);
            releaseNetPile(target, m.sequenceNumber);
        }
        return true;
    }
    CLIMoveRequest r;
    r.player = localPlayer_;
    r.source = target;
    r.target = source;
    r.stack = adoptStack(std::move(cards));
    // Its landing takes the move's figures off, unless the server's counted them already.
    const bool counted = countedOwnMoves_.count(m.sequenceNumber) != 0;
    r.points = counted ? 0 : m.movePoints;
    r.progress = counted ? 0 : m.chainFactor;
    std::unique_ptr<CLIAnimatedMove> made;
    buildAnimatedMove(r, CLIAnimatedMove::kRuleDuration, false, false, true, nullptr, made);
    made->returning = true;
    made->keepOrder = true;
    made->rejectionReason = beatenBy;
    made->waitingAnswer = keep;
    queueAnimatedMove(std::move(made));
    return true;
}

void CLIGameInstance::takeRejectedPoints(CLIAnimatedMove& f) {
    if (!f.rejected || localPlayer_ == nullptr) {
        return;
    }
    localPlayer_->setPoints(localPlayer_->points - f.move.points);
    localPlayer_->setProgress(localPlayer_->progress - f.move.progress, 1);
    if (isType(f.move.source, ePileFoundation)) {
        --localPlayer_->foundationCards;
    }
    f.move.points = 0;
    f.move.progress = 0;
    f.rejected = false;  // taken once, whichever road lands it
    recountOwnProgress();
    const qv::Vec3 at = f.move.target->position;
    showTextPopup(at.x, at.y + kBeatenTextLift, at.z, getBeatenByText(f.rejectionReason), true);
}

// Messages from the session.

bool CLIGameInstance::keepForLater(CMNNetMsg* message) {
    if (!inNetQueue_) {
        netQueue_.emplace_back(message);
    }
    return false;
}

void CLIGameInstance::queueNetMoveId(int32_t pileId, int32_t sequence) {
    if (CLICardStack* pile = stackById(pileId)) {
        pile->queueNetMoveId(sequence);
    }
}

void CLIGameInstance::queueNetMessage(std::unique_ptr<CMNNetMsg> message) {
    if (!message) {
        return;
    }
    if (message->type == kMsgMove) {
        const auto& m = static_cast<const CMNMoveMsg&>(*message);
        CLICardStack* source = stackById(m.sourcePileId);
        CLICardStack* target = stackById(m.targetPileId);
        if (source != nullptr) {
            source->queueNetMoveId(m.sequenceNumber);
        }
        if (target != nullptr && target != source) {
            target->queueNetMoveId(m.sequenceNumber);
        }
    } else if (message->type == kMsgStockClick) {
        CMNPlayer* player = getPlayerById(static_cast<const CMNStockClickMsg&>(*message).value);
        if (player != nullptr) {
            queueNetMoveId(player->stock ? player->stock->id : -1, message->sequenceNumber);
            queueNetMoveId(player->waste ? player->waste->id : -1, message->sequenceNumber);
        }
    } else {
        gLog.log(1, u"CLIGameInstance::queueNetMessage--> type %d is not queued",
                 static_cast<int32_t>(message->type));
        return;
    }
    netQueue_.push_back(std::move(message));
}

void CLIGameInstance::processNetQueue(bool atOnce) {
    // At once, a message that had to take a local move back first goes in this same call, and
    // the messages behind it with it: the walk repeats while it applies anything. A move
    // applied at once turns the card it uncovers (and the cards of a foundation it closes) in
    // a flight of its own, which holds the pile: those land at once too, and what waited on
    // them goes in the next walk. Nothing applied at once is left in the air.
    bool walkedIdle = false;
    for (int walk = 0; walk < kMaxQueueWalks; ++walk) {
        const int32_t applied = netQueue_.empty() ? 0 : walkNetQueue(atOnce);
        if (!atOnce) {
            return;
        }
        const bool inAir = !flights_.empty() || hasWaitingFlights();
        if (inAir) {
            flushAnimatedMoves(false, false, false);
        }
        if (netQueue_.empty() || (applied == 0 && (walkedIdle || !inAir))) {
            return;
        }
        walkedIdle = applied == 0;
    }
}

int32_t CLIGameInstance::walkNetQueue(bool atOnce) {
    // Applying a message may settle the table and walk the queue again: this walk works on
    // its own list and puts what waits back in front of anything queued meanwhile.
    std::vector<std::unique_ptr<CMNNetMsg>> walking;
    walking.swap(netQueue_);
    const uint32_t generation = netGeneration_;
    const bool outer = inNetQueue_;
    inNetQueue_ = true;
    std::vector<std::unique_ptr<CMNNetMsg>> waiting;
    // What this walk has still to apply, and what it keeps, answers own moves too: a kept own
    // move whose answer waits here is not finished as one the server never answered.
    netWalks_.push_back(&walking);
    netWalks_.push_back(&waiting);
    // Another player's moves also keep their order among themselves, the server's: the model
    // carries some of that player's state from one move to the next (its chain in Golf and
    // Ruvod Adad, which names a move's bonus), though its piles alone would let a move on
    // other piles go before an earlier one that waits.
    std::vector<int32_t> held;
    int32_t applied = 0;
    for (auto& message : walking) {
        if (generation != netGeneration_) {
            break;  // the game was cleared under the walk
        }
        const int32_t player = moverOf(*message);
        if (player != kNoPlayer && std::find(held.begin(), held.end(), player) != held.end()) {
            waiting.push_back(std::move(message));
            continue;
        }
        if (!applyNetMessage(message.get(), atOnce)) {
            waiting.push_back(std::move(message));
            if (player != kNoPlayer) {
                held.push_back(player);
            }
        } else {
            message.reset();
            ++applied;
        }
    }
    netWalks_.resize(netWalks_.size() - 2);
    inNetQueue_ = outer;
    if (generation != netGeneration_) {
        return 0;
    }
    for (auto& message : netQueue_) {
        waiting.push_back(std::move(message));
    }
    netQueue_.swap(waiting);
    return applied;
}

int32_t CLIGameInstance::moverOf(const CMNNetMsg& message) const {
    int32_t player = kNoPlayer;
    if (message.type == kMsgMove) {
        player = static_cast<const CMNMoveMsg&>(message).playerId;
    } else if (message.type == kMsgStockClick) {
        player = static_cast<const CMNStockClickMsg&>(message).value;
    }
    const bool own = localPlayer_ != nullptr && player == localPlayer_->id;
    return own ? kNoPlayer : player;
}

bool CLIGameInstance::applyNetMessage(CMNNetMsg* message, bool atOnce) {
    switch (message->type) {
        case kMsgMove:
            return applyNetMove(static_cast<CMNMoveMsg*>(message), atOnce, false);
        case kMsgStockClick:
            return applyNetStockClick(static_cast<CMNStockClickMsg*>(message), atOnce);
        case kMsgMoveRejected:
            return onMoveResult(static_cast<CMNMoveRejectedMsg*>(message), atOnce);
        default:
            return true;  // nothing to apply: dropped
    }
}

bool CLIGameInstance::dropUnplayableNetMove(CMNMoveMsg* message) {
    const bool own = localPlayer_ != nullptr && message->playerId == localPlayer_->id;
    const int32_t sequence = message->sequenceNumber;
    CLICardStack* source = stackById(message->sourcePileId);
    CLICardStack* target = stackById(message->targetPileId);
    // A message dropped whole moves no card and leaves no id on the piles it names.
    auto drop = [&](std::u16string_view why, auto... args) {
        gLog.log(1, why, args...);
        for (CLICardStack* pile : {source, target}) {
            if (pile != nullptr) {
                std::erase(pile->netMoveIds, sequence);
            }
        }
        return true;
    };
    if (own) {
        // An echo answers one own move of this table's that awaits its answer: one never sent
        // here (the number of a stock click or of nothing, or a move sent before this game was
        // set up), or one the server confirmed or refused before, answers nothing, so the kept
        // moves below its number stay kept.
        const int32_t confirmed = message->value;
        if (ownMovesSent_.count(confirmed) == 0) {
            return drop(
                u"CLIGameInstance::applyNetMove--> echo of own move %d, never sent; dropped",
                confirmed);
        }
        if (confirmedOwnMoves_.count(confirmed) != 0) {
            return drop(
                u"CLIGameInstance::applyNetMove--> echo of own move %d, confirmed before; dropped",
                confirmed);
        }
        if (refusedOwnMoves_.count(confirmed) != 0) {
            return drop(
                u"CLIGameInstance::applyNetMove--> echo of own move %d, refused before; dropped",
                confirmed);
        }
        // An echo of a move on the table names that move's piles: it is counted on them, and
        // the ids queued on the piles it named go.
        const CLIPendingNetMove* sent = findSentMove(confirmed);
        if (sent != nullptr && (sent->message->sourcePileId != message->sourcePileId ||
                                sent->message->targetPileId != message->targetPileId)) {
            gLog.log(1,
                     u"CLIGameInstance::applyNetMove--> echo of move %d names piles %d and %d; "
                     u"taken for its own %d and %d",
                     confirmed, message->sourcePileId, message->targetPileId,
                     sent->message->sourcePileId, sent->message->targetPileId);
            for (CLICardStack* pile : {source, target}) {
                if (pile != nullptr) {
                    std::erase(pile->netMoveIds, sequence);
                }
            }
            message->sourcePileId = sent->message->sourcePileId;
            message->targetPileId = sent->message->targetPileId;
            source = stackById(message->sourcePileId);
            target = stackById(message->targetPileId);
        }
    }
    if (source == nullptr || target == nullptr || source == target) {
        return drop(u"CLIGameInstance::applyNetMove--> move %d names unknown piles; dropped",
                    sequence);
    }
    CMNPlayer* mover = own ? localPlayer_ : getPlayerById(message->playerId);
    if (mover == nullptr && options.type != eGameRuvodAdad) {
        return drop(u"CLIGameInstance::applyNetMove--> move %d of unknown player %d; dropped",
                    sequence, message->playerId);
    }
    // A seat's own piles take only that seat's moves; the shared ones take every seat's.
    if (mover != nullptr) {
        for (CLICardStack* pile : {source, target}) {
            if (const CMNPlayer* seat = seatOf(pile); seat != nullptr && seat != mover) {
                return drop(
                    u"CLIGameInstance::applyNetMove--> move %d of player %d touches pile "
                    u"%d of player %d; dropped",
                    sequence, message->playerId, pile->id, seat->id);
            }
        }
    }
    // Only what a player's hand or a computer player can do moves cards; in Ruvod Adad a move
    // of no player is the dealer's feed and nothing else.
    if (!playerCouldMove(mover != nullptr, source, target)) {
        return drop(
            u"CLIGameInstance::applyNetMove--> move %d of player %d from pile %d of type %d "
            u"onto pile %d of type %d is no player's; dropped",
            sequence, message->playerId, source->id, static_cast<int32_t>(source->type), target->id,
            static_cast<int32_t>(target->type));
    }
    return false;
}

bool CLIGameInstance::applyNetMove(CMNMoveMsg* message, bool atOnce, bool immediate) {
    if (dropUnplayableNetMove(message)) {
        return true;
    }
    const bool own = localPlayer_ != nullptr && message->playerId == localPlayer_->id;
    if (own) {
        finishUnansweredBefore(message->value);
    }
    const NetMove m = readMove(*message);
    CLICardStack* source = stackById(m.sourceId);
    CLICardStack* target = stackById(m.targetId);
    CMNPlayer* mover = own ? localPlayer_ : getPlayerById(m.playerId);
    // An own echo keeps the server's order too: once it has to wait, or an earlier message
    // still waits on one of its piles, it takes its place in both piles' queues. Confirmed
    // ahead of those messages, it would leave their cards on top of its own.
    const bool ownInLine = own && (queuedOn(source, m.sequence) || queuedOn(target, m.sequence));
    auto wait = [&] {
        if (own && !ownInLine) {
            source->queueNetMoveId(m.sequence);
            target->queueNetMoveId(m.sequence);
        }
        return keepForLater(message);
    };
    if (own && !ownInLine && (!source->netMoveIds.empty() || !target->netMoveIds.empty())) {
        return wait();
    }
    if ((!own || ownInLine) && !firstOnBoth(source, target, m.sequence)) {
        return keepForLater(message);
    }
    if (gameState != eGameStatePlay || source->busy || target->busy) {
        return wait();
    }
    // Local moves still awaiting the server hold the piles: they go back first. An own echo
    // never takes back the move it confirms.
    auto holdersOf = [&] {
        std::vector<int32_t> holders;
        for (int32_t lock : {source->getMoveLockId(), target->getMoveLockId()}) {
            if (lock != -1 && !(own && lock == m.confirmed) &&
                std::find(holders.begin(), holders.end(), lock) == holders.end()) {
                holders.push_back(lock);
            }
        }
        return holders;
    };
    if (const std::vector<int32_t> holders = holdersOf(); !holders.empty()) {
        for (int32_t lock : holders) {
            if (!takeBackSentMove(lock, true, atOnce, m.playerId) &&
                findSentMove(lock) == nullptr) {
                // Held by a move this game no longer knows: nothing to take back.
                for (CLICardStack* pile : {source, target}) {
                    if (pile->getMoveLockId() == lock) {
                        pile->setMoveLockId(-1);
                    }
                }
            }
        }
        // Taken back at once, they are off the piles already: the move goes now, so that
        // settling applies the whole queue before the immediate move.
        if (!atOnce || source->busy || target->busy || !holdersOf().empty()) {
            return wait();
        }
    }
    dropNetId(source, m.sequence);
    dropNetId(target, m.sequence);

    if (own) {
        confirmedOwnMoves_.insert(m.confirmed);  // whatever it moves here, the server has it
        if (findSentMove(m.confirmed) != nullptr) {
            confirmLocalMove(m.confirmed, m.sourceId, m.targetId, m.serverPoints, m.serverProgress,
                             m.secondsLeft, m.lateMoves, m.sequence);
            return true;
        }
        // The server accepted a move taken back here, or one that settling undid and forgot:
        // it is played again as the server played it, from the message's index, as another
        // player's move is. The cards there need not be the ones moved here: another seat may
        // have taken those off a shared pile since and laid an equal card in their place, and
        // the server, which knows a move by its index alone, moved that one. The server
        // counted it: its figures stand, and the move played again adds nothing.
        takeServerTotals(localPlayer_, m.sequence, m.serverPoints, m.serverProgress, m.confirmed);
        if (const CLIPendingNetMove* kept = findPendingMove(m.confirmed)) {
            CLICardStack* from = stackById(kept->message->sourcePileId);
            CLICardStack* to = stackById(kept->message->targetPileId);
            // A take-back that found the cards covered left them on the target: the move
            // stands on the table as the server has it.
            const bool standing = to != nullptr && findMovedCards(*kept, to) >= 0;
            const bool targetWasOwn = kept->player == localPlayer_;
            removeTakenBackMove(m.confirmed);
            for (CLICardStack* pile : {from, to, source, target}) {
                releaseNetPile(pile, m.confirmed);
            }
            if (standing) {
                gLog.log(1,
                         u"CLIGameInstance::applyNetMove--> own move %d still lies on pile %d; "
                         u"nothing moves",
                         m.confirmed, m.targetId);
                countServerChain(*localPlayer_, from, to, targetWasOwn, ownMoveOrder(m.confirmed));
                return true;
            }
        }
    }
    if (auto* dragged = dynamic_cast<CLICardStack*>(dragged_);
        dragged != nullptr && (dragged->sourcePile == source || dragged->sourcePile == target)) {
        cancelDrag(true);
    }
    // The server names the cards by their index and count; both must fit the source as it
    // lies here, and the cards the target as it lies here.
    const int32_t count = source->getNumCards() - m.firstIndex;
    if (count <= 0 || count != m.cardCount) {
        gLog.log(1,
                 u"CLIGameInstance::applyNetMove--> move %d of %d cards from %d does not match "
                 u"the %d cards of pile %d; dropped",
                 m.sequence, m.cardCount, m.firstIndex, source->getNumCards(), m.sourceId);
        return true;
    }
    std::unique_ptr<CMNPile> cards = source->takeCards(m.firstIndex);
    bool fits = false;
    {
        const AcceptedMoveScope accepted(*this, true);
        bool flag = false;
        fits = cards != nullptr && target->canAcceptStack(cards.get(), flag);
    }
    if (!fits) {
        gLog.log(1, u"CLIGameInstance::applyNetMove--> pile %d does not take move %d; dropped",
                 m.targetId, m.sequence);
        if (cards != nullptr) {
            source->moveAllFrom(*cards);
            deletePile(std::move(cards));
        }
        source->layoutCards(true);
        return true;
    }
    if (mover == nullptr && isType(source, ePileFrog)) {
        for (CMNCard* card : cards->cards) {
            card->setFaceUp(true);  // the dealer's card lands face up, as every feed does
        }
    }
    // The mover's chain counts the move now, in the server's order; another seat's card on
    // the local chain pile breaks the local chain through the pile's owner.
    std::optional<ChainState> chainBefore;
    if (mover != nullptr) {
        chainBefore = countServerChain(*mover, source, target, target->getOwner() == mover,
                                       ownMoveOrder(m.confirmed));
    }
    if (!atOnce) {
        CLIMoveRequest r;
        r.player = mover;
        r.source = source;
        r.target = target;
        r.stack = adoptStack(std::move(cards));
        r.serverSeconds = m.secondsLeft;
        r.points = m.movePoints;
        r.progress = m.moveProgress;
        r.immediate = immediate;
        r.serverAccepted = true;
        r.serverSequence = m.sequence;
        r.serverTotal = m.serverPoints;
        r.serverProgressTotal = m.serverProgress;
        r.chainCounted = chainBefore.has_value();
        if (chainBefore) {
            r.chainPileBefore = chainBefore->pileId;
            r.chainCountBefore = chainBefore->count;
        }
        requestMove(r);
    } else {
        int32_t points = m.movePoints;
        int32_t progress = m.moveProgress;
        std::u16string text;
        const AcceptedMoveScope accepted(*this, true);
        landingTotals_ = {m.sequence, m.serverPoints, m.serverProgress, chainBefore};
        // Judged above: the model plays it, or puts the cards back should it refuse after all.
        moveStack(mover, source, target, cards.get(), m.secondsLeft, points, progress, text, false,
                  false);
        landingTotals_ = {};
        source->layoutCards(true);
        target->layoutCards(true);
        deletePile(std::move(cards));
    }
    netLateMoveCount_ = m.lateMoves;
    return true;
}

bool CLIGameInstance::applyNetMoveNow(CMNMoveMsg* message) {
    // A move no player could have made settles nothing: the own moves stay as they lie.
    if (dropUnplayableNetMove(message)) {
        return true;
    }
    immediateHold_ = true;
    immediateSequence_ =
        localPlayer_ != nullptr && message->playerId == localPlayer_->id ? message->value : -1;
    settleNetState();
    immediateHold_ = true;  // a settled flight of an earlier immediate move lifted it
    const bool inQueue = inNetQueue_;
    inNetQueue_ = true;  // its ids are queued already: a move that waits keeps only its place
    const bool applied = applyNetMove(message, false, true);
    inNetQueue_ = inQueue;
    if (!applied) {
        immediateHold_ = false;
        if (!inNetQueue_) {
            netQueue_.emplace_back(message);
        }
        return false;
    }
    // A move that needed no flight has landed already.
    if (std::none_of(flights_.begin(), flights_.end(),
                     [](const auto& f) { return f->move.immediate; })) {
        immediateHold_ = false;
    }
    return true;
}

bool CLIGameInstance::applyNetStockClick(CMNStockClickMsg* click, bool atOnce) {
    CMNPlayer* player = getPlayerById(click->value);
    CLICardStack* stock = player != nullptr ? stackOf(player->stock.get()) : nullptr;
    CLICardStack* waste = player != nullptr ? stackOf(player->waste.get()) : nullptr;
    if (stock == nullptr || waste == nullptr) {
        gLog.log(1, u"CLIGameInstance::applyNetStockClick--> click %d of unknown player %d",
                 click->sequenceNumber, click->value);
        return true;
    }
    const bool own = player == localPlayer_;
    if (own && ownGame_.clicksAwaiting == 0) {
        // No click of this client's awaits its echo: the server dealt nothing of ours.
        gLog.log(1, u"CLIGameInstance::applyNetStockClick--> own click %d, never sent; dropped",
                 click->sequenceNumber);
        return true;
    }
    // The server answers in order: while clicks sent before this table was set up await their
    // echoes, an own echo is one of theirs, which answers none of the moves sent since.
    const bool earlierTable =
        own && ownGame_.clicksAwaiting > static_cast<int32_t>(ownStockClicks_.size());
    if (own && !earlierTable && !ownStockClicks_.empty()) {
        finishUnansweredBefore(ownStockClicks_.front().after + 1);
    }
    if (!own && !firstOnBoth(stock, waste, click->sequenceNumber)) {
        return keepForLater(click);
    }
    if (gameState != eGameStatePlay || stock->busy || waste->busy) {
        return keepForLater(click);
    }
    // An own click taken off the table is dealt from its echo, as an earlier table's is.
    const bool offTable =
        own && !earlierTable && !ownStockClicks_.empty() && !ownStockClicks_.front().onTable;
    const bool dealtHere = !own || earlierTable || offTable;
    // A click dealt here lays cards on the waste: a stack the local player drags from either
    // pile goes home first, at once, as for a move on its pile.
    if (auto* dragged = dynamic_cast<CLICardStack*>(dragged_);
        dealtHere && dragged != nullptr &&
        (dragged->sourcePile == stock || dragged->sourcePile == waste)) {
        cancelDrag(true);
        if (stock->busy || waste->busy) {
            return keepForLater(click);
        }
    }
    if (earlierTable && !dealEarlierTablesClick(stock, waste)) {
        return keepForLater(click);
    }
    dropNetId(stock, click->sequenceNumber);
    dropNetId(waste, click->sequenceNumber);
    if (own) {
        --ownGame_.clicksAwaiting;
    }
    if (offTable) {
        dealOwnClickNow(ownStockClicks_.front());
        confirmOwnStockClick();
        if (!ownClickOffTable()) {
            releaseNetPile(stock, -1);
            releaseNetPile(waste, -1);
        }
        return true;
    }
    if (own && !earlierTable) {
        confirmOwnStockClick();
        return true;
    }
    if (own) {
        return true;  // dealt under what was done since
    }
    // The clicker's chain counts the click now, in the server's order; a click that deals
    // nothing counts nothing, as on the server.
    if (const StockClick dealt = stockClickDealt(*player); dealt.count > 0) {
        countServerChain(*player, dealt.from, dealt.to, false);
    }
    dealFromStock(player, atOnce);
    return true;
}

bool CLIGameInstance::dealEarlierTablesClick(CLICardStack* stock, CLICardStack* waste) {
    auto onThesePiles = [&](const CLIPendingNetMove& r) {
        for (int32_t id : {r.message->sourcePileId, r.message->targetPileId}) {
            if (id == stock->id || id == waste->id) {
                return true;
            }
        }
        return false;
    };
    // The own moves sent since on these piles go back now and play again from their echoes;
    // those kept already play from theirs. Each comes after the clicks sent before it.
    std::vector<int32_t> moves;
    int32_t firstKept = INT32_MAX;
    for (const auto& r : sentMoves_) {
        if (!onThesePiles(*r)) {
            continue;
        }
        const CLICardStack* from = stackById(r->message->sourcePileId);
        const CLICardStack* to = stackById(r->message->targetPileId);
        if ((from != nullptr && from->busy) || (to != nullptr && to->busy)) {
            return false;  // a flight touches its piles: later
        }
        moves.push_back(r->message->sequenceNumber);
        firstKept = std::min(firstKept, r->message->sequenceNumber);
    }
    for (const auto& r : takenBackMoves_) {
        if (onThesePiles(*r)) {
            firstKept = std::min(firstKept, r->message->sequenceNumber);
        }
    }
    gLog.log(1,
             u"CLIGameInstance::applyNetStockClick--> an earlier table's own click goes under %d "
             u"own moves and %d own clicks",
             static_cast<int32_t>(moves.size()), static_cast<int32_t>(ownStockClicks_.size()));
    // A click already off the table waits for its echo, and every later one with it.
    const auto firstOff = std::find_if(ownStockClicks_.begin(), ownStockClicks_.end(),
                                       [](const OwnStockClick& c) { return !c.onTable; }) -
                          ownStockClicks_.begin();
    // Newest first: a click is newer than every move sent up to its `after`.
    auto click = ownStockClicks_.rbegin();
    while (!moves.empty() || click != ownStockClicks_.rend()) {
        const bool clickNewer =
            click != ownStockClicks_.rend() && (moves.empty() || click->after >= moves.back());
        if (clickNewer) {
            if (click->onTable) {
                undoOwnClickOnTable(*click);
            }
            ++click;
            continue;
        }
        if (!takeBackSentMove(moves.back(), true, true, kSomeone)) {
            gLog.log(1, u"CLIGameInstance::applyNetStockClick--> own move %d could not go back",
                     moves.back());
        }
        moves.pop_back();
    }
    // The server counted the click's chain before everything sent on this table.
    if (const StockClick dealt = stockClickDealt(*localPlayer_); dealt.count > 0) {
        countServerChain(*localPlayer_, dealt.from, dealt.to, false, ownClickOrder(-1));
    }
    OwnStockClick earlier;
    dealOwnClickNow(earlier);
    // The clicks sent before the first move kept go on the table again in their order, dealt
    // as the server deals them; the others wait for their echoes, behind those moves.
    bool deferring = false;
    for (auto c = ownStockClicks_.begin(); c != ownStockClicks_.end(); ++c) {
        deferring = deferring || c - ownStockClicks_.begin() >= firstOff || c->after >= firstKept;
        if (deferring) {
            c->onTable = false;
        } else {
            dealOwnClickNow(*c);
        }
    }
    // A click off the table keeps both piles closed until its echo deals it.
    releaseNetPile(stock, -1);
    releaseNetPile(waste, -1);
    // The deals here ran the model's chain on the table: it goes back to the server's order.
    recountOwnChain();
    return true;
}

void CLIGameInstance::undoOwnClickOnTable(OwnStockClick& click) {
    CLICardStack* stock = localPlayer_ != nullptr ? stackOf(localPlayer_->stock.get()) : nullptr;
    CLICardStack* waste = localPlayer_ != nullptr ? stackOf(localPlayer_->waste.get()) : nullptr;
    click.onTable = false;
    if (stock == nullptr || waste == nullptr) {
        return;
    }
    // Each card goes back one by one, turned, in the order it lay.
    CLICardStack* from = click.recycle ? stock : waste;
    CLICardStack* to = click.recycle ? waste : stock;
    for (int32_t i = 0; i < click.cards && !from->isEmpty(); ++i) {
        CMNCard* card = from->popCard();
        card->setFaceUp(!card->faceUp);
        to->pushCard(card);
    }
    if (click.points != 0) {
        localPlayer_->setPoints(localPlayer_->points - click.points);
    }
    click.cards = 0;
    click.points = 0;
    stock->layoutCards(true);
    waste->layoutCards(true);
}

void CLIGameInstance::dealOwnClickNow(OwnStockClick& click) {
    CLICardStack* stock = localPlayer_ != nullptr ? stackOf(localPlayer_->stock.get()) : nullptr;
    CLICardStack* waste = localPlayer_ != nullptr ? stackOf(localPlayer_->waste.get()) : nullptr;
    if (stock == nullptr || waste == nullptr) {
        return;
    }
    // What the deal really moves: a click on a stock that cannot deal moves nothing.
    const StockClick dealt = stockClickDealt(*localPlayer_);
    const int32_t pointsBefore = localPlayer_->points;
    // At once, through the model: the server's deal, sent to no one.
    dealFromStock(localPlayer_, true);
    stock->layoutCards(true);
    waste->layoutCards(true);
    click.recycle = dealt.count > 0 && dealt.from == waste;
    click.cards = dealt.count;
    click.points = localPlayer_->points - pointsBefore;
    click.onTable = true;
}

bool CLIGameInstance::ownClickOffTable() const {
    return std::any_of(ownStockClicks_.begin(), ownStockClicks_.end(),
                       [](const OwnStockClick& c) { return !c.onTable; });
}

bool CLIGameInstance::heldByOffTableClick(const CMNPile* pile) const {
    return pile != nullptr && localPlayer_ != nullptr &&
           (pile == localPlayer_->stock.get() || pile == localPlayer_->waste.get()) &&
           ownClickOffTable();
}

void CLIGameInstance::confirmOwnStockClick() {
    if (ownStockClicks_.empty()) {
        return;
    }
    // The server has dealt the oldest click: its chain counts it, after the moves sent before;
    // a click that moved nothing here moved nothing there, and counts nothing.
    if (const OwnStockClick& click = ownStockClicks_.front();
        localPlayer_ != nullptr && click.cards > 0) {
        CMNPile* stock = localPlayer_->stock.get();
        CMNPile* waste = localPlayer_->waste.get();
        countServerChain(*localPlayer_, click.recycle ? waste : stock,
                         click.recycle ? stock : waste, false, ownClickOrder(click.after));
    }
    ownStockClicks_.pop_front();
    recountOwnChain();
}

void CLIGameInstance::takeBackOwnStockClicks() {
    const bool closed = ownClickOffTable();
    // The newest first; a click off the table has nothing there to take back.
    for (; !ownStockClicks_.empty(); ownStockClicks_.pop_back()) {
        if (ownStockClicks_.back().onTable) {
            undoOwnClickOnTable(ownStockClicks_.back());
        }
    }
    if (closed && localPlayer_ != nullptr) {
        releaseNetPile(stackOf(localPlayer_->stock.get()), -1);
        releaseNetPile(stackOf(localPlayer_->waste.get()), -1);
    }
    recountOwnChain();
}

void CLIGameInstance::finishTakenBackMove(int32_t sequence) {
    CLIPendingNetMove* record = findPendingMove(sequence);
    if (record == nullptr) {
        return;
    }
    CLICardStack* source = stackById(record->message->sourcePileId);
    CLICardStack* target = stackById(record->message->targetPileId);
    auto flying = std::find_if(flights_.begin(), flights_.end(), [&](const auto& f) {
        return f->waitingAnswer && f->move.source == target && f->move.target == source;
    });
    if (flying != flights_.end()) {
        (*flying)->waitingAnswer = false;  // its landing frees the piles now
    }
    removeTakenBackMove(sequence);
    releaseNetPile(source, sequence);
    releaseNetPile(target, sequence);
    recountOwnChain();
}

bool CLIGameInstance::answerQueued(int32_t sequence) const {
    const int32_t own = localPlayer_ != nullptr ? localPlayer_->id : kNoPlayer;
    auto answers = [&](const std::unique_ptr<CMNNetMsg>& message) {
        if (!message) {
            return false;  // applied or moved on by its walk
        }
        if (message->type == kMsgMove) {
            const auto& m = static_cast<const CMNMoveMsg&>(*message);
            return m.playerId == own && m.value == sequence;
        }
        return message->type == kMsgMoveRejected &&
               static_cast<const CMNMoveRejectedMsg&>(*message).first == sequence;
    };
    // While the queue is walked its messages are in the walk's lists, not in the queue.
    return std::any_of(netQueue_.begin(), netQueue_.end(), answers) ||
           std::any_of(netWalks_.begin(), netWalks_.end(), [&](const auto* list) {
               return std::any_of(list->begin(), list->end(), answers);
           });
}

CMNPlayer* CLIGameInstance::seatOf(const CMNPile* pile) const {
    for (const auto& player : players) {
        if (pile != nullptr && player->findPileById(pile->id) == pile) {
            return player.get();
        }
    }
    return nullptr;
}

void CLIGameInstance::finishUnansweredBefore(int32_t sequence) {
    std::vector<int32_t> due;
    for (const auto& r : takenBackMoves_) {
        const int32_t kept = r->message->sequenceNumber;
        if (kept < sequence && !answerQueued(kept)) {
            due.push_back(kept);
        }
    }
    for (int32_t kept : due) {
        gLog.log(1,
                 u"CLIGameInstance::finishUnansweredBefore--> move %d got no answer before %d; "
                 u"finished",
                 kept, sequence);
        finishTakenBackMove(kept);
    }
}

bool CLIGameInstance::onMoveResult(CMNMoveRejectedMsg* result, bool atOnce) {
    const int32_t sequence = result->first;
    // A refusal answers one own move of this table's that awaits its answer; any other answers
    // nothing, so the kept moves below its number stay kept.
    if (ownMovesSent_.count(sequence) == 0) {
        gLog.log(1, u"CLIGameInstance::onMoveResult--> refusal of own move %d, never sent; dropped",
                 sequence);
        return true;
    }
    if (confirmedOwnMoves_.count(sequence) != 0 || refusedOwnMoves_.count(sequence) != 0) {
        gLog.log(1,
                 u"CLIGameInstance::onMoveResult--> refusal of own move %d, answered before; "
                 u"dropped",
                 sequence);
        return true;
    }
    finishUnansweredBefore(sequence);
    if (findPendingMove(sequence) != nullptr) {
        refusedOwnMoves_.insert(sequence);
        finishTakenBackMove(sequence);
        return true;
    }
    if (findSentMove(sequence) == nullptr) {
        refusedOwnMoves_.insert(sequence);
        gLog.log(1, u"CLIGameInstance::onMoveResult--> no sent move %d; dropped", sequence);
        return true;
    }
    if (takeBackSentMove(sequence, false, atOnce, result->second)) {
        refusedOwnMoves_.insert(sequence);
        playSound(kRefusedSound);
        return true;
    }
    return keepForLater(result);
}

// Settling and the end.

void CLIGameInstance::settleNetState() {
    rebuildRoster();
    for (const auto& member : lobbyGame_.members) {
        member->wantsRestart = 0;
        member->restartLoading = 0;
        member->restartReady = 0;
    }
    cancelDrag(true);
    winner = nullptr;
    // The local player's flights are not the server's yet: they go home. Every other flight
    // carries a move the server has applied (its message is consumed), so it lands through
    // the model as the server has it, card turns included.
    returnAnimatedMoves(true, true);
    flushAnimatedMoves(false, false, false);
    processNetQueue(true);
    // The moves the server has not answered yet go back, and stay taken back until it does:
    // their piles stay out of play, so that an echo that comes after all plays the move again
    // on the piles as they were, and a refusal only frees them.
    takeBackAllSentMoves();
    // The own stock clicks still awaiting their echo stay as they lie: a click is sent only
    // once its cards have landed, and the flights just sent home were never sent.
}

void CLIGameInstance::takeBackAllSentMoves() {
    cancelDrag(true);
    Records records;
    for (auto& record : sentMoves_) {
        if (record->message->sequenceNumber != immediateSequence_) {
            records.push_back(std::move(record));
        }
    }
    std::erase_if(sentMoves_, [](const auto& r) { return !r; });
    for (size_t i = 0; i < records.size(); ++i) {
        CLIPendingNetMove& record = *records[i];
        const bool last = i + 1 == records.size();
        if (!undoSentMove(record, last, true, kSomeone)) {
            gLog.log(1, u"CLIGameInstance::takeBackAllSentMoves--> move %d could not go back",
                     record.message->sequenceNumber);
            releaseNetPile(stackById(record.message->sourcePileId), record.message->sequenceNumber);
            releaseNetPile(stackById(record.message->targetPileId), record.message->sequenceNumber);
            continue;
        }
        takenBackMoves_.push_back(std::move(records[i]));
    }
    recountOwnChain();
    recountOwnProgress();
}

bool CLIGameInstance::onGameResult(CMNGameResultMsg* result) {
    resultMessage.reset(result);
    series.assign(result->series);
    cancelDrag(true);
    runEndOfGame();
    return false;  // the game keeps the result
}

void CLIGameInstance::runEndOfGame() {
    endRunning = true;
    if (immediateHold_) {
        return;  // the immediate move's landing runs it again
    }
    settleNetState();
    // The server answers in order and the result comes last: what it never answered it never
    // applied. The own moves it did not answer fly home from the settling and land now, and
    // the own stock clicks go back, so that the count-off starts from the server's table.
    flushAnimatedMoves(false, false, false);
    takeBackOwnStockClicks();
    endOwnGame();
    if (host_ != nullptr) {
        host_->setMusicTempo(1.0f);
    }
    setGameState(eGameStateOver);
    endTime = gCurrentTime.load();
    presentationStep = 0;
    waitingForKey = false;
    winner = nullptr;
    // A result without player results names no winner.
    if (resultMessage && !resultMessage->playerResults.empty()) {
        winner = getPlayerById(resultMessage->playerResults.front()->playerId);
        for (const auto& r : resultMessage->playerResults) {
            if (CMNPlayer* player = getPlayerById(r->playerId)) {
                player->setPoints(r->points);
            }
        }
    }
    if (winner != nullptr) {
        winner->winnerMark = true;
    }
    playEndMusic();
    endRunning = false;
}
