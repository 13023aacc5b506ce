/*
 * Runs a lesson script one step row at a time. setupDeal prepares the table according to the
 * script's setup mode, and start enters row 1. Each row's action is ended by its own path:
 * allowMove and allowStockClick accept matching player input, update runs waits, spy hold timing
 * and scripted opponent moves, and allowZoomIn with onZoomOut handles spying. advance either
 * enters the next row or marks the lesson completed after the last one, and step is 1-based
 * throughout. finish plays the remaining catch-up lists when a continuing lesson is left early,
 * then removes all three hint pointers.
 */
#include "tutorial/scripted_lesson.h"

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "model/card.h"
#include "model/pile.h"
#include "model/player.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace {

// An unset ref matches anything, even a null pile. A set ref needs a real pile whose type and
// index both match, and anyType or anyIndex waives one of the two tests. The owner is never
// compared, so anyOf(ePileFoundation, 2) also accepts foundation 0 of any player.
bool samePile(const PileRef& ref, const CMNPile* pile) {
    return !ref.isSet() ||
           (pile != nullptr && (ref.anyType || pile->type == ref.type) &&
            (ref.anyIndex || pile->pileIndex == ref.index));
}

}  // namespace

ScriptedLesson::ScriptedLesson(LessonScript lessonScript, std::u16string titleText)
    : script(std::move(lessonScript)) {
    title = std::move(titleText);
}

// An unset ref yields null. A set ref is looked up by type, index and owner.
CMNPile* ScriptedLesson::pileOf(const PileRef& ref) const {
    return ref.isSet() ? host->pile(ref.type, ref.index, ref.player) : nullptr;
}

// step is 0 before start and size+1 after the last row, and both give null. Every entry point
// treats null as "nothing to do".
const StepRow* ScriptedLesson::currentRow() const {
    if (step < 1 || step > static_cast<int32_t>(script.steps.size())) {
        return nullptr;
    }
    return &script.steps[size_t(step - 1)];
}

// Lays out the table the script's steps expect, before start is called.
void ScriptedLesson::setupDeal() {
    switch (script.setup) {
        case LessonSetup::kContinue:
            return;
        case LessonSetup::kPresetDeal:
        // A shuffled game goes through the same path as a preset deal with an empty placement
        // list, so its preset callback does nothing.
        case LessonSetup::kShuffled: {
            host->settleTable();
            host->stopSolver();
            const std::vector<CardPlacement> placements = script.setup == LessonSetup::kPresetDeal
                                                              ? script.placements
                                                              : std::vector<CardPlacement>{};
            // The callback captures the host pointer and its own copy of the placements. It
            // therefore does not depend on this local vector or on the lesson's fields staying
            // alive.
            TutorialHost* h = host;
            const auto preset = [h, placements]() {
                for (const CardPlacement& p : placements) {
                    h->swapCardValues(p.rank, p.suit, p.pileType, p.pileIndex, p.cardIndex,
                                      p.player);
                }
            };
            // A difficulty of 0 lets the host choose the deal.
            if (script.difficulty > 0) {
                host->newPresetGameAt(script.players, script.gameType, script.difficulty, preset);
            } else {
                host->newPresetGame(script.players, script.gameType, preset);
            }
            return;
        }
        case LessonSetup::kRearrange:
            // Nothing may be in the air while the cards change places.
            host->settleTable();
            host->stopSolver();
            // The order is: foundations first, then the setup moves, then the swaps. Each one acts
            // on the table the one before left.
            if (script.fillFoundations) {
                host->fillFoundationsInOrder();
            }
            for (const CatchUp& move : script.setupMoves) {
                playCatchUp(move);
            }
            for (const CardPlacement& p : script.placements) {
                host->swapCardValues(p.rank, p.suit, p.pileType, p.pileIndex, p.cardIndex,
                                     p.player);
            }
            return;
        // The table is kept as it is; only the computer players start planning.
        case LessonSetup::kStartSolver:
            host->startSolver();
            return;
    }
}

// An empty script completes at once with step left at 0, so no row is ever entered.
void ScriptedLesson::start() {
    CLILesson::start();
    scriptPaused = false;
    step = 0;
    if (script.steps.empty()) {
        completed = true;
        return;
    }
    enterStep(1);
}

