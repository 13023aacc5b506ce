#include "foundation/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "foundation/config.h"
#include "foundation/string_utils.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"

WFLog gLog;
WFDebugLog gDebugLog;

WFLog::~WFLog() {
    std::lock_guard guard(lock_);
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void WFLog::open() {
    const std::string folder = qv::stateFolder();
    qv::makeFolders(folder);
    if (!openAt(folder + "/QuilvarineLog")) {
        std::exit(-1);
    }
}

bool WFLog::openAt(const std::string& basePath) {
    std::lock_guard guard(lock_);
    for (int level = 0; level < kLevelCount; ++level) {
        levels_[level] = level >= 1 && level <= 14;
    }
    if (gConfig.getInt(u"shouldLogDBQueries", 0) == 1) {
        levels_[15] = true;
    }
    const std::u16string base = qv::utf8ToUtf16(basePath);
    auto fileName = [&](int n) { return base + intToWString(n) + u".txt"; };
    removeFile(fileName(kRotatedFiles));
    for (int n = kRotatedFiles - 1; n >= 1; --n) {
        renameFile(fileName(n), fileName(n + 1));
    }
    const std::u16string newest = fileName(1);
    const std::string newestPath = nativePath(newest);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    // A fresh file, never one reached through a link planted at its name: what is left there
    // when the rotation could not move it is removed first (a link goes, not its target).
    ::unlink(newestPath.c_str());
    const int fd = ::open(newestPath.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (file_ == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        std::printf(
            "%s\n",
            qv::utf16ToUtf8(qv::formatWide(u"could not open log file [%ls]", newest)).c_str());
        return false;
    }
    std::printf("started logging to file [%s]\n", newestPath.c_str());
    log(2, u"Started Logging filename is [%ls]", newest);
    return true;
}

void WFLog::logArgs(int32_t level, std::u16string_view format,
                    std::span<const qv::FormatArg> args) {
    if (!isEnabled(level)) {
        return;
    }
    // The prefix is composed outside the lock; it holds no "%" of its own.
    const qv::LocalTime now = qv::localTimeNow();
    std::u16string line = qv::formatWide(u"[%02d-%02d-%02d %02d:%02d:%02d] %ld %d ", now.month,
                                         now.day, now.year % 100, now.hour, now.minute, now.second,
                                         qv::currentThreadId(), level);
    line.append(format);
    line.push_back(u'\n');

    std::lock_guard guard(lock_);
    const std::string expanded = qv::utf16ToUtf8(qv::formatWideArgs(line, args));
    if (file_ != nullptr) {
        std::fwrite(expanded.data(), 1, expanded.size(), file_);
        std::fflush(file_);
    }
}

namespace {

// The time of day as the run-time library's standard text, without its line feed.
std::string timeText() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &parts);
    return buffer;
}

}  // namespace

void WFDebugLog::start(const std::u16string& fileName) {
    char narrow[1024];
    wideToAnsiChecked(narrow, fileName.c_str(), sizeof narrow);  // the name is not kept
    write(u"Started Logging");
}

void WFDebugLog::write(const std::u16string& text) {
    std::lock_guard guard(lock_);
    (void)text;
    (void)timeText();
}

void WFDebugLog::stop() {
    write(u"Stopping Logging");
}
