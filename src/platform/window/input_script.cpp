/*
 * Reads a line-based script of input events and checks into ScriptEvents, and lets ScriptPlayer
 * hand them out as they come due. A line may start with a trigger word and its value (file, frame,
 * loaded, after, at, playing), then holds the action and its arguments; parsing stops at the first
 * bad line and reports its number. ScriptPlayer::takeDue walks the events strictly in order,
 * keeping across calls the next index, the frame of the last firing, an open wait, a pending input
 * and a hold after a drag. wait-until and expect are evaluated against world_ instead of being
 * handed out, and the first failure stops the run.
 */
#include "platform/window/input_script.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>

#include "platform/files.h"
#include "platform/window/key_codes.h"

namespace qv {

namespace {

// Splits off the next blank-separated word.
std::string_view nextWord(std::string_view& rest) {
    // Only spaces and tabs separate words. An empty result means nothing is left; the blank after
    // the word stays in rest, so " move 10 20" gives "move" and leaves " 10 20".
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    size_t end = rest.find_first_of(" \t", start);
    if (end == std::string_view::npos) {
        end = rest.size();
    }
    std::string_view word = rest.substr(start, end - start);
    rest = rest.substr(end);
    return word;
}

// The whole word must be the number: "12x", "+5" and " 5" fail, as does an integer out of T's
// range. For floating types from_chars also accepts "inf" and "nan", which is why callers test
// isfinite.
template <typename T>
bool parseNumber(std::string_view word, T& value) {
    if (word.empty()) {
        return false;
    }
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseButton(std::string_view word, ScriptButton& button) {
    if (word == "left") {
        button = ScriptButton::Left;
    } else if (word == "right") {
        button = ScriptButton::Right;
    } else if (word == "middle") {
        button = ScriptButton::Middle;
    } else {
        return false;
    }
    return true;
}

// "  a b \t" gives "a b"; a text of blanks only gives an empty view.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Any int32_t counts, negative ones included; "top" does not.
bool isWholeNumber(std::string_view word) {
    int32_t value = 0;
    return parseNumber(word, value);
}

// Reads one target from the front of rest: its kind word and its arguments.
bool parseTarget(std::string_view& rest, ScriptTarget& target, std::string& reason) {
    // Arguments are kept as text; a pile is parsed here only to check its form. The argument
    // lambda names what is still missing, so "card" followed by a pile alone reports "card needs a
    // card index".
    const std::string_view kind = nextWord(rest);
    auto argument = [&](std::string_view what) {
        const std::string_view word = nextWord(rest);
        if (word.empty()) {
            reason = std::string(kind) + " needs " + std::string(what);
            return false;
        }
        target.args.emplace_back(word);
        return true;
    };
    ScriptPileRef pile;
    if (kind == "card") {
        target.kind = ScriptTarget::Kind::Card;
        if (!argument("a pile and a card index") || !argument("a card index")) {
            return false;
        }
        if (!parseScriptPileRef(target.args[0], pile)) {
            reason = "a pile is written <type>:<index>:<player>";
            return false;
        }
        // A negative index passes isWholeNumber and is accepted here.
        if (target.args[1] != "top" && !isWholeNumber(target.args[1])) {
            reason = "a card index is a whole number or top";
            return false;
        }
        return true;
    }
    if (kind == "pile") {
        target.kind = ScriptTarget::Kind::Pile;
        if (!argument("a pile")) {
            return false;
        }
        if (!parseScriptPileRef(target.args[0], pile)) {
            reason = "a pile is written <type>:<index>:<player>";
            return false;
        }
        return true;
    }
    if (kind == "zone" || kind == "ball") {
        target.kind = kind == "zone" ? ScriptTarget::Kind::Zone : ScriptTarget::Kind::Ball;
        if (!argument("a number")) {
            return false;
        }
        int32_t n = 0;
        if (!parseNumber(std::string_view(target.args[0]), n) || n < 0) {
            reason = std::string(kind) + " needs a number of 0 or more";
            return false;
        }
        return true;
    }
    if (kind == "control") {
        target.kind = ScriptTarget::Kind::Control;
        return argument("a text key");
    }
    if (kind == "slider") {
        target.kind = ScriptTarget::Kind::Slider;
        if (!argument("a text key and a fraction") || !argument("a fraction")) {
            return false;
        }
        double fraction = -1.0;
        // Written with ! so that NaN, which fails every comparison, is refused as well; "0.5"
        // passes, "1.5" does not.
        if (!parseNumber(std::string_view(target.args[1]), fraction) || !(fraction >= 0.0) ||
            fraction > 1.0) {
            reason = "a slider's fraction is a number from 0 to 1";
            return false;
        }
        return true;
    }
    reason = kind.empty() ? "a target is missing"
                          : "unknown target '" + std::string(kind) +
                                "' (card, pile, zone, ball, control or slider)";
    return false;
}

// "12:3" passes; "0:1", "5:5", "12" and "1:2:3" fail, the last because "2:3" is not a whole
// number.
bool parseCardFace(std::string_view word) {
    const size_t colon = word.find(':');
    int32_t rank = 0;
    int32_t suit = 0;
    return colon != std::string_view::npos && parseNumber(word.substr(0, colon), rank) &&
           parseNumber(word.substr(colon + 1), suit) && rank >= 1 && rank <= 13 && suit >= 1 &&
           suit <= 4;
}

// The whole text is the predicate: its kind word and its arguments.
bool parsePredicate(std::string_view text, ScriptPredicate& predicate, std::string& reason) {
    // Words are gathered from a copy so rest still holds the raw text that setting and log keep as
    // written.
    std::string_view rest = text;
    const std::string_view kind = nextWord(rest);
    std::vector<std::string_view> words;
    std::string_view scan = rest;
    for (std::string_view word = nextWord(scan); !word.empty(); word = nextWord(scan)) {
        words.push_back(word);
    }
    // Arguments are copied only once their count is within least and most.
    auto take = [&](size_t least, size_t most) {
        if (words.size() < least || words.size() > most) {
            reason = std::string(kind) + (least == most && least == 0 ? " takes no arguments"
                                                                      : " has the wrong number "
                                                                        "of arguments");
            return false;
        }
        for (std::string_view word : words) {
            predicate.args.emplace_back(word);
        }
        return true;
    };
    using Kind = ScriptPredicate::Kind;
    if (kind == "screen") {
        predicate.kind = Kind::Screen;
        if (!take(1, 1)) {
            return false;
        }
        const std::string& name = predicate.args[0];
        if (name != "start" && name != "main-menu" && name != "lobby" && name != "game") {
            reason = "the screen is start, main-menu, lobby or game";
            return false;
        }
        return true;
    }
    if (kind == "modal" || kind == "shows" || kind == "game") {
        predicate.kind = kind == "modal" ? Kind::Modal : kind == "shows" ? Kind::Shows : Kind::Game;
        return take(1, 1);
    }
    if (kind == "idle" || kind == "frogs") {
        predicate.kind = kind == "idle" ? Kind::Idle : Kind::Frogs;
        return take(0, 0);
    }
    if (kind == "tutorial") {
        predicate.kind = Kind::Tutorial;
        if (!take(1, 2)) {
            return false;
        }
        for (const std::string& word : predicate.args) {
            if (!isWholeNumber(word)) {
                reason = "tutorial takes a state number and a step number";
                return false;
            }
        }
        return true;
    }
    if (kind == "pile") {
        predicate.kind = Kind::Pile;
        if (!take(2, 3)) {
            return false;
        }
        ScriptPileRef pile;
        int32_t count = 0;
        if (!parseScriptPileRef(predicate.args[0], pile)) {
            reason = "a pile is written <type>:<index>:<player>";
            return false;
        }
        if (!parseNumber(std::string_view(predicate.args[1]), count) || count < 0) {
            reason = "pile needs a count of 0 or more";
            return false;
        }
        if (predicate.args.size() == 3 && !parseCardFace(predicate.args[2])) {
            reason = "a card is written <rank 1-13>:<suit 1-4>";
            return false;
        }
        return true;
    }
    if (kind == "score" || kind == "wins" || kind == "frog") {
        predicate.kind = kind == "score" ? Kind::Score : kind == "wins" ? Kind::Wins : Kind::Frog;
        if (!take(2, 2)) {
            return false;
        }
        // The player must be 0 or more; the count may be any whole number, negative included.
        int32_t player = -1;
        int32_t count = 0;
        if (!parseNumber(std::string_view(predicate.args[0]), player) || player < 0 ||
            !parseNumber(std::string_view(predicate.args[1]), count)) {
            reason = std::string(kind) + " takes a player number (0 or more) and a whole number";
            return false;
        }
        return true;
    }
    if (kind == "setting" || kind == "log") {
        predicate.kind = kind == "setting" ? Kind::Setting : Kind::Log;
        // The text is the rest as written; a setting's name is its first word.
        std::string_view text2 = trimmed(rest);
        if (kind == "setting") {
            // "setting speed  fast now" gives the name "speed" and the value "fast now", inner
            // blanks of the value kept.
            const std::string_view name = nextWord(text2);
            text2 = trimmed(text2);
            if (name.empty() || text2.empty()) {
                reason = "setting needs a name and a value";
                return false;
            }
            predicate.args.emplace_back(name);
        } else if (text2.empty()) {
            reason = "log needs a text";
            return false;
        }
        predicate.args.emplace_back(text2);
        return true;
    }
    reason =
        kind.empty() ? "a predicate is missing" : "unknown predicate '" + std::string(kind) + "'";
    return false;
}

bool parseAction(std::string_view rest, ScriptEvent& event, std::string& reason) {
    // source is the action text without its trigger; fail copies it into the failure report.
    event.source = std::string(trimmed(rest));
    const std::string_view name = nextWord(rest);
    auto noMore = [&]() {
        if (!nextWord(rest).empty()) {
            reason = "unexpected text after the event";
            return false;
        }
        return true;
    };
    if (name == "move") {
        event.action = ScriptAction::Move;
        // The next word is only peeked at: a target kind selects a target, anything else must be
        // the two coordinates.
        std::string_view peek = rest;
        const std::string_view first = nextWord(peek);
        if (first == "card" || first == "pile" || first == "zone" || first == "ball" ||
            first == "control" || first == "slider") {
            return parseTarget(rest, event.target, reason) && noMore();
        }
        if (!parseNumber(nextWord(rest), event.x) || !parseNumber(nextWord(rest), event.y)) {
            reason = "move needs two whole numbers";
            return false;
        }
        return noMore();
    }
    if (name == "press" || name == "release" || name == "click") {
        event.action = name == "press"     ? ScriptAction::Press
                       : name == "release" ? ScriptAction::Release
                                           : ScriptAction::Click;
        if (!parseButton(nextWord(rest), event.button)) {
            reason = "the button must be left, right or middle";
            return false;
        }
        // Only click may name a target; press and release take no further words.
        if (event.action == ScriptAction::Click && !trimmed(rest).empty()) {
            return parseTarget(rest, event.target, reason) && noMore();
        }
        return noMore();
    }
    if (name == "dclick") {
        event.action = ScriptAction::DoubleClick;
        return parseTarget(rest, event.target, reason) && noMore();
    }
    if (name == "drag") {
        event.action = ScriptAction::Drag;
        if (!parseTarget(rest, event.target, reason)) {
            return false;
        }
        // The form is drag <target> to <target>, each target read by parseTarget.
        if (nextWord(rest) != "to") {
            reason = "drag is written drag <target> to <target>";
            return false;
        }
        return parseTarget(rest, event.target2, reason) && noMore();
    }
    if (name == "wait-until") {
        event.action = ScriptAction::WaitUntil;
        // The last word is the time-out; the predicate is everything before it.
        const std::string_view body = trimmed(rest);
        // "wait-until screen game 5" splits into the predicate "screen game" and 5 seconds; a body
        // of one word has no blank and is refused.
        const size_t cut = body.find_last_of(" \t");
        if (cut == std::string_view::npos) {
            reason = "wait-until needs a predicate and seconds";
            return false;
        }
        // from_chars accepts "inf" and "nan", so finiteness is tested separately.
        if (!parseNumber(body.substr(cut + 1), event.timeout) || !std::isfinite(event.timeout) ||
            event.timeout <= 0.0) {
            reason = "wait-until ends with its seconds (more than 0)";
            return false;
        }
        return parsePredicate(body.substr(0, cut), event.predicate, reason);
    }
    if (name == "expect") {
        event.action = ScriptAction::Expect;
        return parsePredicate(rest, event.predicate, reason);
    }
    if (name == "screenshot") {
        event.action = ScriptAction::Screenshot;
        // The path is a single word, so it cannot contain blanks.
        event.text = std::string(nextWord(rest));
        if (event.text.empty()) {
            reason = "screenshot needs a path";
            return false;
        }
        return noMore();
    }
    if (name == "dump") {
        event.action = ScriptAction::Dump;
        const std::string_view what = nextWord(rest);
        if (what != "game" && what != "ui") {
            reason = "dump takes game or ui";
            return false;
        }
        event.dumpGame = what == "game";
        return noMore();
    }
    if (name == "wheel") {
        event.action = ScriptAction::Wheel;
        // The sign of steps gives the direction.
        if (!parseNumber(nextWord(rest), event.steps) || event.steps == 0) {
            reason = "wheel needs a whole number of steps other than 0";
            return false;
        }
        return noMore();
    }
    if (name == "keydown" || name == "keyup" || name == "key") {
        event.action = name == "keydown" ? ScriptAction::KeyDown
                       : name == "keyup" ? ScriptAction::KeyUp
                                         : ScriptAction::Key;
        const std::string_view keyName = nextWord(rest);
        event.key = sdlKeyFromName(keyName);
        if (event.key == SDLK_UNKNOWN) {
            reason = "unknown key '" + std::string(keyName) + "'";
            return false;
        }
        return noMore();
    }
    if (name == "text") {
        event.action = ScriptAction::Text;
        // The text is the rest of the line after one separating blank.
        if (rest.empty() || (rest[0] != ' ' && rest[0] != '\t') || rest.size() == 1) {
            reason = "text needs a text";
            return false;
        }
        event.text = std::string(rest.substr(1));
        return true;
    }
    if (name == "close") {
        event.action = ScriptAction::Close;
        return noMore();
    }
    if (name == "resize") {
        event.action = ScriptAction::Resize;
        if (!parseNumber(nextWord(rest), event.x) || !parseNumber(nextWord(rest), event.y) ||
            event.x <= 0 || event.y <= 0) {
            reason = "resize needs a width and a height in pixels (more than 0)";
            return false;
        }
        return noMore();
    }
    if (name == "quit") {
        event.action = ScriptAction::Quit;
        // steps carries the exit code; without a code word it is 0.
        event.steps = 0;
        const std::string_view code = nextWord(rest);
        if (!code.empty() && !parseNumber(code, event.steps)) {
            reason = "the quit code must be a whole number";
            return false;
        }
        return noMore();
    }
    reason = name.empty() ? "an event is missing" : "unknown event '" + std::string(name) + "'";
    return false;
}

// The first word is the trigger and the second its value; when the first word is no trigger, the
// whole line, that word included, is the action.
bool parseLine(std::string_view line, ScriptEvent& event, std::string& reason) {
    std::string_view rest = line;
    const std::string_view trigger = nextWord(rest);
    const std::string_view when = nextWord(rest);
    if (trigger == "file") {
        if (when.empty()) {
            reason = "file needs a path";
            return false;
        }
        // afterPrevious is set too, but isDue tests waitFile before anything else, so the event
        // fires once the path exists.
        event.byFrame = true;
        event.afterPrevious = true;
        event.waitFile = std::string(when);
    } else if (trigger == "frame" || trigger == "loaded" || trigger == "after") {
        event.byFrame = true;
        event.afterLoad = trigger == "loaded";
        event.afterPrevious = trigger == "after";
        if (!parseNumber(when, event.frame)) {
            reason = "frame needs a frame number";
            return false;
        }
    } else if (trigger == "at" || trigger == "playing") {
        // at compares with the seconds passed to takeDue, playing with playSeconds.
        event.byFrame = false;
        event.afterPlay = trigger == "playing";
        if (!parseNumber(when, event.seconds) || !std::isfinite(event.seconds) ||
            event.seconds < 0.0) {
            reason = std::string(trigger) + " needs a time in seconds";
            return false;
        }
    } else {
        // No trigger: the event fires with the line before it.
        event.byFrame = true;
        event.afterPrevious = true;
        // 0 frames after the previous firing makes the line due in the same takeDue call as the
        // one before it, unless that call has stopped.
        event.frame = 0;
        return parseAction(line, event, reason);
    }
    return parseAction(rest, event, reason);
}

}  // namespace

bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events,
                     ScriptError& error) {
    events.clear();
    // Never blocks on a FIFO and never reads past the limit: a script stands in for the
    // player's input, and a bad one must not stall or exhaust the program it drives.
    std::string text;
    const ReadResult read = readFileBounded(path, kMaxInputScriptBytes, text);
    if (!read) {
        error.line = 0;
        error.reason = describe(read, kMaxInputScriptBytes);
        return false;
    }
    return parseInputScript(text, events, error);
}

// Line numbers count every line, blank and comment lines too, so they match the file. A '\r'
// before the newline is dropped, and only a line whose first non-blank is '#' is a comment. Events
// collect in parsed and move out only on success, so a bad line leaves events as it was.
bool parseInputScript(std::string_view text, std::vector<ScriptEvent>& events, ScriptError& error) {
    std::vector<ScriptEvent> parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final newline leaves text empty, so no extra line is counted after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        ScriptEvent event;
        event.line = lineNumber;
        std::string reason;
        if (!parseLine(line.substr(first), event, reason)) {
            error.line = lineNumber;
            error.reason = reason;
            return false;
        }
        parsed.push_back(std::move(event));
    }
    events = std::move(parsed);
    return true;
}