// Both deadlines are now plus the row's seconds: a wait row ends then, and a scripted move row
// fires then. onStepEntered runs last so a subclass can overwrite the goal or hints the row just
// set.
void ScriptedLesson::enterStep(int32_t number) {
    step = number;
    const StepRow* row = currentRow();
    if (row == nullptr) {
        return;
    }
    // goalText is called each time the step is entered, so the goal can name players of the live
    // table.
    setGoal(row->goalText ? row->goalText() : row->goal);
    placeHints(*row);
    const double now = gCurrentTime.load();
    waitUntil = now + row->seconds;
    scriptedMoveMade = false;
    nextScriptedMoveTime = now + row->seconds;
    spying = spyHeld = false;
    onStepEntered(number);
}

// On a spy row the first hint goes into spyHint instead of firstHint, and the other of the two is
// removed afterwards. Example of a counted hint: a pile with 10 cards and cardIndex -1 points at
// index 9, its top card.
void ScriptedLesson::placeHints(const StepRow& row) {
    CLIHintPointer** slots[2] = {row.action == StepAction::kSpy ? &spyHint : &firstHint,
                                 &secondHint};
    for (int32_t i = 0; i < 2; ++i) {
        const HintRow& hint = row.hints[i];
        if (hint.key.empty()) {
            removeHint(slots[i]);
            continue;
        }
        CMNPile* pile = pileOf(hint.pile);
        const int32_t index = hint.fromCount && pile != nullptr
                                  ? pile->getNumCards() + hint.cardIndex
                                  : hint.cardIndex;
        showHint(hint.key, slots[i], pile, index, hint.area, hint.fan);
    }
    if (row.action != StepAction::kSpy) {
        removeHint(&spyHint);
    } else {
        removeHint(&firstHint);
    }
}

// Past the last row, step becomes size+1 so currentRow returns null from then on.
void ScriptedLesson::advance() {
    const int32_t next = step + 1;
    if (next > static_cast<int32_t>(script.steps.size())) {
        step = next;
        removeHint(&firstHint);
        removeHint(&secondHint);
        removeHint(&spyHint);
        completed = true;
        return;
    }
    enterStep(next);
}

// A null player counts as index -1, so no row with a non-negative playerIndex accepts it. count
// tests the moving stack's size, and card tests its bottom card at index 0.
bool ScriptedLesson::matches(const StepRow& row, CMNPlayer* player, CMNPile* source,
                             CMNPile* target, CMNPile* stack) const {
    const int32_t index = player != nullptr ? player->index : -1;
    if (index != row.playerIndex) {
        return false;
    }
    if (row.playerId && (player == nullptr || player->id != *row.playerId)) {
        return false;
    }
    if (row.count && (stack == nullptr || stack->getNumCards() != *row.count)) {
        return false;
    }
    if (row.card) {
        const CMNCard* bottom = stack != nullptr ? stack->getCardAt(0) : nullptr;
        if (bottom == nullptr || bottom->rank != row.card->first ||
            bottom->suit != row.card->second) {
            return false;
        }
    }
    return samePile(row.source, source) && samePile(row.target, target);
}

// Returns true only for the move the current row asks for, and advances in that same call. Every
// other move is refused, including all moves once the lesson is completed.
bool ScriptedLesson::allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target,
                               CMNPile* stack) {
    const StepRow* row = currentRow();
    if (completed || row == nullptr || row->action != StepAction::kMove ||
        !matches(*row, player, source, target, stack)) {
        return false;
    }
    advance();
    return true;
}

// Uses the same player tests as matches, without the pile and card tests.
bool ScriptedLesson::allowStockClick(CMNPlayer* player) {
    const StepRow* row = currentRow();
    const int32_t index = player != nullptr ? player->index : -1;
    if (completed || row == nullptr || row->action != StepAction::kStockClick ||
        index != row->playerIndex) {
        return false;
    }
    if (row->playerId && (player == nullptr || player->id != *row->playerId)) {
        return false;
    }
    advance();
    return true;
}

// The right player starts the hold timer and shows the full hold time. A wrong player on a spy row
// is refused and leaves the timer alone.
bool ScriptedLesson::allowZoomIn(int32_t playerIndex) {
    const StepRow* row = currentRow();
    // Looking at someone's cards is never a wrong move: only a spy step asks for one player.
    if (completed || row == nullptr || row->action != StepAction::kSpy) {
        return true;
    }
    if (playerIndex != row->playerIndex) {
        return false;
    }
    spying = true;
    spyHeld = false;
    spyStart = gCurrentTime.load();
    host->showHoldButtonPrompt(row->seconds);
    return true;
}

