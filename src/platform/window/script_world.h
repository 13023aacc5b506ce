// What an input script asks of the program it drives, without the window layer knowing the
// game: where a named target is on the window, whether a named condition holds, a screenshot of
// the frame and a readable dump. The script's lines name targets and conditions as small
// records (a kind and its words, checked when the file is read); the program answers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// A place on the window named by what is there.
struct ScriptTarget {
    enum class Kind : uint8_t {
        None,     // no target: the line gives pixels
        Card,     // card <pile> <index>: args pile, index ("top" or a whole number)
        Pile,     // pile <pile>
        Zone,     // zone <player>
        Ball,     // ball <n>
        Control,  // control <text key>
        Slider,   // slider <text key> <fraction 0..1>
    };
    Kind kind = Kind::None;
    std::vector<std::string> args;
};

// A condition on the program's state.
struct ScriptPredicate {
    enum class Kind : uint8_t {
        Screen,    // screen <name>
        Modal,     // modal <title key> | modal none
        Shows,     // shows <text key>
        Game,      // game <state>
        Idle,      // idle
        Tutorial,  // tutorial <state> [<step>]
        Pile,      // pile <pile> <count> [<rank>:<suit>]
        Setting,   // setting <name> <value words...>
        Log,       // log <text words...>
        Score,     // score <player> <points>
        Wins,      // wins <player> <games won in the series>
        Frog,      // frog <player> <square>: on that square, the frog standing there
        Frogs,     // frogs: every frog at rest on its player's square, one frog a level
    };
    Kind kind = Kind::Idle;
    std::vector<std::string> args;
};

// A pile as the course files write it: <type>:<index>:<player>.
struct ScriptPileRef {
    int32_t type = 0;
    int32_t index = 0;
    int32_t player = 0;
};
bool parseScriptPileRef(const std::string& text, ScriptPileRef& out);

// The kind's name as a script writes it (for log lines).
const char* scriptPredicateName(ScriptPredicate::Kind kind);
const char* scriptTargetName(ScriptTarget::Kind kind);
// "pile 1:0:0 3" from a predicate, "card 1:0:0 top" from a target.
std::string describePredicate(const ScriptPredicate& predicate);
std::string describeTarget(const ScriptTarget& target);

class ScriptWorld {
public:
    virtual ~ScriptWorld() = default;
    // The client-area pixel of the target now; false with the reason when it cannot be found
    // (no such pile, off screen, no such control).
    virtual bool locate(const ScriptTarget& target, int32_t& x, int32_t& y,
                        std::string& reason) = 0;
    // Whether the predicate holds now; detail says what was seen (used when it fails).
    virtual bool evaluate(const ScriptPredicate& predicate, std::string& detail) = 0;
    // The seconds of the program's clock that time-outs count in.
    virtual double clock() = 0;
    // Asks for the back buffer of the frame being made, as PNG, once it is drawn.
    virtual void screenshot(const std::string& path) = 0;
    // A readable description written to the log: the game (true) or the controls.
    virtual void dump(bool game) = 0;
};

}  // namespace qv
