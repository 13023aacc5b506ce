// The Klondike course's lessons, in their order, and the mechanics lessons 1 to 5 and 7 share:
// each step's own tests, its goal asked when the step begins, and the catch-up that leaves the
// next lesson the table the script leaves.
#include "tutorial/klondike_lessons.h"

#include <algorithm>
#include <memory>

#include "foundation/log.h"
#include "model/card.h"
#include "model/game_types.h"
#include "model/pile.h"
#include "model/player.h"
#include "resources/resource_manager.h"
#include "tutorial/course_catalog.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

// Text comes from the global resource manager rather than from the host.
std::u16string klondike::keyText(std::u16string_view key) {
    return gResourceManager.getText(key);
}

// Empty when there is no host or no player at that index.
std::u16string klondike::playerNameOf(CLITutorialManager& manager, int32_t index) {
    CMNPlayer* p = manager.getHost() != nullptr ? manager.getHost()->player(index) : nullptr;
    return p != nullptr ? p->name : std::u16string();
}

// The order of the addLesson calls is the course order, and each lesson gets the manager.
void addKlondikeLessons(CLITutorialManager& manager) {
    manager.addLesson(std::make_unique<CLILessonKlondikePlayingToCommonStacks>(manager));
    manager.addLesson(std::make_unique<CLILessonKlondikeBuildingTabStacks>(manager));
    manager.addLesson(std::make_unique<CLILessonKlondikeDealingFromStock>(manager));
    manager.addLesson(std::make_unique<CLILessonKlondikeCyclingThroughStock>(manager));
    manager.addLesson(std::make_unique<CLILessonKlondikePlayingAgainstMultiPlayers>(manager));
    manager.addLesson(std::make_unique<CLILessonKlondikeSpyingOnOthers>(manager));
    manager.addLesson(std::make_unique<CLILessonKlondikeWinningTheGame>(manager));
}

// Each step's row is appended in order, so row i of the script and steps[i] describe the same
// step. Catch-ups are played by finish here, so the frame's continues flag is turned off.
LessonScript KlondikeLesson::withRows(LessonScript frame, const std::vector<KlondikeStep>& steps) {
    frame.gameType = eGameKlondike;
    frame.continues = false;  // the catch-ups are ours
    for (const KlondikeStep& s : steps) {
        frame.steps.push_back(s.row);
    }
    return frame;
}

// The base class is built first, so withRows and the title lookup read their arguments before
// lessonSteps is moved into the member.
KlondikeLesson::KlondikeLesson(LessonScript frame, std::u16string description,
                               std::vector<KlondikeStep> lessonSteps)
    : ScriptedLesson(withRows(frame, lessonSteps), gResourceManager.getText(frame.titleKey)),
      descriptionText(std::move(description)),
      steps(std::move(lessonSteps)) {}

// Steps count from 1, and a step with no goal function shows an empty goal.
void KlondikeLesson::showStepGoal() {
    if (completed || step < 1 || step > static_cast<int32_t>(steps.size())) {
        return;
    }
    const KlondikeStep& s = steps[size_t(step - 1)];
    setGoal(s.goal ? s.goal() : std::u16string());
}

void KlondikeLesson::start() {
    ScriptedLesson::start();
    setDescription(descriptionText);
    showStepGoal();
}

// A by-id test admits only the local player, compared by id with player 0. Otherwise the player's
// index must be in the list, so an empty list admits no one. A card test needs a stack of exactly
// one card with that rank and suit. A pile check with neither type nor index set passes even for a
// null pile; with either set, the pile must exist and match.
bool KlondikeLesson::accepts(const KlondikeTest& test, CMNPlayer* player, CMNPile* source,
                             CMNPile* target, CMNPile* stack) const {
    if (player == nullptr) {
        return false;
    }
    if (test.byId) {
        const CMNPlayer* local = host->player(0);
        if (local == nullptr || player->id != local->id) {
            return false;
        }
    } else if (std::find(test.players.begin(), test.players.end(), player->index) ==
               test.players.end()) {
        return false;
    }
    if (test.card) {
        const CMNCard* card =
            stack != nullptr && stack->getNumCards() == 1 ? stack->getCardAt(0) : nullptr;
        if (card == nullptr || card->rank != test.card->first || card->suit != test.card->second) {
            return false;
        }
    }
    auto fits = [](CMNPile* pile, const std::optional<int32_t>& type,
                   const std::optional<int32_t>& index) {
        if (!type && !index) {
            return true;
        }
        return pile != nullptr && (!type || pile->type == *type) &&
               (!index || pile->pileIndex == *index);
    };
    return fits(source, test.sourceType, test.sourceIndex) &&
           fits(target, test.targetType, test.targetIndex);
}

