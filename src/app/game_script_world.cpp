/*
 * Answers a test script's questions about the running client: where a target lies in window
 * pixels, whether a predicate holds, and what the game and the interface look like, written to the
 * log. Every look goes through host_, which supplies the game, the screen manager, the topmost
 * modal dialog, the projection and the window size. Card and pile targets go through pileOf and
 * cardPoint, and control targets through findControl. Each failing answer leaves a reason or
 * detail text describing what was seen. logHas keeps the log text read so far in logText_ and
 * reads only the bytes added since its previous call.
 */
#include "app/game_script_world.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <vector>

#include "app/screen_manager.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "client/player_zone.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "model/pile.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/bonus_ball.h"
#include "scene/frog.h"
#include "ui/check_box.h"
#include "ui/control.h"
#include "ui/slider.h"
#include "ui/ui_fader.h"

namespace {

// Pile types and indexes the dump walks; the model has fewer of each.
constexpr int32_t kDumpPileTypes = 16;
constexpr int32_t kDumpPileIndexes = 16;

// The whole text must be a number: empty text or trailing characters give false. A partial match
// still writes its number, so "12x" leaves 12 in value; an out-of-range number leaves value
// unchanged.
bool parseInt(std::string_view text, int32_t& value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

const char* stateName(int32_t state) {
    // Unknown states, including the -1 that evaluate uses when there is no game, give "?".
    switch (state) {
        case eGameStateNone:
            return "none";
        case eGameStateCountDown:
            return "countdown";
        case eGameStatePlay:
            return "play";
        case eGameStateOver:
            return "over";
        default:
            return "?";
    }
}

std::string narrow(const std::u16string& text) {
    return qv::utf16ToUtf8(text);
}

// The language text of a key; empty when the table has none.
std::u16string textOf(const std::string& key) {
    return gResourceManager.getText(qv::utf8ToUtf16(key));
}

// Shown: the control and every control above it.
bool shown(const WFControl* control) {
    for (; control != nullptr; control = control->parent) {
        if (!control->visible) {
            return false;
        }
    }
    return true;
}

// Works like shown but checks the enabled flag, so a control under a disabled parent counts as
// disabled.
bool enabled(const WFControl* control) {
    for (; control != nullptr; control = control->parent) {
        if (!control->enabled) {
            return false;
        }
    }
    return true;
}

template <typename Visit>
void walk(WFControl* control, Visit& visit) {
    // Visits in pre-order, parent before children. A hidden control hides its whole subtree, so
    // nothing under it is visited even if marked visible. The first match in findControl is
    // therefore the first one in this order.
    if (control == nullptr || !control->visible) {
        return;
    }
    visit(control);
    for (const auto& child : control->children) {
        walk(child.get(), visit);
    }
}

std::string cardText(CMNCard* card) {
    // Gives rank:suit, with v added for a face-down card: rank 12 of suit 3 face down gives
    // "12:3v".
    if (card == nullptr) {
        return "?";
    }
    return std::to_string(card->rank) + ":" + std::to_string(card->suit) +
           (card->faceUp ? "" : "v");
}

// The games the player has won in the game's series; -1 when the series does not know it.
int32_t seriesWins(CLIGameInstance* game, const CMNPlayer* player) {
    const CMNSeriesRecord& series = game->series;
    // The player's place in playerIds indexes wins. An id that is absent, or a place past the end
    // of wins, gives -1.
    const auto found = std::find(series.playerIds.begin(), series.playerIds.end(), player->id);
    const auto seat = static_cast<size_t>(found - series.playerIds.begin());
    return found != series.playerIds.end() && seat < series.wins.size() ? series.wins[seat] : -1;
}

// In Ruvod Adad, the player's square and where its frog stands (or flies to), and a drop it
// still owes to the level it holds there: ", square 3, frog on 3 at level 0"; empty for a
// player without a frog.
std::string frogText(const CMNPlayer* player) {
    const CLIFrog* frog = static_cast<const CLIPlayer*>(player)->getFrog();
    if (frog == nullptr) {
        return {};
    }
    std::string text = ", square ";
    text += std::to_string(player->progress);
    if (frog->state == kFrogStanding) {
        text += ", frog on " + std::to_string(frog->trackPosition) + " at level " +
                std::to_string(frog->stackIndex);
        // A frog that is standing with nothing queued but is not at rest still has to settle onto
        // its level.
        if (frog->commandQueue.empty() && !frog->atRest()) {
            text += ", about to drop to it";
        }
    } else {
        text += ", frog in the air to " + std::to_string(frog->currentCommand.trackPosition);
    }
    if (!frog->commandQueue.empty()) {
        text += ", " + std::to_string(frog->commandQueue.size()) + " more queued";
    }
    return text;
}

// The player is on the square and its frog stands there at rest: nothing queued, no drop owed.
bool frogStandsOn(const CMNPlayer* player, int32_t square) {
    const CLIFrog* frog = static_cast<const CLIPlayer*>(player)->getFrog();
    return frog != nullptr && player->progress == square && frog->atRest() &&
           frog->trackPosition == square;
}

// Every player's frog stands at rest on its player's square, on its level's point, and the
// frogs of each square hold the levels 0 to k - 1; otherwise detail names the first that does
// not.
bool frogsAtRest(CLIGameInstance* game, std::string& detail) {
    if (game == nullptr || !game->isBoardLoaded() || game->options.type != eGameRuvodAdad) {
        detail = "no Ruvod Adad table is laid out";
        return false;
    }
    // Holds one list of levels per square, from 0 to kMaxProgress.
    std::vector<std::vector<int32_t>> levels(CMNPlayer::kMaxProgress + 1);
    for (int32_t seat = 0; seat < game->getPlayerCount(); ++seat) {
        const CMNPlayer* player = game->getPlayer(seat);
        const CLIFrog* frog = static_cast<const CLIPlayer*>(player)->getFrog();
        const std::string who = "player " + std::to_string(seat);
        if (frog == nullptr) {
            detail = who + " has no frog";
            return false;
        }
        const int32_t square = frog->trackPosition;
        // On square 0, every frog is checked against the level 0 point, whatever its stackIndex.
        const int32_t level = square > 0 ? frog->stackIndex : 0;
        // Fails when the frog is not at rest on its player's square, when the square is out of
        // range, or when its position differs from the board's point for that square and level.
        if (!frogStandsOn(player, player->progress) || square < 0 ||
            square > CMNPlayer::kMaxProgress ||
            !(frog->position == game->getFrogTrackPoint(square, level))) {
            detail = who + frogText(player) + (frog->atRest() ? ", off its level's point" : "");
            return false;
        }
        levels[static_cast<size_t>(square)].push_back(frog->stackIndex);
    }
    // Square 0 is not checked, so the start may hold frogs at any levels. On every other square
    // the sorted levels must be 0, 1, 2 and so on: {2, 0, 1} passes, while {0, 2} fails at its
    // second entry.
    for (int32_t square = 1; square <= CMNPlayer::kMaxProgress; ++square) {
        std::vector<int32_t>& held = levels[static_cast<size_t>(square)];
        std::sort(held.begin(), held.end());
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i] != static_cast<int32_t>(i)) {
                detail = "the " + std::to_string(held.size()) + " frogs on square " +
                         std::to_string(square) + " do not stand one to a level";
                return false;
            }
        }
    }
    return true;
}

