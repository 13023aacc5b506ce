// Where the game keeps its files: XDG base folders, each with a "quilvarine" folder, and the
// read-only data folder beside the program. QUILVARINE_HOME, when set, replaces all three
// writable roots (tests point it at a fresh temporary folder).
#pragma once

#include <string>

namespace qv {

std::string stateFolder();   // logs, profiling dump
std::string configFolder();  // settings
std::string dataFolder();    // high scores, news, screenshots
// The "data" folder beside the running program.
std::string programDataFolder();

// The user's home: HOME when it is an absolute path, else the password database's entry;
// empty when neither gives one.
std::string homeFolder();
// False, with a message for the user, when the writable folders cannot be placed: a relative
// QUILVARINE_HOME, or no home folder and no QUILVARINE_HOME.
bool checkFolderEnvironment(std::string& problem);

}  // namespace qv
