// Fuzzes the input-script reader of the whole-program runs from the file layer with any bytes:
// all or nothing, a refusal names a line of the file and why, and every event it takes names
// its own line, in file order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "platform/window/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzfiles::scratchFolder() + "/script.txt";
    fuzzfiles::putFile(path, data, size);
    const int lines = 1 + static_cast<int>(std::count(data, data + size, uint8_t('\n')));
    std::vector<qv::ScriptEvent> events;
    qv::ScriptError error;
    if (!qv::loadInputScript(path, events, error)) {
        if (!events.empty() || error.reason.empty() || error.line < 1 || error.line > lines) {
            __builtin_trap();
        }
        return 0;
    }
    int previous = 0;
    for (const qv::ScriptEvent& event : events) {
        if (event.line <= previous || event.line > lines) {
            __builtin_trap();
        }
        previous = event.line;
    }
    return 0;
}
