/*
 * Parses a course file line by line into a CourseFile. Text after '#' is cut, each line is split
 * into blank-separated words, and the first word picks the statement. Lesson, step and catch-up
 * lines fill LessonScript records through the helpers in the anonymous namespace, which read
 * name=value options through optionOf and pile references through parsePileRef. Every line after
 * the play line is stored as raw words with its file line, for the runner to interpret. The first
 * failing statement stops the read, with the path, line and reason in the error.
 */
#include "support/course_file.h"

#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace {

std::u16string wide(const std::string& text) {
    return qv::utf8ToUtf16(text);
}

// Splits "<rank>:<suit>" at the first colon, so "12:3" gives {12, 3}. A missing colon returns
// false, but a non-numeric half throws from std::stoi.
bool parseCard(const std::string& text, std::pair<int32_t, int32_t>& out) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    out = {std::stoi(text.substr(0, colon)), std::stoi(text.substr(colon + 1))};
    return true;
}

// A hint has exactly three '@'-separated parts: a text key, then either the word area and a
// number, or a pile reference and a card selector.
bool parseHint(const std::string& text, HintRow& out) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '@');) {
        parts.push_back(part);
    }
    if (parts.size() != 3) {
        return false;
    }
    out.key = wide(parts[0]);
    if (parts[1] == "area") {
        out.area = std::stoi(parts[2]);
        return true;
    }
    if (!parsePileRef(parts[1], out.pile)) {
        return false;
    }
    const std::string& card = parts[2];
    // "top" becomes card index -1. A selector starting with n sets fromCount and takes the signed
    // number after the n, so "n-2" gives -2, "n+1" gives 1 and a bare "n" gives 0. Anything else
    // is a plain card index.
    if (card == "top") {
        out.cardIndex = -1;
    } else if (card.rfind("n", 0) == 0) {
        out.fromCount = true;
        out.cardIndex = card.size() > 1 ? std::stoi(card.substr(1)) : 0;
    } else {
        out.cardIndex = std::stoi(card);
    }
    return true;
}

// The second word names the action and every other field comes from options. Goal, player, seconds
// and scripted are always assigned, with player 0 and 0 seconds when absent; id, card, count,
// piles and hints keep the row's defaults when absent.
bool readStep(const std::vector<std::string>& w, StepRow& row, std::string& error) {
    const std::string& action = w.size() > 1 ? w[1] : std::string();
    if (action == "move") {
        row.action = StepAction::kMove;
    } else if (action == "stock") {
        row.action = StepAction::kStockClick;
    } else if (action == "wait") {
        row.action = StepAction::kWait;
    } else if (action == "spy") {
        row.action = StepAction::kSpy;
    } else {
        error = "unknown step action " + action;
        return false;
    }
    row.goal = wide(optionOf(w, "goal"));
    row.playerIndex = std::stoi(optionOf(w, "player", "0"));
    if (const std::string id = optionOf(w, "id"); !id.empty()) {
        row.playerId = std::stoi(id);
    }
    if (const std::string card = optionOf(w, "card"); !card.empty()) {
        std::pair<int32_t, int32_t> c;
        if (!parseCard(card, c)) {
            error = "bad card " + card;
            return false;
        }
        row.card = c;
    }
    if (const std::string count = optionOf(w, "count"); !count.empty()) {
        row.count = std::stoi(count);
    }
    // from and to share one check: a present but unparsable pile fails the step, and an absent one
    // leaves that field untouched.
    for (auto [name, ref] : {std::pair{"from", &row.source}, std::pair{"to", &row.target}}) {
        if (const std::string pile = optionOf(w, name);
            !pile.empty() && !parsePileRef(pile, *ref)) {
            error = "bad pile " + pile;
            return false;
        }
    }
    row.seconds = std::stod(optionOf(w, "seconds", "0"));
    row.scripted = optionOf(w, "scripted") == "1";
    // Options hint1 and hint2 fill hints[0] and hints[1].
    for (int i = 0; i < 2; ++i) {
        const std::string hint = optionOf(w, "hint" + std::to_string(i + 1));
        if (!hint.empty() && !parseHint(hint, row.hints[i])) {
            error = "bad hint " + hint;
            return false;
        }
    }
    return true;
}

// Unlike a step, a missing or malformed from or to is ignored here and leaves source or target as
// it was. count defaults to 1, and player and squares default to 0.
bool readCatchUp(const std::vector<std::string>& w, CatchUp& c, std::string& error) {
    const std::string kind = w.size() > 1 ? w[1] : std::string();
    static const std::pair<const char*, CatchUp::Kind> kinds[] = {
        {"move", CatchUp::kMove},     {"deal", CatchUp::kDeal},   {"reload", CatchUp::kReload},
        {"layout", CatchUp::kLayout}, {"close", CatchUp::kClose}, {"frog", CatchUp::kFrogState}};
    bool known = false;
    for (const auto& [name, k] : kinds) {
        if (kind == name) {
            c.kind = k;
            known = true;
        }
    }
    if (!known) {
        error = "unknown catch-up " + kind;
        return false;
    }
    parsePileRef(optionOf(w, "from"), c.source);
    parsePileRef(optionOf(w, "to"), c.target);
    c.count = std::stoi(optionOf(w, "count", "1"));
    c.player = std::stoi(optionOf(w, "player", "0"));
    c.squares = std::stoi(optionOf(w, "squares", "0"));
    return true;
}

