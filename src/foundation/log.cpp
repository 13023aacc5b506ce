#include "foundation/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "foundation/config.h"
#include "foundation/string_utils.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"

WFLog gLog;
WFDebugLog gDebugLog;

namespace {

// Room kept below the size limit for the line that says the limit has been reached.
constexpr int64_t kLastLineRoom = 256;

// A line's kind: its level, its format and its text arguments (FNV-1a over their units). The
// numbers a line carries are left out, so lines that differ only in them are one kind.
uint64_t kindOf(int32_t level, std::u16string_view format, std::span<const qv::FormatArg> args) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint32_t unit) {
        hash ^= unit;
        hash *= 1099511628211ull;
    };
    mix(static_cast<uint32_t>(level));
    for (const char16_t unit : format) {
        mix(unit);
    }
    for (const qv::FormatArg& arg : args) {
        if (arg.kind() == qv::FormatArg::Kind::Wide) {
            mix(0x10000);
            for (const char16_t unit : arg.wide()) {
                mix(unit);
            }
        } else if (arg.kind() == qv::FormatArg::Kind::Narrow) {
            mix(0x10001);
            for (const char unit : arg.narrow()) {
                mix(static_cast<unsigned char>(unit));
            }
        }
    }
    return hash;
}

std::string cannotWriteIn(const std::string& folder, int error) {
    return "could not write the log file in the folder [" + folder + "]: " + std::strerror(error);
}

// The time stamp, thread and level that begin every line; it holds no "%" of its own.
std::u16string linePrefix(int32_t level) {
    const qv::LocalTime now = qv::localTimeNow();
    return qv::formatWide(u"[%02d-%02d-%02d %02d:%02d:%02d] %ld %d ", now.month, now.day,
                          now.year % 100, now.hour, now.minute, now.second, qv::currentThreadId(),
                          level);
}

}  // namespace

WFLog::WFLog(WFLogLimits limits)
    : limits_(std::move(limits)),
      runTimes_(static_cast<size_t>(std::clamp(limits_.linesBeforeSummary, 1, 1000))) {}

WFLog::~WFLog() {
    std::lock_guard guard(lock_);
    if (file_ != nullptr) {
        writeSummaryLocked();
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool WFLog::open() {
    const std::string folder = qv::stateFolder();
    const bool made = qv::makeFolders(folder);
    const int madeError = errno;
    if (openAt(folder + "/QuilvarineLog")) {
        return true;
    }
    // A folder that could not be made is the first fault, and the file's reason (no such
    // file) would hide it.
    if (!made) {
        openFailure_ = cannotWriteIn(folder, madeError);
    }
    return false;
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
        writeSummaryLocked();
        std::fclose(file_);
    }
    runKind_ = 0;
    runLines_ = 0;
    runLeftOut_ = 0;
    bytesWritten_ = 0;
    full_ = false;
    // A fresh file, never one reached through a link planted at its name: what is left there
    // when the rotation could not move it is removed first (a link goes, not its target).
    ::unlink(newestPath.c_str());
    const int fd = ::open(newestPath.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (file_ == nullptr) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        const size_t slash = basePath.rfind('/');
        openFailure_ =
            cannotWriteIn(slash == std::string::npos ? "." : basePath.substr(0, slash), error);
        std::printf(
            "%s\n",
            qv::utf16ToUtf8(qv::formatWide(u"could not open log file [%ls]", newest)).c_str());
        return false;
    }
    openFailure_.clear();
    std::printf("started logging to file [%s]\n", newestPath.c_str());
    log(2, u"Started Logging filename is [%ls]", newest);
    return true;
}

void WFLog::logArgs(int32_t level, std::u16string_view format,
                    std::span<const qv::FormatArg> args) {
    if (!isEnabled(level)) {
        return;
    }
    const uint64_t kind = kindOf(level, format, args);
    // The prefix is composed outside the lock.
    std::u16string line = linePrefix(level);
    line.append(format);
    line.push_back(u'\n');

    std::lock_guard guard(lock_);
    if (file_ == nullptr || full_) {
        return;
    }
    const double at = nowSeconds();
    if (runLines_ == 0 || kind != runKind_) {
        writeSummaryLocked();
        runKind_ = kind;
        runLevel_ = level;
        runLines_ = 0;
    }
    // Too fast: the run's last few lines all came within the interval before this one. The
    // ring's slot for this line holds the time of the line that many places back.
    const size_t few = runTimes_.size();
    double& slot = runTimes_[static_cast<size_t>(runLines_) % few];
    const bool tooFast =
        runLines_ >= static_cast<int64_t>(few) && at - slot < limits_.summarySeconds;
    slot = at;
    ++runLines_;
    if (tooFast) {
        ++runLeftOut_;
        if (at - runWrittenAt_ >= limits_.summarySeconds) {
            writeSummaryLocked();
            runWrittenAt_ = at;
        }
        return;
    }
    writeSummaryLocked();
    runWrittenAt_ = at;
    writeLocked(qv::utf16ToUtf8(qv::formatWideArgs(line, args)));
}

void WFLog::writeSummaryLocked() {
    if (runLeftOut_ == 0) {
        return;
    }
    std::u16string line = linePrefix(runLevel_);
    line.append(u"WFLog::log--> %ld more lines of the kind above were left out\n");
    const qv::FormatArg count[] = {qv::FormatArg(runLeftOut_)};
    runLeftOut_ = 0;
    writeLocked(qv::utf16ToUtf8(qv::formatWideArgs(line, count)));
}

void WFLog::writeLocked(std::string_view text) {
    if (file_ == nullptr || full_) {
        return;
    }
    std::string last;
    if (bytesWritten_ + static_cast<int64_t>(text.size()) + kLastLineRoom > limits_.maxFileBytes) {
        std::u16string line = linePrefix(1);
        line.append(
            u"WFLog::log--> the log of this run has reached its limit of %ld bytes; nothing "
            u"more is written to it\n");
        const qv::FormatArg limit[] = {qv::FormatArg(limits_.maxFileBytes)};
        last = qv::utf16ToUtf8(qv::formatWideArgs(line, limit));
        text = last;
        full_ = true;
    }
    // Write and flush errors are ignored; the count is of what was handed to the file.
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
    bytesWritten_ += static_cast<int64_t>(text.size());
}

double WFLog::nowSeconds() const {
    return limits_.clock ? limits_.clock() : qv::monotonicSeconds();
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
