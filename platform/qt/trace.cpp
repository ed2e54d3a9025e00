/*
 * Sends each line to two independent outputs: the timing log, once opened, gets a monotonic
 * millisecond stamp and a shortened line; the in-memory recording and its observer get the whole
 * line, only while on.
 */
#include "trace_p.h"

#include <ctime>

namespace platform {

namespace {

void WriteTiming(std::FILE* file, const std::string& line) {
    std::string kind = line.substr(0, line.find(' '));
    // Keeps a second word here: "navigate a b" is logged as "navigate a", but "keys abc" as
    // "keys".
    if (kind == "navigate") kind = line.substr(0, line.find(' ', kind.size() + 1));
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(file, "%.3f %s\n", now.tv_sec * 1000.0 + now.tv_nsec / 1e6, kind.c_str());
    std::fflush(file);
}

}  // namespace

void StartTimingLog(const std::string& path) {
    if (!CurrentTrace().timing) CurrentTrace().timing = std::fopen(path.c_str(), "a");
}

TraceRecording& CurrentTrace() {
    static TraceRecording recording;
    return recording;
}

void TraceLine(const std::string& line) {
    TraceRecording& trace = CurrentTrace();
    if (trace.timing) WriteTiming(trace.timing, line);
    if (!trace.on) return;
    trace.lines.push_back(line);
    if (trace.observer) {
        const auto observer = trace.observer;  // it may replace itself
        observer(line);
    }
}

}  // namespace platform