// Triggers are tested in a fixed order: a wait file, play time, absolute time, then frames after
// the previous firing, after loading, and from the start.
bool ScriptPlayer::isDue(const ScriptEvent& event, uint64_t frame, double seconds,
                         int64_t framesReady, double playSeconds) const {
    if (!event.waitFile.empty()) {
        struct stat info {};
        return ::stat(event.waitFile.c_str(), &info) == 0;
    }
    if (event.afterPlay) {
        // A negative playSeconds means play has not begun, so nothing of this kind is due.
        return playSeconds >= 0.0 && event.seconds <= playSeconds;
    }
    if (!event.byFrame) {
        return event.seconds <= seconds;
    }
    if (event.afterPrevious) {
        // frame >= lastFired_ keeps the unsigned difference from wrapping; with lastFired_ 10,
        // "after 3" is due from frame 13.
        return frame >= lastFired_ && frame - lastFired_ >= event.frame;
    }
    if (event.afterLoad) {
        // A negative framesReady means nothing has loaded, so nothing of this kind is due.
        return framesReady >= 0 && event.frame <= uint64_t(framesReady);
    }
    return event.frame <= frame;
}

// Only the first failure is kept; later ones are dropped.
void ScriptPlayer::fail(const ScriptEvent& event, const std::string& detail) {
    if (failed_) {
        return;
    }
    failed_ = true;
    failure_ = ScriptFailure{event.line, event.source, detail};
}

