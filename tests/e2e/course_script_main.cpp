// Turns a hand-written course file (tests/tutorial/courses) into the program's input script, so
// the whole program plays the same lessons the headless runner plays: each command becomes real
// input on symbolic targets, each "run" a wait on the program's clock, and each "expect" the
// checks the script's predicates can say. Writes the script to stdout; the e2e run opens the
// tutorial before it and ends it after.
//
// Usage: qv_course_script <course file> [frames per second, 30 when left out]
//
// Left out, since the script cannot say them or the program makes them differently:
//   expect hints= hinted= names= says= goalcards=   (the hints' arrows and the goal's words;
//          a goal given as a key is checked as shown text)
//   expect index= paused= visible= faceup= panel= froghint= progress= chain= owners= stage=
//          balls= alive= fed= opponentsmoved= solver= shotclock= zoomed=
//   expect cards=   only as the pile's count and, when it is named, its top card
//   age <n>         (expiring flying balls at once has no input; they fly on)
//   solverthread, mark   (the program's computer players think on their own thread anyway)
// The runner's states 5 and 3 are passing ones in the program: its game screen shows the lesson
// list (state 1) or the finished box (state 4) in the same frame, so those are what is awaited.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/course_file.h"

namespace {

// How long a check that follows an action may wait for its input to be handled and its cards
// to land, and how long a lesson may take to lay out its table, in seconds of the program's
// clock.
constexpr int kActionPatience = 5;
constexpr int kLessonPatience = 60;
// The program pairs two clicks within half a second of its clock into a double click wherever
// they land; a click on a card waits out that time after the click before it.
constexpr double kDoubleClickSeconds = 0.55;
constexpr double kZoomBackSeconds = 1.0;

// The course files may leave out the player of a pile (player 0); the script names all three.
std::string pileRef(const std::string& text) {
    return std::count(text.begin(), text.end(), ':') == 1 ? text + ":0" : text;
}

class Translator {
public:
    explicit Translator(double framesPerSecond) : fps(framesPerSecond) {}

    bool translate(const CourseFile& course, const std::string& name, std::string& error);
    const std::string& text() const { return out; }

private:
    // An event line; it carries the frames the runs before it asked for.
    void event(const std::string& line) {
        if (pendingFrames > 0) {
            out += "after " + std::to_string(pendingFrames) + " " + line + "\n";
        } else {
            out += line + "\n";
        }
        pendingFrames = 0;
    }
    void gate(const std::string& predicate, int seconds) {
        out += "wait-until " + predicate + " " + std::to_string(seconds) + "\n";
        ++framesSinceClick;  // at least the frame it is first asked in
    }
    // A check: at its frame after a run; awaited a little after an action, whose input the
    // program takes a frame or more to handle; at once otherwise.
    void check(const std::string& predicate) {
        if (pendingFrames > 0 || !afterAction) {
            event("expect " + predicate);
        } else {
            gate(predicate, kActionPatience);
        }
    }
    void action(const std::string& line) {
        event(line);
        afterAction = true;
        framesSinceClick = 0;
    }
    // A click on the table, kept apart from the click before it.
    void cardAction(const std::string& line, double seconds = kDoubleClickSeconds) {
        const int apart = static_cast<int>(std::ceil(seconds * fps));
        if (framesSinceClick < apart) {
            pendingFrames += apart - framesSinceClick;
        }
        action(line);
    }
    void startLesson() {
        gate("shows gameScreen.startLesson", kLessonPatience);
        event("click left control gameScreen.startLesson");
        gate("tutorial 2", kLessonPatience);
        gate("idle", kLessonPatience);
        afterAction = false;
    }
    // A box that a click closes is gone a frame later; the next input must not reach it.
    void settle() { gate("modal none", kActionPatience); }
    bool expect(const std::vector<std::string>& w, std::string& error);
    static std::string cardTarget(const std::vector<std::string>& w);