// Texts here start from a string and append: g++ 12 warns (-Wrestrict) of an overlap that cannot
// happen when a literal is prepended to a temporary string.
std::string rectText(const WFRect& r) {
    std::string text = "(";
    text += std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
            "," + std::to_string(r.bottom) + ")";
    return text;
}

void logLine(const std::string& text) {
    gLog.log(1, u"Script dump: %s", qv::utf8ToUtf16(text));
}

}  // namespace

qv::Vec3 GameScriptWorld::cardPoint(CMNPile* pile, int32_t index) {
    // Treats the pile as the client's card stack. An empty pile gives the stack's own position
    // whatever index is; otherwise index must already lie within the pile, which locate ensures.
    auto* stack = static_cast<CLICardStack*>(pile);
    if (pile->getNumCards() == 0) {
        return stack->getPosition();
    }
    auto* card = static_cast<CLICard*>(pile->getCardAt(index));
    qv::Vec3 at = card->getPosition();
    if (index + 1 < pile->getNumCards()) {
        // Covered by the card above: the middle of the strip it leaves showing.
        const qv::Vec3 d = static_cast<CLICard*>(pile->getCardAt(index + 1))->getPosition() - at;
        qv::Vec3 lo;
        qv::Vec3 hi;
        card->getWorldBounds(lo, hi);
        // Uses the axis along which the next card is offset more. For example, if the next card
        // sits 0.4 further along z, at.z becomes the card's low z edge plus 0.2, the middle of the
        // uncovered strip. A negative offset measures from the high edge instead.
        if (std::abs(d.z) >= std::abs(d.x)) {
            at.z = d.z > 0 ? lo.z + d.z / 2 : hi.z + d.z / 2;
        } else {
            at.x = d.x > 0 ? lo.x + d.x / 2 : hi.x + d.x / 2;
        }
    }
    return at;
}

