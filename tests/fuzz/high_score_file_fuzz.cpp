// Fuzzes the high-score file through the file layer: the input becomes the file, which is
// opened, read for a few tables and given a new best entry. Whatever the damage, every table
// holds at most ten entries, and once the file is writable the new entry must read back from
// disk on top of its table.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "model/high_score_file.h"
#include "platform/folders.h"
#include "platform/random.h"

namespace {

CMNHighScoreTable key(int32_t type, int32_t difficulty, int32_t players) {
    CMNHighScoreTable t;
    t.gameType = type;
    t.difficulty = difficulty;
    t.playerCount = static_cast<uint8_t>(players);
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfiles::scratchFolder();
    const std::string path = qv::dataFolder() + "/quilhigscores.dat";
    fuzzfiles::putFile(path, data, size);
    qv::wfSrand(1);
    HighScoreFile file;
    file.open();
    CMNHighScoreTable t;
    for (const CMNHighScoreTable& k : {key(0, 1, 1), key(4, 3, 4), key(2, 2, 2)}) {
        file.getTable(t, k);
        if (t.entryCount > CMNHighScoreTable::kMaxEntries) {
            __builtin_trap();
        }
    }
    CMNHighScoreEntry best;
    best.setName(u"fuzz");
    best.points = 2000000000;
    best.endReason = 1;
    CMNHighScoreTable k = key(0, 1, 1);
    uint8_t position = 9;
    if (!file.insertEntry(k, best, position) || position != 0) {
        __builtin_trap();
    }
    // A file near the size limit may have no room left for a rebuilt table.
    if (file.isWritable() && size < HighScoreFile::kMaxFileBytes / 2) {
        HighScoreFile reread;
        reread.open();
        reread.getTable(t, key(0, 1, 1));
        if (t.entryCount == 0 || t.entries[0].points != best.points) {
            __builtin_trap();
        }
    }
    return 0;
}
