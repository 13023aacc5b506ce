// The manager's hints on the table and the goal in the lesson dialog.
#include <algorithm>

#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "model/pile.h"
#include "model/player.h"
#include "scene/hint_pointer.h"
#include "screens/tutorial_lesson_dlg.h"
#include "tutorial/fill_token.h"
#include "tutorial/hint_placement.h"
#include "tutorial/lesson.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace {

// RGBA colours: green for ordinary hints, red where the key's style asks for it.
constexpr qv::gfx::ColorValue kGreen{0, 1, 0, 1};
constexpr qv::gfx::ColorValue kRed{1, 0, 0, 1};

// The table owns each hint, so it is only marked dead, never deleted. The caller's pointer is
// nulled so the slot reads empty and a second call does nothing.
void markDead(CLIHintPointer*& hint) {
    if (hint != nullptr) {
        hint->dead = true;
        hint = nullptr;
    }
}

void colour(CLIHintPointer* hint, bool red) {
    hint->hintTextColor = red ? kRed : kGreen;
    hint->hintArrow.arrowColor = red ? kRed : kGreen;
}

}  // namespace

// A slot may hold a shown hint or one still queued, and both are dropped. A hint queued before the
// table loaded therefore never appears later over a newer one.
void CLITutorialManager::removeSlotHint(CLIHintPointer** slot) {
    if (slot == nullptr) {
        return;
    }
    std::erase_if(waitingHints, [slot](const WaitingHint& w) { return w.slot == slot; });
    markDead(*slot);
}

void CLITutorialManager::showHint(std::u16string_view key, CLIHintPointer** slot, CMNPile* pile,
                                  int32_t cardIndex, int32_t area, int32_t fan) {
    if (slot == nullptr) {
        return;
    }
    // Showing a hint replaces whatever the slot held.
    removeSlotHint(slot);
    WaitingHint hint{slot, std::u16string(key), pile, cardIndex, area, fan};
    // Positions are only good once the table is laid out.
    if (host == nullptr || !host->tableLoaded()) {
        waitingHints.push_back(std::move(hint));
        return;
    }
    placeHint(hint);
}

// Runs each update. The queue is emptied before placing, and a hint that fails to place is logged
// and dropped, not queued again.
void CLITutorialManager::placeWaitingHints() {
    if (waitingHints.empty() || host == nullptr || !host->tableLoaded()) {
        return;
    }
    std::vector<WaitingHint> ready;
    ready.swap(waitingHints);
    for (const WaitingHint& hint : ready) {
        placeHint(hint);
    }
}

void CLITutorialManager::placeHint(const WaitingHint& hint) {
    const HintStyle style = hintStyleForKey(hint.key);
    HintPlace place;
    switch (style.kind) {
        case HintKind::kPile: {
            if (hint.pile == nullptr) {
                gLog.log(2, u"CLITutorialManager::showHint: no pile for %s", hint.key);
                return;
            }
            PileFacts facts;
            facts.type = hint.pile->type;
            facts.pileIndex = hint.pile->pileIndex;
            facts.cardCount = hint.pile->getNumCards();
            facts.pilePosition = host->pilePosition(hint.pile);
            // An empty pile has no card position to read.
            if (facts.cardCount > 0) {
                facts.cardPosition =
                    host->cardPosition(hint.pile, anchorCardIndex(hint.cardIndex, facts.cardCount));
            }
            // A card index at or past the count points into empty space. Index 0 on an empty pile
            // takes the next-card position. A higher one, such as index 4 on a four-card
            // foundation, takes the offset for that index so the hint sits past the top.
            if (hint.cardIndex >= facts.cardCount) {
                if (hint.cardIndex <= 0) {
                    facts.nextCardPosition = host->nextCardPosition(hint.pile);
                } else {
                    facts.offset = host->cardOffset(hint.pile, hint.cardIndex, hint.cardIndex + 1);
                }
            }
            place = placePileHint(facts, hint.cardIndex, hint.fan);
            break;
        }
        case HintKind::kArea:
            if (!placeAreaHint(hint.area, place)) {
                gLog.log(2, u"CLITutorialManager::showHint: no area %d", hint.area);
                return;
            }
            break;
        case HintKind::kShotClock:
            place = placeShotClockHint();
            break;
        case HintKind::kNone:
            gLog.log(2, u"CLITutorialManager::showHint: unknown hint %s", hint.key);
            return;
    }
    // A shot-clock hint shows its key as the text itself, with no language lookup.
    const std::u16string text =
        style.kind == HintKind::kShotClock ? hint.key : host->text(hint.key);
    CLIHintPointer* made = host->createHintPointer(text, place.position, place.target);
    if (made == nullptr) {
        return;
    }
    colour(made, style.red);
    if (style.textBelow) {
        made->setTextBelow(true);
    }
    *hint.slot = made;
}

// The frog's position is stored so update can place the hint again when the frog moves. The old
// frog hint is removed only once a new place is known. If creation fails, frogHint is left empty.
void CLITutorialManager::showFrogHint(int32_t playerIndex) {
    qv::Vec3 frog;
    CMNPlayer* player = host != nullptr ? host->player(playerIndex) : nullptr;
    if (player == nullptr || !host->frogPosition(playerIndex, frog)) {
        gLog.log(2, u"CLITutorialManager::showFrogHint: no frog for player %d", playerIndex);
        return;
    }
    frogPosition = frog;
    const HintPlace place = placeFrogHint(frog);
    removeHint();
    std::u16string text;
    if (playerIndex == 0) {
        text = host->text(u"tutorial.yourFrog");
    } else {
        text = host->text(u"tutorial.playersFrog");
        fillToken(text, u"%*%playerName%*%", player->name);
    }
    CLIHintPointer* made = host->createHintPointer(text, place.position, place.target);
    if (made != nullptr) {
        colour(made, false);
    }
    frogHint = ObjectLink(made);
}

CLIHintPointer* CLITutorialManager::getFrogHint() const {
    return static_cast<CLIHintPointer*>(frogHint.get());
}

void CLITutorialManager::removeHint(int32_t /*unused*/) {
    CLIHintPointer* hint = getFrogHint();
    markDead(hint);
    frogHint.reset();
}

void CLITutorialManager::showGoal(const std::u16string& goal) {
    if (dialog == nullptr) {
        return;
    }
    // A completed lesson shows its goal bare, which is the congratulations text; otherwise the
    // goal follows the current-goal label.
    if (currentLesson != nullptr && currentLesson->completed) {
        dialog->setText(goal);
        return;
    }
    const std::u16string label = host != nullptr ? host->text(u"lesson.currentGoal") : u"";
    dialog->setText(label + u"\n" + goal);
}