CMNPile* GameScriptWorld::pileOf(const std::string& ref, std::string& reason) {
    // Each failure names its cause in reason: no table, a reference that does not parse, or no
    // pile at that type, index and player.
    CLIGameInstance* game = host_.scriptGame();
    qv::ScriptPileRef p;
    if (game == nullptr || !game->isBoardLoaded()) {
        reason = "no table is loaded";
        return nullptr;
    }
    if (!qv::parseScriptPileRef(ref, p)) {
        reason = "not a pile";
        return nullptr;
    }
    CMNPile* pile = game->getPile(p.type, p.index, game->getPlayer(p.player));
    if (pile == nullptr) {
        reason = "no such pile";
    }
    return pile;
}

bool GameScriptWorld::project(const qv::Vec3& point, int32_t& x, int32_t& y, std::string& reason) {
    // A point must both project and land inside the window; an x equal to scriptWidth counts as
    // outside.
    if (!host_.scriptProject(point, x, y) || x < 0 || y < 0 || x >= host_.scriptWidth() ||
        y >= host_.scriptHeight()) {
        reason = "off the window";
        return false;
    }
    return true;
}

WFControl* GameScriptWorld::findControl(const std::string& key, std::string& reason) {
    // The key gives two things to search for: its language text, matched against captions, and the
    // key itself, matched against label keys.
    const std::u16string text = textOf(key);
    const std::u16string name = qv::utf8ToUtf16(key);
    // In one part of the tree: a control showing the text, else one labelled by the key, else
    // one whose text holds the text. A label that shows the text but takes no mouse (the
    // words beside a check box) gives way to the control it labels, and is not taken in its
    // place when that control is disabled.
    bool labelledDisabled = false;
    auto search = [&](WFControl* root) -> WFControl* {
        WFControl* exact = nullptr;
        WFControl* labelled = nullptr;
        WFControl* containing = nullptr;
        bool labelledSeen = false;
        auto visit = [&](WFControl* control) {
            const bool named = !name.empty() && control->labelKey == name;
            // A labelled control is noted before the enabled check, so a disabled one still counts
            // as seen.
            labelledSeen = labelledSeen || named;
            if (!enabled(control)) {
                return;
            }
            if (labelled == nullptr && named) {
                labelled = control;
            }
            // Without language text, only label keys can match.
            if (text.empty()) {
                return;
            }
            const std::u16string caption = control->captionText();
            // The first exact caption in walk order is kept. Later controls, including further
            // exact matches, can only fill containing.
            if (exact == nullptr && caption == text) {
                exact = control;
            } else if (containing == nullptr && caption.find(text) != std::u16string::npos) {
                containing = control;
            }
        };
        walk(root, visit);
        // If an exact label takes no mouse and its labelled control was seen only while disabled,
        // the search gives up and sets labelledDisabled instead of returning the label.
        if (exact != nullptr && !exact->hitTestable && labelled == nullptr && labelledSeen) {
            labelledDisabled = true;
            return nullptr;
        }
        // Otherwise an exact match is taken when it takes the mouse or nothing is labelled by the
        // key. Failing that, the labelled control is taken, and then the first containing match.
        if (exact != nullptr && (exact->hitTestable || labelled == nullptr)) {
            return exact;
        }
        return labelled != nullptr ? labelled : containing;
    };
    // The topmost modal dialog first, then the whole tree.
    WFControl* found = nullptr;
    WFControl* modal = host_.scriptModalTop();
    // A modal that is hidden, or sits under a hidden parent, is not searched first.
    if (modal != nullptr && shown(modal)) {
        found = search(modal);
    }
    if (found == nullptr) {
        found = search(host_.scriptScreens());
    }
    if (found == nullptr) {
        // Either search may have set labelledDisabled, and it takes precedence over the other two
        // reasons.
        reason = labelledDisabled ? "the control labelled [" + narrow(text) + "] is disabled"
                 : text.empty()   ? "no language text for the key and no control labelled by it"
                                  : "no visible, enabled control shows [" + narrow(text) +
                                      "] or is labelled by the key";
    }
    return found;
}

