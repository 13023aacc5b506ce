/*
 * Holds the command-line, ports-file and output helpers that the loopback server programs share.
 * parseLoopbackArgs fills a LoopbackArgs: the ports file, optional seconds, then `--name value`
 * pairs limited to the known names. Afterwards text and number look options up with fallbacks.
 * writePortsFile publishes both ports in a single rename, and say prints one flushed line per
 * step.
 */
#include "support/loopback_args.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace qvtest {

namespace {

void usage(const char* program, const std::vector<std::string>& known) {
    std::fprintf(stderr, "usage: %s <ports file> [seconds]", program);
    for (const std::string& name : known) {
        std::fprintf(stderr, " [--%s value]", name.c_str());
    }
    std::fprintf(stderr, "\n");
}

bool readNumber(const char* text, double& out) {
    char* end = nullptr;
    // Accepts only text that is a whole number: "12" and "2.5" pass, while "12s" and "" fail
    // because end is not at the terminator or did not move.
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

std::string LoopbackArgs::text(const std::string& name, const std::string& fallback) const {
    auto found = options.find(name);
    return found != options.end() ? found->second : fallback;
}

double LoopbackArgs::number(const std::string& name, double fallback) const {
    double value = 0;
    auto found = options.find(name);
    // A value that is present but not numeric also falls back.
    return found != options.end() && readNumber(found->second.c_str(), value) ? value : fallback;
}

bool parseLoopbackArgs(int argc, char** argv, const std::vector<std::string>& known,
                       LoopbackArgs& out) {
    int i = 1;
    // The ports file must come first; a missing argument or one starting with '-' prints the
    // usage.
    if (i >= argc || argv[i][0] == '-') {
        usage(argv[0], known);
        return false;
    }
    out.portsFile = argv[i++];
    double seconds = 0;
    // Seconds is optional and recognised by not starting with '-'. It must be positive and is
    // truncated, so "90.7" gives 90.
    if (i < argc && argv[i][0] != '-') {
        if (!readNumber(argv[i], seconds) || seconds <= 0) {
            usage(argv[0], known);
            return false;
        }
        out.seconds = static_cast<int>(seconds);
        ++i;
    }
    // Options come in name/value pairs; a repeated name keeps its last value.
    for (; i < argc; i += 2) {
        const std::string arg = argv[i];
        // rfind at position 0 is a prefix test: "--port" gives "port", while "-port" gives an
        // empty name and is rejected.
        const std::string name = arg.rfind("--", 0) == 0 ? arg.substr(2) : std::string();
        if (name.empty() || std::find(known.begin(), known.end(), name) == known.end() ||
            i + 1 >= argc) {
            std::fprintf(stderr, "%s: bad argument %s\n", argv[0], arg.c_str());
            usage(argv[0], known);
            return false;
        }
        out.options[name] = argv[i + 1];
    }
    return true;
}

bool writePortsFile(const std::string& path, int masterPort, int lobbyPort) {
    const std::string partial = path + ".part";
    std::ofstream out(partial);
    out << masterPort << ' ' << lobbyPort << '\n';
    out.close();
    // Checks the stream after close, so a failed write or flush also counts as failure, and the
    // rename never happens then.
    if (!out || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace qvtest
