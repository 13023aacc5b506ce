/*
 * Reads pile references that scripts write as three colon-separated numbers. Also turns target and
 * predicate records back into script words for log lines: the kind's script name, then each
 * argument after one space.
 */
#include "platform/window/script_world.h"

#include <charconv>

namespace qv {

namespace {

// Succeeds only when the whole text is a decimal int32_t: from_chars must neither fail nor
// overflow and must stop at the end, so "12x", "+3" and " 3" all fail.
bool parseInt(std::string_view text, int32_t& value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::string joined(const char* kind, const std::vector<std::string>& args) {
    std::string text = kind;
    for (const std::string& arg : args) {
        text += ' ';
        text += arg;
    }
    return text;
}

}  // namespace

bool parseScriptPileRef(const std::string& text, ScriptPileRef& out) {
    const size_t first = text.find(':');
    // The second colon is searched for only after a first one is found, so one missing colon
    // leaves second at npos. Everything after the second colon goes to the player field, so
    // "1:0:0:2" fails there.
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    const std::string_view all(text);
    ScriptPileRef ref;
    // Negative numbers parse but are refused; out is written only when all three fields pass, so a
    // failed parse leaves it unchanged.
    if (!parseInt(all.substr(0, first), ref.type) ||
        !parseInt(all.substr(first + 1, second - first - 1), ref.index) ||
        !parseInt(all.substr(second + 1), ref.player) || ref.type < 0 || ref.index < 0 ||
        ref.player < 0) {
        return false;
    }
    out = ref;
    return true;
}

const char* scriptPredicateName(ScriptPredicate::Kind kind) {
    switch (kind) {
        case ScriptPredicate::Kind::Screen:
            return "screen";
        case ScriptPredicate::Kind::Modal:
            return "modal";
        case ScriptPredicate::Kind::Shows:
            return "shows";
        case ScriptPredicate::Kind::Game:
            return "game";
        case ScriptPredicate::Kind::Idle:
            return "idle";
        case ScriptPredicate::Kind::Tutorial:
            return "tutorial";
        case ScriptPredicate::Kind::Pile:
            return "pile";
        case ScriptPredicate::Kind::Setting:
            return "setting";
        case ScriptPredicate::Kind::Log:
            return "log";
        case ScriptPredicate::Kind::Score:
            return "score";
        case ScriptPredicate::Kind::Wins:
            return "wins";
        case ScriptPredicate::Kind::Frog:
            return "frog";
        case ScriptPredicate::Kind::Frogs:
            return "frogs";
    }
    // Reached only for a value that matches no enumerator.
    return "?";
}

const char* scriptTargetName(ScriptTarget::Kind kind) {
    switch (kind) {
        case ScriptTarget::Kind::None:
            return "pixels";
        case ScriptTarget::Kind::Card:
            return "card";
        case ScriptTarget::Kind::Pile:
            return "pile";
        case ScriptTarget::Kind::Zone:
            return "zone";
        case ScriptTarget::Kind::Ball:
            return "ball";
        case ScriptTarget::Kind::Control:
            return "control";
        case ScriptTarget::Kind::Slider:
            return "slider";
    }
    return "?";
}

std::string describePredicate(const ScriptPredicate& predicate) {
    return joined(scriptPredicateName(predicate.kind), predicate.args);
}

std::string describeTarget(const ScriptTarget& target) {
    return joined(scriptTargetName(target.kind), target.args);
}

}  // namespace qv
