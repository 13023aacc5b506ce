// Things a user's folders may hold where the game expects one of its files: a folder, a FIFO,
// a device, a file too large to be ours, a link to a file that fails every read, a file we
// may not read. Tests plant one at a file's path, run the reader and check it is still there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvtest {

enum class Hostile { kFolder, kFifo, kDevice, kHuge, kReadError, kNoPermission };

struct HostileCase {
    Hostile kind;
    const char* name;
};

// Every kind, for a table of cases.
const std::vector<HostileCase>& hostileCases();

// Plants the kind at path; kHuge makes a sparse file of maxBytes + 1 bytes.
void plantHostile(Hostile kind, const std::string& path, size_t maxBytes);
// True when what plantHostile made is still there, unchanged.
bool hostileIntact(Hostile kind, const std::string& path, size_t maxBytes);
// Why the case cannot be run here, or empty: a file without read permission is readable
// for root.
std::string hostileSkipReason(Hostile kind);

}  // namespace qvtest