// A release only advances once the hold has run out. An early release keeps the row, and the next
// zoom restarts the timer.
void ScriptedLesson::onZoomOut() {
    if (!spying) {
        return;
    }
    spying = false;
    host->hideHoldButtonPrompt();
    if (spyHeld) {
        advance();
    }
}

// Called every frame. Each action reads the shared deadlines set by enterStep or allowZoomIn.
void ScriptedLesson::update(float /*frameSeconds*/) {
    const StepRow* row = currentRow();
    if (completed || row == nullptr) {
        return;
    }
    const double now = gCurrentTime.load();
    switch (row->action) {
        case StepAction::kWait:
            if (!scriptPaused && now >= waitUntil) {
                advance();
            }
            return;
        case StepAction::kSpy:
            if (spying && !spyHeld) {
                // Example: 5 seconds asked and 3.2 already held leaves 1.8 on the prompt. Once
                // left reaches 0, spyHeld stays set until the zoom-out advances.
                const double left = row->seconds - (now - spyStart);
                spyHeld = left <= 0;
                host->showHoldButtonPrompt(spyHeld ? 0.0 : left);
            }
            return;
        case StepAction::kMove:
            if (row->scripted && !scriptPaused && !scriptedMoveMade &&
                now >= nextScriptedMoveTime) {
                CMNPile* from = pileOf(row->source);
                // The top n cards move, so a pile of 13 with n = 1 is taken from index 12.
                const int32_t n = row->count.value_or(1);
                // requestMove may come back through allowMove and advance before it returns. The
                // saved step shows whether that happened.
                const int32_t requested = step;
                const bool made = from != nullptr && from->getNumCards() >= n &&
                                  host->requestMove(row->playerIndex, from, pileOf(row->target),
                                                    from->getNumCards() - n);
                // A move that lands at once has already begun the next step, whose own
                // scripted move is still to come.
                if (step == requested) {
                    // A failed request leaves the flag false, so the move is tried again on the
                    // next frame.
                    scriptedMoveMade = made;
                }
            }
            return;
        case StepAction::kStockClick:
            return;
    }
}

// Plays one catch-up action straight onto the table, with no animation request.
void ScriptedLesson::playCatchUp(const CatchUp& action) {
    switch (action.kind) {
        case CatchUp::kMove: {
            CMNPile* from = pileOf(action.source);
            if (from == nullptr || from->getNumCards() < action.count ||
                !host->moveCardsNow(from, pileOf(action.target),
                                    from->getNumCards() - action.count)) {
                // A move that cannot be made is only logged, and the remaining catch-ups still
                // run.
                gLog.log(2, u"ScriptedLesson: catch-up move not possible");
            }
            return;
        }
        case CatchUp::kDeal:
            host->dealNow(action.player, action.count);
            return;
        case CatchUp::kReload:
            host->reloadNow(action.player);
            return;
        case CatchUp::kLayout:
            host->layoutPile(pileOf(action.source), false);
            return;
        case CatchUp::kClose:
            host->closeFoundationNow(pileOf(action.source));
            return;
        case CatchUp::kFrogState:
            host->setProgressNow(action.player, action.squares);
            return;
        case CatchUp::kReopen:
            host->reopenFoundationNow(pileOf(action.source));
            return;
    }
}

// Not called on the normal path only: it also runs when the lesson is left early.
void ScriptedLesson::finish() {
    spying = false;
    if (script.continues && !completed && step >= 1) {
        // A card in flight would be missed or taken twice: settle the table first.
        host->settleTable();
        // Plays the current step's list and every later one. Example: leaving during step 3 of 5
        // plays lists 2, 3 and 4, and lists the script does not have are skipped.
        for (size_t i = size_t(step - 1); i < script.catchUps.size(); ++i) {
            for (const CatchUp& action : script.catchUps[i]) {
                playCatchUp(action);
            }
        }
    }
    removeHint(&firstHint);
    removeHint(&secondHint);
    removeHint(&spyHint);
    CLILesson::finish();
}
