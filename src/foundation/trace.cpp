#include "foundation/trace.h"

#include <cstdio>

#include "foundation/app_clock.h"
#include "foundation/string_utils.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"

WFTrace gTrace;

namespace {

// The smoothing factors are single-precision values used at double precision.
constexpr double kKeep = static_cast<double>(0.7f);
constexpr double kTake = static_cast<double>(0.3f);

std::string seconds(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string escapeXml(const std::u16string& name) {
    std::string out;
    for (char c : qv::utf16ToUtf8(name)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

void WFTrace::init() {
    std::lock_guard guard(lock_);
    samples_.clear();
    samples_.reserve(kMaxSamples);
    for (int i = 0; i < kMaxSamples; ++i) {
        samples_.push_back(std::make_unique<Sample>());
    }
    usedCount_ = 0;
}

void WFTrace::reset() {
    std::lock_guard guard(lock_);
    for (auto& sample : samples_) {
        *sample = Sample{};
    }
}

WFTrace::Sample* WFTrace::find(std::u16string_view name) {
    for (auto& sample : samples_) {
        if (sample->inUse && sample->name == name) {
            return sample.get();
        }
    }
    return nullptr;
}

int64_t WFTrace::startSample(std::u16string_view name, int32_t warmUp) {
    std::lock_guard guard(lock_);
    Sample* sample = find(name);
    if (sample == nullptr) {
        if (usedCount_ >= static_cast<int32_t>(samples_.size())) {
            return 0;  // the table is full (or not initialised): further names are ignored
        }
        sample = samples_[usedCount_++].get();
        sample->inUse = true;
        sample->name = name;
        sample->warmUp = warmUp;
    }
    sample->startTime = clock_ ? clock_() : WFGetTime();
    return ++sample->calls;
}

void WFTrace::setClock(double (*clock)()) {
    std::lock_guard guard(lock_);
    clock_ = clock;
}

void WFTrace::endSample(std::u16string_view name) {
    std::lock_guard guard(lock_);
    const double now = clock_ ? clock_() : WFGetTime();
    Sample* sample = find(name);
    if (sample == nullptr) {
        return;
    }
    sample->endTime = now;
    const double elapsed = now - sample->startTime;
    sample->average = sample->calls == 1 ? elapsed : sample->average * kKeep + elapsed * kTake;
    if (sample->calls < sample->warmUp) {
        return;
    }
    const bool first = sample->calls == sample->warmUp;
    if (first || elapsed < sample->shortestTime) {
        sample->shortestTime = elapsed;
        sample->shortestIndex = sample->calls;
    }
    if (first || elapsed > sample->longestTime) {
        sample->longestTime = elapsed;
        sample->longestIndex = sample->calls;
    }
    if (elapsed > 2.0 * sample->average) {
        ++sample->timesAboveDeviation;
    }
}

bool WFTrace::findSample(std::u16string_view name, Sample& out) const {
    std::lock_guard guard(lock_);
    for (const auto& sample : samples_) {
        if (sample->inUse && sample->name == name) {
            out = *sample;
            return true;
        }
    }
    return false;
}

void WFTrace::dump() {
    const std::string folder = qv::stateFolder();
    qv::makeFolders(folder);
    dumpTo(folder + "/wfTrace.xml");
}

bool WFTrace::dumpTo(const std::string& path) {
    std::string xml = "<TraceDump>\n<TimeStarted>" +
                      qv::utf16ToUtf8(doubleToWString(gCurrentTime.load())) + "</TimeStarted>\n";
    {
        std::lock_guard guard(lock_);
        for (const auto& sample : samples_) {
            if (!sample->inUse)
                continue;
            xml += "<sample name=\"" + escapeXml(sample->name) + "\">\n";
            xml += "\t<NumTimesCalled>" + std::to_string(sample->calls) + "</NumTimesCalled>\n";
            xml += "\t<minTime>" + seconds(sample->shortestTime) + "</minTime>\n";
            xml += "\t<minTimeIndex>" + std::to_string(sample->shortestIndex) + "</minTimeIndex>\n";
            xml += "\t<maxTime>" + seconds(sample->longestTime) + "</maxTime>\n";
            xml += "\t<maxTimeIndex>" + std::to_string(sample->longestIndex) + "</maxTimeIndex>\n";
            xml += "\t<AvgTime>" + seconds(sample->average) + "</AvgTime>\n";
            xml += "\t<NumTimesAboveDeviation>" + std::to_string(sample->timesAboveDeviation) +
                   "</NumTimesAboveDeviation>\n";
            xml += "</sample>\n";
        }
    }
    xml += "</TraceDump>\n";
    return qv::writeFileAtomic(path, xml);
}

void WFTrace::clear() {
    std::lock_guard guard(lock_);
    samples_.clear();
    usedCount_ = 0;
}
