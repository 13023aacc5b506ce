// The program's command line: which way it starts (the main menu, straight at a table, or one
// match between computer players without a window) and the game's options. The parser only
// reads; main prints what it returns and decides the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/headless_match.h"

struct CommandLine {
    HeadlessMatchOptions match;
    bool headless = false;  // --match: one match without a screen
    bool table = false;     // --table: the options are for a game at the table
    bool seeded = false;    // --seed was given
    uint32_t seed = 0;
    bool help = false;  // --help or -h: print the usage and start nothing
    bool ok = true;
    // Why the line was refused, naming the argument at fault; empty when ok.
    std::string error;
};

// Reads the arguments after the program's name. Parsing stops at the first error and at
// --help; numbers must be whole decimal numbers in their range, with nothing after them.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The usage line and one line on each option, for --help.
std::string commandLineHelp();

// The usage line alone, printed after an error.
std::string commandLineUsage();
