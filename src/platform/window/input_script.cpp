#include "platform/window/input_script.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>

#include "platform/window/key_codes.h"

namespace qv {

namespace {

// Splits off the next blank-separated word.
std::string_view nextWord(std::string_view& rest) {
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

bool parseAction(std::string_view rest, ScriptEvent& event, std::string& reason) {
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
        return noMore();
    }
    if (name == "wheel") {
        event.action = ScriptAction::Wheel;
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
    if (name == "quit") {
        event.action = ScriptAction::Quit;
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

bool parseLine(std::string_view line, ScriptEvent& event, std::string& reason) {
    std::string_view rest = line;
    const std::string_view trigger = nextWord(rest);
    const std::string_view when = nextWord(rest);
    if (trigger == "file") {
        if (when.empty()) {
            reason = "file needs a path";
            return false;
        }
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
        event.byFrame = false;
        event.afterPlay = trigger == "playing";
        if (!parseNumber(when, event.seconds) || !std::isfinite(event.seconds) ||
            event.seconds < 0.0) {
            reason = std::string(trigger) + " needs a time in seconds";
            return false;
        }
    } else {
        reason = "a line starts with frame, loaded, at, playing, file or after";
        return false;
    }
    return parseAction(rest, event, reason);
}

}  // namespace

bool parseInputScript(std::string_view text, std::vector<ScriptEvent>& events, ScriptError& error) {
    std::vector<ScriptEvent> parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        ScriptEvent event;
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

bool ScriptPlayer::isDue(const ScriptEvent& event, uint64_t frame, double seconds,
                         int64_t framesReady, double playSeconds) const {
    if (!event.waitFile.empty()) {
        struct stat info {};
        return ::stat(event.waitFile.c_str(), &info) == 0;
    }
    if (event.afterPlay) {
        return playSeconds >= 0.0 && event.seconds <= playSeconds;
    }
    if (!event.byFrame) {
        return event.seconds <= seconds;
    }
    if (event.afterPrevious) {
        return frame >= lastFired_ && frame - lastFired_ >= event.frame;
    }
    if (event.afterLoad) {
        return framesReady >= 0 && event.frame <= uint64_t(framesReady);
    }
    return event.frame <= frame;
}

void ScriptPlayer::takeDue(uint64_t frame, double seconds, int64_t framesReady,
                           std::vector<ScriptEvent>& out, double playSeconds) {
    while (next_ < events_.size()) {
        const ScriptEvent& event = events_[next_];
        if (!isDue(event, frame, seconds, framesReady, playSeconds)) {
            return;
        }
        out.push_back(event);
        lastFired_ = frame;
        ++next_;
    }
}

}  // namespace qv