bool GameScriptWorld::locate(const qv::ScriptTarget& target, int32_t& x, int32_t& y,
                             std::string& reason) {
    using Kind = qv::ScriptTarget::Kind;
    switch (target.kind) {
        case Kind::None:
            reason = "no target";
            return false;
        case Kind::Card:
        case Kind::Pile: {
            CMNPile* pile = pileOf(target.args[0], reason);
            if (pile == nullptr) {
                return false;
            }
            const int32_t count = pile->getNumCards();
            // Defaults to the top card. For a Pile target on an empty pile this is -1, and
            // max(index, 0) then reaches cardPoint's empty-pile case, which gives the stack
            // position.
            int32_t index = count - 1;
            if (target.kind == Kind::Card && target.args[1] != "top") {
                parseInt(target.args[1], index);
                // Negative indexes count down from the top: with 5 cards, -1 is index 4 and -2 is
                // index 3, while -6 stays negative and fails.
                if (index < 0) {
                    index += count;
                }
                if (index < 0 || index >= count) {
                    reason = "the pile holds " + std::to_string(count) + " cards";
                    return false;
                }
            } else if (target.kind == Kind::Card && count == 0) {
                reason = "the pile is empty";
                return false;
            }
            return project(cardPoint(pile, std::max(index, 0)), x, y, reason);
        }
        case Kind::Zone: {
            CLIGameInstance* game = host_.scriptGame();
            int32_t n = 0;
            parseInt(target.args[0], n);
            auto* player = game != nullptr && game->isBoardLoaded()
                               ? static_cast<CLIPlayer*>(game->getPlayer(n))
                               : nullptr;
            CLIPlayerZone* zone = player != nullptr ? player->getZone() : nullptr;
            if (zone == nullptr) {
                reason = "no zone for that player";
                return false;
            }
            qv::Vec3 lo;
            qv::Vec3 hi;
            zone->getWorldBounds(lo, hi);
            // Uses the centre of the zone's world bounds.
            return project((lo + hi) * 0.5f, x, y, reason);
        }
        case Kind::Ball: {
            CLIGameInstance* game = host_.scriptGame();
            int32_t n = 0;
            parseInt(target.args[0], n);
            if (game != nullptr) {
                // Finds the n-th live bonus ball in render-list order, counting from 0. With n =
                // 1, the first live ball takes n to 0 without matching, and the second one
                // matches.
                for (CLIObject3D* object : game->renderList()) {
                    if (dynamic_cast<CLIBonusBall*>(object) != nullptr && !object->dead &&
                        n-- == 0) {
                        return project(object->getPosition(), x, y, reason);
                    }
                }
            }
            reason = "no such bonus ball";
            return false;
        }
        case Kind::Control:
        case Kind::Slider: {
            WFControl* control = findControl(target.args[0], reason);
            if (control == nullptr) {
                return false;
            }
            auto* slider = dynamic_cast<WFSlider*>(control);
            if (target.kind == Kind::Slider && slider == nullptr) {
                reason = "the control the key names is no slider";
                return false;
            }
            // Starts from the centre of the control's rectangle; a slider replaces it with a point
            // of its own.
            WFPoint at{(control->rect.left + control->rect.right) / 2,
                       (control->rect.top + control->rect.bottom) / 2};
            if (slider != nullptr && target.kind == Kind::Slider) {
                // A place on the track, checked to be a fraction when the script was read.
                const std::string& word = target.args[1];
                float fraction = 0.0f;
                // The fraction is parsed as it stands; a word that does not parse leaves fraction
                // at 0.
                std::from_chars(word.data(), word.data() + word.size(), fraction);
                at = slider->trackPoint(fraction);
            } else if (slider != nullptr) {
                at = slider->thumbCentre();  // a slider is taken by its thumb
            }
            x = at.x;
            y = at.y;
            return true;
        }
    }
    return false;
}

