// What the loopback server programs share: their command line ("<ports file> [seconds]
// [--name value]..."), the ports file they leave for the run that started them, and the one
// line per step they print.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qvtest {

// How long a client that has connected may take to send its log-in: the whole program on a
// loaded build machine draws a frame or two a second.
constexpr int kLoginPatienceMs = 60000;

struct LoopbackArgs {
    std::string portsFile;
    int seconds = 300;  // the server ends after this long
    std::map<std::string, std::string> options;

    std::string text(const std::string& name, const std::string& fallback) const;
    double number(const std::string& name, double fallback) const;
};

// Reads the command line; `known` lists the option names (without "--") the program takes.
// False, with the usage on stderr, for a missing ports file, a bad seconds value, an unknown
// option or an option without its value.
bool parseLoopbackArgs(int argc, char** argv, const std::vector<std::string>& known,
                       LoopbackArgs& out);

// Writes "<master port> <lobby port>" whole under a temporary name, then renames it, so a run
// that sees the file reads both ports.
bool writePortsFile(const std::string& path, int masterPort, int lobbyPort);

// One line on stdout, flushed at once: the run reads it while the server goes on.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qvtest