    double fps;
    int pendingFrames = 0;
    int framesSinceClick = 1000;
    bool afterAction = false;
    std::string out;
};

std::string Translator::cardTarget(const std::vector<std::string>& w) {
    const std::string card = optionOf(w, "card", "top");
    return "card " + pileRef(optionOf(w, "from")) + " " + (card == "-1" ? "top" : card);
}

bool Translator::expect(const std::vector<std::string>& w, std::string& error) {
    std::map<std::string, std::string> opt;
    for (size_t i = 1; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string::npos) {
            error = "an expectation without a value: " + w[i];
            return false;
        }
        opt[w[i].substr(0, eq)] = w[i].substr(eq + 1);
    }
    auto has = [&opt](const char* name) { return opt.count(name) > 0; };
    if (has("pile")) {
        std::string count = opt["count"];
        std::string top = opt["top"];
        if (has("cards")) {
            std::vector<std::string> cards;
            std::stringstream in(opt["cards"]);
            for (std::string c; std::getline(in, c, ',');) {
                cards.push_back(c);
            }
            count = std::to_string(cards.size());
            if (!cards.empty() && cards.back() != "?") {
                top = cards.back();
            }
        }
        if (!count.empty()) {
            check("pile " + pileRef(opt["pile"]) + " " + count + (top.empty() ? "" : " " + top));
        }
    }
    const std::string step = has("step") ? opt["step"] : opt["lstep"];
    if (has("state")) {
        const std::string state = opt["state"];
        // The program's game screen moves on from these in the same frame.
        if (state == "5") {
            check("tutorial 1");
        } else if (state == "3") {
            check("tutorial 4");
        } else {
            check("tutorial " + state + (step.empty() ? "" : " " + step));
        }
    } else if (!step.empty()) {
        check("tutorial 2 " + step);
    }
    if (has("boxes")) {
        check(opt["boxes"] == "0" ? "modal none" : "modal lesson.tryAgain");
    }
    const std::string completed = has("completed") ? opt["completed"] : opt["done"];
    if (!completed.empty()) {
        check(completed == "1" ? "shows lesson.continue" : "shows lesson.skipLesson");
    }
    if (has("goal")) {
        check("shows " + opt["goal"]);
    }
    if (has("gamestate")) {
        check("game " + opt["gamestate"]);
    }
    return true;
}

bool Translator::translate(const CourseFile& course, const std::string& name, std::string& error) {
    out += "# " + name + ", as the program's input (written by qv_course_script)\n";
    for (size_t i = 0; i < course.play.size(); ++i) {
        const std::vector<std::string>& w = course.play[i];
        std::string source;
        for (const std::string& word : w) {
            source += " " + word;
        }
        out += "# " + name + ":" + std::to_string(course.playLines[i]) + source + "\n";
        const std::string& verb = w[0];
        if (verb == "start" || verb == "next") {
            startLesson();
        } else if (verb == "drag") {
            cardAction("drag " + cardTarget(w) + " to pile " + pileRef(optionOf(w, "to")));
        } else if (verb == "dclick") {
            cardAction("dclick " + cardTarget(w));
        } else if (verb == "press") {
            cardAction("click left pile " + pileRef(optionOf(w, "from")));
        } else if (verb == "zoom") {
            // Held after a release only once the camera is back over the table.
            cardAction("move zone " + optionOf(w, "player", "1"), kZoomBackSeconds);
            action("press left");
        } else if (verb == "unzoom") {
            action("release left");
        } else if (verb == "hit") {
            cardAction("click left ball 0");
        } else if (verb == "run") {
            const double seconds = w.size() > 1 ? std::stod(w[1]) : 1 / fps;
            const int frames = static_cast<int>(std::lround(seconds * fps));
            pendingFrames += frames;
            framesSinceClick += frames;
            afterAction = false;
        } else if (verb == "skip" || verb == "continue") {
            action(std::string("click left control lesson.") +
                   (verb == "skip" ? "skipLesson" : "continue"));
            if (verb == "skip") {
                gate("modal tutorial.tutorial", kActionPatience);  // the skip question is up
            }
        } else if (verb == "yes" || verb == "no") {
            action("click left control common." + verb);
            if (verb == "no") {
                settle();
            }
        } else if (verb == "ok") {
            action("click left control button.ok");
            settle();
        } else if (verb == "expect") {
            if (!expect(w, error)) {
                error = name + ":" + std::to_string(course.playLines[i]) + ": " + error;
                return false;
            }
        } else if (verb == "age" || verb == "solverthread" || verb == "mark") {
            out += "# (left out: no input does this)\n";
        } else {
            error = name + ":" + std::to_string(course.playLines[i]) + ": unknown command " + verb;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <course file> [frames per second]\n", argv[0]);
        return 2;
    }
    const double fps = argc == 3 ? std::atof(argv[2]) : 30.0;
    if (!(fps > 0)) {
        std::fprintf(stderr, "bad frame rate %s\n", argv[2]);
        return 2;
    }
    CourseFile course;
    std::string error;
    if (!readCourseFile(argv[1], course, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string name = argv[1];
    name = name.substr(name.find_last_of('/') + 1);
    Translator translator(fps);
    if (!translator.translate(course, name, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::fputs(translator.text().c_str(), stdout);
    return 0;
}