// expect is evaluated once and fails at once. wait-until starts its clock at the first evaluation
// and is evaluated on each call until it holds or its time runs out: with timeout 5 and a start at
// 10.0, a clock of 15.0 still waits and 15.1 fails.
bool ScriptPlayer::passGate(const ScriptEvent& event) {
    if (world_ == nullptr) {
        fail(event, "nothing answers the script's questions here");
        return false;
    }
    std::string detail;
    const bool holds = world_->evaluate(event.predicate, detail);
    if (event.action == ScriptAction::Expect) {
        if (!holds) {
            fail(event, detail);
        }
        return holds;
    }
    const double now = world_->clock();
    if (!waiting_) {
        waiting_ = true;
        waitStart_ = now;
    }
    if (holds) {
        waiting_ = false;
        return true;
    }
    if (now - waitStart_ > event.timeout) {
        waiting_ = false;
        fail(event, "not within " + std::to_string(event.timeout) + " s: " + detail);
    }
    return false;
}

// Hands out every due event in one call, in file order, and stops at the first that is not due, so
// a later event never overtakes an earlier one.
void ScriptPlayer::takeDue(uint64_t frame, double seconds, int64_t framesReady,
                           std::vector<ScriptEvent>& out, double playSeconds) {
    while (!failed_ && !holding_ && next_ < events_.size()) {
        const ScriptEvent& event = events_[next_];
        // While a wait is open its trigger is not tested again; only the predicate decides.
        if (!waiting_ && !isDue(event, frame, seconds, framesReady, playSeconds)) {
            return;
        }
        const bool gate =
            event.action == ScriptAction::WaitUntil || event.action == ScriptAction::Expect;
        // A check is not evaluated in the same frame in which an input was handed out; it waits
        // for a later frame.
        if (gate && inputPending_ && frame <= inputFrame_) {
            return;
        }
        if (gate && !passGate(event)) {
            return;
        }
        if (!gate) {
            out.push_back(event);
            // Screenshots and dumps do not count as input, so a check right after them need not
            // wait a frame.
            if (event.action != ScriptAction::Screenshot && event.action != ScriptAction::Dump) {
                inputPending_ = true;
                inputFrame_ = frame;
            }
        }
        // Checks set lastFired_ too, so an "after" line following a wait-until counts from the
        // frame the wait passed.
        lastFired_ = frame;
        ++next_;
        // A drag sets holding_, which keeps the loop from running on later calls; a screenshot
        // only ends this call, and the next call goes on with the line after it.
        if (event.action == ScriptAction::Drag || event.action == ScriptAction::Screenshot) {
            holding_ = event.action == ScriptAction::Drag;
            return;
        }
    }
}

}  // namespace qv