// The title key must be the second word. setup defaults to continue, and an unknown setup name
// fails even though the other fields are already filled.
bool readLesson(const std::vector<std::string>& w, LessonScript& lesson, std::string& error) {
    if (w.size() < 2) {
        error = "a lesson needs its title key";
        return false;
    }
    lesson.titleKey = wide(w[1]);
    lesson.gameType = std::stoi(optionOf(w, "type", "0"));
    lesson.players = std::stoi(optionOf(w, "players", "1"));
    lesson.continues = optionOf(w, "continues") == "1";
    lesson.opponentsScripted = optionOf(w, "scripted", "1") == "1";
    lesson.fillFoundations = optionOf(w, "fill") == "1";
    const std::string setup = optionOf(w, "setup", "continue");
    static const std::pair<const char*, LessonSetup> setups[] = {
        {"continue", LessonSetup::kContinue},
        {"preset", LessonSetup::kPresetDeal},
        {"shuffled", LessonSetup::kShuffled},
        {"rearrange", LessonSetup::kRearrange},
        {"solver", LessonSetup::kStartSolver}};
    for (const auto& [name, s] : setups) {
        if (setup == name) {
            lesson.setup = s;
            return true;
        }
    }
    error = "unknown setup " + setup;
    return false;
}

}  // namespace

// Returns the text after "name=" in the first word that starts with it, so with words {"step",
// "count=3"} optionOf(w, "count") gives "3".
std::string optionOf(const std::vector<std::string>& words, const std::string& name,
                     const std::string& fallback) {
    const std::string prefix = name + "=";
    for (const std::string& w : words) {
        if (w.rfind(prefix, 0) == 0) {
            return w.substr(prefix.size());
        }
    }
    return fallback;
}

// Splits at colons into two or three numbers, so "2:3" gives type 2, index 3, player 0. Empty
// text, one part or four parts return false and leave out unchanged.
bool parsePileRef(const std::string& text, PileRef& out) {
    if (text.empty()) {
        return false;
    }
    std::vector<int32_t> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ':');) {
        parts.push_back(std::stoi(part));
    }
    if (parts.size() < 2 || parts.size() > 3) {
        return false;
    }
    out = PileRef{parts[0], parts[1], parts.size() == 3 ? parts[2] : 0};
    return true;
}

bool readCourseFile(const std::string& path, CourseFile& out, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    bool playing = false;
    int32_t lineNumber = 0;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        // Text from '#' on is dropped before splitting, so "step wait # pause" keeps two words and
        // a comment-only line is skipped as empty.
        if (const size_t hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        std::vector<std::string> w;
        std::stringstream in(line);
        for (std::string word; in >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        std::string why;
        bool ok = true;
        if (playing) {
            out.play.push_back(w);
            out.playLines.push_back(lineNumber);
        } else if (w[0] == "play") {
            playing = true;
        } else if (w[0] == "course" && w.size() == 2 && out.lessons.empty()) {
            // course is taken only with a single argument and before any lesson. Once it is set,
            // lesson lines are refused and, with no lessons yet, fall through to the
            // before-the-first-lesson error.
            out.programCourse = std::stoi(w[1]);
        } else if (w[0] == "lesson" && out.programCourse < 0) {
            out.lessons.emplace_back();
            ok = readLesson(w, out.lessons.back(), why);
        } else if (out.lessons.empty()) {
            ok = false;
            why = "a statement before the first lesson";
        } else if (w[0] == "place" && w.size() == 7) {
            out.lessons.back().placements.push_back(
                CardPlacement{std::stoi(w[1]), std::stoi(w[2]), std::stoi(w[3]), std::stoi(w[4]),
                              std::stoi(w[5]), std::stoi(w[6])});
        } else if (w[0] == "step") {
            LessonScript& lesson = out.lessons.back();
            lesson.steps.emplace_back();
            ok = readStep(w, lesson.steps.back(), why);
            // Keeps one catch-up list per step, so each catchup line attaches to the step read
            // just before it.
            lesson.catchUps.resize(lesson.steps.size());
        } else if (w[0] == "catchup" && !out.lessons.back().steps.empty()) {
            LessonScript& lesson = out.lessons.back();
            lesson.catchUps.back().emplace_back();
            ok = readCatchUp(w, lesson.catchUps.back().back(), why);
        } else {
            ok = false;
            why = "unknown statement " + w[0];
        }
        if (!ok) {
            // The message reads "<path>:<line>: <reason>", and lines count from 1 over all lines,
            // including blank and comment-only ones.
            error = path + ":" + std::to_string(lineNumber) + ": " + why;
            return false;
        }
    }
    return true;
}
