// The program's command line: strict reading of each option and its value, so that a typing
// slip is named rather than run as something else.
#include "app/command_line.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "model/game_types.h"

namespace {

// Names match exactly and case-sensitively, so "Klondike" is not a variant; any other name gives
// -1, which the caller refuses.
int32_t variantByName(const std::string& name) {
    const std::pair<const char*, int32_t> names[] = {
        {"klondike", eGameKlondike}, {"freecell", eGameFreecell}, {"thirteen", eGameThirteen},
        {"golf", eGameGolf},         {"ruvod", eGameRuvodAdad},   {"random", eGameRandom},
    };
    for (const auto& [text, type] : names) {
        if (name == text)
            return type;
    }
    return -1;
}

// A whole decimal number from low to high, the whole text and nothing else ("2x", " 2", "+2"
// and "" are refused).
template <typename Number>
bool readWholeNumber(const std::string& text, Number low, Number high, Number& out) {
    // from_chars takes no leading blanks and no '+', takes '-' only for a signed Number, and fails
    // on text beyond Number's range, so "99999999999" for int32_t is refused through error and
    // never reaches the range test.
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end refuses trailing text: for "2x" parsing stops at 'x'. The low and high test is
    // inclusive, so for players 1 and 4 both pass.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// Quoting keeps an empty or blank value visible in the message, as "".
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // Marks the result refused and returns a copy of it, so each error path is a single return;
    // fields set before the error stay set in that copy.
    auto refuse = [&line](std::string why) {
        line.ok = false;
        line.error = std::move(why);
        return line;
    };
    // Set once any option other than --seed has been read; tested only after the loop, because
    // --table or --match may come after the options.
    bool gameOptions = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // --help returns at once and ignores everything after it, but an error met before it has
        // already returned.
        if (option == "--help" || option == "-h") {
            line.help = true;
            return line;
        }
        if (option == "--table" || option == "--match") {
            (option == "--table" ? line.table : line.headless) = true;
            continue;
        }
        if (option != "--variant" && option != "--players" && option != "--difficulty" &&
            option != "--seed") {
            return refuse("unknown option " + quoted(option));
        }
        // Every remaining option needs the next argument as its value.
        if (i + 1 >= args.size()) {
            return refuse(option + " needs a value");
        }
        // The value is whatever argument comes next, even one starting with "--": "--variant
        // --seed" takes "--seed" as a variant name and refuses it.
        const std::string& value = args[++i];
        gameOptions = gameOptions || option != "--seed";
        if (option == "--variant") {
            line.match.gameType = variantByName(value);
            if (line.match.gameType < 0) {
                return refuse(option + " " + quoted(value) +
                              ": not one of klondike, freecell, thirteen, golf, ruvod, random");
            }
        } else if (option == "--players") {
            if (!readWholeNumber<int32_t>(value, 1, 4, line.match.players)) {
                return refuse(option + " " + quoted(value) + ": not a whole number from 1 to 4");
            }
        } else if (option == "--difficulty") {
            if (!readWholeNumber<int32_t>(value, 1, 3, line.match.difficulty)) {
                return refuse(option + " " + quoted(value) + ": not a whole number from 1 to 3");
            }
        } else {
            // The seed takes the whole uint32_t range, so 0 is a valid seed.
            if (!readWholeNumber<uint32_t>(value, 0, UINT32_MAX, line.seed)) {
                return refuse(option + " " + quoted(value) +
                              ": not a whole number from 0 to 4294967295");
            }
            // seeded tells a given seed of 0 apart from no seed at all, since seed is 0 by
            // default.
            line.seeded = true;
        }
    }
    if (line.table && line.headless) {
        return refuse("--table and --match cannot go together");
    }
    // --seed alone may go without --table or --match; "--players 2" alone is refused here, after
    // every argument has been read.
    if (gameOptions && !line.table && !line.headless) {
        return refuse("--variant, --players and --difficulty need --table or --match");
    }
    return line;
}

std::string commandLineUsage() {
    return "usage: quilvarine [--table | --match]"
           " [--variant klondike|freecell|thirteen|golf|ruvod|random]"
           " [--players 1-4] [--difficulty 1-3] [--seed N]\n";
}

std::string commandLineHelp() {
    return commandLineUsage() +
           "With no options the window opens on the start screen, then the main menu.\n"
           "  -h, --help        print this help and exit\n"
           "  --table           open straight on a table with a new game of the options\n"
           "  --match           play one match between computer players without a window and"
           " print it\n"
           "  --variant NAME    the variant: klondike (the default), freecell, thirteen, golf,"
           " ruvod or random\n"
           "  --players N       the players at the table, 1 to 4 (4 when left out)\n"
           "  --difficulty N    1 Easy, 2 Medium (the default) or 3 Hard\n"
           "  --seed N          seed the random generator (0 to 4294967295): every game the run"
           " deals, at the\n"
           "                    table, as a series' next game or from the main menu, is dealt"
           " from N and the\n"
           "                    games dealt before it, its computer players' names too; --match"
           " plays the same\n"
           "                    match every time\n";
}