bool GameScriptWorld::idle(std::string& detail) {
    // The checks run in order, and the first one that fails names itself in detail: loading, then
    // a screen change or fade, then, only on the game screen, the table's view, the count-down,
    // card flights and the input block.
    if (!host_.scriptReady()) {
        detail = "still loading";
        return false;
    }
    WFScreenManager* screens = host_.scriptScreens();
    if (screens != nullptr) {
        const int32_t fade = screens->fader().state;
        if (std::string(screens->screenName()) == "switching" || fade == UIFader::kFadingOut ||
            fade == UIFader::kFadingIn || fade == UIFader::kFadingInWhite) {
            detail = "the screen is changing";
            return false;
        }
        WFScreen* game = screens->gameScreen();
        // Any screen other than the game screen, or having no game screen at all, counts as idle
        // without looking at the table.
        if (game == nullptr || screens->effectiveScreen() != game) {
            return true;
        }
    }
    // Without a screen manager, the table is still checked.
    CLIGameInstance* table = host_.scriptGame();
    if (table == nullptr) {
        return true;
    }
    if (!table->isTableInView()) {
        detail = "the table is not in view yet";
        return false;
    }
    if (table->getGameState() == eGameStateCountDown) {
        detail = "the count-down runs";
        return false;
    }
    if (!table->flights().empty()) {
        detail = std::to_string(table->flights().size()) + " card flights under way";
        return false;
    }
    if (table->inputBlocked()) {
        detail = "the table takes no input";
        return false;
    }
    return true;
}