bool KlondikeLesson::acceptStep() {
    // Checks the scripted row itself against the base class, using the row's player and piles
    // rather than those of the actual action, and no stack.
    const StepRow* row = currentRow();
    if (row == nullptr) {
        return false;
    }
    CMNPlayer* actor = host->player(row->playerIndex);
    if (row->action == StepAction::kStockClick) {
        return ScriptedLesson::allowStockClick(actor);
    }
    auto pile = [this](const PileRef& ref) {
        return ref.isSet() ? host->pile(ref.type, ref.index, ref.player) : nullptr;
    };
    return ScriptedLesson::allowMove(actor, pile(row->source), pile(row->target), nullptr);
}

bool KlondikeLesson::allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target,
                               CMNPile* stack) {
    // The step's own test runs before the base-class check. Neither is asked when the lesson is
    // done or the current step is not a move.
    const StepRow* row = currentRow();
    if (completed || row == nullptr || row->action != StepAction::kMove ||
        !accepts(steps[size_t(step - 1)].test, player, source, target, stack) || !acceptStep()) {
        return false;
    }
    showStepGoal();
    return true;
}

bool KlondikeLesson::allowStockClick(CMNPlayer* player) {
    // No piles are passed, so a stock-click test with any pile type or index set fails.
    const StepRow* row = currentRow();
    if (completed || row == nullptr || row->action != StepAction::kStockClick ||
        !accepts(steps[size_t(step - 1)].test, player, nullptr, nullptr, nullptr) ||
        !acceptStep()) {
        return false;
    }
    showStepGoal();
    return true;
}

void KlondikeLesson::playCatchUp(const KlondikeCatchUp& action) {
    CMNPile* source = action.source.isSet() ? host->pile(action.source.type, action.source.index,
                                                         action.source.player)
                                            : nullptr;
    switch (action.kind) {
        case KlondikeCatchUp::kMove: {
            CMNPile* target =
                host->pile(action.target.type, action.target.index, action.target.player);
            // A negative fromIndex means the source's top card, so with 7 cards it is 6. With no
            // source, -1 is passed on.
            const int32_t from = source == nullptr      ? -1
                                 : action.fromIndex < 0 ? source->getNumCards() - 1
                                                        : action.fromIndex;
            // A failed move is logged and ends the action, skipping the turn-up and the waste
            // layout.
            if (!host->moveCardsNow(source, target, from)) {
                gLog.log(2, u"KlondikeLesson: catch-up move not possible");
                return;
            }
            if (action.turnUp) {
                source->setTopCardFaceUp(true);
                host->layoutPile(source, false);
            }
            break;
        }
        case KlondikeCatchUp::kDeal:
            host->dealNow(0, 3);
            break;
        case KlondikeCatchUp::kReload:
            host->reloadNow(0);
            break;
        case KlondikeCatchUp::kCloseFoundation:
            host->closeFoundationNow(source);
            break;
    }
    // A deal always lays out the waste again; other kinds do so only when the action asks.
    if (action.layoutWaste || action.kind == KlondikeCatchUp::kDeal) {
        host->layoutPile(host->pile(ePileWaste, 0, 0), true);
    }
}

void KlondikeLesson::finish() {
    // Plays the catch-ups of the current step and every later one, so the table ends as if all
    // remaining steps were done. Nothing is played when the lesson is complete or the step is out
    // of range, and the base finish runs in every case.
    if (!completed && step >= 1 && step <= static_cast<int32_t>(steps.size())) {
        // A card in the air would be missed or taken twice: settle the table first.
        host->settleTable();
        for (size_t i = size_t(step - 1); i < steps.size(); ++i) {
            for (const KlondikeCatchUp& action : steps[i].catchUp) {
                playCatchUp(action);
            }
        }
    }
    ScriptedLesson::finish();
}