bool GameScriptWorld::logHas(const std::string& text) {
    // The path is fixed on first use, under the state folder.
    if (logPath_.empty()) {
        logPath_ = qv::stateFolder() + "/QuilvarineLog1.txt";
    }
    std::ifstream file(logPath_, std::ios::binary);
    if (file) {
        // Only what was written since the last look is read.
        file.seekg(static_cast<std::streamoff>(logText_.size()));
        std::string more((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Because reading resumes at the length already held, logText_ stays the file's bytes in
        // order as long as the file is only appended to.
        logText_ += more;
    }
    // A missing file leaves only the earlier text to be searched.
    return logText_.find(text) != std::string::npos;
}

bool GameScriptWorld::evaluate(const qv::ScriptPredicate& predicate, std::string& detail) {
    using Kind = qv::ScriptPredicate::Kind;
    const std::vector<std::string>& args = predicate.args;
    WFScreenManager* screens = host_.scriptScreens();
    CLIGameInstance* game = host_.scriptGame();
    switch (predicate.kind) {
        case Kind::Screen: {
            // Before the host is ready, or without a screen manager, the screen is named loading.
            const std::string name =
                screens != nullptr && host_.scriptReady() ? screens->screenName() : "loading";
            detail = "the screen is " + name;
            return name == args[0];
        }
        case Kind::Modal: {
            WFControl* modal = host_.scriptModalTop();
            std::u16string title;
            // The title comes from the modal or its nearest ancestor that has one. The wanted
            // title is the language text of args[0], and "none" asks for no modal at all.
            for (WFControl* c = modal; c != nullptr && title.empty(); c = c->parent) {
                title = c->titleText();
            }
            detail = modal == nullptr ? "no modal dialog is open"
                                      : "the modal dialog is [" + narrow(title) + "]";
            if (args[0] == "none") {
                return modal == nullptr;
            }
            return modal != nullptr && !title.empty() && title == textOf(args[0]);
        }
        case Kind::Shows: {
            const std::u16string text = textOf(args[0]);
            bool found = false;
            auto visit = [&](WFControl* control) {
                // Any visible control whose caption contains the text, or whose title equals it,
                // counts; a key without language text never matches.
                found = found || (!text.empty() &&
                                  (control->captionText().find(text) != std::u16string::npos ||
                                   control->titleText() == text));
            };
            walk(screens, visit);
            detail = "no visible control shows [" + narrow(text) + "]";
            return found;
        }
        case Kind::Game: {
            // The state is -1 when there is no game. args[0] is compared as a number when it
            // parses as one, and otherwise through stateName, so "play" matches eGameStatePlay.
            const int32_t state = game != nullptr ? game->getGameState() : -1;
            detail = "the game state is " + std::to_string(state) + " (" + stateName(state) + ")";
            int32_t wanted = 0;
            return parseInt(args[0], wanted) ? wanted == state : args[0] == stateName(state);
        }
        case Kind::Idle:
            return idle(detail);
        case Kind::Frogs:
            return frogsAtRest(game, detail);
        case Kind::Tutorial: {
            int32_t state = -1;
            int32_t step = -1;
            // Without a tutorial callback, state and step stay -1. The step is checked only when a
            // second argument is given.
            if (tutorial_) {
                tutorial_(state, step);
            }
            detail = "the tutorial is in state " + std::to_string(state) + ", step " +
                     std::to_string(step);
            int32_t wantedState = 0;
            int32_t wantedStep = 0;
            parseInt(args[0], wantedState);
            return state == wantedState &&
                   (args.size() < 2 || (parseInt(args[1], wantedStep) && step == wantedStep));
        }
        case Kind::Pile: {
            CMNPile* pile = pileOf(args[0], detail);
            if (pile == nullptr) {
                return false;
            }
            // The count must equal args[1]. An optional args[2] is compared with the top card as
            // rank:suit with no face-down mark, so "12:3" also matches a face-down 12:3v.
            const int32_t count = pile->getNumCards();
            CMNCard* top = count > 0 ? pile->getCardAt(count - 1) : nullptr;
            detail = "it holds " + std::to_string(count) + " cards" +
                     (top != nullptr ? ", top " + cardText(top) : "");
            int32_t wanted = 0;
            parseInt(args[1], wanted);
            if (count != wanted) {
                return false;
            }
            if (args.size() < 3) {
                return true;
            }
            return top != nullptr &&
                   std::to_string(top->rank) + ":" + std::to_string(top->suit) == args[2];
        }
        case Kind::Setting: {
            // The file as written, not the values held in memory.
            WFConfig file(gConfig.path());
            file.load();
            // This default tells an absent key apart from a stored empty value.
            const std::u16string missing = u"\x1f";
            const std::u16string value = file.getString(qv::utf8ToUtf16(args[0]), missing);
            detail = value == missing ? "the settings file has no " + args[0]
                                      : args[0] + " is [" + narrow(value) + "]";
            return value != missing && narrow(value) == args[1];
        }
        case Kind::Log:
            detail = "no log line holds [" + args[0] + "]";
            return logHas(args[0]);
        case Kind::Score:
        case Kind::Wins:
        case Kind::Frog: {
            int32_t index = 0;
            int32_t wanted = 0;
            parseInt(args[0], index);
            parseInt(args[1], wanted);
            // The player index must lie within the table's player count; Frog, Score and Wins all
            // share this lookup.
            CMNPlayer* player = game != nullptr && game->isBoardLoaded() && index >= 0 &&
                                        index < game->getPlayerCount()
                                    ? game->getPlayer(index)
                                    : nullptr;
            if (player == nullptr) {
                detail = "no player " + args[0] + " at the table";
                return false;
            }
            if (predicate.kind == Kind::Frog) {
                const std::string frog = frogText(player);
                detail = frog.empty() ? "player " + args[0] + " has no frog"
                                      : "player " + args[0] + frog;
                // Frog requires the frog to stand at rest on square args[1], with its player's
                // progress on that square too.
                return frogStandsOn(player, wanted);
            }
            if (predicate.kind == Kind::Score) {
                detail = "player " + args[0] + " has " + std::to_string(player->points) + " points";
                return player->points == wanted;
            }
            // Wins of -1, meaning no series, can match only a wanted value of -1.
            const int32_t won = seriesWins(game, player);
            detail = won < 0 ? "player " + args[0] + " is in no series"
                             : "player " + args[0] + " has won " + std::to_string(won) + " games";
            return won == wanted;
        }
    }
    return false;
}

void GameScriptWorld::dump(bool game) {
    // true dumps the game and false dumps the interface.
    if (game) {
        dumpGame();
    } else {
        dumpUi();
    }
}

void GameScriptWorld::dumpGame() {
    CLIGameInstance* game = host_.scriptGame();
    if (game == nullptr || !game->isBoardLoaded()) {
        logLine("game: no table is loaded");
        return;
    }
    const int32_t state = game->getGameState();
    logLine("game: state " + std::to_string(state) + " (" + stateName(state) + "), " +
            std::to_string(game->getPlayerCount()) + " players");
    // The series line appears only when the series has players.
    const CMNSeriesRecord& series = game->series;
    if (!series.playerIds.empty()) {
        logLine("series: mode " + std::to_string(series.seriesMode) + ", " +
                std::to_string(series.gamesPlayed) + " games played" +
                (series.isSeriesOver() ? ", over" : ""));
    }
    for (int32_t index = 0; index < game->getPlayerCount(); ++index) {
        const CMNPlayer* player = game->getPlayer(index);
        if (player == nullptr) {
            continue;
        }
        const int32_t won = seriesWins(game, player);
        logLine("player " + std::to_string(index) + " [" + narrow(player->name) +
                "]: " + std::to_string(player->points) + " points" +
                (won >= 0 ? ", " + std::to_string(won) + " wins" : "") + frogText(player));
    }
    // The same pile object can come back for several players or indexes; seen keeps each one
    // printed once, under the first player, type and index that returned it.
    std::set<CMNPile*> seen;
    // At least one pass runs, with getPlayer(0), even when the table has no players.
    for (int32_t player = 0; player < std::max(game->getPlayerCount(), 1); ++player) {
        for (int32_t type = 0; type < kDumpPileTypes; ++type) {
            for (int32_t index = 0; index < kDumpPileIndexes; ++index) {
                CMNPile* pile = game->getPile(type, index, game->getPlayer(player));
                if (pile == nullptr || !seen.insert(pile).second) {
                    continue;
                }
                // Line format: pile type:index:player (count): followed by each card from index 0
                // upward, for example "pile 2:0:1 (2): 5:1v 6:1".
                std::string line = "pile " + std::to_string(type) + ":" + std::to_string(index) +
                                   ":" + std::to_string(player) + " (" +
                                   std::to_string(pile->getNumCards()) + "):";
                for (int32_t i = 0; i < pile->getNumCards(); ++i) {
                    line += ' ';
                    line += cardText(pile->getCardAt(i));
                }
                logLine(line);
            }
        }
    }
}

void GameScriptWorld::dumpUi() {
    WFScreenManager* screens = host_.scriptScreens();
    logLine(std::string("ui: screen ") + (screens != nullptr ? screens->screenName() : "none"));
    // Lists the modal dialogs from the topmost down, following previousModal.
    for (WFControl* modal = host_.scriptModalTop(); modal != nullptr;
         modal = modal->previousModal) {
        logLine("modal [" + narrow(modal->titleText()) + "] " + rectText(modal->rect));
    }
    auto visit = [&](WFControl* control) {
        const std::u16string title = control->titleText();
        const std::u16string caption = control->captionText();
        // Controls with no title, caption or label key are left out, and walk never reaches hidden
        // subtrees.
        if (title.empty() && caption.empty() && control->labelKey.empty()) {
            return;
        }
        // A slider's value and a check box's state are all they show of their settings.
        const auto* slider = dynamic_cast<const WFSlider*>(control);
        const auto* box = dynamic_cast<const WFCheckBox*>(control);
        // Controls with a title are printed as dialog and the rest as control; slider values are
        // rounded to whole numbers.
        logLine(
            std::string(title.empty() ? "control [" : "dialog [") +
            narrow(title.empty() ? caption : title) + "] " +
            (control->labelKey.empty() ? "" : "labelled " + narrow(control->labelKey) + " ") +
            (slider != nullptr
                 ? "value " + std::to_string(static_cast<int32_t>(std::lround(slider->value))) + " "
                 : "") +
            (box != nullptr ? (box->checked ? "checked " : "unchecked ") : "") +
            (enabled(control) ? "enabled " : "disabled ") + rectText(control->rect));
    };
    walk(screens, visit);
}
